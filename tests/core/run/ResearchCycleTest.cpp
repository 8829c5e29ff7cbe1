// The processing cycle of a research without its window: a recording window
// port and sink stand in for the processing window, real capture threads
// fetch from a server on 127.0.0.1.
#include "base/Language.h"
#include "base/Texts.h"
#include "core/engines/SearchEngines.h"
#include "core/extract/LoggedAddresses.h"
#include "core/research/FrontierFiles.h"
#include "core/research/Research.h"
#include "core/run/ProcessingSink.h"
#include "core/run/ProcessingWindowPort.h"
#include "core/run/ResearchRun.h"
#include "core/store/JournalWriter.h"
#include "core/store/TableStore.h"
#include "support/ProgramFixture.h"
#include "support/TestHttpServer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

using namespace varnel;
using namespace varnel::test;

namespace {

// Records what the cycle asks of the processing window; the counters it
// reads are set by the test.
class RecordingWindow : public ProcessingWindowPort, public ProcessingSink {
public:
    int64_t remaining = 0, processed = 0, failed = 0;
    std::vector<int64_t> threadRows;
    int listCleared = 0;
    int forcedStopMs = -1;
    int over = 0;
    std::vector<std::string> logLines;

    int64_t remainingSites() const override { return remaining; }
    int64_t processedSites() const override { return processed; }
    int64_t failedSites() const override { return failed; }
    void addThreadRow(int64_t id, const std::string&) override { threadRows.push_back(id); }
    void clearThreadList() override { ++listCleared; }
    void enableCleanupTimer() override {}
    void switchOffTimers(bool) override {}
    void setForcedStopTimer(int ms) override { forcedStopMs = ms; }
    void disableStopAndAnimation() override {}
    void enableClose() override {}
    void resetCounters() override {}
    void processingOver() override { ++over; }
    void addLogLine(const std::string& m) override { logLines.push_back(m); }
    void dataFileOpened() override {}
    void closeMainWindow() override {}

    // The deliveries of the threads are taken and forgotten (the counters
    // the cycle reads stay what the test set), but for the log entries.
    std::vector<std::tuple<int, std::string, std::string>> logs;
    void addLogEntry(int kind, const std::string& m, const std::string& d,
                     const std::string&) override {
        logs.emplace_back(kind, m, d);
    }
    bool statusRowsVisible() const override { return false; }
    void updateStatusRow(int64_t, int, int, const std::string&, const std::string&) override {}
    void setSitesRemaining(int64_t) override {}
    void addBytesReceived(int64_t) override {}
    void siteProcessed() override {}
    void processingError() override {}
};

class ResearchCycleTest : public ProgramFixture {
protected:
    JournalWriter frontierLog, processedLog;
    std::unique_ptr<SearchEngines> engines;
    LoggedAddresses logged;
    RecordingWindow window;
    TestHttpServer server;
    // Last: its threads use everything above.
    std::unique_ptr<ResearchRun> research;

    ResearchCycleTest() : ProgramFixture(kEmptyStore) {}
    void SetUp() override {
        ProgramFixture::SetUp();
        engines = searchEngines();
        research = std::make_unique<ResearchRun>(box.dir(), *lang, *tables, *engines, frontierLog,
                                                 processedLog);
        server.fallback([](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html><title>quiet</title>nothing here</html>", "text/html");
        });
        useServices(5);
    }

    void TearDown() override {
        // Threads still running leave before the objects they use go.
        if (research && research->current())
            waitFor([&] { return research->current()->threadCount() == 0; },
                    std::chrono::seconds(20));
        research.reset();
    }

    void useServices(int simultaneous, bool obeyRobots = true, int perHost = 4) {
        ResearchRunServices s;
        s.window = &window;
        s.sink = &window;
        s.logged = &logged;
        s.settings.simProcessCapture = simultaneous;
        s.settings.obeyRobots = obeyRobots;
        s.settings.maxPerHost = perHost;
        s.settings.httpTimeOut = 4000;
        research->setRunServices(s);
    }

