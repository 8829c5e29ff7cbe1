#include "app/MainController.h"
#include "app/SysConfigSettings.h"
#include "base/IniFile.h"
#include "base/Language.h"
#include "base/StrUtil.h"
#include "base/Texts.h"
#include "base/WindowPresence.h"
#include "support/RecordingPrompt.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace varnel;
using varnel::test::RecordingPrompt;
using varnel::test::Sandbox;

namespace {

std::string withKey(std::string ini, const std::string& key, const std::string& value) {
    const size_t at = ini.find("\n" + key + "=");
    const size_t end = ini.find('\n', at + 1);
    return ini.replace(at + 1, end - at - 1, key + "=" + value);
}

struct MainControllerTest : ::testing::Test {
    Sandbox box; // with the delivered files
    RecordingPrompt prompt;
};

TEST_F(MainControllerTest, FirstStartLeavesMarkerAndConfigurationBackup) {
    ASSERT_FALSE(box.exists("registry.txt"));
    MainController controller(box.dir(), prompt, "");
    EXPECT_EQ(box.read("registry.txt"), "ok\r\n");
    EXPECT_EQ(box.read("backup/config.ini"), box.read("config.ini"));
    EXPECT_EQ(box.read("backup/text.ini"), box.read("config/text.ini"));
    EXPECT_EQ(controller.language(), "en");
    EXPECT_EQ(controller.settings().proxyPort, 8080);
    EXPECT_EQ(controller.settings().textPath, box.path("config/text.ini"));
    EXPECT_FALSE(controller.settings().proxyBasicAuthentication);
    EXPECT_TRUE(prompt.boxes().empty());
}

TEST_F(MainControllerTest, ExistingBackupIsNeverOverwritten) {
    box.write("backup/config.ini", "[SYS CONFIG]\nold=1\n");
    MainController controller(box.dir(), prompt, "");
    EXPECT_EQ(box.read("backup/config.ini"), "[SYS CONFIG]\nold=1\n");
}

// A bad number is replaced by its delivered value and named once; the rest
// of config.ini is left as the user made it (copying the backup over it
// would undo every other change since the first start).
// A settings file missing at start is restored from its backup copy before
// anything reads it (a read would write the key it lacks into a new file), and
// said; one that is there, or has no copy, is left as it is.
TEST_F(MainControllerTest, AMissingSettingsFileIsRestoredFromItsCopyAndSaid) {
    const std::string config = withKey(box.read("config.ini"), "Proxy_Port", "3128");
    const std::string texts = box.read("config/text.ini");
    box.write("backup/config.ini", config);
    box.write("backup/text.ini", texts);
    struct Case {
        const char* name;
        std::vector<std::string> missing, withoutCopy, restored;
    };
    const std::vector<Case> cases = {
        {"config.ini", {"config.ini"}, {}, {"config.ini"}},
        {"the language file", {"config/text.ini"}, {}, {"config/text.ini"}},
        {"both", {"config.ini", "config/text.ini"}, {}, {"config.ini", "config/text.ini"}},
        {"none", {}, {}, {}},
        {"no copy", {"config.ini"}, {"backup/config.ini"}, {}},
    };
    const std::string live = box.read("config.ini");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box.write("config.ini", live);
        box.write("config/text.ini", texts);
        box.write("backup/config.ini", config);
        for (const std::string& f : c.missing)
            box.remove(f);
        for (const std::string& f : c.withoutCopy)
            box.remove(f);
        std::vector<std::string> expected;
        for (const std::string& f : c.restored)
            expected.push_back(box.path(f));
        const auto restored = MainController::restoreMissingSettingsFiles(box.dir());
        EXPECT_EQ(restored, expected);
        for (const std::string& f : c.restored)
            EXPECT_EQ(box.read(f), f == "config.ini" ? config : texts) << f;
        if (c.missing.empty()) {
            EXPECT_EQ(box.read("config.ini"), live);
        }
        prompt.clear();
        Language lang(box.dir(), prompt);
        MainController::sayRestored(lang, restored);
        const auto errors = prompt.texts("error");
        ASSERT_EQ(errors.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NE(errors[i].find(expected[i]), std::string::npos) << errors[i];
    }
    // Restored, the settings read as the copy holds them.
    box.remove("config.ini");
    box.write("backup/config.ini", config);
    MainController::restoreMissingSettingsFiles(box.dir());
    MainController controller(box.dir(), prompt, "");
    EXPECT_EQ(controller.settings().proxyPort, 3128);
}

TEST_F(MainControllerTest, DamagedPortFallsBackToTheDeliveredValueAndIsNamedOnce) {
    { MainController first(box.dir(), prompt, ""); } // makes backup/
    const std::string damaged = withKey(withKey(box.read("config.ini"), "Proxy_Port", "eighty"),
                                        "Search_Key_Name", "{term}");
    box.write("config.ini", damaged);
    MainController controller(box.dir(), prompt, "");
    EXPECT_EQ(box.read("config.ini"), damaged);
    EXPECT_EQ(controller.settings().proxyPort, 8080);
    EXPECT_EQ(controller.settings().searchKeyName, "{term}");
    EXPECT_EQ(controller.settings().replacedSettings,
              std::vector<std::string>{"Proxy_Port \"eighty\" (8080)"});
    ASSERT_EQ(prompt.texts("error").size(), 1u);
    EXPECT_EQ(prompt.texts("error")[0],
              controller.lang().getText(texts::settings::kInvalidSettingsReplaced) +
                  " Proxy_Port \"eighty\" (8080)");
    EXPECT_TRUE(controller.settingsError().empty());
}

TEST_F(MainControllerTest, MissingPortKeyReadsAsTheDeliveredValue) {
    std::string damaged = box.read("config.ini");
    damaged.erase(damaged.find("Proxy_Port_Socks5="),
                  std::string("Proxy_Port_Socks5=1080\n").size());
    box.write("config.ini", damaged);
    MainController controller(box.dir(), prompt, "");
    EXPECT_EQ(controller.settings().proxyPortSocks5, 1080);
    ASSERT_EQ(prompt.texts("error").size(), 1u);
    EXPECT_NE(prompt.texts("error")[0].find("Proxy_Port_Socks5 \"not found text\" (1080)"),
              std::string::npos);
}

// Regression: Max_Size 0 or a non-number removed the page size limit (a gzip
// bomb took the program past 5 GB), Http_Time_Out 0, -1 or a non-number the
// read time-out, SimProcess_Capture 0 fetched nothing, Refresh_Memory 0
// restarted every few seconds.
TEST_F(MainControllerTest, EveryNumericSettingOutsideWhatTheWindowAcceptsFallsBack) {
    struct Case {
        const char* key;
        const char* stored;
        long long read; // the snapshot's value
        bool replaced;
    };
    const std::vector<Case> cases = {
        {"Max_Size", "abc", 512000, true},
        {"Max_Size", "0", 512000, true},
        {"Max_Size", "-1", 512000, true},
        {"Max_Size", "", 512000, true},
        {"Max_Size", "4096", 512000, true},
        {"Max_Size", "1048576", 512000, true},
        {"Max_Size", "1e6", 512000, true},
        {"Max_Size", "5120", 5120, false},
        {"Max_Size", "1024000", 1024000, false},
        {"Http_Time_Out", "0", 30000, true},
        {"Http_Time_Out", "-1", 30000, true},
        {"Http_Time_Out", "abc", 30000, true},
        {"Http_Time_Out", "2500", 30000, true},
        {"Http_Time_Out", "301000", 30000, true},
        {"Http_Time_Out", "5000", 5000, false},
        {"SimProcess_Capture", "0", 20, true},
        {"SimProcess_Capture", "-3", 20, true},
        // Beyond the dialog's 100 in the file, for crawls of many slow sites.
        {"SimProcess_Capture", "500", 500, false},
        {"SimProcess_Capture", "1001", 20, true},
        {"SimProcess_Capture", "1", 1, false},
        {"Refresh_Memory", "0", 0, false},
        {"Refresh_Memory", "2", 300, true},
        {"Refresh_Memory", "many", 300, true},
        {"Refresh_Memory", "600", 600, false},
        {"Max_Error", "0", 0, false},
        {"Max_Error", "4", 50, true},
        {"SimProcess_Lack", "201", 10, true},
        {"Proxy_Port", "70000", 8080, true},
        {"Proxy_Port_Socks5", "-1", 1080, true},
        {"Max_Per_Host", "0", 4, true},
        {"Max_Per_Host", "x", 4, true},
        {"Max_Per_Host", "100", 100, false},
        {"Max_Per_Host", "500", 500, false},
        {"Max_Per_Host", "1001", 4, true},
        {"Host_Delay", "0", 0, false},
        {"Host_Delay", "-5", 0, true},
        {"Host_Delay", "60001", 0, true},
        {"Host_Delay", "250", 250, false},
    };
    const std::string delivered = box.read("config.ini");
    auto snapshotValue = [](const SettingsSnapshot& s, const std::string& key) -> long long {
        if (key == "Max_Size")
            return s.maxSize;
        if (key == "Http_Time_Out")
            return s.httpTimeOut;
        if (key == "SimProcess_Capture")
            return s.simProcessCapture;
        if (key == "Refresh_Memory")
            return s.refreshMemory;
        if (key == "Max_Error")
            return s.maxError;
        if (key == "SimProcess_Lack")
            return s.simProcessLack;
        if (key == "Proxy_Port")
            return s.proxyPort;
        if (key == "Max_Per_Host")
            return s.maxPerHost;
        if (key == "Host_Delay")
            return s.hostDelayMs;
        return s.proxyPortSocks5;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.stored);
        prompt.clear();
        box.write("config.ini", withKey(delivered, c.key, c.stored));
        Language lang(box.dir(), prompt);
        SettingsSnapshot s;
        readSettingsSnapshot(lang, s);
        EXPECT_EQ(snapshotValue(s, c.key), c.read);
        const std::vector<std::string> errors = prompt.texts("error");
        if (c.replaced) {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find(std::string(c.key) + " \"" + c.stored + "\""),
                      std::string::npos);
        } else {
            EXPECT_TRUE(errors.empty());
        }
    }
}

