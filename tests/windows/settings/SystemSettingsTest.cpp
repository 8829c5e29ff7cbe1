// System settings: the checks, conversions and save over a sandbox config.ini,
// the protected proxy password with its key in a sandbox XDG_CONFIG_HOME, and
// the dialog driven headless through its command.
#include "app/MainController.h"
#include "app/SysConfigSettings.h"
#include "base/Error.h"
#include "base/IniFile.h"
#include "base/Language.h"
#include "base/SecretStore.h"
#include "base/Texts.h"
#include "support/DialogWatch.h"
#include "support/ProgramFixture.h"
#include "windows/settings/SystemSettingsDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

using namespace varnel;
using varnel::test::kLanguageOnly;
using varnel::test::ProgramFixture;
using varnel::test::ProgramParts;

namespace {

constexpr const char* kSys = "SYS CONFIG";

// Points XDG_CONFIG_HOME into the sandbox for the test's life, so the key
// file never lands in the real home.
class KeyHome {
public:
    explicit KeyHome(const std::string& folder) {
        had_ = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
        old_ = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(folder));
    }
    ~KeyHome() {
        if (had_)
            qputenv("XDG_CONFIG_HOME", old_);
        else
            qunsetenv("XDG_CONFIG_HOME");
    }

private:
    bool had_ = false;
    QByteArray old_;
};

int modeOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return -1;
    return static_cast<int>(st.st_mode & 07777);
}

// Runs fn once a settings dialog is visible; a dialog fn leaves open is then
// ended with Cancel's result, so a test never hangs in the modal loop.
QPointer<QTimer> whenShown(std::function<void(SystemSettingsDialog&)> fn) {
    return test::whenDialogShown<SystemSettingsDialog>(std::move(fn));
}

struct SystemSettingsTest : ProgramFixture {
    KeyHome keyHome{box.path("xdg")};
    explicit SystemSettingsTest(ProgramParts parts = kLanguageOnly) : ProgramFixture(parts) {}

    IniFile config() const { return IniFile(box.path("config.ini")); }
    std::string stored(const std::string& key) const {
        return config().value(kSys, key).value_or("<missing>");
    }
    void store(const std::string& key, const std::string& value) {
        IniFile ini = config();
        ini.writeString(kSys, key, value);
    }
    std::string textMessage(TextKey caption) const {
        return "(" + lang->getText(caption) + ") " +
               lang->getText(texts::dialogs::kInvalidTextValue);
    }
    std::string rangeMessage(TextKey caption, SysConfigRange r) const {
        // A range without 0 does not offer it in its message.
        return "(" + lang->getText(caption) + ") " +
               lang->getText(r.zeroAccepted ? texts::dialogs::kNotWholeOrZeroInRange
                                            : texts::settings::kNotWholeInRange) +
               " " + std::to_string(r.minimum) + ".." + std::to_string(r.maximum);
    }
    // Values that pass every check.
    static SysConfigValues valid() {
        SysConfigValues v;
        v.exportPath = "/data/export/";
        v.textPath = "/data/text.ini";
        v.maxSize = "500";
        v.maxErrors = "50";
        v.httpTimeOut = "30";
        v.searchKeyName = "[keyword]";
        v.simProcessLack = "10";
        v.simProcessCapture = "20";
        v.refreshMemory = "300";
        v.maxPerHost = "4";
        v.hostDelay = "0";
        v.proxyPort = "8080";
        v.proxyPortSocks5 = "1080";
        return v;
    }
};

