// A program folder written by release 2.5.524, whose sources still had their
// inherited type and file names: a list-of-sites research killed while it ran
// (29 of its 30 pages visited), with its tables, frontier files and data
// folder. It must read back as that program wrote it.
#include "app/Facade.h"
#include "base/ProgressReporter.h"
#include "base/StrUtil.h"
#include "core/harvest/DataFolders.h"
#include "core/harvest/HarvestStore.h"
#include "core/research/FrontierFiles.h"
#include "core/research/KnownAddresses.h"
#include "core/research/Research.h"
#include "core/run/ResearchRun.h"
#include "core/store/IdGenerator.h"
#include "support/ProgramFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

namespace varnel {
namespace {

namespace fs = std::filesystem;

const fs::path kEarlierFolder =
    fs::path(VARNEL_SOURCE_DIR) / "tests/core/research/data/earlier-layout";
constexpr int kResearchId = 100;
const std::string kResearchName = "lojas e ferramentas";

std::vector<std::string> lines(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            out.push_back(line);
    }
    return out;
}

class EarlierFilesTest : public test::ProgramFixture {
protected:
    void SetUp() override {
        // The earlier files replace the delivered tables before the store opens.
        fs::copy(kEarlierFolder, box.dir(),
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        ProgramFixture::SetUp();
        ASSERT_NE(controller->facade(), nullptr);
    }
    ResearchRun& run() { return *controller->facade()->research(); }
};

TEST_F(EarlierFilesTest, TheStoredResearchReadsBackFieldByField) {
    const std::unique_ptr<Research> r = run().getResearch(kResearchId);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->idResearch(), kResearchId);
    EXPECT_EQ(r->shortName(), kResearchName);
    EXPECT_EQ(r->researchDescription(), "Lojas; de \"ferramentas\" em São Paulo");
    EXPECT_EQ(r->researchType(), Research::SiteList);
    EXPECT_EQ(r->researchStep(), Research::InProgress);
    EXPECT_EQ(r->followIndoorLinks(), 5);
    EXPECT_EQ(r->followExternalLinks(), 0);
    EXPECT_EQ(r->splitCount(), 1000);
    EXPECT_EQ(r->captureList(), "email\r\ntitulo\r\nmetatags");
    EXPECT_EQ(r->siteMustNotHave(), "cassino\r\naposta");
    EXPECT_EQ(r->emailMustNotHave(), "noreply");
    EXPECT_EQ(r->binaryFiles(), ".pdf\r\n.zip");
    EXPECT_EQ(r->searchSiteList(), "http://127.0.0.1:41315/p0.html\r\n");
    // The id generator goes on after every id the earlier program gave.
    EXPECT_GT(IdGenerator(*tables).nextId(), 0);
}

TEST_F(EarlierFilesTest, TheFrontierResumesWhereTheKilledRunLeftIt) {
    const std::unique_ptr<Research> r = run().getResearch(kResearchId);
    ASSERT_NE(r, nullptr);
    NullProgress progress;
    FrontierFiles files(box.dir(), progress);
    KnownAddresses known;
    files.load(*r, &known);

    // What is left is what the frontier file holds and the visited file does not.
    std::set<std::string> visited;
    for (const std::string& line : lines(box.path("d100-lack_p.dat")))
        visited.insert(trim(line));
    std::set<std::string> left;
    const std::vector<std::string> frontier = lines(box.path("d100-lack.dat"));
    for (const std::string& line : frontier) {
        const std::optional<FrontierEntry> e = FrontierFiles::parseLine(line, kResearchId);
        ASSERT_TRUE(e) << line;
        if (!visited.count(trim(e->address())))
            left.insert(trim(e->address()));
    }
    ASSERT_EQ(left.size(), 1u);
    ASSERT_TRUE(r->hasFrontier());
    ASSERT_EQ(r->frontier().size(), left.size());
    EXPECT_EQ(trim(r->frontier().items()[0].address()), *left.begin());
    EXPECT_EQ(r->frontier().items()[0].idResearch(), kResearchId);
    EXPECT_EQ(known.size(), frontier.size()) << "every address the research ever met";
}

TEST_F(EarlierFilesTest, TheDataFolderIsListedAndItsRowsLoad) {
    const std::string exportPath = box.path("export/");
    const std::vector<ResearchFolderRow> folders = listResearchFolders(exportPath, kResearchId);
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(folders[0].name, kResearchName);
    EXPECT_EQ(folders[0].id, kResearchId);
    EXPECT_EQ(folders[0].fileCount, 1);
    EXPECT_EQ(folders[0].description, "Lojas; de \"ferramentas\" em São Paulo");

    std::vector<std::string> dataFiles;
    for (const auto& entry : fs::directory_iterator(folders[0].folder))
        if (entry.path().extension() == ".csv")
            dataFiles.push_back(entry.path().string());
    ASSERT_EQ(dataFiles.size(), 1u);
    HarvestStore store;
    NullProgress progress;
    store.loadCsvFiles(nullptr, dataFiles, *lang, progress);
    Table& rows = store.tbDataExport();
    ASSERT_EQ(rows.recordCount(), static_cast<int>(lines(dataFiles[0]).size()));
    EXPECT_EQ(rows.recordCount(), 29);
    std::set<std::string> emails;
    for (int i = 0; i < rows.recordCount(); ++i)
        emails.insert(rows.asString(i, "email"));
    EXPECT_EQ(emails.size(), 29u);
    EXPECT_TRUE(emails.count("sales0@shop0.com.br"));
}

} // namespace
} // namespace varnel
