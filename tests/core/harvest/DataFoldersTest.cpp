// The browser's research list from the info.ini files under the export
// folder, its sort comparison, and the file list's rows and load kinds.
#include "core/harvest/DataFolders.h"
#include "base/IniFile.h"
#include "core/harvest/FileFinder.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>
#include <set>
#include <unistd.h>

namespace varnel {
namespace {

namespace fs = std::filesystem;
using test::Sandbox;

struct DataFoldersTest : ::testing::Test {
    Sandbox box{false};
    std::string exportPath() { return box.path("export/"); }
    void file(const std::string& relative, const std::string& bytes = "\"u\";\"e\"\r\n") {
        fs::create_directories(fs::path(box.path(relative)).parent_path());
        box.write(relative, bytes);
    }
    void research(const std::string& folder, const std::string& id, const std::string& name,
                  const std::string& description = "about",
                  const std::string& date = "2026-12-01 10:00:00") {
        std::string ini = "[INFO]\r\n";
        if (!id.empty())
            ini += "RESEARCH_ID=" + id + "\r\n";
        ini += "NOME_PESQUISA=" + name + "\r\nDESCRIÇÃO=" + description +
               "\r\nDATA_ATUALIZACAO=" + date + "\r\n";
        file("export/" + folder + "/info.ini", ini);
    }
    std::set<std::string> names(const std::vector<ResearchFolderRow>& rows) {
        std::set<std::string> out;
        for (const auto& r : rows)
            out.insert(r.name);
        return out;
    }
};

TEST_F(DataFoldersTest, OnlyFoldersWithAnInfoFileAreResearches) {
    research("shops", "3", "shops", "Shops of the city", "2026-12-01 09:30:00");
    file("export/shops/shops.[2026-12-01].[file 000].csv");
    research("hotels", "7", "hotels");
    file("export/loose/loose.csv"); // no info.ini

    const auto rows = listResearchFolders(exportPath(), 0);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(names(rows), (std::set<std::string>{"shops", "hotels"}));
    for (const auto& r : rows)
        if (r.name == "shops") {
            EXPECT_EQ(r.id, 3);
            EXPECT_EQ(r.fileCount, 1);
            EXPECT_EQ(r.date, "2026-12-01 09:30:00");
            EXPECT_EQ(r.folder, exportPath() + "shops/");
            EXPECT_EQ(r.description, "Shops of the city");
            EXPECT_EQ(researchRowCells(r),
                      (std::vector<std::string>{"1", "2026-12-01 09:30:00", exportPath() + "shops/",
                                                "Shops of the city", "3"}));
        }
}

TEST_F(DataFoldersTest, AResearchFilterShowsOnlyThatResearchAndNeverAFolderWithoutId) {
    research("a", "5", "five");
    research("b", "6", "six");
    research("c", "", "no id");
    research("d", "abc", "bad id");
    const struct {
        int filter;
        std::set<std::string> names;
    } cases[] = {
        {0, {"five", "six", "no id", "bad id"}},
        {5, {"five"}},
        {6, {"six"}},
        {-1, {"no id", "bad id"}}, // an id that is empty or not a number counts as -1
        {99, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(names(listResearchFolders(exportPath(), c.filter)), c.names) << c.filter;
    const auto all = listResearchFolders(exportPath(), 0);
    const auto noId =
        std::find_if(all.begin(), all.end(), [](const auto& r) { return r.name == "no id"; });
    ASSERT_NE(noId, all.end());
    EXPECT_EQ(noId->id, -1);
}

TEST_F(DataFoldersTest, TheCountTakesDataExtensionsInSmallLettersAndSubFolders) {
    research("r", "1", "r");
    file("export/r/one.csv");
    file("export/r/TWO.CSV");
    file("export/r/notes.doc");
    file("export/r/old/three.txt");
    file("export/r/four.xml");
    file("export/r/five.jsonl");
    file("export/r/SIX.JSONL");
    file("export/r/seven.json");
    const auto rows = listResearchFolders(exportPath(), 0);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].fileCount, 4);
}

TEST_F(DataFoldersTest, OlderInfoFilesInWindows1252AreRead) {
    file("export/old/info.ini", "[INFO]\r\nRESEARCH_ID=4\r\nNOME_PESQUISA=Ca\xE7"
                                "a\r\nDESCRI\xC7\xC3O=Pe\xE7"
                                "as\r\n");
    const auto rows = listResearchFolders(exportPath(), 4);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "Caça");
    EXPECT_EQ(rows[0].description, "Peças");
    EXPECT_EQ(rows[0].date, "");
}

TEST_F(DataFoldersTest, AnExportFolderThatCannotBeSearchedListsNothing) {
    file("afile", "x");
    fs::create_directory_symlink(box.path("loop"), box.path("loop"));
    for (const std::string& path :
         {box.path("missing/"), box.path("afile"), box.path("loop/"), std::string()})
        EXPECT_TRUE(listResearchFolders(path, 0).empty()) << path;
}

TEST_F(DataFoldersTest, AnInfoFileThatCannotBeReadListsItsFolderWithEmptyValues) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    research("locked", "2", "locked");
    fs::permissions(box.path("export/locked/info.ini"), fs::perms::none);
    const auto rows = listResearchFolders(exportPath(), 0);
    fs::permissions(box.path("export/locked/info.ini"), fs::perms::owner_all);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "");
    EXPECT_EQ(rows[0].id, -1);
    EXPECT_EQ(rows[0].folder, exportPath() + "locked/");
}