TEST_F(MainControllerTest, TheFallbackValuesAreTheDeliveredOnesAndAccepted) {
    IniFile delivered(VARNEL_DELIVERED_DIR "/config.ini");
    for (const NumericSetting& s : kNumericSettings) {
        EXPECT_EQ(delivered.value("SYS CONFIG", s.key), std::to_string(s.delivered)) << s.key;
        EXPECT_EQ(acceptedSetting(s, std::to_string(s.delivered)), s.delivered) << s.key;
    }
}

// A config.ini written before polite crawling lacks its keys: the delivered
// values apply without a word.
TEST_F(MainControllerTest, PoliteCrawlingKeysMissingFromAnOlderConfigAreTheDeliveredOnes) {
    std::string older;
    for (const std::string& line : splitLines(box.read("config.ini")))
        if (line.rfind("Max_Per_Host=", 0) != 0 && line.rfind("Host_Delay=", 0) != 0 &&
            line.rfind("Obey_Robots_Txt=", 0) != 0)
            older += line + "\n";
    box.write("config.ini", older);
    Language lang(box.dir(), prompt);
    SettingsSnapshot s;
    s.obeyRobots = false;
    readSettingsSnapshot(lang, s);
    EXPECT_TRUE(s.obeyRobots);
    EXPECT_EQ(s.maxPerHost, 4);
    EXPECT_EQ(s.hostDelayMs, 0);
    EXPECT_TRUE(prompt.texts("error").empty());
    box.write("config.ini", withKey(box.read("config.ini"), "Obey_Robots_Txt", "FALSE"));
    Language switchedOff(box.dir(), prompt);
    readSettingsSnapshot(switchedOff, s);
    EXPECT_FALSE(s.obeyRobots);
}

