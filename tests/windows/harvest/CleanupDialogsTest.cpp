#include "support/CleanupFixture.h"

#include "base/Texts.h"
#include "support/DialogWatch.h"
#include "windows/harvest/EmailLimitDialog.h"
#include "windows/harvest/EmailListWindow.h"
#include "windows/harvest/ReplaceTextDialog.h"
#include "windows/harvest/SwapColumnsDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

#include <gmock/gmock.h>

namespace varnel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct CleanupDialogs : test::CleanupFixture {
    void add2(const std::string& url, const std::string& email, const std::string& phone = "",
              const std::string& fax = "") {
        add({url, email, "", "", "", phone, fax});
    }
    static std::vector<std::string> items(QComboBox* box) {
        std::vector<std::string> out;
        for (int i = 0; i < box->count(); ++i)
            out.push_back(box->itemText(i).toStdString());
        return out;
    }
};

TEST_F(CleanupDialogs, ReplaceTextDialogRunsOnOk) {
    add2("1", "a@x.com");
    add2("2", "b@y.com");
    std::string title;
    test::whenDialogShown<ReplaceTextDialog>([&](ReplaceTextDialog& d) {
        title = d.lbEditorTitle->text().toStdString();
        EXPECT_EQ(d.windowTitle(), "Replace text");
        EXPECT_EQ(d.lbField->text(), "Field");
        // The grid's column titles, from the language file.
        EXPECT_THAT(items(d.cmbField), ElementsAre("URL", "E-mail", "Title", "Meta description",
                                                   "Meta keywords", "Phone", "Fax"));
        d.cmbField->setCurrentIndex(1);
        d.edtValue->setText(QStringLiteral("x.com"));
        d.edtReplace->setText(QStringLiteral("q.org"));
        d.btnOK->click();
    });
    const CleanupResult r = runReplaceTextCommand(table(), *deps);
    EXPECT_EQ(title, text(texts::replaceText::kTitle));
    EXPECT_EQ(r.count, 1);
    EXPECT_THAT(emails(), ElementsAre("a@q.org", "b@y.com"));
}

TEST_F(CleanupDialogs, ReplaceTextCancelledOrWithoutFieldChangesNothing) {
    add2("1", "a@x.com");
    test::whenDialogShown<ReplaceTextDialog>([](ReplaceTextDialog& d) {
        d.cmbField->setCurrentIndex(1);
        d.edtValue->setText(QStringLiteral("x"));
        d.btnCancel->click();
    });
    EXPECT_FALSE(runReplaceTextCommand(table(), *deps).ran);
    test::whenDialogShown<ReplaceTextDialog>([](ReplaceTextDialog& d) {
        d.edtValue->setText(QStringLiteral("x"));
        d.btnOK->click();
    });
    EXPECT_FALSE(runReplaceTextCommand(table(), *deps).ran);
    EXPECT_THAT(emails(), ElementsAre("a@x.com"));
    EXPECT_THAT(informations(), IsEmpty());
}

TEST_F(CleanupDialogs, SwapColumnsDialog) {
    add2("1", "a@x.com", "111", "222");
    test::whenDialogShown<SwapColumnsDialog>([](SwapColumnsDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Swap columns");
        EXPECT_EQ(d.lbField2->text(), "Second column");
        d.cmbField1->setCurrentText(QStringLiteral("Phone"));
        d.cmbField2->setCurrentText(QStringLiteral("Fax"));
        d.btnOK->click();
    });
    EXPECT_TRUE(runSwapColumnsCommand(table(), *deps).ran);
    EXPECT_THAT(column("fone"), ElementsAre("222"));
    EXPECT_THAT(column("fax"), ElementsAre("111"));

    test::whenDialogShown<SwapColumnsDialog>([](SwapColumnsDialog& d) {
        d.cmbField1->setCurrentText(QStringLiteral("Phone"));
        d.cmbField2->setCurrentText(QStringLiteral("Fax"));
        d.btnCancel->click();
    });
    EXPECT_FALSE(runSwapColumnsCommand(table(), *deps).ran);
    EXPECT_THAT(column("fone"), ElementsAre("222"));
}

