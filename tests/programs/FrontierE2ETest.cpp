// The frontier at real size, with the real Mernix headless: a generated site
// of 20,000 cross-linked pages with cycles, runs killed at random moments,
// closed in the middle, and restarted for memory by the restart helper.
#include "core/research/Research.h"
#include "support/CrossLinkedSite.h"
#include "support/MernixProcess.h"
#include "support/ProgramFixture.h"
#include "support/StoredResearch.h"
#include "support/TestHttpServer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <csignal>
#include <filesystem>
#include <random>
#include <set>

using namespace varnel;
using namespace varnel::test;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr int kPages = 20000;
constexpr int kThreads = 20;
constexpr const char* kName = "generated";

class FrontierE2ETest : public ProgramFixture {
protected:
    CrossLinkedSite site{kPages};
    TestHttpServer server{TestHttpServerOptions{kThreads + 16, 0ms}};
    int id = 0;

    FrontierE2ETest() : ProgramFixture(kFolderOnly) {}
    void SetUp() override {
        ProgramFixture::SetUp();
        site.serveOn(server);
        setting("SimProcess_Capture", std::to_string(kThreads));
        setting("Max_Per_Host", std::to_string(kThreads)); // one host
        setting("Http_Time_Out", "10000");
        setting("Repeated_emails", "0");
        const auto adjust = [](Research& r) {
            r.setCaptureList("email\r\ntitulo");
            r.setFollowIndoorLinks(32000); // every page, however deep its first link
            r.setSplitCount(5000);
        };
        const std::string start = server.url(CrossLinkedSite::path(0)) + "\r\n";
        id = storeSiteListResearch(box, start, kName, adjust);
    }

    int storedStep() const { return test::storedStep(box, id); }

    std::string file(const char* suffix) const { return "d" + std::to_string(id) + suffix; }

    // How many stored rows name each page's e-mail address, over every data file.
    std::vector<int> rowsPerPage() const {
        std::vector<int> rows(kPages, 0);
        const fs::path folder = box.path(std::string("export/") + kName);
        if (!fs::exists(folder))
            return rows;
        for (const auto& f : fs::directory_iterator(folder)) {
            if (f.path().extension() != ".csv")
                continue;
            const std::string text = box.read(fs::relative(f.path(), box.dir()).string());
            for (size_t at = 0; (at = text.find(";\"contact", at)) != std::string::npos;) {
                at += 9;
                const int n = std::atoi(text.c_str() + at);
                if (n >= 0 && n < kPages)
                    ++rows[static_cast<size_t>(n)];
            }
        }
        return rows;
    }

    // Every page has its row; returns the rows beyond one per page.
    int expectEveryRow() const {
        const auto rows = rowsPerPage();
        int missing = 0, extra = 0;
        for (int n = 0; n < kPages; ++n) {
            missing += rows[static_cast<size_t>(n)] == 0;
            extra += std::max(0, rows[static_cast<size_t>(n)] - 1);
        }
        EXPECT_EQ(missing, 0) << "pages without their row";
        return extra;
    }

    // Fetches beyond one per page; every page fetched at least once.
    int expectEveryPageFetched() const {
        EXPECT_EQ(site.distinctFetched(), kPages);
        return static_cast<int>(site.totalHits()) - site.distinctFetched();
    }

    void expectFinishedAndClean() {
        EXPECT_EQ(storedStep(), Research::Finished);
        for (const char* suffix : {"-lack.dat", "-lack_p.dat", "-known.dat"})
            EXPECT_FALSE(box.exists(file(suffix)))
                << "a finished research keeps no " << file(suffix);
    }

    static std::string tail(const std::string& err) {
        return err.size() > 3000 ? err.substr(err.size() - 3000) : err;
    }

    // Runs Mernix on the research until it says the research finished.
    void runToTheEnd(int seconds = 400) {
        MernixProcess m;
        m.start(box, {QString::number(id)});
        ASSERT_TRUE(m.waitForError("Research finished", seconds)) << tail(m.err());
        ASSERT_TRUE(m.terminate(30)) << tail(m.err());
    }
};

TEST_F(FrontierE2ETest, ALargeCrossLinkedSiteIsFetchedOncePerPageAndFinishes) {
    runToTheEnd();
    EXPECT_EQ(expectEveryPageFetched(), 0)
        << "pages fetched more than once; the most: " << site.maxHits();
    EXPECT_EQ(expectEveryRow(), 0) << "rows stored twice";
    expectFinishedAndClean();
}