TEST_F(MainControllerTest, SeveralBadSettingsAreNamedInOneMessage) {
    std::string bad = box.read("config.ini");
    for (const char* key : {"Max_Size", "Http_Time_Out", "SimProcess_Capture"})
        bad = withKey(bad, key, "0");
    box.write("config.ini", bad);
    MainController controller(box.dir(), prompt, "");
    EXPECT_EQ(controller.settings().maxSize, 512000);
    EXPECT_EQ(controller.settings().httpTimeOut, 30000);
    EXPECT_EQ(controller.settings().simProcessCapture, 20);
    ASSERT_EQ(prompt.texts("error").size(), 1u);
    EXPECT_EQ(
        prompt.texts("error")[0],
        controller.lang().getText(texts::settings::kInvalidSettingsReplaced) +
            " Max_Size \"0\" (512000); Http_Time_Out \"0\" (30000); SimProcess_Capture \"0\" (20)");
}

TEST_F(MainControllerTest, ResearchIdArgumentMustBeANumber) {
    struct Case {
        const char* arg;
        int resume;
    };
    const Case cases[] = {{"", 0}, {"7", 7}, {"abc", 0}, {"7x", 0}, {"99999999999", 0}};
    for (const auto& c : cases) {
        MainController controller(box.dir(), prompt, c.arg);
        EXPECT_EQ(controller.resumeId(), c.resume) << c.arg;
    }
}

