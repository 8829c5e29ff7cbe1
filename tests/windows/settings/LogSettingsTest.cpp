// Log settings: the rules over section "LOG" of a sandbox config.ini, and the
// dialog driven headless through the command that fills, shows and stores it.
#include "app/LogSettings.h"
#include "app/MainController.h"
#include "base/IniFile.h"
#include "base/Language.h"
#include "base/Texts.h"
#include "core/store/TableStore.h"
#include "support/DialogWatch.h"
#include "support/ProgramFixture.h"
#include "windows/common/ProgressWindow.h"
#include "windows/processing/ProcessingLogPanel.h"
#include "windows/processing/ProcessingWindow.h"
#include "windows/settings/LogSettingsDialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace varnel;
using varnel::test::kLanguageOnly;
using varnel::test::ProgramFixture;

namespace {

// Each key of section LOG with the box that shows it.
struct KeyAndBox {
    const char* key;
    const char* box;
};
constexpr std::array<KeyAndBox, 8> kKeyBoxes = {{
    {"SITE_ACCESS_ERROR", "ckbErroConexao"},
    {"URL_POSITIVE", "ckbURLValida"},
    {"URL_NEGATIVE", "ckbURLInvalida"},
    {"EMAIL_POSITIVE", "ckbEmailValido"},
    {"EMAIL_NEGATIVE", "ckbEmailInvalido"},
    {"CONTENT_POSITIVE", "ckbConteudoValido"},
    {"CONTENT_NEGATIVE", "ckbConteudoInvalido"},
    {"PROCESSAR_LOGS", "ckbProcessarLogs"},
}};

LogSettings allOn(const std::string& limit) {
    LogSettings s;
    for (const auto& flag : LogSettings::kFlags)
        s.*flag.member = true;
    s.logLimit = limit;
    return s;
}

// Runs fn once a log settings dialog is visible; a dialog fn leaves open is
// then ended with Cancel's result, so a test never hangs in the modal loop.
// The watcher ends itself once it has run; delete it to call it off.
QPointer<QTimer> whenShown(std::function<void(LogSettingsDialog&)> fn) {
    return test::whenDialogShown<LogSettingsDialog>(std::move(fn));
}

struct LogSettingsTest : ProgramFixture {
    LogSettingsTest() : ProgramFixture(kLanguageOnly) {}

