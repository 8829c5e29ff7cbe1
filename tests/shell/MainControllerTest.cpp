#include "shell/CLLang.h"
#include "shell/TdtmPrincipal.h"
#include "shell/WindowPresence.h"
#include "support/RecordingPrompt.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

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
    TdtmPrincipal controller(box.dir(), prompt, "");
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
    TdtmPrincipal controller(box.dir(), prompt, "");
    EXPECT_EQ(box.read("backup/config.ini"), "[SYS CONFIG]\nold=1\n");
}

TEST_F(MainControllerTest, DamagedPortIsRecoveredFromTheBackup) {
    { TdtmPrincipal first(box.dir(), prompt, ""); } // makes backup/
    const std::string good = box.read("config.ini");
    box.write("config.ini", withKey(good, "Proxy_Port", "eighty"));
    TdtmPrincipal controller(box.dir(), prompt, "");
    EXPECT_EQ(box.read("config.ini"), good);
    EXPECT_EQ(controller.settings().proxyPort, 8080);
    EXPECT_TRUE(controller.settingsError().empty());
    EXPECT_TRUE(prompt.texts("error").empty());
}

TEST_F(MainControllerTest, MissingPortKeyIsRecoveredFromTheBackup) {
    { TdtmPrincipal first(box.dir(), prompt, ""); }
    const std::string good = box.read("config.ini");
    std::string damaged = good;
    damaged.erase(damaged.find("Proxy_Port_Socks5="), std::string("Proxy_Port_Socks5=1080\n").size());
    box.write("config.ini", damaged);
    TdtmPrincipal controller(box.dir(), prompt, "");
    EXPECT_EQ(controller.settings().proxyPortSocks5, 1080);
}

TEST_F(MainControllerTest, DamagedBackupTooGivesOneClearErrorAndNoLoop) {
    const std::string bad = withKey(box.read("config.ini"), "Proxy_Port", "x");
    box.write("config.ini", bad);
    box.write("backup/config.ini", bad);
    TdtmPrincipal controller(box.dir(), prompt, "");
    ASSERT_EQ(prompt.texts("error").size(), 1u);
    EXPECT_NE(prompt.texts("error")[0].find("Proxy_Port"), std::string::npos);
    EXPECT_NE(controller.settingsError().find("\"x\""), std::string::npos);
    EXPECT_EQ(controller.settings().exportPath, box.path("export/"));
}

TEST_F(MainControllerTest, ResearchIdArgumentMustBeANumber) {
    struct Case {
        const char* arg;
        int resume;
    };
    const Case cases[] = {{"", 0}, {"7", 7}, {"abc", 0}, {"7x", 0}, {"99999999999", 0}};
    for (const auto& c : cases) {
        TdtmPrincipal controller(box.dir(), prompt, c.arg);
        EXPECT_EQ(controller.resumeId(), c.resume) << c.arg;
    }
}

TEST_F(MainControllerTest, UncaughtErrorsAreShownUnlessTheyLookInternal) {
    TdtmPrincipal controller(box.dir(), prompt, "");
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
    TdtmPrincipal controller(box.dir(), prompt, "", {[&] { ++restored; }, {}});
    const std::string good = box.read("config.ini");
    box.write("config.ini", "[SYS CONFIG]\n");
    controller.handleUncaughtError("Cannot change Visible in OnShow or OnHide");
    EXPECT_EQ(restored, 1);
    EXPECT_EQ(box.read("config.ini"), good);
    EXPECT_EQ(prompt.texts("error").size(), 1u);
}

TEST_F(MainControllerTest, CloseAnsweredNoKeepsEverything) {
    int backups = 0;
    TdtmPrincipal controller(box.dir(), prompt, "", {{}, [&] { ++backups; }});
    prompt.answer = false;
    EXPECT_EQ(controller.requestClose(), TdtmPrincipal::CloseDecision::Stay);
    EXPECT_EQ(backups, 0);
    EXPECT_NE(controller.facade(), nullptr);
    ASSERT_EQ(prompt.texts("question").size(), 1u);
}

TEST_F(MainControllerTest, CloseAnsweredYesBacksUpAndCallsTheHelperOff) {
    int backups = 0;
    TdtmPrincipal controller(box.dir(), prompt, "", {{}, [&] { ++backups; }});
    box.write("research.txt", "3");
    WindowAnnouncer helper(box.dir());
    ASSERT_TRUE(helper.announce(TdtmPrincipal::kHelperTitle));
    EXPECT_EQ(controller.requestClose(), TdtmPrincipal::CloseDecision::Close);
    EXPECT_EQ(backups, 1);
    EXPECT_EQ(controller.facade(), nullptr);
    EXPECT_FALSE(box.exists("research.txt"));
}

} // namespace
