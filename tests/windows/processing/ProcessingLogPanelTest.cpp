#include "windows/processing/ProcessingLogPanel.h"
#include "base/IniFile.h"
#include "base/Language.h"
#include "base/Texts.h"
#include "support/ProgramFixture.h"
#include "windows/common/TranslatedWindow.h"
#include "windows/common/WindowTranslator.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace varnel {
namespace {

using test::kLanguageOnly;
using test::ProgramFixture;

struct ProcessingLogPanelTest : ProgramFixture {
    std::unique_ptr<ProcessingLogPanel> panel;

    ProcessingLogPanelTest() : ProgramFixture(kLanguageOnly) {}
    void SetUp() override {
        ProgramFixture::SetUp();
        panel = std::make_unique<ProcessingLogPanel>(*lang);
        panel->buildColumns();
    }
    QAbstractItemModel* model() const {
        panel->refreshView();
        return panel->lvLog->model();
    }
    std::string cell(int row, int column) const {
        return model()->index(row, column).data().toString().toStdString();
    }
    QString label(QLabel* l) const {
        panel->refreshView();
        return l->text();
    }
    void setLogSetting(const std::string& key, const std::string& value) {
        IniFile(box.path("config.ini")).writeString("LOG", key, value);
        IniFile::clearCache();
    }
};

TEST_F(ProcessingLogPanelTest, ColumnsComeFromTheLanguageFileAndTheKindIsHidden) {
    const int widths[] = {130, 180, 300, 300};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(model()->headerData(i, Qt::Horizontal).toString().toStdString(),
                  lang->getText(texts::processLog::kColumns[i]))
            << i;
    // At least the designed widths; the date and time and a short message show whole.
    for (int i = 0; i < 4; ++i)
        EXPECT_GE(panel->lvLog->columnWidth(i), widths[i]) << i;
    const QFontMetrics fm(panel->lvLog->font());
    EXPECT_GT(panel->lvLog->columnWidth(0),
              fm.horizontalAdvance(QStringLiteral("2024-01-02 03:04:05")) +
                  panel->lvLog->iconSize().width());
    EXPECT_GE(panel->lvLog->columnWidth(1),
              fm.horizontalAdvance(QStringLiteral("Refused by the URL filter")));
    EXPECT_TRUE(panel->lvLog->isColumnHidden(4));
}

TEST_F(ProcessingLogPanelTest, EntriesAreListedWithTheirKindAndCounted) {
    panel->addEntry("2024-01-02 03:04:05", "accepted", "http://s.test/", "Address", 0);
    panel->addEntry("", "failed", "d", "Capture", 1);
    panel->addEntry("", "refused", "d", "E-mail", 2);
    panel->addEntry("", "refused again", "d", "E-mail", 2);
    ASSERT_EQ(model()->rowCount(), 4);
    EXPECT_EQ(cell(0, 0), "2024-01-02 03:04:05");
    EXPECT_EQ(cell(0, 1), "accepted");
    EXPECT_EQ(cell(0, 2), "http://s.test/");
    EXPECT_EQ(cell(0, 3), "Address");
    EXPECT_EQ(cell(1, 4), "1");
    for (int row = 0; row < 3; ++row) {
        const QIcon icon = model()->index(row, 0).data(Qt::DecorationRole).value<QIcon>();
        EXPECT_EQ(icon.cacheKey(), panel->kindIcon(row).cacheKey()) << row;
    }
    EXPECT_EQ(label(panel->lbOK), "1");
    EXPECT_EQ(label(panel->lbAlert), "1");
    EXPECT_EQ(label(panel->lbError), "2");
    EXPECT_EQ(label(panel->lbTotalRecords), "4");
}

TEST_F(ProcessingLogPanelTest, LimitOfTwentyKeepsTheNewestRowsInTheList) {
    setLogSetting("LIMPAR_LOG", "20");
    for (int i = 1; i <= 21; ++i)
        panel->addEntry("", "entry " + std::to_string(i), "", "", 0);
    EXPECT_EQ(model()->rowCount(), 20);
    EXPECT_EQ(cell(0, 1), "entry 2");
    EXPECT_EQ(cell(19, 1), "entry 21");
    EXPECT_EQ(label(panel->lbTotalRecords), "20");
    EXPECT_EQ(label(panel->lbOK), "21");
}

TEST_F(ProcessingLogPanelTest, ViewFollowsInBatchesAndStaysConsistent) {
    setLogSetting("LIMPAR_LOG", "20");
    QAbstractItemModel* raw = panel->lvLog->model();
    QAbstractItemModelTester tester(raw, QAbstractItemModelTester::FailureReportingMode::Fatal);
    panel->resize(800, 400);
    panel->show();
    auto add = [&](int from, int to) {
        for (int i = from; i <= to; ++i)
            panel->addEntry("", "entry " + std::to_string(i), "", "", i % 3);
    };
    auto text = [&](int row) { return raw->index(row, 1).data().toString().toStdString(); };

    add(1, 10);
    EXPECT_TRUE(test::waitFor([&] { return raw->rowCount() == 10; }));
    EXPECT_EQ(panel->lbTotalRecords->text(), "10");

    add(11, 25); // five of the rows the view knows are gone
    EXPECT_EQ(raw->rowCount(), 10);
    EXPECT_EQ(text(0), "");
    EXPECT_EQ(text(5), "entry 6");
    panel->refreshView();
    ASSERT_EQ(raw->rowCount(), 20);
    EXPECT_EQ(text(0), "entry 6");
    EXPECT_EQ(text(19), "entry 25");

    add(26, 60); // more than the whole list between two looks
    panel->refreshView();
    ASSERT_EQ(raw->rowCount(), 20);
    EXPECT_EQ(text(0), "entry 41");
    EXPECT_EQ(text(19), "entry 60");

    panel->clearLog();
    add(61, 63);
    panel->refreshView();
    ASSERT_EQ(raw->rowCount(), 3);
    EXPECT_EQ(text(0), "entry 61");
    EXPECT_EQ(panel->lbTotalRecords->text(), "3");
}

TEST_F(ProcessingLogPanelTest, ToolbarIsHiddenButItsCommandsWork) {
    panel->show();
    EXPECT_FALSE(panel->tlbBar->isVisible());

    panel->addEntry("", "accepted", "", "", 0);
    panel->addEntry("", "failed", "", "", 1);
    const std::string file = box.path("saved.txt");
    panel->setFileChooser([&](bool) { return std::optional<std::string>(file); });
    panel->tlbSave->trigger();
    ASSERT_TRUE(box.exists("saved.txt"));

    panel->tlbClear->trigger();
    EXPECT_EQ(model()->rowCount(), 0);
    EXPECT_EQ(label(panel->lbTotalRecords), "0");

    panel->tlbOpen->trigger();
    EXPECT_EQ(model()->rowCount(), 2);
    EXPECT_EQ(cell(1, 1), "failed");
    EXPECT_EQ(label(panel->lbTotalRecords), "2");
    EXPECT_EQ(label(panel->lbOK), "1");
    EXPECT_EQ(label(panel->lbAlert), "1");
}

// Regression: a log that could not be saved or opened gave no sign at all.
TEST_F(ProcessingLogPanelTest, ASaveOrOpenThatFailsSaysWhichFileAndWhy) {
    panel->addEntry("", "accepted", "", "", 0);
    const std::string file = box.path("no-such-folder/saved.txt");
    panel->setFileChooser([&](bool) { return std::optional<std::string>(file); });
    panel->saveLog();
    panel->openLog();
    const auto errors = prompt.texts("error");
    ASSERT_EQ(errors.size(), 2u);
    for (const std::string& e : errors)
        EXPECT_NE(e.find("no-such-folder"), std::string::npos) << e;
    EXPECT_EQ(model()->rowCount(), 1); // the failed open left the log as it was
}

TEST_F(ProcessingLogPanelTest, FileDialogsAnswerCancelledWithoutAPerson) {
    panel->addEntry("", "accepted", "", "", 0);
    panel->saveLog();
    panel->openLog();
    EXPECT_EQ(model()->rowCount(), 1);
}

TEST_F(ProcessingLogPanelTest, EnabledFollowsTheSettingAndIsReadAgainAfterConfigure) {
    setLogSetting("PROCESSAR_LOGS", "0");
    panel->readEnabledSetting();
    panel->addEntry("", "ignored", "", "", 0);
    EXPECT_EQ(model()->rowCount(), 0);

    panel->setConfigureHandler([&] { setLogSetting("PROCESSAR_LOGS", "1"); });
    panel->tlbConfig->trigger();
    panel->addEntry("", "kept", "", "", 0);
    EXPECT_EQ(model()->rowCount(), 1);
}

TEST_F(ProcessingLogPanelTest, GuardStopsTheResearchWithItsMessage) {
    std::vector<std::string> stops;
    panel->setMaxError(2);
    panel->setStopHandler([&](const std::string& message) { stops.push_back(message); });
    panel->addEntry("", "Socket Error # 11001 Host not found.", "", "Capture", 1);
    EXPECT_TRUE(stops.empty());
    panel->addEntry("", "Socket Error # 11001 Host not found.", "", "Capture", 1);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0], lang->getText(texts::processLog::kTooManyConnectionErrors));
}

