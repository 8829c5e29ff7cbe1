#include "base/Error.h"
#include "base/IniFile.h"
#include "base/Language.h"
#include "core/harvest/HarvestStore.h"
#include "core/harvest/HarvestedData.h"
#include "core/harvest/RowIntake.h"
#include "core/store/JournalWriter.h"
#include "support/ProgramFixture.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace varnel {
namespace {

namespace fs = std::filesystem;
using test::kLanguageOnly;
using test::ProgramFixture;

std::string today() {
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
}

struct ResearchFolderTest : ProgramFixture {
    HarvestStore store;
    std::unique_ptr<HarvestedData> data;

    ResearchFolderTest() : ProgramFixture(kLanguageOnly) {}
    void SetUp() override {
        ProgramFixture::SetUp();
        data = std::make_unique<HarvestedData>(store, *lang);
    }
    std::string exportDir() const { return box.path("export/"); }
};

TEST_F(ResearchFolderTest, FolderIsExportPathAndShortNameWithInfoIni) {
    fs::create_directory(exportDir());
    EXPECT_EQ(data->researchFolderPath("shops"), exportDir() + "shops");

    const std::string description = "Lojas de caf\xc3\xa9\r\nsecond line";
    data->createResearchFolder("shops", description, 42);
    ASSERT_TRUE(fs::is_directory(exportDir() + "shops"));
    IniFile::clearCache();
    IniFile info(exportDir() + "shops/info.ini");
    EXPECT_EQ(info.value("INFO", "RESEARCH_ID"), "42");
    EXPECT_EQ(info.value("INFO", "NOME_PESQUISA"), "shops");
    // The description stays one value of the file, its line break folded.
    EXPECT_EQ(info.value("INFO", "DESCRI\xc3\x87\xc3\x83O"), "Lojas de caf\xc3\xa9  second line");
    EXPECT_THAT(info.keys("INFO"),
                ::testing::ElementsAre("RESEARCH_ID", "NOME_PESQUISA", "DESCRI\xc3\x87\xc3\x83O",
                                       "DATA_ATUALIZACAO"));
    const QString stamp =
        QString::fromStdString(info.value("INFO", "DATA_ATUALIZACAO").value_or(""));
    EXPECT_TRUE(QDateTime::fromString(stamp, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid())
        << stamp.toStdString();
    EXPECT_EQ(box.read("export/shops/info.ini").substr(0, 3), "[IN"); // no byte-order mark

    // A new start rewrites the keys in place.
    data->createResearchFolder("shops", "other", 43);
    IniFile::clearCache();
    EXPECT_EQ(info.value("INFO", "RESEARCH_ID"), "43");
    EXPECT_EQ(info.value("INFO", "DESCRI\xc3\x87\xc3\x83O"), "other");
    EXPECT_EQ(info.keys("INFO").size(), 4u);
}

// Regression: a fresh installation has no export folder, and the research's
// rows must still find a folder to go to.
TEST_F(ResearchFolderTest, MissingExportFolderIsCreatedWithTheResearchFolder) {
    data->createResearchFolder("shops", "d", 1);
    EXPECT_TRUE(fs::exists(exportDir()));
    EXPECT_TRUE(fs::exists(data->researchFolderPath("shops") + "/info.ini"));
    EXPECT_TRUE(prompt.boxes().empty());
}

TEST_F(ResearchFolderTest, ExportPathIsAPlainPrefix) {
    IniFile(box.path("config.ini")).writeString("SYS CONFIG", "Export_Path", "<APP_PATH>/out-");
    IniFile::clearCache();
    EXPECT_EQ(data->researchFolderPath("shops"), box.path("out-shops"));
}

// Regression: an empty Export_Path wrote the research folders into whatever
// folder the program was started from.
TEST_F(ResearchFolderTest, AnEmptyOrRelativeExportPathStaysInTheProgramFolder) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", box.path("export/")},
        {"   ", box.path("export/")},
        {"not found text", box.path("export/")},
        {"data/", box.path("data/")},
        {"/srv/harvest/", "/srv/harvest/"},
    };
    for (const auto& [setting, folder] : cases) {
        IniFile(box.path("config.ini")).writeString("SYS CONFIG", "Export_Path", setting);
        IniFile::clearCache();
        EXPECT_EQ(data->exportFolder(), folder) << "\"" << setting << "\"";
        EXPECT_EQ(data->researchFolderPath("shops"), folder + "shops") << "\"" << setting << "\"";
    }
    EXPECT_EQ(resolveExportPath("", "/prog"), "/prog/export/");
    // The key missing altogether reads as "not found text".
    std::string config = box.read("config.ini");
    config.erase(config.find("Export_Path="),
                 config.find('\n', config.find("Export_Path=")) - config.find("Export_Path=") + 1);
    box.write("config.ini", config);
    IniFile::clearCache();
    const fs::path before = fs::current_path();
    fs::current_path(box.path(""));
    fs::create_directory(box.path("elsewhere"));
    fs::current_path(box.path("elsewhere"));
    EXPECT_TRUE(data->createResearchFolder("shops", "", 1));
    fs::current_path(before);
    EXPECT_TRUE(fs::exists(box.path("export/shops/info.ini")));
    EXPECT_TRUE(fs::is_empty(box.path("elsewhere"))) << "nothing in the working folder";
}

