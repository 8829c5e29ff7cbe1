#include "base/ConfigFile.h"
#include "base/Language.h"
#include "support/RecordingPrompt.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include <sys/stat.h>

using namespace varnel;
using varnel::test::RecordingPrompt;
using varnel::test::Sandbox;

namespace {

struct ConfigTest : ::testing::Test {
    Sandbox box{false};
    ConfigFile config{box.dir()};
};

TEST(AppPathTest, OnlyTheFirstPlaceholderIsReplacedWhateverItsCase) {
    struct Case {
        const char* value;
        const char* expected;
    };
    const Case cases[] = {
        {"<APP_PATH>/config/text.ini", "/prog/config/text.ini"},
        {"<app_path>/x", "/prog/x"},
        {"<APP_PATH>/a;<APP_PATH>/b", "/prog/a;<APP_PATH>/b"},
        {"no placeholder", "no placeholder"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(replaceAppPath(c.value, "/prog/"), c.expected) << c.value;
}

TEST_F(ConfigTest, MissingLogFlagIsAddedWithTheFirstReadersDefault) {
    box.write("config.ini", "[LOG]\nURL_POSITIVE=0\n");
    EXPECT_TRUE(config.readFlag("LOG", "EMAIL_NEGATIVE", true));
    EXPECT_EQ(box.read("config.ini"), "[LOG]\nURL_POSITIVE=0\nEMAIL_NEGATIVE=1\n");
    // The log settings window reads with false: it sees true and writes nothing.
    EXPECT_TRUE(config.readFlag("LOG", "EMAIL_NEGATIVE", false));
    EXPECT_FALSE(config.readFlag("LOG", "URL_POSITIVE", true));
    EXPECT_EQ(box.read("config.ini"), "[LOG]\nURL_POSITIVE=0\nEMAIL_NEGATIVE=1\n");
}

TEST_F(ConfigTest, NewSectionsAndKeysAreWrittenInUpperCase) {
    config.readFlag("log", "site_access_error", true);
    config.writeText("data location", "domains", "x");
    EXPECT_EQ(box.read("config.ini"), "[LOG]\nSITE_ACCESS_ERROR=1\n\n[DATA LOCATION]\nDOMAINS=x\n");
}

TEST_F(ConfigTest, ReadTextWithEmptyDefaultForMissingKeyWritesNothing) {
    box.write("config.ini", "[DATA LOCATION]\n");
    EXPECT_EQ(config.readText("DATA LOCATION", "DOMAINS", ""), "");
    EXPECT_EQ(box.read("config.ini"), "[DATA LOCATION]\n");
}

TEST_F(ConfigTest, ReadTextThatYieldsTheProgramFolderWritesTheDefault) {
    box.write("config.ini", "[DATA LOCATION]\nBINARIES=<APP_PATH>/\n");
    EXPECT_EQ(config.readText("DATA LOCATION", "BINARIES", "<APP_PATH>/config/binaries.txt"),
              box.dir());
    EXPECT_EQ(box.read("config.ini"), "[DATA LOCATION]\nBINARIES=<APP_PATH>/config/binaries.txt\n");
}

TEST_F(ConfigTest, TextFromAnotherFileReplacesThePlaceholder) {
    box.write("info.ini", "[Research]\nFolder=<APP_PATH>/export\n");
    EXPECT_EQ(config.readTextFromFile(box.path("info.ini"), "research", "folder"),
              box.path("export"));
    ConfigFile::writeTextToFile(box.path("info.ini"), "research", "name", "shops");
    EXPECT_EQ(box.read("info.ini"), "[Research]\nFolder=<APP_PATH>/export\nNAME=shops\n");
}

struct LanguageTest : ::testing::Test {
    Sandbox box{false};
    RecordingPrompt prompt;
    void SetUp() override {
        box.write("config.ini",
                  "[SYS CONFIG]\nText_Path=<APP_PATH>/config/text.ini\nProxy_Port_socks5=1080\n");
        box.write("config/text.ini",
                  "[5000]\n3=Close?\n\n[6000]\n9=Question\n10=Error\n11=Information\n");
    }
};

TEST_F(LanguageTest, MissingTextIsWrittenBackOnceAndFoundFromThenOn) {
    Language lang(box.dir(), prompt);
    EXPECT_EQ(lang.getText("5000", "999", ""), "not found text");
    EXPECT_NE(box.read("config/text.ini").find("3=Close?\n999=not found text\n"),
              std::string::npos);
    // With a default, the default is written but the first lookup still says so.
    EXPECT_EQ(lang.getText(200, 4, "&Novo"), "not found text");
    EXPECT_EQ(lang.getText(200, 4, "other"), "&Novo");
    EXPECT_EQ(lang.getText(5000, 3), "Close?");
}

// A named key reads its own section and key, and writes its default there.
TEST_F(LanguageTest, NamedKeyReadsItsSectionAndKey) {
    Language lang(box.dir(), prompt);
    EXPECT_EQ(lang.getText(TextKey{5000, 3}), "Close?");
    EXPECT_EQ(lang.getText(TextKey{6000, 11}), "Information");
    // Section and key taken the other way round name a text that is not there.
    EXPECT_EQ(lang.getText(TextKey{3, 5000}), "not found text");
    EXPECT_EQ(lang.getText(TextKey{200, 4}, "&Novo"), "not found text");
    EXPECT_EQ(lang.getText(200, 4), "&Novo");
}

TEST_F(LanguageTest, MissingSettingReadsNotFoundAndIsAddedToTheFile) {
    Language lang(box.dir(), prompt);
    EXPECT_EQ(lang.getConfig("Max_Size"), "not found text");
    EXPECT_NE(box.read("config.ini").find("Max_Size=not found text"), std::string::npos);
    // The settings window's spelling names the same key.
    EXPECT_EQ(lang.getConfig("Proxy_Port_Socks5"), "1080");
}

TEST_F(LanguageTest, LanguageFilePathIsTakenOnceAtTheFirstLookup) {
    Language lang(box.dir(), prompt);
    EXPECT_EQ(lang.getText(5000, 3), "Close?");
    box.write("config.ini", "[SYS CONFIG]\nText_Path=<APP_PATH>/other.ini\n");
    EXPECT_EQ(lang.getText(5000, 3), "Close?");
    EXPECT_EQ(lang.textPath(), box.path("config/text.ini"));
}

// Regression: a config.ini without Text_Path made the language file a file
// named "not found text" in the current folder.
TEST_F(LanguageTest, LanguageFileWithoutAUsableSettingIsTheProgramFoldersOwn) {
    std::filesystem::remove("not found text"); // left by a run before the fix
    struct Case {
        const char* config;
        const char* expected;
    };
    const std::array<Case, 3> cases{{
        {"[SYS CONFIG]\n", "config/text.ini"},
        {"[SYS CONFIG]\nText_Path=\n", "config/text.ini"},
        {"[SYS CONFIG]\nText_Path=lang/texts.ini\n", "lang/texts.ini"},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        box.write("config.ini", c.config);
        Language lang(box.dir(), prompt);
        EXPECT_EQ(lang.textPath(), box.path(c.expected));
    }
    Language lang(box.dir(), prompt);
    box.write("config.ini", "[SYS CONFIG]\n");
    EXPECT_EQ(lang.getText(5000, 3), "Close?");
    EXPECT_FALSE(std::filesystem::exists("not found text"));
}

TEST_F(LanguageTest, UnreadableLanguageFileGivesNotFoundText) {
    box.remove("config/text.ini");
    ::mkdir(box.path("config/text.ini").c_str(), 0755); // a folder where the file should be
    Language lang(box.dir(), prompt);
    EXPECT_EQ(lang.getText(5000, 3), "not found text");
}

TEST_F(LanguageTest, BoxesTakeTheirCaptionsFromTheLanguageFile) {
    Language lang(box.dir(), prompt);
    prompt.answer = false;
    lang.showInformation("i");
    lang.showError("e");
    EXPECT_FALSE(lang.ask("q?"));
    const auto boxes = prompt.boxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].caption, "Information");
    EXPECT_EQ(boxes[1].caption, "Error");
    EXPECT_EQ(boxes[2].caption, "Question");
    EXPECT_EQ(boxes[2].kind, "question");
}

TEST(PromptLineTest, FoldsLineBreaksToSpaces) {
    EXPECT_EQ(promptLine("error", "Error", "first\r\nsecond\nthird"),
              "varnel: error: Error: first second third");
}

} // namespace