TEST_F(ProcessingLogPanelTest, TextsComeFromItsOwnSectionNotFromTheWindowHoldingIt) {
    box.write("config/text.ini", "[1700]\n1=Processing log\n2=Clear\n3=Save\n4=Open\n5=Settings\n"
                                 "6=Total:\n7=Accepted:\n8=Errors:\n9=Refused:\n"
                                 "[1500]\n1=Processing\n2=WRONG\n7=WRONG\n");
    IniFile::clearCache();
    lang = std::make_unique<Language>(box.dir(), prompt);
    TranslatedWindow window(*lang, 1500);
    auto* layout = new QVBoxLayout(&window);
    auto* holder = new ProcessingLogPanel(*lang, &window);
    layout->addWidget(holder);
    holder->applyTexts();
    translateWindow(&window, *lang);

    EXPECT_EQ(holder->windowTitle(), "Processing log");
    EXPECT_EQ(holder->tlbClear->text(), "Clear");
    EXPECT_EQ(holder->tlbSave->text(), "Save");
    EXPECT_EQ(holder->tlbOpen->text(), "Open");
    EXPECT_EQ(holder->tlbConfig->text(), "Settings");
    QStringList captions;
    for (QLabel* l : holder->findChildren<QLabel*>())
        captions << l->text();
    EXPECT_TRUE(captions.contains("Accepted:"));
    EXPECT_TRUE(captions.contains("Refused:"));
    EXPECT_FALSE(captions.contains("WRONG"));
    EXPECT_EQ(holder->lbOK->text(), "0"); // a counter is not a caption
}

} // namespace
} // namespace varnel