    // A site-list research stored in the given step; in step 2 its frontier
    // file holds `sites` entries of type 0 and `resultPages` of type 2.
    int store(int step, int sites, int resultPages, const std::string& siteList = "") {
        Research r;
        r.setIdResearch(40);
        r.setShortName("cycle");
        r.setResearchType(Research::SiteList);
        r.setResearchStep(static_cast<int16_t>(step));
        r.setSearchSiteList(siteList);
        r.setCaptureList("email\r\ntitulo");
        EXPECT_TRUE(research->insertResearch(r));
        if (step == Research::InProgress) {
            std::string text;
            for (int i = 0; i < sites; ++i)
                text += "0#%1" + server.url("/site" + std::to_string(i) + ".html") + "#%20#%30\r\n";
            for (int i = 0; i < resultPages; ++i)
                text +=
                    "0#%1" + server.url("/results" + std::to_string(i) + ".html") + "#%2-1#%32\r\n";
            box.write("d40-lack.dat", text);
        }
        return 40;
    }

    void start(int id) { research->startResearch(research->getResearch(id)); }

    // A case's frontier is its own: the visited and known files of the case
    // before would strike out or hold its addresses.
    void removeFrontierFiles() {
        for (const char* f : {"d40-lack.dat", "d40-lack_p.dat", "d40-known.dat"})
            box.remove(f);
    }

    // A case of a table starts over: empty tables and frontier, a new
    // controller and window, the given services.
    void startOver(int simultaneous, bool obeyRobots = true, int perHost = 4) {
        TearDown();
        tables->createStore();
        removeFrontierFiles();
        prompt.clear();
        window = RecordingWindow();
        logged.clear();
        research = std::make_unique<ResearchRun>(box.dir(), *lang, *tables, *engines, frontierLog,
                                                 processedLog);
        useServices(simultaneous, obeyRobots, perHost);
    }

    // Stores the research, runs it until its threads have ended and lets the
    // cycle see the end.
    void runToItsEnd(const Research& r) {
        ASSERT_TRUE(research->insertResearch(r));
        start(r.idResearch());
        ASSERT_TRUE(threadsEnded());
        research->reapThreads();
        research->threadTick();
    }

    bool threadsEnded() {
        return waitFor([&] { return research->current()->threadCount() == 0; },
                       std::chrono::seconds(20));
    }