    IniFile config() const { return IniFile(box.path("config.ini")); }
    std::string logValue(const std::string& key) const {
        return config().value("LOG", key).value_or("<missing>");
    }
    std::string limitMessage() const {
        return "(" + lang->getText(texts::logSettings::kMaximumEntries) + ") " +
               lang->getText(texts::dialogs::kNotWholeOrZeroInRange) + " 20..10000";
    }
};

TEST_F(LogSettingsTest, LimitIsZeroOrWithinTwentyToTenThousand) {
    struct Case {
        const char* limit;
        bool accepted;
    };
    constexpr std::array<Case, 11> cases = {{
        {"0", true},
        {"20", true},
        {"10000", true},
        {"500", true},
        {"15", false},
        {"19", false},
        {"10001", false},
        {"-20", false},
        {"20.5", false},
        {"abc", false},
        {"", false},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.limit);
        const auto message = checkLogLimit(*lang, c.limit);
        EXPECT_EQ(!message.has_value(), c.accepted);
        if (message) {
            EXPECT_EQ(*message, limitMessage());
        }
    }
    EXPECT_NE(lang->getText(texts::logSettings::kMaximumEntries), kNotFoundText);
}

TEST_F(LogSettingsTest, ReadingAddsMissingFlagsAsFalseAndLeavesTheLimitAlone) {
    IniFile ini = config();
    for (const auto& kb : kKeyBoxes)
        ini.deleteKey("LOG", kb.key);
    ini.deleteKey("LOG", "LIMPAR_LOG");
    // A flag the capture engine read first keeps the true it added.
    ini.writeString("LOG", "URL_NEGATIVE", "1");

    const LogSettings s = readLogSettings(lang->config());

    LogSettings expected;
    expected.urlNegative = true;
    EXPECT_EQ(s, expected);
    for (const auto& kb : kKeyBoxes)
        EXPECT_EQ(logValue(kb.key), std::string(kb.key) == "URL_NEGATIVE" ? "1" : "0") << kb.key;
    EXPECT_EQ(logValue("LIMPAR_LOG"), "<missing>");
}

TEST_F(LogSettingsTest, WritingStoresEachFlagUnderItsOwnKeyAndTheLimitAsText) {
    for (size_t i = 0; i < LogSettings::kFlags.size(); ++i) {
        SCOPED_TRACE(LogSettings::kFlags[i].key);
        LogSettings s;
        s.*LogSettings::kFlags[i].member = true;
        s.logLimit = std::to_string(100 + i);
        writeLogSettings(lang->config(), s);
        for (const auto& kb : kKeyBoxes)
            EXPECT_EQ(logValue(kb.key),
                      kb.key == std::string(LogSettings::kFlags[i].key) ? "1" : "0")
                << kb.key;
        EXPECT_EQ(logValue("LIMPAR_LOG"), std::to_string(100 + i));
        EXPECT_EQ(readLogSettings(lang->config()), s);
    }
}

struct LogSettingsDialogTest : LogSettingsTest {
    std::unique_ptr<LogSettingsDialog> dialog;
    void SetUp() override {
        LogSettingsTest::SetUp();
        dialog = std::make_unique<LogSettingsDialog>(*lang);
    }
    QCheckBox* boxNamed(const char* name) const {
        return dialog->findChild<QCheckBox*>(QString::fromLatin1(name));
    }
};

TEST_F(LogSettingsDialogTest, EachSettingShowsInItsBoxAndComesBack) {
    for (size_t i = 0; i + 1 < LogSettings::kFlags.size(); ++i) {
        SCOPED_TRACE(kKeyBoxes[i].key);
        ASSERT_STREQ(LogSettings::kFlags[i].key, kKeyBoxes[i].key);
        LogSettings s;
        s.processLogs = true;
        s.*LogSettings::kFlags[i].member = true;
        s.logLimit = "300";
        dialog->setSettings(s);
        for (const auto& kb : kKeyBoxes) {
            QCheckBox* b = boxNamed(kb.box);
            ASSERT_NE(b, nullptr) << kb.box;
            EXPECT_EQ(b->isChecked(), kb.key == std::string(kKeyBoxes[i].key) ||
                                          std::string(kb.key) == "PROCESSAR_LOGS")
                << kb.box;
        }
        EXPECT_EQ(dialog->settings(), s);
    }
}

TEST_F(LogSettingsDialogTest, UncheckingTheMasterBoxClearsAndDisablesTheOthers) {
    dialog->setSettings(allOn("100"));
    EXPECT_FALSE(dialog->ckbProcessLogs->isVisibleTo(dialog.get()));
    EXPECT_FALSE(dialog->ckbConnectionError->isEnabled());
    EXPECT_TRUE(dialog->ckbValidUrl->isEnabled());

    dialog->ckbProcessLogs->setChecked(false);
    for (QCheckBox* b : dialog->eventBoxes()) {
        if (b == dialog->ckbProcessLogs)
            continue;
        EXPECT_FALSE(b->isChecked()) << b->objectName().toStdString();
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    }
    EXPECT_TRUE(dialog->ckbNoLogLimit->isEnabled());
    EXPECT_EQ(dialog->edtLogLimit->text(), QStringLiteral("100"));

    dialog->ckbProcessLogs->setChecked(true);
    for (QCheckBox* b : dialog->eventBoxes())
        EXPECT_EQ(b->isEnabled(), b != dialog->ckbConnectionError) << b->objectName().toStdString();
}

TEST_F(LogSettingsDialogTest, OpeningWithLoggingOffKeepsTheStoredChoicesDisabled) {
    LogSettings s = allOn("100");
    s.processLogs = false;
    dialog->setSettings(s);
    EXPECT_TRUE(dialog->ckbValidEmail->isChecked());
    EXPECT_FALSE(dialog->ckbValidEmail->isEnabled());
    EXPECT_EQ(dialog->settings(), s);
}

TEST_F(LogSettingsDialogTest, MarkAndUnmarkAllReachEveryEventBox) {
    LogSettings s;
    s.processLogs = true;
    s.urlPositive = true;
    s.logLimit = "0";
    dialog->setSettings(s);

    dialog->btnCheckAll->click();
    EXPECT_EQ(dialog->settings(), allOn("0"));
    EXPECT_TRUE(dialog->ckbInvalidEmail->isEnabled());
    EXPECT_FALSE(dialog->ckbConnectionError->isEnabled());

    dialog->btnUncheckAll->click();
    LogSettings none;
    none.logLimit = "0";
    EXPECT_EQ(dialog->settings(), none);
    EXPECT_FALSE(dialog->ckbValidUrl->isEnabled());
    // The no-limit box is not an event box.
    EXPECT_TRUE(dialog->ckbNoLogLimit->isChecked());

    dialog->btnCheckAll->click();
    EXPECT_TRUE(dialog->ckbValidUrl->isEnabled());
    EXPECT_EQ(dialog->settings(), allOn("0"));
}

TEST_F(LogSettingsDialogTest, NoLimitBoxSetsZeroAndTogglesTheField) {
    dialog->setSettings(allOn("0"));
    EXPECT_TRUE(dialog->ckbNoLogLimit->isChecked());
    EXPECT_FALSE(dialog->edtLogLimit->isEnabled());

    dialog->ckbNoLogLimit->click();
    EXPECT_FALSE(dialog->ckbNoLogLimit->isChecked());
    EXPECT_TRUE(dialog->edtLogLimit->isEnabled());
    EXPECT_EQ(dialog->edtLogLimit->text(), QStringLiteral("0"));

    dialog->setSettings(allOn("750"));
    EXPECT_FALSE(dialog->ckbNoLogLimit->isChecked());
    EXPECT_TRUE(dialog->edtLogLimit->isEnabled());
    dialog->ckbNoLogLimit->click();
    EXPECT_TRUE(dialog->ckbNoLogLimit->isChecked());
    EXPECT_FALSE(dialog->edtLogLimit->isEnabled());
    EXPECT_EQ(dialog->edtLogLimit->text(), QStringLiteral("0"));
}

TEST_F(LogSettingsDialogTest, ShownDialogTakesItsTextsFromSection1100AndKeepsTheLimit) {
    dialog->setSettings(allOn("250"));
    dialog->show();
    EXPECT_EQ(dialog->windowTitle().toStdString(), lang->getText(1100, 1));
    struct Caption {
        QWidget* widget;
        int key;
    };
    const std::array<Caption, 10> captions = {{
        {dialog->ckbInvalidUrl, 4},
        {dialog->ckbConnectionError, 8},
        {dialog->ckbValidContent, 12},
        {dialog->btnCheckAll, 13},
        {dialog->btnUncheckAll, 14},
        {dialog->btnOK, 15},
        {dialog->btnCancel, 16},
        {dialog->lbLogLimit, 17},
        {dialog->ckbNoLogLimit, 18},
        {dialog->gbAlerts, 7},
    }};
    for (const Caption& c : captions) {
        QString shown;
        if (auto* b = qobject_cast<QAbstractButton*>(c.widget))
            shown = b->text();
        else if (auto* l = qobject_cast<QLabel*>(c.widget))
            shown = l->text();
        else if (auto* g = qobject_cast<QGroupBox*>(c.widget))
            shown = g->title();
        EXPECT_EQ(shown.toStdString(), lang->getText(1100, c.key)) << c.key;
        EXPECT_NE(shown.toStdString(), kNotFoundText) << c.key;
    }
    EXPECT_EQ(dialog->edtLogLimit->text(), QStringLiteral("250"));
    dialog->close();
}

TEST_F(LogSettingsTest, OkWithABadLimitShowsTheErrorAndStaysOpenThenStoresEveryKey) {
    bool filled = false;
    bool stayedOpen = false;
    std::vector<std::string> errorsAfterBadOk;
    whenShown([&](LogSettingsDialog& d) {
        filled = d.settings() == allOn("1000");
        d.edtLogLimit->setText(QStringLiteral("15"));
        d.btnOK->click();
        stayedOpen = d.isVisible();
        errorsAfterBadOk = prompt.texts("error");
        d.ckbValidEmail->click();
        d.edtLogLimit->setText(QStringLiteral("20"));
        d.btnOK->click();
    });
    EXPECT_TRUE(runLogSettingsDialog(*lang));
    EXPECT_TRUE(filled);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(errorsAfterBadOk, std::vector<std::string>{limitMessage()});
    EXPECT_EQ(prompt.texts("error").size(), 1u);
    for (const auto& kb : kKeyBoxes)
        EXPECT_EQ(logValue(kb.key), std::string(kb.key) == "EMAIL_POSITIVE" ? "0" : "1") << kb.key;
    EXPECT_EQ(logValue("LIMPAR_LOG"), "20");
}

TEST_F(LogSettingsTest, CancelWritesNothing) {
    const std::string before = box.read("config.ini");
    whenShown([&](LogSettingsDialog& d) {
        d.btnUncheckAll->click();
        d.edtLogLimit->setText(QStringLiteral("40"));
        d.btnCancel->click();
    });
    EXPECT_FALSE(runLogSettingsDialog(*lang));
    EXPECT_EQ(box.read("config.ini"), before);
    EXPECT_TRUE(prompt.boxes().empty());
}

TEST_F(LogSettingsTest, MissingKeysOpenUncheckedWithAnEmptyLimitThatOkRefuses) {
    IniFile ini = config();
    for (const auto& kb : kKeyBoxes)
        ini.deleteKey("LOG", kb.key);
    ini.deleteKey("LOG", "LIMPAR_LOG");
    bool filled = false;
    bool stayedOpen = false;
    whenShown([&](LogSettingsDialog& d) {
        filled = d.settings() == LogSettings{};
        d.btnOK->click();
        stayedOpen = d.isVisible();
    });
    EXPECT_FALSE(runLogSettingsDialog(*lang));
    EXPECT_TRUE(filled);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(prompt.texts("error"), std::vector<std::string>{limitMessage()});
    // Reading added the flags as false; the refused dialog wrote no limit.
    EXPECT_EQ(logValue("URL_POSITIVE"), "0");
    EXPECT_EQ(logValue("LIMPAR_LOG"), "<missing>");
}

TEST_F(LogSettingsTest, AConfigFileThatCannotBeUsedIsReportedWithoutTheDialog) {
    box.remove("config.ini");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(box.path("config.ini"))));
    bool shown = false;
    QPointer<QTimer> watcher = whenShown([&](LogSettingsDialog&) { shown = true; });
    EXPECT_FALSE(runLogSettingsDialog(*lang));
    EXPECT_FALSE(shown);
    delete watcher.data();
    const auto errors = prompt.texts("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("config.ini"), std::string::npos) << errors[0];
}

// The processing window's log panel reaches the same command, then follows
// PROCESSAR_LOGS as stored.
TEST_F(LogSettingsTest, LogFrameConfigureOpensTheDialogAndFollowsTheMasterFlag) {
    TableStore tables(box.dir(), *lang);
    ASSERT_TRUE(tables.openStore());
    MainController controller(box.dir(), prompt, "", MainController::Hooks{}, &tables);
    ProgressWindow progress(*lang);
    QPointer<ProcessingWindow> window = new ProcessingWindow(controller, *lang, progress, {});
    window->logPanel->readEnabledSetting();
    ASSERT_TRUE(window->logPanel->log().enabled());

    bool shown = false;
    whenShown([&](LogSettingsDialog& d) {
        shown = true;
        d.btnUncheckAll->click();
        d.btnOK->click();
    });
    window->logPanel->tlbConfig->trigger();
    EXPECT_TRUE(shown);
    EXPECT_EQ(logValue("PROCESSAR_LOGS"), "0");
    EXPECT_FALSE(window->logPanel->log().enabled());

    window->markEnded();
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

} // namespace