// kill -9 at random moments (while starting, loading, fetching): each time the
// next run goes on from the files. Only pages being fetched at a kill (one per
// thread at most) may be fetched, and their rows stored, again.
TEST_F(FrontierE2ETest, KilledAtRandomMomentsTheResearchStillFinishesWithNoRowLost) {
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> afterMs(100, 2500);
    int kills = 0;
    for (int i = 0; i < 5; ++i) {
        MernixProcess m;
        m.start(box, {QString::number(id)});
        waitFor([&] { return m.process.state() == QProcess::NotRunning; },
                std::chrono::milliseconds(afterMs(rng)));
        ASSERT_EQ(m.process.state(), QProcess::Running)
            << "Mernix ended before its kill: " << tail(m.err());
        ASSERT_EQ(m.err().find("Research finished"), std::string::npos)
            << "the research finished before its kills";
        m.process.kill();
        ASSERT_TRUE(m.process.waitForFinished(5000));
        ++kills;
    }
    runToTheEnd();
    const int again = expectEveryPageFetched();
    RecordProperty("fetched_again", again);
    EXPECT_LE(again, kills * kThreads)
        << "fetched again beyond the pages in flight at " << kills << " kills";
    EXPECT_LE(expectEveryRow(), again) << "rows stored twice for pages that were not fetched twice";
    expectFinishedAndClean();
}

// A close in the middle (SIGTERM, as a logout or the close command) ends the
// program promptly and keeps the frontier: the next run finishes the site.
TEST_F(FrontierE2ETest, ClosedDuringARunTheNextRunGoesOnWhereItStopped) {
    {
        MernixProcess m;
        m.start(box, {QString::number(id)});
        ASSERT_TRUE(waitFor([&] { return site.totalHits() >= 3000; }, 120s)) << tail(m.err());
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(m.terminate(30)) << tail(m.err());
        EXPECT_LT(clock.elapsed(), 15000) << "the close waited too long for the threads";
        EXPECT_EQ(m.process.exitCode(), 0);
    }
    ASSERT_LT(site.distinctFetched(), kPages) << "the close came too late to test a resume";
    const int fetchedBefore = site.distinctFetched();
    const std::string frontier = box.read(file("-lack.dat"));
    EXPECT_GT(std::count(frontier.begin(), frontier.end(), '\n'), 10)
        << "the links found were kept";
    EXPECT_TRUE(box.exists(file("-known.dat")));
    EXPECT_FALSE(box.exists(file("-lack_p.dat"))) << "the frontier was written whole at the close";
    EXPECT_EQ(storedStep(), Research::InProgress);

    runToTheEnd();
    EXPECT_GT(site.distinctFetched(), fetchedBefore);
    EXPECT_LE(expectEveryPageFetched(), kThreads)
        << "only pages being fetched at the close come again";
    expectEveryRow();
    expectFinishedAndClean();
}

// The designed self-restart: past Refresh_Memory megabytes the program stops,
// keeps its place and is started again by the restart helper, again and
// again, and the research converges.
TEST_F(FrontierE2ETest, MemoryRestartsConvergeToTheEnd) {
    fs::create_symlink(VARNEL_BUILD_PROGRAM_DIR "/Mernix", box.path("Mernix"));
    fs::create_symlink(VARNEL_BUILD_PROGRAM_DIR "/Kestrov", box.path("Kestrov"));
    setting("Refresh_Memory", "12");
    // At full speed the research can end before the restart helper first
    // answers (a loaded machine starts it slowly): paced, each program passes
    // the limit while the helper is there to start the next.
    server.setDelay(10ms);
    const auto started = [&] {
        std::vector<pid_t> pids;
        for (const char* program : {"Mernix", "Kestrov"})
            for (pid_t pid : processesStartedAs(box.path(program)))
                pids.push_back(pid);
        return pids;
    };
    int restarts = 0;
    {
        MernixProcess first;
        first.start(box, {QString::number(id)});
        ASSERT_TRUE(first.process.waitForFinished(180000))
            << "no restart came: " << tail(first.err());
        std::set<pid_t> seen;
        // Ends when the research has finished, or when no program has run for
        // a while (the chain of restarts broke).
        auto lastAlive = std::chrono::steady_clock::now();
        waitFor(
            [&] {
                const auto mernix = processesStartedAs(box.path("Mernix"));
                seen.insert(mernix.begin(), mernix.end());
                if (!started().empty())
                    lastAlive = std::chrono::steady_clock::now();
                return (storedStep() == Research::Finished && !box.exists(file("-lack.dat"))) ||
                       std::chrono::steady_clock::now() - lastAlive > 10s;
            },
            400s);
        const bool ended = storedStep() == Research::Finished && !box.exists(file("-lack.dat"));
        restarts = static_cast<int>(seen.size());
        if (!ended) {
            std::string state =
                "research step " + std::to_string(storedStep()) + ", programs running:";
            for (pid_t pid : started())
                state += " " + std::to_string(pid);
            state += ", frontier file: ";
            state += box.exists(file("-lack.dat"))
                         ? std::to_string(fs::file_size(box.path(file("-lack.dat")))) + " bytes"
                         : "none";
            ADD_FAILURE() << state;
        }
        for (pid_t pid : started())
            ::kill(pid, SIGKILL);
        ASSERT_TRUE(ended) << "the research never finished over " << restarts << " restarts";
    }
    EXPECT_GE(restarts, 1) << "the limit should have restarted the program";
    RecordProperty("restarts", restarts);
    RecordProperty("fetched_again", static_cast<int>(site.totalHits()) - site.distinctFetched());
    EXPECT_LE(expectEveryPageFetched(), (restarts + 1) * kThreads);
    expectEveryRow();
    expectFinishedAndClean();
}

} // namespace