// Regression: the file base was cut at 15 bytes, so a name with accents could
// end in half a character, and the browser could not open the file.
TEST_F(ResearchFolderTest, TheFileBaseIsCutByCharactersNeverInsideOne) {
    // Fifteen characters of three bytes each.
    const std::string kanji15 =
        "\xe6\x9d\xb1\xe4\xba\xac\xe3\x81\xae\xe3\x81\x8a\xe5\xba\x97\xe3\x81\xa8\xe5\xb7\xa5"
        "\xe5\xa0\xb4\xe3\x81\xa8\xe4\xba\x8b\xe5\x8b\x99\xe6\x89\x80\xe3\x81\xae\xe4\xb8\x80"
        "\xe8\xa6\xa7";
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Cl\xc3\xadnicas de S\xc3\xa3o Paulo", "Cl\xc3\xadnicas de S\xc3\xa3o"},
        {kanji15 + "\xe8\xa1\xa8", kanji15},
        {"short", "short"},
    };
    for (const auto& [name, cut] : cases) {
        const std::string base = data->dataFileBase(name);
        EXPECT_EQ(base, exportDir() + name + "/" + cut);
        EXPECT_TRUE(QString::fromStdString(base).toStdString() == base) << "valid UTF-8: " << base;
    }
}

TEST_F(ResearchFolderTest, DataFileNamesCountUpPerDay) {
    fs::create_directory(exportDir());
    const std::string name20 = "abcdefghijklmnopqrst";
    data->createResearchFolder(name20, "", 7);
    const std::string base = data->dataFileBase(name20);
    EXPECT_EQ(base, exportDir() + name20 + "/abcdefghijklmno");

    const std::string prefix = base + ".[" + today() + "].[file ";
    EXPECT_EQ(HarvestedData::nextDataFileName(base, "csv"), prefix + "000].csv");
    for (int i = 0; i < 10; ++i)
        box.write("export/" + name20 + "/abcdefghijklmno.[" + today() + "].[file " + "00" +
                      std::to_string(i) + "].csv",
                  "x");
    EXPECT_EQ(HarvestedData::nextDataFileName(base, "csv"), prefix + "010].csv");
    // Another extension or another day's files do not count.
    EXPECT_EQ(HarvestedData::nextDataFileName(base, "txt"), prefix + "000].txt");
}

// Regression: when no name could be told free the error was a fixed
// Portuguese text in the English error box. It now names the file tried and
// gives the system's reason; the run puts its translated text before it.
TEST_F(ResearchFolderTest, ADataFileNameThatCannotBeFormedSaysWhichAndWhy) {
    box.write("not-a-folder", "x"); // a file where the research folder should be
    const std::string base = box.path("not-a-folder/r");
    try {
        HarvestedData::nextDataFileName(base, "csv");
        ADD_FAILURE() << "no error below a file";
    } catch (const Error& e) {
        const std::string what = e.what();
        EXPECT_EQ(what.rfind(base + ".[" + today() + "].[file 000].csv: ", 0), 0u) << what;
        EXPECT_NE(what.find(std::strerror(ENOTDIR)), std::string::npos) << what;
        EXPECT_EQ(what.find("Erro"), std::string::npos) << what;
    }
}

TEST_F(ResearchFolderTest, IndexPassesThreeDigitsWhenNeeded) {
    const std::string folder = box.path("many/");
    fs::create_directory(folder);
    for (int i = 0; i < 1000; ++i) {
        char idx[8];
        std::snprintf(idx, sizeof idx, "%03d", i);
        std::ofstream(folder + "r.[" + today() + "].[file " + idx + "].csv");
    }
    EXPECT_EQ(HarvestedData::nextDataFileName(folder + "r", "csv"),
              folder + "r.[" + today() + "].[file 1000].csv");
}

TEST_F(ResearchFolderTest, ThreeRunsOfADayAndARunThatStoredNothing) {
    // The start of processing as the processing commands do it, a row stored
    // through the intake, and the end of the run closing the data file.
    fs::create_directory(exportDir());
    JournalWriter dataLog;
    auto run = [&](bool storeARow) {
        data->createResearchFolder("shops", "", 3);
        const std::string file =
            HarvestedData::nextDataFileName(data->dataFileBase("shops"), "csv");
        EXPECT_TRUE(dataLog.open(file));
        RowIntake intake{
            RowIntake::Callbacks{{}, [&](const std::string& line) { dataLog.append(line); }, {}}};
        if (storeARow)
            intake.storeRows(
                {HarvestedRow(0, 0, "", "", "a@x.test", "T", "", "", "http://s.test/", "", "")},
                true);
        dataLog.finish();
        return file;
    };
    const std::string prefix = exportDir() + "shops/shops.[" + today() + "].[file ";
    EXPECT_EQ(run(true), prefix + "000].csv");
    EXPECT_EQ(run(true), prefix + "001].csv");
    EXPECT_EQ(run(true), prefix + "002].csv");
    EXPECT_EQ(box.read("export/shops/shops.[" + today() + "].[file 001].csv"),
              "\"http://s.test/\";\"a@x.test\";\"T\";\"\";\"\";\"\";\"\"\r\n");
    EXPECT_EQ(run(false), prefix + "003].csv");
    EXPECT_FALSE(fs::exists(prefix + "003].csv"));
    int files = 0;
    for (const auto& e : fs::directory_iterator(exportDir() + "shops"))
        files += e.path().extension() == ".csv";
    EXPECT_EQ(files, 3);
}

} // namespace
} // namespace varnel