TEST(ResearchListComparison, NumbersAsNumbersOtherTextsWithoutCase) {
    const struct {
        const char* a;
        const char* b;
        int ascending;
    } cases[] = {
        {"9", "10", -1},         {"10", "9", 1},
        {"0", "0", 0},           {"1.000", "999", 1}, // "." is removed before reading a number
        {"2.50 kb", "10 kb", 1}, // 250 and 10 once the tail and the point are gone
        {"alpha", "Beta", -1},   {"BETA", "alpha", 1},
        {"Shops", "shops", 0},   {"10", "abc", -1}, // one side is no number: text
    };
    for (const auto& c : cases) {
        EXPECT_EQ(compareResearchListTexts(c.a, c.b, false), c.ascending) << c.a << " " << c.b;
        EXPECT_EQ(compareResearchListTexts(c.a, c.b, true), -c.ascending) << c.a << " " << c.b;
    }
}

TEST(DataFileRows, KindFromThePathInSmallLettersTheLastMatchWins) {
    const struct {
        const char* path;
        DataFileKind kind;
        const char* extension;
    } cases[] = {
        {"/d/a.txt", DataFileKind::Text, ".txt"},
        {"/d/a.CSV", DataFileKind::Csv, ".csv"},
        {"/d/a.Xml", DataFileKind::Xml, ".xml"},
        {"/d/a.doc", DataFileKind::None, ""},
        {"/d/a.xml.txt", DataFileKind::Xml, ".xml"},
        {"/d/a.txt.csv", DataFileKind::Csv, ".csv"},
        {"/d/notes.txt.bak", DataFileKind::Text, ".txt"},
        {"/d/a.jsonl", DataFileKind::JsonLines, ".jsonl"},
        {"/d/a.JSONL", DataFileKind::JsonLines, ".jsonl"},
        {"/d/a.json", DataFileKind::None, ""},
        {"/d/a.csv.jsonl", DataFileKind::JsonLines, ".jsonl"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dataFileKind(c.path), c.kind) << c.path;
        EXPECT_EQ(dataFileExtension(dataFileKind(c.path)), c.extension) << c.path;
    }
}

TEST(DataFileRows, SizesInKilobytesWithTwoDecimals) {
    const struct {
        long long bytes;
        const char* text;
    } cases[] = {
        {0, "0.00 kb"},    {512, "0.50 kb"},         {1024, "1.00 kb"},
        {1536, "1.50 kb"}, {1264128, "1,234.50 kb"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kilobytesText(c.bytes), c.text) << c.bytes;
}

TEST(DataFileRows, TheRowOfTheFileJustFound) {
    Sandbox box{false};
    box.write("shops.CSV", std::string(2048, 'x'));
    FileFinder f;
    std::vector<DataFileRow> rows;
    f.setCallback([&](FileFinder& self) { rows.push_back(dataFileRow(self)); });
    f.find(box.dir());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, "shops.CSV");
    EXPECT_EQ(rows[0].kind, DataFileKind::Csv);
    EXPECT_EQ(rows[0].extension, ".csv");
    EXPECT_EQ(rows[0].size, "2.00 kb");
    EXPECT_EQ(rows[0].bytes, 2048);
    EXPECT_EQ(rows[0].date, f.currentDate());
}

TEST(DataFileRows, LoadKindsFromThePathsInCapitals) {
    const struct {
        std::vector<std::string> paths;
        bool xml, csv, txt, jsonl;
    } cases[] = {
        {{"/d/a.csv"}, false, true, false, false},
        {{"/d/a.CSV", "/d/b.txt"}, false, true, true, false},
        {{"/d/a.xml"}, true, false, false, false},
        {{"/d/a.xml", "/d/b.csv", "/d/c.TXT"}, true, true, true, false},
        {{"/d/a.jsonl"}, false, false, false, true},
        {{"/d/a.Jsonl", "/d/b.csv"}, false, true, false, true},
        {{"/d/a.json"}, false, false, false, false},
        {{}, false, false, false, false},
    };
    for (const auto& c : cases) {
        const LoadKinds k = loadKinds(c.paths);
        EXPECT_EQ(k.xml, c.xml);
        EXPECT_EQ(k.csv, c.csv);
        EXPECT_EQ(k.txt, c.txt);
        EXPECT_EQ(k.jsonl, c.jsonl);
    }
}

} // namespace
} // namespace varnel