TEST_F(SystemSettingsTest, ChecksRunInDialogOrderWithTheCaptionOfTheFieldThatFailed) {
    using F = SysConfigField;
    namespace t = texts::settings;
    struct Case {
        const char* name;
        std::function<void(SysConfigValues&)> change;
        std::optional<F> field;              // nullopt: accepted
        TextKey caption;                     // of the field that failed
        std::optional<SysConfigRange> range; // nullopt: text message
    };
    const std::vector<Case> cases = {
        {"everything valid", [](auto&) {}, std::nullopt, {}, std::nullopt},
        // A safety limit has no "off": 0 is refused where it would switch one off.
        {"time-out 0", [](auto& v) { v.httpTimeOut = "0"; }, F::HttpTimeOut, t::kHttpTimeOutLabel,
         kHttpTimeOutRange},
        {"page size 0", [](auto& v) { v.maxSize = "0"; }, F::MaxSize, t::kMaxPageSizeLabel,
         kMaxSizeRange},
        {"capture 0", [](auto& v) { v.simProcessCapture = "0"; }, F::SimProcessCapture,
         t::kCaptureThreadsLabel, kSimProcessCaptureRange},
        {"memory 0 never restarts",
         [](auto& v) { v.refreshMemory = "0"; },
         std::nullopt,
         {},
         std::nullopt},
        {"export path of digits", [](auto& v) { v.exportPath = "12345"; }, F::ExportPath,
         t::kExportFolderLabel, std::nullopt},
        {"empty export path", [](auto& v) { v.exportPath = ""; }, F::ExportPath,
         t::kExportFolderLabel, std::nullopt},
        {"text path a number", [](auto& v) { v.textPath = "-7"; }, F::TextPath, t::kTextsFileLabel,
         std::nullopt},
        {"search key a number", [](auto& v) { v.searchKeyName = "42"; }, F::SearchKeyName,
         t::kSearchKeyLabel, std::nullopt},
        {"page size 4", [](auto& v) { v.maxSize = "4"; }, F::MaxSize, t::kMaxPageSizeLabel,
         kMaxSizeRange},
        {"page size 5", [](auto& v) { v.maxSize = "5"; }, std::nullopt, {}, std::nullopt},
        {"page size 1000", [](auto& v) { v.maxSize = "1000"; }, std::nullopt, {}, std::nullopt},
        {"page size 1001", [](auto& v) { v.maxSize = "1001"; }, F::MaxSize, t::kMaxPageSizeLabel,
         kMaxSizeRange},
        {"page size text", [](auto& v) { v.maxSize = "abc"; }, F::MaxSize, t::kMaxPageSizeLabel,
         kMaxSizeRange},
        {"page size fraction", [](auto& v) { v.maxSize = "12.5"; }, F::MaxSize,
         t::kMaxPageSizeLabel, kMaxSizeRange},
        {"page size empty", [](auto& v) { v.maxSize = ""; }, F::MaxSize, t::kMaxPageSizeLabel,
         kMaxSizeRange},
        {"page size negative", [](auto& v) { v.maxSize = "-5"; }, F::MaxSize, t::kMaxPageSizeLabel,
         kMaxSizeRange},
        {"errors 4", [](auto& v) { v.maxErrors = "4"; }, F::MaxErrors, t::kConnectionErrorsLabel,
         kMaxErrorsRange},
        {"errors 1001", [](auto& v) { v.maxErrors = "1001"; }, F::MaxErrors,
         t::kConnectionErrorsLabel, kMaxErrorsRange},
        {"errors 0", [](auto& v) { v.maxErrors = "0"; }, std::nullopt, {}, std::nullopt},
        {"time-out 4", [](auto& v) { v.httpTimeOut = "4"; }, F::HttpTimeOut, t::kHttpTimeOutLabel,
         kHttpTimeOutRange},
        {"time-out 5", [](auto& v) { v.httpTimeOut = "5"; }, std::nullopt, {}, std::nullopt},
        {"time-out 300", [](auto& v) { v.httpTimeOut = "300"; }, std::nullopt, {}, std::nullopt},
        {"time-out 301", [](auto& v) { v.httpTimeOut = "301"; }, F::HttpTimeOut,
         t::kHttpTimeOutLabel, kHttpTimeOutRange},
        {"lack 1", [](auto& v) { v.simProcessLack = "1"; }, std::nullopt, {}, std::nullopt},
        {"lack 201", [](auto& v) { v.simProcessLack = "201"; }, F::SimProcessLack,
         t::kFrontierProcessesLabel, kSimProcessLackRange},
        {"capture 100",
         [](auto& v) { v.simProcessCapture = "100"; },
         std::nullopt,
         {},
         std::nullopt},
        {"capture 101", [](auto& v) { v.simProcessCapture = "101"; }, F::SimProcessCapture,
         t::kCaptureThreadsLabel, kSimProcessCaptureRange},
        {"memory 2", [](auto& v) { v.refreshMemory = "2"; }, F::RefreshMemory,
         t::kRestartAfterLabel, kRefreshMemoryRange},
        {"memory 3", [](auto& v) { v.refreshMemory = "3"; }, std::nullopt, {}, std::nullopt},
        {"memory 600", [](auto& v) { v.refreshMemory = "600"; }, std::nullopt, {}, std::nullopt},
        {"memory 601", [](auto& v) { v.refreshMemory = "601"; }, F::RefreshMemory,
         t::kRestartAfterLabel, kRefreshMemoryRange},
        {"per host 0", [](auto& v) { v.maxPerHost = "0"; }, F::MaxPerHost, t::kRequestsPerHostLabel,
         kMaxPerHostRange},
        {"per host 100", [](auto& v) { v.maxPerHost = "100"; }, std::nullopt, {}, std::nullopt},
        {"per host 101", [](auto& v) { v.maxPerHost = "101"; }, F::MaxPerHost,
         t::kRequestsPerHostLabel, kMaxPerHostRange},
        {"host delay 0 means none",
         [](auto& v) { v.hostDelay = "0"; },
         std::nullopt,
         {},
         std::nullopt},
        {"host delay 60000",
         [](auto& v) { v.hostDelay = "60000"; },
         std::nullopt,
         {},
         std::nullopt},
        {"host delay 60001", [](auto& v) { v.hostDelay = "60001"; }, F::HostDelay,
         t::kHostPauseLabel, kHostDelayRange},
        {"host delay text", [](auto& v) { v.hostDelay = "slow"; }, F::HostDelay, t::kHostPauseLabel,
         kHostDelayRange},
        {"proxy port text", [](auto& v) { v.proxyPort = "http"; }, F::ProxyPort, t::kProxyPortLabel,
         kPortRange},
        {"proxy port empty", [](auto& v) { v.proxyPort = ""; }, F::ProxyPort, t::kProxyPortLabel,
         kPortRange},
        {"socks port text", [](auto& v) { v.proxyPortSocks5 = "x"; }, F::ProxyPortSocks5,
         t::kSocks5PortLabel, kPortRange},
        {"first failure wins",
         [](auto& v) {
             v.refreshMemory = "1";
             v.maxSize = "abc";
             v.textPath = "";
         },
         F::TextPath, t::kTextsFileLabel, std::nullopt},
        {"general page before advanced",
         [](auto& v) {
             v.simProcessCapture = "0x";
             v.searchKeyName = "";
         },
         F::SearchKeyName, t::kSearchKeyLabel, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SysConfigValues v = valid();
        c.change(v);
        const auto failure = checkSysConfig(*lang, v);
        ASSERT_EQ(failure.has_value(), c.field.has_value());
        if (!failure)
            continue;
        EXPECT_EQ(failure->field, *c.field);
        EXPECT_EQ(failure->message,
                  c.range ? rangeMessage(c.caption, *c.range) : textMessage(c.caption));
    }
    EXPECT_NE(lang->getText(texts::settings::kProxyPortLabel), kNotFoundText);
}

TEST_F(SystemSettingsTest, StoredUnitsAreShownDividedAndSavedBackMultiplied) {
    store("Http_Time_Out", "2500");
    store("Max_Size", "5000");
    const SysConfigValues shown = readSysConfig(*lang);
    EXPECT_EQ(shown.httpTimeOut, "2");
    EXPECT_EQ(shown.maxSize, "4");
    EXPECT_EQ(shown.maxErrors, "50");
    EXPECT_EQ(shown.exportPath, box.dir() + "export/");

    writeSysConfig(*lang, shown);
    EXPECT_EQ(stored("Http_Time_Out"), "2000");
    EXPECT_EQ(stored("Max_Size"), "4096");
    // Paths shown as read keep their placeholder; a changed one is stored as typed.
    EXPECT_EQ(stored("Export_Path"), "<APP_PATH>/export/");
    EXPECT_EQ(stored("Text_Path"), "<APP_PATH>/config/text.ini");
    SysConfigValues moved = shown;
    moved.exportPath = "/srv/export/";
    writeSysConfig(*lang, moved);
    EXPECT_EQ(stored("Export_Path"), "/srv/export/");

    SysConfigValues limits = shown;
    limits.httpTimeOut = "300";
    limits.maxSize = "1000";
    limits.refreshMemory = "0";
    limits.obeyRobots = false;
    limits.maxPerHost = "12";
    limits.hostDelay = "1500";
    ASSERT_FALSE(checkSysConfig(*lang, limits));
    writeSysConfig(*lang, limits);
    EXPECT_EQ(stored("Http_Time_Out"), "300000");
    EXPECT_EQ(stored("Max_Size"), "1024000");
    EXPECT_EQ(stored("Refresh_Memory"), "0");
    // The socks port is written under the dialog's spelling and read back by the snapshot.
    limits.proxyPortSocks5 = "1081";
    writeSysConfig(*lang, limits);
    SettingsSnapshot snap;
    readSettingsSnapshot(*lang, snap);
    EXPECT_EQ(snap.proxyPortSocks5, 1081);
    EXPECT_EQ(snap.httpTimeOut, 300000);
    EXPECT_EQ(snap.maxSize, 1024000);
    EXPECT_EQ(snap.refreshMemory, 0);
    EXPECT_FALSE(snap.obeyRobots);
    EXPECT_EQ(snap.maxPerHost, 12);
    EXPECT_EQ(snap.hostDelayMs, 1500);
    EXPECT_EQ(stored("Obey_Robots_Txt"), "FALSE");
    EXPECT_TRUE(prompt.texts("error").empty());
}

TEST_F(SystemSettingsTest, RepeatedEmailsAndProxyAuthenticationReadAndWriteTheirWords) {
    struct ReadCase {
        const char* stored;
        bool repeated;
        bool auth;
    };
    constexpr std::array<ReadCase, 6> reads = {{
        {"0", false, false},
        {"1", true, true},
        {"TRUE", true, true},
        {"FALSE", true, false},
        {"false", true, false},
        {"5", true, true},
    }};
    for (const ReadCase& c : reads) {
        SCOPED_TRACE(c.stored);
        store("Repeated_emails", c.stored);
        store("Proxy_Basic_Authentication", c.stored);
        const SysConfigValues v = readSysConfig(*lang);
        EXPECT_EQ(v.repeatedEmails, c.repeated);
        EXPECT_EQ(v.proxyBasicAuthentication, c.auth);
    }
    for (bool on : {true, false}) {
        SysConfigValues v = valid();
        v.repeatedEmails = on;
        v.proxyBasicAuthentication = on;
        writeSysConfig(*lang, v);
        EXPECT_EQ(stored("Repeated_emails"), on ? "1" : "0");
        EXPECT_EQ(stored("Proxy_Basic_Authentication"), on ? "TRUE" : "FALSE");
    }
}

TEST_F(SystemSettingsTest, PasswordIsStoredProtectedAndReadPlainByDialogAndSnapshot) {
    const std::string secret = "pr0xy-s3cret";
    SysConfigValues v = valid();
    v.proxyPassword = secret;
    writeSysConfig(*lang, v);

    EXPECT_TRUE(stored("Proxy_Password").starts_with("enc:v1:")) << stored("Proxy_Password");
    EXPECT_EQ(box.read("config.ini").find(secret), std::string::npos);
    EXPECT_EQ(readSysConfig(*lang).proxyPassword, secret);
    SettingsSnapshot snap;
    readSettingsSnapshot(*lang, snap);
    EXPECT_EQ(snap.proxyPassword, secret);

    EXPECT_EQ(secretKeyPath(), box.path("xdg/varnel/secret.key"));
    EXPECT_EQ(modeOf(secretKeyPath()), 0600);
    EXPECT_EQ(modeOf(box.path("xdg/varnel")), 0700);

    // Saving again reuses the key: both values open.
    const std::string first = stored("Proxy_Password");
    writeSysConfig(*lang, v);
    EXPECT_EQ(unprotectSecret(first), secret);
    EXPECT_EQ(unprotectSecret(stored("Proxy_Password")), secret);
    EXPECT_TRUE(prompt.boxes().empty());
}

TEST_F(SystemSettingsTest, APlainOrEmptyStoredPasswordIsReadAsItStands) {
    store("Proxy_Password", "typed-by-hand");
    EXPECT_EQ(readSysConfig(*lang).proxyPassword, "typed-by-hand");
    SettingsSnapshot snap;
    readSettingsSnapshot(*lang, snap);
    EXPECT_EQ(snap.proxyPassword, "typed-by-hand");

    // An empty password stays empty and needs no key.
    SysConfigValues v = valid();
    writeSysConfig(*lang, v);
    EXPECT_EQ(stored("Proxy_Password"), "");
    EXPECT_FALSE(box.exists("xdg/varnel/secret.key"));
}

TEST_F(SystemSettingsTest, DamagedValueOrKeyGivesAnErrorThatNeverHoldsThePassword) {
    const std::string secret = "pr0xy-s3cret";
    const std::string sealed = protectSecret(secret);
    const std::string key = box.read("xdg/varnel/secret.key");
    std::string flipped = sealed;
    flipped[flipped.size() - 3] = flipped[flipped.size() - 3] == 'A' ? 'B' : 'A';

    struct Case {
        const char* name;
        std::string value;
        std::function<void()> damageKey;
        const char* mentions;
    };
    const std::vector<Case> cases = {
        {"flipped ciphertext", flipped, [] {}, "damaged"},
        {"not base64", "enc:v1:***", [] {}, "damaged"},
        {"too short", "enc:v1:AAAA", [] {}, "damaged"},
        {"key missing", sealed, [&] { box.remove("xdg/varnel/secret.key"); }, "missing"},
        {"key cut short", sealed, [&] { box.write("xdg/varnel/secret.key", key.substr(0, 10)); },
         "damaged"},
        {"another key", sealed, [&] { box.write("xdg/varnel/secret.key", std::string(32, 'k')); },
         "damaged"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box.write("xdg/varnel/secret.key", key);
        c.damageKey();
        std::string message;
        try {
            unprotectSecret(c.value);
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            message = e.what();
        }
        EXPECT_NE(message.find(c.mentions), std::string::npos) << message;
        EXPECT_EQ(message.find(secret), std::string::npos) << message;

        // The snapshot goes on without the password and says why, once.
        store("Proxy_Password", c.value);
        prompt.clear();
        SettingsSnapshot snap;
        snap.proxyPassword = "old";
        readSettingsSnapshot(*lang, snap);
        EXPECT_EQ(snap.proxyPassword, "");
        EXPECT_EQ(prompt.texts("error"), std::vector<std::string>{message});

        // The dialog opens with an empty field; saving it so keeps the stored value.
        std::string dialogError;
        SysConfigValues v = readSysConfig(*lang, &dialogError);
        EXPECT_TRUE(v.passwordUnreadable);
        EXPECT_EQ(v.proxyPassword, "");
        EXPECT_EQ(dialogError, message);
        v.httpTimeOut = "7";
        writeSysConfig(*lang, v);
        EXPECT_EQ(stored("Proxy_Password"), c.value);
        EXPECT_EQ(stored("Http_Time_Out"), "7000");
    }
}

TEST_F(SystemSettingsTest, AKeyThatCannotBeMadeLeavesTheFileUntouched) {
    // A file where the key folder should be.
    box.write("xdg", "not a folder");
    const std::string before = box.read("config.ini");
    SysConfigValues v = valid();
    v.proxyPassword = "pr0xy-s3cret";
    try {
        writeSysConfig(*lang, v);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find(box.path("xdg")), std::string::npos) << e.what();
        EXPECT_EQ(std::string(e.what()).find("pr0xy-s3cret"), std::string::npos);
    }
    EXPECT_EQ(box.read("config.ini"), before);
}

// ---- The dialog ----

struct SystemSettingsDialogTest : SystemSettingsTest {
    SystemSettingsDialogTest() : SystemSettingsTest({.tables = false}) {}
    void SetUp() override {
        SystemSettingsTest::SetUp();
        prompt.clear();
    }
    // The controller goes while the key file's home is still the sandbox's.
    void TearDown() override { controller.reset(); }
};

TEST_F(SystemSettingsDialogTest, ShowsTheStoredValuesWithTranslatedCaptions) {
    store("Http_Time_Out", "2500");
    store("Repeated_emails", "1");
    store("Proxy_Basic_Authentication", "TRUE");
    store("Proxy_Password", protectSecret("pw-123"));
    bool checked = false;
    whenShown([&](SystemSettingsDialog& d) {
        checked = true;
        EXPECT_EQ(d.objectName(), QStringLiteral("frmSysConfig"));
        EXPECT_EQ(d.windowTitle().toStdString(), lang->getText(texts::settings::kTitle));
        EXPECT_EQ(d.edtHttpTimeOut->text(), QStringLiteral("2"));
        EXPECT_EQ(d.edtMaxSize->text(), QStringLiteral("500"));
        EXPECT_EQ(d.edtExportPath->text().toStdString(), box.dir() + "export/");
        EXPECT_TRUE(d.ckbRepeatedEmails->isChecked());
        EXPECT_TRUE(d.rdbProxyAutYes->isChecked());
        EXPECT_FALSE(d.rdbProxyAutNo->isChecked());
        EXPECT_EQ(d.edtProxyPass->text(), QStringLiteral("pw-123"));
        EXPECT_EQ(d.edtProxyPass->echoMode(), QLineEdit::Password);
        EXPECT_EQ(d.edtProxyPass->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr,
                                                     d.edtProxyPass),
                  '*');
        EXPECT_FALSE(d.edtSimProcessLack->isVisibleTo(&d));
        EXPECT_FALSE(d.lbSimProcessLack->isVisibleTo(&d));
        EXPECT_EQ(d.edtSimProcessLack->text(), QStringLiteral("10"));
        EXPECT_TRUE(d.ckbObeyRobots->isChecked());
        EXPECT_EQ(d.edtMaxPerHost->text(), QStringLiteral("4"));
        EXPECT_EQ(d.edtHostDelay->text(), QStringLiteral("0"));
        EXPECT_EQ(d.lbFileKey->text().toStdString(), box.path("xdg/varnel/secret.key"));
        EXPECT_EQ(d.pcConfig->tabText(0).toStdString(), lang->getText(1800, 3));
        EXPECT_EQ(d.pcConfig->tabText(1).toStdString(), lang->getText(1800, 4));
        struct Caption {
            QWidget* widget;
            int key;
        };
        const std::vector<Caption> captions = {
            {d.lbExportPath, 8},
            {d.lbTextPath, 9},
            {d.lbMaxSize, 10},
            {d.lbMaxErrors, 12},
            {d.lbHttpTimeOut, 13},
            {d.lbSearchKeyName, 15},
            {d.lbSimProcessCapture, 17},
            {d.lbRestartMemory, 21},
            {d.lbRestartMemoryZero, 28}, // what 0 means for the restart
            {d.ckbObeyRobots, 29},
            {d.lbMaxPerHost, 30},
            {d.lbHostDelay, 31},
            {d.lbHostDelayZero, 32},
            {d.ckbRepeatedEmails, 5},
            {d.gbProxy, 6},
            {d.rdbProxyAutYes, 11},
            {d.rdbProxyAutNo, 14},
            {d.lbProxyPort, 23},
            {d.lbKey, 27},
            {d.btnOK, 18},
            {d.btnCancel, 19},
            {d.btnHelp, 20},
        };
        for (const Caption& c : captions) {
            QString shown;
            if (auto* b = qobject_cast<QAbstractButton*>(c.widget))
                shown = b->text();
            else if (auto* l = qobject_cast<QLabel*>(c.widget))
                shown = l->text();
            else if (auto* g = qobject_cast<QGroupBox*>(c.widget))
                shown = g->title();
            EXPECT_EQ(shown.toStdString(), lang->getText(1800, c.key)) << c.key;
            EXPECT_NE(shown.toStdString(), kNotFoundText) << c.key;
        }
        d.btnCancel->click();
    });
    EXPECT_FALSE(runSystemSettingsDialog(*controller));
    EXPECT_TRUE(checked);
    EXPECT_TRUE(prompt.boxes().empty());
}

