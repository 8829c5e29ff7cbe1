#include "windows/common/WidgetHelpers.h"
#include "base/Error.h"
#include "base/Language.h"
#include "base/Texts.h"
#include "support/ProgramFixture.h"
#include "windows/common/TranslatedWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace varnel;
using varnel::test::kLanguageOnly;
using varnel::test::ProgramFixture;

namespace {

struct WidgetHelpersTest : ProgramFixture {
    WidgetHelpersTest() : ProgramFixture(kLanguageOnly) {}
};

TEST_F(WidgetHelpersTest, ActivateOpenWindowFindsOnlyWindowsOfTheThreeBases) {
    auto* child = new ChildWindow(*lang, 500);
    child->setObjectName(QStringLiteral("frmResearchMain"));
    QWidget plain;
    plain.setObjectName(QStringLiteral("frmSearchEngine"));
    EXPECT_TRUE(activateOpenWindow("frmResearchMain"));
    EXPECT_TRUE(child->isVisible());
    EXPECT_FALSE(activateOpenWindow("frmSearchEngine"));
    EXPECT_FALSE(activateOpenWindow("frmNothing"));
    child->close(); // frees itself
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(activateOpenWindow("frmResearchMain"));
}

TEST_F(WidgetHelpersTest, FailedCheckFocusesTheControlAndCarriesTheMessage) {
    QWidget window;
    auto* edit = new QLineEdit(&window);
    auto* other = new QLineEdit(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    other->setFocus();
    EXPECT_NO_THROW(checkNumber(edit, *lang, "0", 100, "Levels", 5));
    try {
        checkNumber(edit, *lang, "3", 100, "Levels", 5);
        FAIL() << "3 is outside 5..100";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "(Levels) " + lang->getText(texts::dialogs::kNotWholeOrZeroInRange) + " 5..100");
    }
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_THROW(checkText(other, *lang, "42", true, "Name"), Error);
    QTreeWidget list;
    EXPECT_THROW(requireSelection(&list, *lang), Error);
}

TEST_F(WidgetHelpersTest, PickFolderWithNobodyAtTheScreenIsCancelled) {
    EXPECT_EQ(pickFolder(*lang, box.dir()), "/");
}

TEST_F(WidgetHelpersTest, ListItemsTakeSubItemsInOrder) {
    QTreeWidget list;
    addListColumn(&list, "Name", 100);
    addListColumn(&list, "State", 80);
    addListColumn(&list, "Date", 80);
    EXPECT_EQ(list.columnCount(), 3);
    addListItem(&list, "shops", 0);
    addListSubItem("new");
    addListSubItem("2026-12-15");
    QTreeWidgetItem* item = list.topLevelItem(0);
    EXPECT_EQ(item->text(0), QStringLiteral("shops"));
    EXPECT_EQ(item->text(1), QStringLiteral("new"));
    EXPECT_EQ(item->text(2), QStringLiteral("2026-12-15"));
}

TEST_F(WidgetHelpersTest, EditorDialogEndsWithOkOrCancel) {
    struct Case {
        bool pressOk;
        int result;
    };
    for (const Case c : {Case{true, QDialog::Accepted}, Case{false, QDialog::Rejected}}) {
        EditorDialog dialog(*lang);
        QTimer::singleShot(0, &dialog,
                           [&] { (c.pressOk ? dialog.btnOK : dialog.btnCancel)->click(); });
        EXPECT_EQ(dialog.exec(), c.result);
    }
}

} // namespace