TEST_F(MainControllerTest, UncaughtErrorsAreShownUnlessTheyLookInternal) {
    MainController controller(box.dir(), prompt, "");
    struct Case {
        const char* message;
        bool shown;
    };
    const Case cases[] = {{"Disk full", true},
                          {"Access violation at address 0", false},
                          {"Invalid pointer operation", false},
                          {"External exception", false},
                          {"Erro de leitura", false},
                          {"Error reading file", false}};
    for (const auto& c : cases) {
        prompt.clear();
        controller.handleUncaughtError(c.message);
        EXPECT_EQ(prompt.texts("error").size(), c.shown ? 1u : 0u) << c.message;
    }
}

TEST_F(MainControllerTest, CannotChangeVisibleRestoresTablesAndConfiguration) {
    int restored = 0;
    MainController controller(box.dir(), prompt, "", {[&] { ++restored; }, {}});
    const std::string good = box.read("config.ini");
    box.write("config.ini", "[SYS CONFIG]\n");
    controller.handleUncaughtError("Cannot change Visible in OnShow or OnHide");
    EXPECT_EQ(restored, 1);
    EXPECT_EQ(box.read("config.ini"), good);
    EXPECT_EQ(prompt.texts("error").size(), 1u);
}

TEST_F(MainControllerTest, CloseAnsweredNoKeepsEverything) {
    int backups = 0;
    MainController controller(box.dir(), prompt, "", {{}, [&] { ++backups; }});
    prompt.answer = false;
    EXPECT_EQ(controller.requestClose(), MainController::CloseDecision::Stay);
    EXPECT_EQ(backups, 0);
    EXPECT_NE(controller.facade(), nullptr);
    ASSERT_EQ(prompt.texts("question").size(), 1u);
}

TEST_F(MainControllerTest, CloseAnsweredYesBacksUpAndCallsTheHelperOff) {
    int backups = 0;
    MainController controller(box.dir(), prompt, "", {{}, [&] { ++backups; }});
    box.write("research.txt", "3");
    WindowAnnouncer helper(box.dir());
    ASSERT_TRUE(helper.announce(MainController::kHelperTitle));
    EXPECT_EQ(controller.requestClose(), MainController::CloseDecision::Close);
    EXPECT_EQ(backups, 1);
    EXPECT_EQ(controller.facade(), nullptr);
    EXPECT_FALSE(box.exists("research.txt"));
}

} // namespace