    size_t questions() const { return prompt.texts("question").size(); }
};

TEST_F(ResearchCycleTest, ThreadsStartedFollowTheFrontierAndThePendingPages) {
    struct Case {
        const char* name;
        int step;
        int sites;
        int resultPages;
        int simultaneous;
        size_t threads;
    };
    const std::array<Case, 5> cases{{
        {"3 sites, room for 5", Research::InProgress, 3, 0, 5, 3},
        {"4 pending pages and an empty frontier", Research::InProgress, 0, 4, 5, 4},
        {"more sites than room", Research::InProgress, 7, 0, 5, 5},
        {"2 sites beside 6 pending pages", Research::InProgress, 2, 6, 5, 5},
        {"first run of a 3-site list", Research::New, 0, 0, 5, 3},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        removeFrontierFiles();
        tables->createStore();
        window = RecordingWindow();
        research = std::make_unique<ResearchRun>(box.dir(), *lang, *tables, *engines, frontierLog,
                                                 processedLog);
        useServices(c.simultaneous);
        const std::string list = server.url("/a.html") + "\r\n" + server.url("/b.html") + "\r\n" +
                                 server.url("/c.html") + "\r\n";
        start(store(c.step, c.sites, c.resultPages, c.step == Research::New ? list : ""));

        EXPECT_TRUE(research->run().threadsStarted());
        EXPECT_EQ(window.threadRows.size(), c.threads);
        EXPECT_EQ(research->threadPoolSize(), c.threads);
        EXPECT_EQ(research->current()->threadCount(), static_cast<int>(c.threads));
        ASSERT_TRUE(threadsEnded());
        research->reapThreads();
        EXPECT_FALSE(research->hasThreadPool());
        EXPECT_GT(window.listCleared, 0);
    }
}

// A research whose frontier holds nothing once the visited entries are struck
// out is finished at once, not left "in progress" for ever waiting for a page.
TEST_F(ResearchCycleTest, NothingLeftAfterTheStrikeOutFinishesTheResearch) {
    const int id = store(Research::InProgress, 1, 0);
    box.write("d40-lack_p.dat", server.url("/site0.html") + "\r\n");
    start(id);
    EXPECT_FALSE(research->run().threadsStarted());
    EXPECT_EQ(research->threadPoolSize(), 0u);
    EXPECT_EQ(research->current()->researchStep(), Research::Finished);
    EXPECT_EQ(research->getResearch(id)->researchStep(), Research::Finished);
    EXPECT_EQ(prompt.texts("information"),
              std::vector<std::string>{lang->getText(texts::processing::kNoAddressesLeft)});
    for (const char* file : {"d40-lack.dat", "d40-lack_p.dat", "d40-known.dat"})
        EXPECT_FALSE(box.exists(file)) << file;
    EXPECT_GE(window.over, 1);
}

// A pass that ends runs the finished test: the research is finished when
// nothing is left to visit and nothing is being fetched, unless the user
// stopped it. One entry left must never be dropped as "almost done".
TEST_F(ResearchCycleTest, FinishedTestNeedsNothingLeftToVisit) {
    struct Case {
        const char* name;
        bool oneLeft;     // an entry added after the threads ended
        bool oneInFlight; // an entry taken and not done (its thread was left behind)
        bool stopRequested;
        bool userStop;
        bool finished;
    };
    const std::array<Case, 6> cases{{
        {"nothing left", false, false, false, false, true},
        {"one left", true, false, false, false, false},
        {"one still being fetched", false, true, false, false, false},
        {"nothing left, the error limit stopped the run", false, false, true, false, true},
        {"nothing left, the user stopped the run", false, false, true, true, false},
        {"one left, the user stopped the run", true, false, true, true, false},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        tables->createStore();
        prompt.clear();
        window = RecordingWindow();
        research = std::make_unique<ResearchRun>(box.dir(), *lang, *tables, *engines, frontierLog,
                                                 processedLog);
        useServices(5);
        start(store(Research::InProgress, 1, 0));
        ASSERT_TRUE(threadsEnded());
        Research& cur = *research->current();
        cur.setFollowIndoorLinks(1);
        if (c.oneLeft)
            research->recordFoundLinks(cur, FrontierEntry(40, "page", 0, 0),
                                       {server.url("/late.html")}, {});
        if (c.oneInFlight) {
            research->recordFoundLinks(cur, FrontierEntry(40, "page", 0, 0),
                                       {server.url("/slow.html")}, {});
            research->takeNextEntry(cur);
        }
        research->run().setStopRequested(c.stopRequested);
        research->run().threadFlags().userStop = c.userStop;

        research->reapThreads();
        research->threadTick(); // the pass ended: the cycle runs once more

        EXPECT_TRUE(research->run().captureDone());
        EXPECT_TRUE(research->run().ended());
        const int step = c.finished ? Research::Finished : Research::InProgress;
        EXPECT_EQ(research->current()->researchStep(), step);
        EXPECT_EQ(research->getResearch(40)->researchStep(), step) << "the step reaches the table";
        const auto info = prompt.texts("information");
        ASSERT_EQ(info.size(), 1u);
        EXPECT_EQ(info[0], lang->getText(c.finished ? texts::processing::kNoAddressesLeft
                                                    : texts::processing::kRunEnded));
        EXPECT_FALSE(box.exists("d40-lack_p.dat"));
        // An unfinished research keeps its frontier for the next run; a finished one has none.
        EXPECT_EQ(box.exists("d40-lack.dat"), !c.finished);
        EXPECT_EQ(box.exists("d40-known.dat"), !c.finished);
        if (c.oneLeft || c.oneInFlight) {
            const std::string left = box.read("d40-lack.dat");
            EXPECT_NE(left.find(c.oneLeft ? "/late.html" : "/slow.html"), std::string::npos)
                << left;
        }
        EXPECT_GE(window.over, 1);
        ASSERT_FALSE(window.logLines.empty());
        EXPECT_EQ(window.logLines.back(), lang->getText(texts::processing::kEndOfPassLine));
    }
}

TEST_F(ResearchCycleTest, StopAnsweredNoLeavesTheCancelQuiet) {
    struct Case {
        bool answer;
        bool stopped;
        size_t questionsAfterCancel;
    };
    const std::array<Case, 2> cases{{{false, false, 1}, {true, true, 2}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer ? "Yes" : "No");
        prompt.clear();
        prompt.answer = c.answer;
        research->run().setSkipStopQuestion(false);
        window.forcedStopMs = -1;
        research->resetRunFlags();
        research->setMessage("");

        research->stopResearch(true);
        ASSERT_EQ(questions(), 1u);
        EXPECT_EQ(prompt.texts("question")[0], lang->getText(texts::processing::kStopQuestion));
        EXPECT_EQ(research->run().skipStopQuestion(), !c.stopped);
        EXPECT_EQ(research->run().stopRequested(), c.stopped);
        EXPECT_EQ(research->run().threadFlags().userStop.load(), c.stopped);
        EXPECT_EQ(research->message(),
                  c.stopped ? lang->getText(texts::processing::kStoppedByUser) : "");
        EXPECT_EQ(window.forcedStopMs, c.stopped ? 3 * 4000 : -1);

        // After Yes the cancel asks (and the answer Yes lets it go on).
        EXPECT_TRUE(research->cancelResearch());
        EXPECT_EQ(questions(), c.questionsAfterCancel);
        if (c.questionsAfterCancel == 2) {
            EXPECT_EQ(prompt.texts("question")[1],
                      lang->getText(texts::processing::kCancelQuestion));
        }
        EXPECT_TRUE(research->run().cancelled());
    }
}

TEST_F(ResearchCycleTest, CancelAnsweredNoChangesNothing) {
    prompt.answer = false;
    EXPECT_FALSE(research->cancelResearch());
    EXPECT_FALSE(research->run().cancelled());
    EXPECT_EQ(window.listCleared, 0);
}

TEST_F(ResearchCycleTest, ProgressSaveEnteredAgainDoesNothing) {
    const int id = store(Research::InProgress, 1, 0);
    start(id);
    ASSERT_NE(research->current(), nullptr);
    ASSERT_EQ(research->current()->researchStep(), Research::InProgress);
    research->current()->setShortName("renamed");

    research->setSaving(true); // a save is running
    research->saveProgress(true);
    EXPECT_FALSE(research->saving()) << "the nested call clears the flag";
    EXPECT_EQ(research->getResearch(id)->shortName(), "cycle") << "the nested call wrote nothing";

    research->saveProgress(true);
    EXPECT_FALSE(research->saving());
    EXPECT_EQ(research->getResearch(id)->shortName(), "renamed");
}

// A start address the research's address filters refuse is not visited: the
// run ends saying why (and naming the valid-domains option when that rule
// refused it), the research stays in progress with the address kept, and once
// the research is changed the next run visits it.
TEST_F(ResearchCycleTest, RefusedStartAddressesAreKeptAndTheEndSaysWhy) {
    struct Case {
        const char* name;
        std::string urlMustNotHave;
        bool validDomains;
        bool namesTheOption;
    };
    const std::array<Case, 2> cases{{
        {"a word the address must not have", "blocked", false, false},
        {"a host outside the valid domains", "", true, true},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver(2);
        const std::string refusedPage = "/blocked-" + std::to_string(&c - cases.data()) + ".html";
        Research r;
        r.setIdResearch(40);
        r.setShortName("refusals");
        r.setResearchType(Research::SiteList);
        r.setSearchSiteList(server.url(refusedPage) + "\r\n");
        r.setCaptureList("email");
        r.setUrlMustNotHave(c.urlMustNotHave);
        r.setRequireValidDomains(c.validDomains);
        r.setDomains(".example\r\n");
        runToItsEnd(r);
        if (HasFatalFailure())
            return;

        EXPECT_EQ(server.hits(refusedPage), 0);
        EXPECT_EQ(research->current()->researchStep(), Research::InProgress);
        const auto info = prompt.texts("information");
        ASSERT_EQ(info.size(), 1u);
        EXPECT_EQ(info[0].rfind(lang->getText(texts::processing::kStartAddressesRefused), 0), 0u)
            << info[0];
        EXPECT_NE(info[0].find(c.validDomains ? ".example" : "blocked"), std::string::npos)
            << info[0];
        EXPECT_EQ(info[0].find(lang->getText(texts::processing::kValidDomainsRefuseHosts)) !=
                      std::string::npos,
                  c.namesTheOption)
            << info[0];
        EXPECT_NE(box.read("d40-lack.dat").find(refusedPage), std::string::npos);

        // The research is changed; the next run visits the address and finishes.
        r.setResearchStep(Research::InProgress);
        r.setUrlMustNotHave("");
        r.setRequireValidDomains(false);
        research->setSaving(true);
        ASSERT_TRUE(research->updateResearch(r, true));
        research->setSaving(false);
        research->resetRunFlags();
        prompt.clear();
        start(40);
        ASSERT_TRUE(threadsEnded());
        research->reapThreads();
        research->threadTick();
        EXPECT_EQ(server.hits(refusedPage), 1);
        EXPECT_EQ(research->current()->researchStep(), Research::Finished);
        EXPECT_EQ(prompt.texts("information"),
                  std::vector<std::string>{lang->getText(texts::processing::kNoAddressesLeft)});
    }
}

// The end of a run writes the research's state; when its table file cannot be
// written (a full or damaged program folder) the user is told which file and
// why, instead of a finish that is lost without a word.
TEST_F(ResearchCycleTest, AFinalSaveThatFailsIsSaid) {
    start(store(Research::InProgress, 1, 0));
    ASSERT_TRUE(threadsEnded());
    const std::string table = box.path("tbResearch.xml");
    const std::string kept = box.read("tbResearch.xml");
    std::filesystem::remove(table);
    std::filesystem::create_directory(table); // neither read nor replaced
    research->reapThreads();
    research->threadTick();
    const auto errors = prompt.texts("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("tbResearch.xml"), std::string::npos) << errors[0];
    std::filesystem::remove(table);
    box.write("tbResearch.xml", kept);
}

// Regression: building the start addresses of a new research stopped at an
// error without a word, and the run went on as if it had started. The run
// now ends at once with the reason, and the research stays new.
TEST_F(ResearchCycleTest, ABuildingThatFailsSaysWhyAndEndsTheRun) {
    Research r;
    r.setIdResearch(41);
    r.setShortName("bad engines");
    r.setResearchType(Research::Keywords);
    r.setResearchStep(Research::New);
    r.setKeywords("shoes");
    r.setSearchSiteList("not an id");
    r.setCaptureList("email");
    ASSERT_TRUE(research->insertResearch(r));
    start(41);
    const std::string why = lang->getText(texts::processing::kNotAnEngineId) + "not an id";
    EXPECT_EQ(prompt.texts("error"), std::vector<std::string>{why});
    EXPECT_EQ(research->message(), why);
    EXPECT_TRUE(research->run().ended());
    EXPECT_TRUE(research->run().stopRequested());
    EXPECT_EQ(window.over, 1);
    EXPECT_TRUE(window.threadRows.empty()); // no thread was started
    EXPECT_EQ(research->getResearch(41)->researchStep(), Research::New);
    EXPECT_FALSE(box.exists("d41-lack.dat"));
}

// The program closes while a thread waits on a server that never answers: the
// close ends within its bound, and the entry being fetched stays in the
// frontier for the next run, beside what was never taken.
TEST_F(ResearchCycleTest, ClosingDuringARunKeepsTheEntriesBeingFetched) {
    RawTcpServer silent(RawTcpServer::Mode::Silent);
    Research r;
    r.setIdResearch(40);
    r.setShortName("closing");
    r.setResearchType(Research::SiteList);
    r.setResearchStep(Research::InProgress);
    r.setCaptureList("email");
    ASSERT_TRUE(research->insertResearch(r));
    box.write("d40-lack.dat", "0#%1" + server.url("/never-taken.html") + "#%20#%30\r\n0#%1" +
                                  silent.url("/hangs.html") + "#%20#%30\r\n");
    useServices(1);
    start(40);
    ASSERT_TRUE(waitFor([&] { return silent.connections() > 0; }, std::chrono::seconds(10)));
    QElapsedTimer clock;
    clock.start();
    research->closeRun(3000);
    EXPECT_LT(clock.elapsed(), 3500);
    EXPECT_TRUE(research->run().ended());
    const std::string left = box.read("d40-lack.dat");
    EXPECT_NE(left.find("/hangs.html"), std::string::npos) << left;
    EXPECT_NE(left.find("/never-taken.html"), std::string::npos) << left;
    EXPECT_FALSE(box.exists("d40-lack_p.dat"));
    EXPECT_EQ(research->getResearch(40)->researchStep(), Research::InProgress);
    research->closeRun(3000); // a second close finds nothing to do
    EXPECT_EQ(box.read("d40-lack.dat"), left);
}

// Two hosts of one server (127.0.0.1 and localhost), each with its own
// robots.txt and pages that take a while: each file is fetched once, what it
// refuses is never requested and is listed in the log, and no host ever
// serves more requests at once than the per-host limit, whatever the threads.
TEST_F(ResearchCycleTest, PoliteCrawlingObeysRobotsAndThePerHostLimit) {
    struct Case {
        const char* name;
        bool obeyRobots;
        int perHost;
    };
    std::mutex m;
    std::map<std::string, int> active, most;
    server.fallback([&](const httplib::Request& req, httplib::Response& res) {
        const std::string host =
            req.get_header_value("Host").substr(0, 9) == "localhost" ? "localhost" : "127.0.0.1";
        if (req.path == "/robots.txt") {
            // Everyone's group refuses all of localhost; this crawler's own group only /secret.
            res.set_content(
                host == "localhost"
                    ? "User-agent: *\nDisallow: /\n\nUser-agent: Varnel\nDisallow: /secret\n"
                    : "User-agent: *\nDisallow: /private/\n",
                "text/plain");
            return;
        }
        {
            std::lock_guard lock(m);
            most[host] = std::max(most[host], ++active[host]);
        }
        server.sleepFor(std::chrono::milliseconds(120));
        {
            std::lock_guard lock(m);
            --active[host];
        }
        res.set_content("<html><title>polite</title>nothing</html>", "text/html");
    });
    const std::vector<std::string> refusable{"/private/a.html", "/secret.html"};
    const std::array<Case, 2> cases{{{"polite", true, 2}, {"robots ignored, no limit", false, 8}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver(8, c.obeyRobots, c.perHost);
        active.clear();
        most.clear();
        const std::string run = std::to_string(&c - cases.data());
        std::string list;
        for (const char* host : {"127.0.0.1", "localhost"})
            for (int i = 0; i < 10; ++i)
                list +=
                    server.url(host, "/r" + run + "/page" + std::to_string(i) + ".html") + "\r\n";
        list += server.url("/private/a.html") + "\r\n" + server.url("localhost", "/secret.html") +
                "\r\n" + server.url("localhost", "/private/b.html") + "\r\n";
        Research r;
        r.setIdResearch(40);
        r.setShortName("polite");
        r.setResearchType(Research::SiteList);
        r.setSearchSiteList(list);
        r.setCaptureList("email");
        const size_t before = server.requests().size();
        runToItsEnd(r);
        if (HasFatalFailure())
            return;

        int robotsFetched = 0;
        std::map<std::string, int> hits;
        const auto requests = server.requests();
        for (size_t k = before; k < requests.size(); ++k) {
            const SeenRequest& q = requests[k];
            robotsFetched += q.target == "/robots.txt";
            ++hits[q.target];
        }
        std::vector<std::string> refusedInLog;
        for (const auto& [kind, message, address] : window.logs)
            if (message == lang->getText(texts::capture::kRefusedByRobots)) {
                EXPECT_EQ(kind, 2);
                refusedInLog.push_back(address);
            }
        std::sort(refusedInLog.begin(), refusedInLog.end());
        if (c.obeyRobots) {
            EXPECT_EQ(robotsFetched, 2) << "once per host";
            for (const std::string& path : refusable)
                EXPECT_EQ(hits[path], 0) << path;
            EXPECT_EQ(refusedInLog,
                      (std::vector<std::string>{server.url("/private/a.html"),
                                                server.url("localhost", "/secret.html")}));
        } else {
            EXPECT_EQ(robotsFetched, 0);
            for (const std::string& path : refusable)
                EXPECT_EQ(hits[path], 1) << path;
            EXPECT_TRUE(refusedInLog.empty());
        }
        EXPECT_EQ(hits["/private/b.html"], 1) << "allowed by this crawler's own group";
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(hits["/r" + run + "/page" + std::to_string(i) + ".html"], 2)
                << "once on each host";
        for (const char* host : {"127.0.0.1", "localhost"}) {
            EXPECT_LE(most[host], c.perHost) << host;
            // Eight threads over two hosts: the limit is reached, and without it passed.
            EXPECT_GE(most[host], 2) << host;
        }
        if (!c.obeyRobots)
            EXPECT_GT(std::max(most["127.0.0.1"], most["localhost"]), 2);
        EXPECT_EQ(research->current()->researchStep(), Research::Finished)
            << "refused pages are visited, not left for later";
    }
}

} // namespace