TEST_F(SystemSettingsDialogTest, OkWithABadFieldStaysOpenAndWritesNothingThenSavesAndReloads) {
    const std::string before = box.read("config.ini");
    ASSERT_EQ(controller->settings().httpTimeOut, 30000);
    bool stayedOpen = false;
    bool focused = false;
    bool fileUnchanged = false;
    std::vector<std::string> errors;
    whenShown([&](SystemSettingsDialog& d) {
        // A bad field on the advanced page while the general page is shown.
        d.edtHttpTimeOut->setText(QStringLiteral("45"));
        d.edtRestartMemory->setText(QStringLiteral("601"));
        d.btnOK->click();
        stayedOpen = d.isVisible();
        focused =
            d.pcConfig->currentWidget() == d.tsAdvanced && d.focusWidget() == d.edtRestartMemory;
        errors = prompt.texts("error");
        fileUnchanged = box.read("config.ini") == before;

        d.edtRestartMemory->setText(QStringLiteral("0"));
        d.edtSimProcessCapture->setText(QStringLiteral("7"));
        d.ckbRepeatedEmails->setChecked(true);
        d.rdbProxyAutYes->setChecked(true);
        d.edtProxyServer->setText(QStringLiteral("proxy.local"));
        d.edtProxyUser->setText(QStringLiteral("ana"));
        d.edtProxyPass->setText(QStringLiteral("pw-456"));
        d.edtProxySocks5->setText(QStringLiteral("1090"));
        d.ckbObeyRobots->setChecked(false);
        d.edtMaxPerHost->setText(QStringLiteral("6"));
        d.edtHostDelay->setText(QStringLiteral("300"));
        d.btnOK->click();
    });
    EXPECT_TRUE(runSystemSettingsDialog(*controller));
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(focused);
    EXPECT_TRUE(fileUnchanged);
    EXPECT_EQ(errors, std::vector<std::string>{
                          rangeMessage(texts::settings::kRestartAfterLabel, kRefreshMemoryRange)});
    EXPECT_EQ(prompt.texts("error").size(), 1u);

    EXPECT_EQ(stored("Http_Time_Out"), "45000");
    EXPECT_EQ(stored("Refresh_Memory"), "0");
    EXPECT_EQ(stored("Repeated_emails"), "1");
    EXPECT_EQ(stored("Proxy_Basic_Authentication"), "TRUE");
    EXPECT_EQ(box.read("config.ini").find("pw-456"), std::string::npos);
    const SettingsSnapshot& s = controller->settings();
    EXPECT_EQ(s.httpTimeOut, 45000);
    EXPECT_EQ(s.simProcessCapture, 7);
    EXPECT_TRUE(s.proxyBasicAuthentication);
    EXPECT_EQ(s.proxyServer, "proxy.local");
    EXPECT_EQ(s.proxyUsername, "ana");
    EXPECT_EQ(s.proxyPassword, "pw-456");
    EXPECT_EQ(s.proxyPortSocks5, 1090);
    EXPECT_EQ(s.maxSize, 500 * 1024);
    EXPECT_FALSE(s.obeyRobots);
    EXPECT_EQ(s.maxPerHost, 6);
    EXPECT_EQ(s.hostDelayMs, 300);
}