TEST_F(CleanupDialogs, LimitDialogListAndMandatoryMaximum) {
    EmailLimitDialog d(*lang);
    d.show();
    EXPECT_EQ(d.edtCount->text(), "1");
    d.edtEmails->setText(QStringLiteral("vendas"));
    d.addPreferredText();
    d.addPreferredText(); // an empty input adds nothing
    EXPECT_TRUE(d.edtEmails->text().isEmpty());
    d.edtEmails->setText(QStringLiteral("sales"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(d.edtEmails, &enter);
    EXPECT_TRUE(d.isVisible()) << "Enter in the input must not end the dialog";
    ASSERT_EQ(d.lstEmails->count(), 2);
    EXPECT_EQ(d.lstEmails->item(1)->text(), "sales");

    d.ckbRequired->click();
    EXPECT_EQ(d.edtCount->text(), "2");
    EXPECT_FALSE(d.edtCount->isEnabled());
    d.lstEmails->setCurrentRow(1);
    d.removeSelectedText();
    EXPECT_EQ(d.lstEmails->count(), 1);
    EXPECT_EQ(d.edtCount->text(), "1");
    const EmailLimit l = d.limit();
    EXPECT_EQ(l.maximum, "1");
    EXPECT_THAT(l.preferred, ElementsAre("vendas"));
    EXPECT_TRUE(l.mandatory);

    d.ckbRequired->click();
    EXPECT_TRUE(d.edtCount->isEnabled());
    EXPECT_FALSE(d.limit().mandatory);
}

TEST_F(CleanupDialogs, LimitCommandRunsWithTheDialogsAnswers) {
    add2("http://a.com/1", "info@a.com");
    add2("http://a.com/2", "vendas@a.com");
    add2("http://b.com/1", "info@b.com");
    test::whenDialogShown<EmailLimitDialog>([](EmailLimitDialog& d) {
        d.edtEmails->setText(QStringLiteral("vendas"));
        d.addPreferredText();
        d.ckbRequired->click();
        d.btnOK->click();
    });
    EXPECT_TRUE(runLimitEmailsCommand(table(), *deps).ran);
    EXPECT_THAT(emails(), ElementsAre("vendas@a.com"));

    test::whenDialogShown<EmailLimitDialog>([](EmailLimitDialog& d) { d.btnCancel->click(); });
    EXPECT_FALSE(runLimitEmailsCommand(table(), *deps).ran);
}

TEST_F(CleanupDialogs, EmailListWindowSeparatorAndClipboard) {
    add2("1", "a@x.com");
    add2("2", "");
    add2("3", "b@y.com");
    QPointer<EmailListWindow> w = showEmailList(table(), *deps);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->text(), "a@x.com; b@y.com");
    EXPECT_EQ(w->statusLine->text().toStdString(), text(texts::browser::kEmails) + " 2");
    EXPECT_FALSE(w->btnCancel->isEnabled());
    EXPECT_EQ(w->windowTitle(), "E-mail list");

    // The non-interactive answers are the proposed ";" and ",".
    w->changeSeparator();
    EXPECT_EQ(w->text(), "a@x.com, b@y.com");
    auto inputs = prompt.boxes();
    std::vector<std::string> asked;
    for (const auto& b : inputs)
        if (b.kind == "input")
            asked.push_back(b.text);
    EXPECT_THAT(asked, ElementsAre(text(texts::emailList::kSeparatorToReplace),
                                   text(texts::emailList::kNewSeparator)));

    w->copyToClipboard();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "a@x.com, b@y.com");
    EXPECT_THAT(informations(), ElementsAre(text(texts::emailList::kCopied)));

    w->btnOK->click();
    test::waitFor([&] { return w.isNull(); }, std::chrono::milliseconds(2000));
    EXPECT_TRUE(w.isNull()) << "the list window frees itself when closed";
}

} // namespace
} // namespace varnel
