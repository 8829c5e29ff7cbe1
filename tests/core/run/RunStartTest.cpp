// The rules of starting a research run without its window: which flags each
// origin clears, which research is refused and when, the data folder and the
// first data file, and what the run is handed.
#include "core/run/RunStart.h"
#include "base/Language.h"
#include "base/SettingsSnapshot.h"
#include "base/Texts.h"
#include "core/engines/SearchEngines.h"
#include "core/extract/LoggedAddresses.h"
#include "core/harvest/HarvestStore.h"
#include "core/harvest/HarvestedData.h"
#include "core/research/FrontierEvents.h"
#include "core/research/Research.h"
#include "core/run/ProcessingSink.h"
#include "core/run/ProcessingWindowPort.h"
#include "core/run/ResearchRun.h"
#include "core/store/JournalWriter.h"
#include "support/ProgramFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

using namespace varnel;
using namespace varnel::test;

namespace {

// Counts what the start tells the window; the run's own calls do nothing.
class CountingWindow : public ProcessingWindowPort, public ProcessingSink, public FrontierEvents {
public:
    int dataFilesOpened = 0;

    void dataFileOpened() override { ++dataFilesOpened; }
    int64_t remainingSites() const override { return 0; }
    int64_t processedSites() const override { return 0; }
    int64_t failedSites() const override { return 0; }
    void addThreadRow(int64_t, const std::string&) override {}
    void clearThreadList() override {}
    void enableCleanupTimer() override {}
    void switchOffTimers(bool) override {}
    void setForcedStopTimer(int) override {}
    void disableStopAndAnimation() override {}
    void enableClose() override {}
    void resetCounters() override {}
    void processingOver() override {}
    void addLogLine(const std::string&) override {}
    void closeMainWindow() override {}
    void addLogEntry(int, const std::string&, const std::string&, const std::string&) override {}
    bool statusRowsVisible() const override { return false; }
    void updateStatusRow(int64_t, int, int, const std::string&, const std::string&) override {}
    void setSitesRemaining(int64_t) override {}
    void addBytesReceived(int64_t) override {}
    void siteProcessed() override {}
    void processingError() override {}
};

class RunStartTest : public ProgramFixture {
protected:
    JournalWriter frontierLog, processedLog, dataLog;
    std::unique_ptr<SearchEngines> engines;
    HarvestStore store;
    std::unique_ptr<HarvestedData> data;
    LoggedAddresses logged;
    SettingsSnapshot settings;
    CountingWindow window;
    std::unique_ptr<ResearchRun> research;

    RunStartTest() : ProgramFixture(kEmptyStore) {}
    void SetUp() override {
        ProgramFixture::SetUp();
        engines = searchEngines();
        data = std::make_unique<HarvestedData>(store, *lang);
        research = std::make_unique<ResearchRun>(box.dir(), *lang, *tables, *engines, frontierLog,
                                                 processedLog);
        settings.simProcessCapture = 3;
        settings.maxError = 17;
    }

    RunStart starter(RunOrigin origin) {
        return RunStart(*lang, {*research, *data, dataLog, logged, settings}, origin);
    }

    // A list-of-sites research stored with this name and step; its id.
    int storeResearch(const std::string& name, int step, const std::string& sites = "") {
        Research r;
        r.setIdResearch(++lastId_);
        r.setShortName(name);
        r.setResearchType(Research::SiteList);
        r.setResearchStep(static_cast<int16_t>(step));
        r.setSearchSiteList(sites);
        r.setCaptureList("email");
        EXPECT_TRUE(research->insertResearch(r));
        return r.idResearch();
    }

    std::string text(TextKey key) const { return lang->getText(key); }