TEST_F(SystemSettingsDialogTest, CancelWritesNothingAndTheSnapshotStays) {
    const std::string before = box.read("config.ini");
    bool secondOpened = true;
    int open = 0;
    whenShown([&](SystemSettingsDialog& d) {
        // One dialog at a time: the command brings the open one forward.
        secondOpened = runSystemSettingsDialog(*controller);
        for (QWidget* w : QApplication::topLevelWidgets())
            open += qobject_cast<SystemSettingsDialog*>(w) != nullptr;
        d.edtHttpTimeOut->setText(QStringLiteral("99"));
        d.edtProxyPass->setText(QStringLiteral("pw-789"));
        d.btnCancel->click();
    });
    EXPECT_FALSE(runSystemSettingsDialog(*controller));
    EXPECT_FALSE(secondOpened);
    EXPECT_EQ(open, 1);
    EXPECT_EQ(box.read("config.ini"), before);
    EXPECT_EQ(controller->settings().httpTimeOut, 30000);
    // Freed on close.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<SystemSettingsDialog*>(w), nullptr);
    EXPECT_FALSE(box.exists("xdg/varnel/secret.key"));
}

TEST_F(SystemSettingsDialogTest, PickersReplaceTheFieldAndHelpOpensItsTopic) {
    SystemSettingsDialog d(*lang, "en");
    d.setValues(readSysConfig(*lang));
    const QString exportBefore = d.edtExportPath->text();

    // Nobody at the screen: the default pickers leave both fields alone.
    d.btnExportPath->click();
    d.btnTextPath->click();
    EXPECT_EQ(d.edtExportPath->text(), exportBefore);

    std::vector<std::pair<bool, std::string>> asked;
    std::optional<std::string> answer = "/srv/out/";
    d.setPathPicker([&](bool folder, const std::string& current) {
        asked.emplace_back(folder, current);
        return answer;
    });
    d.btnExportPath->click();
    EXPECT_EQ(d.edtExportPath->text(), QStringLiteral("/srv/out/"));
    answer = "/srv/texts.ini";
    d.btnTextPath->click();
    EXPECT_EQ(d.edtTextPath->text(), QStringLiteral("/srv/texts.ini"));
    answer = std::nullopt;
    d.btnTextPath->click();
    EXPECT_EQ(d.edtTextPath->text(), QStringLiteral("/srv/texts.ini"));
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_TRUE(asked[0].first);
    EXPECT_EQ(asked[0].second, exportBefore.toStdString());
    EXPECT_FALSE(asked[1].first);

    std::vector<std::string> topics;
    d.setHelpOpener([&](const std::string& t) { topics.push_back(t); });
    d.btnHelp->click();
    SystemSettingsDialog pt(*lang, "pt_br");
    pt.setHelpOpener([&](const std::string& t) { topics.push_back(t); });
    pt.btnHelp->click();
    EXPECT_EQ(topics,
              (std::vector<std::string>{"System_Configuration", "Configuracoes_do_Sistema"}));
    // Both topics are delivered.
    for (const std::string& t : topics)
        EXPECT_TRUE(box.exists("help/" + t + ".html")) << t;
}

} // namespace