    // A file below the export folder, its folders made.
    void writeBelowExport(const std::string& relative, const std::string& bytes) {
        const std::filesystem::path file(data->exportFolder() + relative);
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << bytes;
    }

private:
    int lastId_ = 60;
};

// What a case puts in the way of its start.
enum class Obstacle {
    None,
    NotStored,        // the research is not in the table
    FileForFolder,    // a file where the research folder goes
    FileForDataFolder // a file where the data file's folder goes
};
// Why a case is refused; None for a start that may go on.
enum class Refusal { None, Finished, NoResearch, Folder, DataFile, DataFileName };

// Each refusal says why and leaves the record as it was; a finished research
// from the list is refused only once its folder and data file are made, a
// new one before anything is made for it.
TEST_F(RunStartTest, RefusesWhatCannotRunAndSaysWhy) {
    using O = Obstacle;
    using R = Refusal;
    constexpr RunOrigin list = RunOrigin::List, editor = RunOrigin::NewResearch;
    struct Case {
        const char* name;
        RunOrigin origin;
        const char* shortName;
        int step;
        Obstacle obstacle;
        Refusal refusal;
        bool folderMade;
        int dataFilesOpened;
    };
    // The data file's name repeats the short name below its folder, so a
    // short name with a slash names a file in a folder that is not there.
    const std::array<Case, 10> cases{{
        {"new research from the list", list, "plain", Research::New, O::None, R::None, true, 1},
        {"new research after the editor", editor, "fresh", Research::New, O::None, R::None, true,
         1},
        {"in progress, from the list", list, "going", Research::InProgress, O::None, R::None, true,
         1},
        {"finished, from the list: refused after its folder and data file", list, "done",
         Research::Finished, O::None, R::Finished, true, 1},
        {"finished, after the editor: refused before anything is made", editor, "over",
         Research::Finished, O::None, R::Finished, false, 0},
        {"no such research", list, "gone", Research::New, O::NotStored, R::NoResearch, false, 0},
        {"no such research after the editor", editor, "gone", Research::New, O::NotStored,
         R::NoResearch, false, 0},
        {"a file where the folder goes", list, "blocked", Research::New, O::FileForFolder,
         R::Folder, false, 0},
        {"a data file that cannot be created", list, "x/y", Research::New, O::None, R::DataFile,
         true, 0},
        {"no name can be formed for the data file", editor, "p/q", Research::New,
         O::FileForDataFolder, R::DataFileName, true, 0},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(data->exportFolder());
        window = CountingWindow();
        dataLog.finish();
        if (c.obstacle == O::FileForFolder)
            writeBelowExport(c.shortName, "in the way");
        if (c.obstacle == O::FileForDataFolder)
            writeBelowExport(std::string(c.shortName) + "/p", "not a folder");
        const bool stored = c.obstacle != O::NotStored;
        const int id = stored ? storeResearch(c.shortName, c.step) : 4242;
        RunStart start = starter(c.origin);

        EXPECT_EQ(start.prepare(id, window), c.refusal == R::None);
        // The whole text, or for the file system's failures how it begins.
        const std::map<Refusal, std::string> failures{
            {R::None, ""},
            {R::Finished, text(texts::processing::kResearchIsFinished)},
            {R::NoResearch, text(texts::processing::kNoResearchWithId)},
            {R::Folder, "Cannot create the folder " + data->researchFolderPath(c.shortName) + ": "},
            {R::DataFile, "Cannot create " + data->dataFileBase(c.shortName) + ".["},
            {R::DataFileName,
             text(texts::processing::kDataFileNotCreated) + data->dataFileBase(c.shortName) + ".["},
        };
        const std::string& failure = failures.at(c.refusal);
        if (c.refusal == R::Folder || c.refusal == R::DataFile || c.refusal == R::DataFileName)
            EXPECT_THAT(start.failure(), ::testing::StartsWith(failure));
        else
            EXPECT_EQ(start.failure(), failure);
        if (c.refusal == R::None) {
            ASSERT_NE(start.research(), nullptr);
            EXPECT_EQ(start.research()->idResearch(), id);
            EXPECT_TRUE(dataLog.isOpen());
            EXPECT_THAT(dataLog.path(), ::testing::StartsWith(data->dataFileBase(c.shortName)));
        } else {
            EXPECT_EQ(start.research(), nullptr) << "nothing is left to start";
        }
        EXPECT_EQ(std::filesystem::exists(data->researchFolderPath(c.shortName) + "/info.ini"),
                  c.folderMade);
        EXPECT_EQ(window.dataFilesOpened, c.dataFilesOpened);
        if (stored)
            EXPECT_EQ(research->getResearch(id)->researchStep(), c.step)
                << "the record stays as it was";
        EXPECT_EQ(research->current(), nullptr) << "prepare starts nothing";
    }
}

// A data file that cannot be created is refused with the system's cause, and
// the writer is left closed.
TEST_F(RunStartTest, DataFileFailureNamesTheFileAndTheCause) {
    const int id = storeResearch("x/y", Research::New);
    RunStart start = starter(RunOrigin::List);
    ASSERT_FALSE(start.prepare(id, window));
    EXPECT_THAT(start.failure(), ::testing::HasSubstr(std::strerror(ENOENT)));
    EXPECT_FALSE(dataLog.isOpen());
}

// The list's command starts afresh; the command after the editor clears only
// the stop request.
TEST_F(RunStartTest, FlagsClearedByOrigin) {
    for (const RunOrigin origin : {RunOrigin::List, RunOrigin::NewResearch}) {
        const bool fromList = origin == RunOrigin::List;
        SCOPED_TRACE(fromList ? "list" : "new research");
        RunControl& run = research->run();
        run.setPhase(RunPhase::CaptureDone);
        run.setEnded();
        run.setCancelled();
        run.setStopRequested(true);
        run.setRestartPending(true);
        run.threadFlags().userStop = true;
        run.threadFlags().moreRemain = true;

        starter(origin).resetFlags();

        EXPECT_FALSE(run.stopRequested());
        EXPECT_EQ(run.phase() == RunPhase::Idle, fromList);
        EXPECT_EQ(run.ended(), !fromList);
        EXPECT_EQ(run.cancelled(), !fromList);
        EXPECT_EQ(run.restartPending(), !fromList);
        EXPECT_EQ(run.threadFlags().userStop.load(), !fromList);
        EXPECT_EQ(run.threadFlags().moreRemain.load(), !fromList);
    }
}

// The run is handed the window, the data store and its data file, the logged
// addresses and the settings; a closing window takes itself away and leaves
// the rest.
TEST_F(RunStartTest, HandOverFillsTheServicesAndDetachLeavesAllButTheWindow) {
    const int id = storeResearch("services", Research::New);
    RunStart start = starter(RunOrigin::List);
    ASSERT_TRUE(start.prepare(id, window));
    NullProgress progress;
    start.handOver({&window, &window, &window, &progress});

    const ResearchRunServices& s = research->runServices();
    EXPECT_EQ(s.window, &window);
    EXPECT_EQ(s.sink, &window);
    EXPECT_EQ(s.data, data.get());
    EXPECT_EQ(s.dataLog, &dataLog);
    EXPECT_EQ(s.logged, &logged);
    EXPECT_EQ(s.settings.simProcessCapture, 3);
    EXPECT_EQ(s.settings.maxError, 17);

    detachRunWindow(*research);
    const ResearchRunServices& after = research->runServices();
    EXPECT_EQ(after.window, nullptr);
    EXPECT_EQ(after.sink, nullptr);
    EXPECT_EQ(after.data, data.get());
    EXPECT_EQ(after.dataLog, &dataLog);
    EXPECT_EQ(after.logged, &logged);
    EXPECT_EQ(after.settings.maxError, 17);
}

// start hands the prepared research to the run. A list with nothing to visit
// ends at once, so no capture thread outlives the test.
TEST_F(RunStartTest, StartHandsThePreparedResearchToTheRun) {
    const int id = storeResearch("empty", Research::New);
    RunStart start = starter(RunOrigin::NewResearch);
    ASSERT_TRUE(start.prepare(id, window));
    NullProgress progress;
    start.handOver({&window, &window, &window, &progress});
    start.start();
    EXPECT_EQ(start.research(), nullptr) << "the run owns it now";
    ASSERT_NE(research->current(), nullptr);
    EXPECT_EQ(research->current()->idResearch(), id);
    EXPECT_FALSE(research->run().threadsStarted());
}

} // namespace
