// One capture thread over one frontier entry at a time, against pages served
// on 127.0.0.1: which filters apply, which links are recorded at which level,
// the stop-at-e-mail rule and the size cut.
#include "core/run/CaptureThread.h"
#include "base/Error.h"
#include "base/Language.h"
#include "base/Texts.h"
#include "core/engines/SearchEngines.h"
#include "core/extract/LoggedAddresses.h"
#include "core/extract/PageData.h"
#include "core/research/Research.h"
#include "core/run/DeliveryBoard.h"
#include "core/run/ProcessingSink.h"
#include "core/run/ResearchRun.h"
#include "core/run/ResearchRunFlags.h"
#include "core/store/JournalWriter.h"
#include "core/store/TableStore.h"
#include "support/ProgramFixture.h"
#include "support/TestHttpServer.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

using namespace varnel;
using namespace varnel::test;

namespace {

// The processing window as the deliveries see it; window thread only.
class CountingSink : public ProcessingSink {
public:
    long long bytes = 0;
    int errors = 0;
    int processed = 0;
    std::vector<std::tuple<int, std::string, std::string, std::string>> logs;
    // Status lines are taken only when visible (set before a thread starts).
    bool visible = false;
    struct Status {
        int image, progress;
        std::string text, detail;
        bool operator==(const Status&) const = default;
    };
    std::vector<Status> statuses;

    void addLogEntry(int kind, const std::string& m, const std::string& d,
                     const std::string& c) override {
        logs.emplace_back(kind, m, d, c);
    }
    bool statusRowsVisible() const override { return visible; }
    void updateStatusRow(int64_t, int image, int progress, const std::string& text,
                         const std::string& detail) override {
        statuses.push_back({image, progress, text, detail});
    }
    void setSitesRemaining(int64_t) override {}
    void addBytesReceived(int64_t n) override { bytes += n; }
    void siteProcessed() override { ++processed; }
    void processingError() override { ++errors; }
};

// A frontier entry as (address, level, type).
using Entry = std::tuple<std::string, int, int>;

class CaptureThreadTest : public ProgramFixture {
protected:
    JournalWriter frontierLog, processedLog;
    std::unique_ptr<SearchEngines> engines;
    std::unique_ptr<ResearchRun> research;
    LoggedAddresses logged;
    CountingSink sink;
    ResearchRunFlags flags;
    TestHttpServer server;
    std::shared_ptr<Research> current = std::make_shared<Research>();
    std::string lastFrontierAddress;
    std::vector<std::string> shownErrors;
    // The end of a pass, when a test gives one.
    std::function<void()> finishPass;
    // Whether the data file is full once a page is stored (the writer then
    // asks for the pass end).
    bool fileFull = false;
    // The client's own size limit and the thread's cut (Max_Size both, normally).
    long long clientMaxSize = 0;
    long long threadMaxSize = 0;
    // The processing window's board, when a test gives one.
    std::shared_ptr<DeliveryBoard> board;
    std::string caFile;

    CaptureThreadTest() : ProgramFixture(kEmptyStore) {}
    void SetUp() override {
        ProgramFixture::SetUp();
        engines = searchEngines();
        research = std::make_unique<ResearchRun>(box.dir(), *lang, *tables, *engines, frontierLog,
                                                 processedLog);
        current->setIdResearch(9);
        current->setCaptureList("email\r\ntitulo");
    }

    // Runs one thread that takes `entry` first (the waiting entries were added
    // before it). The thread leaves once it has stored a page; otherwise it
    // goes on with what remains. Returns the stored page, if any.
    std::optional<PageData> run(const Entry& entry, const std::vector<std::string>& waiting = {}) {
        current->setFrontier(std::nullopt);
        FrontierList& list = current->ensureFrontier();
        for (const std::string& w : waiting)
            list.add(FrontierEntry(9, w, 1, 0));
        const auto& [address, level, type] = entry;
        list.add(FrontierEntry(9, address, level, type));

        auto ctx = std::make_shared<CaptureContext>(CaptureContext{*lang,
                                                                   *research,
                                                                   current,
                                                                   flags,
                                                                   *engines,
                                                                   logged,
                                                                   sink,
                                                                   {},
                                                                   0,
                                                                   {},
                                                                   {},
                                                                   {},
                                                                   {},
                                                                   {},
                                                                   {},
                                                                   {}});
        ctx->http.readTimeOutMs = 5000;
        ctx->http.maxSize = clientMaxSize;
        ctx->http.caFile = caFile;
        ctx->maxSize = threadMaxSize;
        ctx->board = board;
        ctx->lastFrontierAddress = [this] { return lastFrontierAddress; };
        ctx->showError = [this](const std::string& e) { shownErrors.push_back(e); };
        ctx->finishPass = finishPass;
        std::optional<PageData> stored;
        CaptureThread* self = nullptr;
        ctx->storePage = [&](const PageData& page, bool, const std::function<void()>& whenFull) {
            stored = page;
            if (fileFull)
                whenFull();
            self->terminate();
            return static_cast<int>(page.emails().size());
        };
        CaptureThread thread(ctx);
        self = &thread;
        thread.start();
        EXPECT_TRUE(waitFor([&] { return thread.finished(); }, std::chrono::seconds(20)));
        thread.join();
        return stored;
    }

    std::vector<Entry> frontier() const {
        std::vector<Entry> out;
        if (current->hasFrontier())
            for (const auto& item : current->frontier().items())
                out.emplace_back(item.address(), item.level(), item.entryType());
        return out;
    }
};

// A 200 answer with this HTML body.
Reply htmlReply(const std::string& body) {
    Reply r;
    r.body = body;
    return r;
}

std::string anchors(const std::vector<std::string>& links) {
    std::string html;
    for (const auto& l : links)
        html += "<a href=\"" + l + "\">x</a>\n";
    return html;
}

TEST_F(CaptureThreadTest, LinksRecordedFollowTheLevelsAndTheLinkCap) {
    struct Case {
        const char* name;
        int level, followIndoor, followExternal, maxLinks;
        int internalOnPage, externalOnPage;
        size_t internalRecorded, externalRecorded;
    };
    const std::array<Case, 7> cases{{
        {"cap 10 over 25 internal and 3 external", 0, 1, 1, 10, 25, 3, 10, 3},
        {"no cap", 0, 1, 1, 0, 25, 3, 25, 3},
        {"cap 2 cuts both lists", 0, 1, 1, 2, 5, 4, 2, 2},
        {"level 2 with follow_indoor_links 2", 2, 2, 0, 0, 3, 2, 0, 0},
        {"level 1 with follow_indoor_links 2", 1, 2, 0, 0, 3, 2, 3, 0},
        {"external links only one level further", 1, 1, 2, 0, 3, 2, 0, 2},
        {"level 2 with follow_external_links 3", 2, 2, 3, 0, 3, 2, 0, 2},
    }};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = "/c" + std::to_string(++n) + "/";
        std::vector<std::string> internal, external;
        for (int i = 0; i < c.internalOnPage; ++i)
            internal.push_back(server.url(folder + "p" + std::to_string(i) + ".html"));
        for (int i = 0; i < c.externalOnPage; ++i)
            external.push_back("http://c" + std::to_string(n) + "-other" + std::to_string(i) +
                               ".test/");
        server.reply(folder + "index.html",
                     htmlReply("<html><title>links</title>" + anchors(internal) +
                               anchors(external) + "</html>"));
        current->setFollowIndoorLinks(static_cast<int16_t>(c.followIndoor));
        current->setFollowExternalLinks(static_cast<int16_t>(c.followExternal));
        current->setMaxLinks(c.maxLinks);

        ASSERT_TRUE(run({server.url(folder + "index.html"), c.level, 0}));

        std::vector<Entry> wantInternal, wantExternal;
        for (size_t i = 0; i < c.internalRecorded; ++i)
            wantInternal.emplace_back(internal[i], c.level + 1, 0);
        for (size_t i = 0; i < c.externalRecorded; ++i)
            wantExternal.emplace_back(external[i], c.level + 1, 1);
        std::vector<Entry> want = wantInternal;
        want.insert(want.end(), wantExternal.begin(), wantExternal.end());
        EXPECT_EQ(frontier(), want);
    }
}

// A data file that is full ends the pass before another page is stored,
// unless a restart is due (it ends the run anyway). Regression: a pass end
// that failed (the next data file, the progress save) was dropped without a
// trace; its cause now reaches the error box, and the next thread may end a
// pass again.
TEST_F(CaptureThreadTest, AFullDataFileEndsThePassAndAFailedEndIsShown) {
    server.reply("/page.html", htmlReply("<html><title>t</title>a@b.test</html>"));
    const std::string failure =
        "The file export/r.csv could not be created: No space left on device";
    struct Case {
        const char* name;
        bool full, restartPending, fails;
        int ended;
        std::vector<std::string> errors;
    };
    const std::array<Case, 4> cases{{
        {"room left", false, false, false, 0, {}},
        {"full", true, false, false, 1, {}},
        {"full, a restart due", true, true, false, 0, {}},
        {"full, the end fails",
         true,
         false,
         true,
         1,
         {lang->getText(texts::processing::kPassNotEnded) + failure}},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int ended = 0;
        shownErrors.clear();
        finishPass = [&] {
            ++ended;
            EXPECT_TRUE(flags.passLock) << "one pass end at a time";
            if (c.fails)
                throw Error(failure);
        };
        fileFull = c.full;
        research->run().setRestartPending(c.restartPending);
        ASSERT_TRUE(run({server.url("/page.html"), 0, 0}));
        EXPECT_EQ(ended, c.ended);
        EXPECT_EQ(shownErrors, c.errors);
        EXPECT_FALSE(flags.passLock);
        EXPECT_FALSE(flags.passEnding);
        EXPECT_EQ(flags.moreRemain.load(), c.ended > 0);
        flags.moreRemain = false;
    }
    research->run().setRestartPending(false);
}

// A search result page is neither refused by the address and content
// filters nor cut to maximo_links; a page of a site is.
TEST_F(CaptureThreadTest, ResultPageSkipsTheFiltersAndTheLinkCap) {
    engines->insertEngine(SearchEngine(1, "", "href", "/serp/", "", "", "%22", "+", "Local", 1));
    std::vector<std::string> results;
    for (int i = 0; i < 15; ++i)
        results.push_back("http://r" + std::to_string(i) + ".test/");
    const std::string body = "<html><title>r</title>forbiddenword " + anchors(results) + "</html>";
    server.reply("/serp/results.html", htmlReply(body));
    server.reply("/plain/page.html", htmlReply(body));
    current->setUrlMustNotHave("serp");
    current->setSiteMustNotHave("forbiddenword");
    current->setMaxLinks(10);
    current->setFollowIndoorLinks(0);

    struct Case {
        const char* name;
        const char* path;
        int level, type;
        int hits; // fetches of the path after the run
        bool stored;
        size_t recorded;
    };
    const std::array<Case, 3> cases{{
        {"result page", "/serp/results.html", -1, 2, 1, true, 15},
        {"the same address as a site page", "/serp/results.html", 0, 0, 1, false, 0},
        {"a site page with a refused word", "/plain/page.html", 0, 0, 1, false, 0},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto stored = run({server.url(c.path), c.level, c.type});
        EXPECT_EQ(server.hits(c.path), c.hits);
        EXPECT_EQ(stored.has_value(), c.stored);
        const auto recorded = frontier();
        ASSERT_EQ(recorded.size(), c.recorded);
        for (size_t i = 0; i < recorded.size(); ++i)
            EXPECT_EQ(recorded[i], Entry(results[i], 0, 0))
                << "result links go in at level 0 as links inside a site";
    }
}

// The research's e-mail options reach the page's scan and the e-mail filter;
// a research stored before them (both off) keeps the plain scan.
TEST_F(CaptureThreadTest, TheResearchsEmailOptionsReachTheScanAndTheFilter) {
    server.reply(
        "/contact.html",
        htmlReply(
            "<html><title>c</title>sales [at] shop-one [dot] com <img srcset=\"/i/logo@2x.png 2x\">"
            "<a href=\"mailto:ops%40shop-one.com\">ops</a> info@shop-one.com "
            "info@shop-one.ch</html>"));
    current->setFollowIndoorLinks(0);
    current->setRequireValidDomains(true);
    current->setDomains(".com\r\n127.0.0.1"); // the test server's pages pass the address test
    struct Case {
        const char* name;
        bool reveal, drop;
        std::vector<std::string> emails; // sorted: the delivered settings drop repeats
    };
    const std::array<Case, 4> cases{{
        {"stored before the options",
         false,
         false,
         {"info@shop-one.ch", "info@shop-one.com", "logo@2x.png"}},
        {"hidden addresses only",
         true,
         false,
         {"info@shop-one.ch", "info@shop-one.com", "logo@2x.png", "ops@shop-one.com",
          "sales@shop-one.com"}},
        {"false addresses only", false, true, {"info@shop-one.com"}},
        {"both, as a new research",
         true,
         true,
         {"info@shop-one.com", "ops@shop-one.com", "sales@shop-one.com"}},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        current->setRevealHiddenEmails(c.reveal);
        current->setDropFalseEmails(c.drop);
        const auto stored = run({server.url("/contact.html"), 0, 0});
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->emails(), c.emails);
    }
}

TEST_F(CaptureThreadTest, StopAtEmailFolderRule) {
    struct Case {
        const char* folder;
        bool applies;
    };
    const std::array<Case, 10> cases{{
        {"http://www.", false},
        {"http://www", false},
        {"http://", false},
        {"http:", false},
        {" HTTP:// ", false},
        {"https://", false},
        {"https://www.", false},
        {"", false},
        {"http://example.com/shop/", true},
        {"http://example.com/", true},
    }};
    for (const Case& c : cases)
        EXPECT_EQ(CaptureThread::stopAtEmailApplies(c.folder), c.applies) << "[" << c.folder << "]";
}

TEST_F(CaptureThreadTest, StopAtEmailRemovesWaitingEntriesUnderThePagesFolder) {
    TestCa ca;
    TestHttpServer secure(ca.issue({"localhost"}));
    caFile = ca.caFile();
    for (TestHttpServer* s : {&server, &secure}) {
        s->reply("/", htmlReply("<html>mail a@shop.test</html>"));
        s->reply("/shop/index.html", htmlReply("<html>mail a@shop.test</html>"));
        s->reply("/shop/empty.html", htmlReply("<html>no address here</html>"));
    }
    const auto root = [&](bool tls) { return (tls ? secure : server).url("/"); };
    struct Case {
        const char* name;
        bool tls;
        const char* page; // appended to the root, which ends in "/"
        bool stopAtEmail;
        bool lastIsPage; // the main controller kept the page's address as the last one
        std::vector<const char*> left;
    };
    const std::vector<Case> cases{
        {"folder of the page",
         false,
         "shop/index.html",
         true,
         false,
         {"other.html", "shopping.html"}},
        {"rule off",
         false,
         "shop/index.html",
         false,
         false,
         {"shop/a.html", "shop/deep/b.html", "other.html", "shopping.html"}},
        {"page without e-mail",
         false,
         "shop/empty.html",
         true,
         false,
         {"shop/a.html", "shop/deep/b.html", "other.html", "shopping.html"}},
        {"last address kept is the page",
         false,
         "shop/index.html",
         true,
         true,
         {"shop/a.html", "shop/deep/b.html", "other.html", "shopping.html"}},
        {"bare http:// folder",
         false,
         "",
         true,
         false,
         {"shop/a.html", "shop/deep/b.html", "other.html", "shopping.html"}},
        {"bare https:// folder",
         true,
         "",
         true,
         false,
         {"shop/a.html", "shop/deep/b.html", "other.html", "shopping.html"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string base = root(c.tls);
        std::vector<std::string> waiting;
        for (const char* w : {"shop/a.html", "shop/deep/b.html", "other.html", "shopping.html"})
            waiting.push_back(base + w);
        // The bare folders come from an address without a path.
        std::string page = base + c.page;
        if (*c.page == '\0')
            page.pop_back();
        current->setStopAtEmail(c.stopAtEmail);
        lastFrontierAddress = c.lastIsPage ? page : "";

        ASSERT_TRUE(run({page, 0, 0}, waiting));

        std::vector<Entry> want;
        for (const char* l : c.left)
            want.emplace_back(base + l, 1, 0);
        EXPECT_EQ(frontier(), want);
    }
}

TEST_F(CaptureThreadTest, LongPageIsCutAndCountedWhole) {
    std::string body = "<html><title>long</title>first@cut.test ";
    body.append(2000, 'x');
    body += " second@cut.test</html>";
    server.reply("/long.html", htmlReply(body));
    struct Case {
        const char* name;
        long long clientMax, threadMax;
        bool stored;
        std::vector<std::string> emails;
        long long bytes;
        int errors;
    };
    const std::vector<Case> cases{
        {"returned whole, cut by the thread",
         0,
         1000,
         true,
         {"first@cut.test"},
         static_cast<long long>(body.size()),
         0},
        {"no limit",
         0,
         0,
         true,
         {"first@cut.test", "second@cut.test"},
         static_cast<long long>(body.size()),
         0},
        // Read up to the limit and harvested from what came; the log says it was cut.
        {"cut off by the client", 1000, 1000, true, {"first@cut.test"}, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink = CountingSink();
        logged.clear();
        clientMaxSize = c.clientMax;
        threadMaxSize = c.threadMax;
        const auto stored = run({server.url("/long.html"), 0, 0});
        ASSERT_EQ(stored.has_value(), c.stored);
        if (stored) {
            EXPECT_EQ(stored->emails(), c.emails);
        }
        if (c.bytes >= 0)
            EXPECT_EQ(sink.bytes, c.bytes);
        else
            EXPECT_GE(sink.bytes, c.clientMax) << "what was received is counted";
        EXPECT_EQ(sink.errors, c.errors);
        const bool saidCut = std::any_of(sink.logs.begin(), sink.logs.end(), [](const auto& l) {
            return std::get<1>(l).find("larger than the maximum size of 1000 bytes") !=
                   std::string::npos;
        });
        EXPECT_EQ(saidCut, c.clientMax > 0);
    }
}

// With the window's board, as in a real run, status lines, log entries and
// the byte count wait on the board and never call the sink; the row's pending
// status is the entry's last step.
TEST_F(CaptureThreadTest, WithTheWindowsBoardDeliveriesWaitOnTheBoard) {
    const std::string body = "<html><title>s</title>hi@board.test</html>";
    server.reply("/board.html", htmlReply(body));
    board = std::make_shared<DeliveryBoard>();
    sink.visible = true;
    const std::string address = server.url("/board.html");
    ASSERT_TRUE(run({address, 0, 0}));
    EXPECT_TRUE(sink.statuses.empty());
    EXPECT_TRUE(sink.logs.empty());
    EXPECT_EQ(sink.bytes, 0);
    DeliveryBoard::Taken taken = board->take();
    ASSERT_EQ(taken.statuses.size(), 1u);
    const DeliveryBoard::Status& st = taken.statuses[0].second;
    EXPECT_EQ(std::make_tuple(st.image, st.progress, st.text, st.detail),
              std::make_tuple(3, 95, lang->getText(texts::capture::kFinished), address));
    EXPECT_EQ(taken.bytes, std::vector<int64_t>{static_cast<int64_t>(body.size())});
    ASSERT_FALSE(taken.logs.empty());
    EXPECT_EQ(taken.logs[0].message, lang->getText(texts::capture::kPageFetched));
    EXPECT_EQ(taken.logs[0].detail, address);
    EXPECT_FALSE(taken.logs[0].time.empty());
}

// The status line of the thread's row goes through the steps of one entry.
TEST_F(CaptureThreadTest, StatusLineFollowsTheEntryThroughItsSteps) {
    server.reply("/small.html", htmlReply("<html><title>s</title>hi@status.test</html>"));
    sink.visible = true;
    const std::string address = server.url("/small.html");
    ASSERT_TRUE(run({address, 0, 0}));
    using S = CountingSink::Status;
    namespace c = texts::capture;
    const auto t = [&](TextKey key) { return lang->getText(key); };
    const std::vector<S> want{
        {-1, 1, t(c::kFetchingPage), address},
        {-1, 0, "", address},
        {5, 10, "Status: " + t(c::kReceivingData), ""},
        {3, 60, t(c::kExtractingData), ""},
        {4, 65, t(c::kFilteringData), ""},
        {3, 70, "", ""},
        {3, 80, t(c::kStoringData), ""},
        {3, 75, "", ""},
        {3, 85, "", ""},
        {3, 95, "", ""},
        {3, 95, t(c::kFinished), ""},
    };
    EXPECT_EQ(sink.statuses, want);
}

// A body of more than 5000 bytes shows the bytes received, the progress
// climbing from 20 in steps of 5 and never reaching 60 before extraction.
TEST_F(CaptureThreadTest, DownloadProgressClimbsInStepsOfFive) {
    Reply big;
    big.generatedBytes = 3'000'000;
    big.contentType = "text/plain";
    server.reply("/big.txt", big);
    sink.visible = true;
    run({server.url("/big.txt"), 0, 0});
    std::vector<int> download;
    for (const auto& s : sink.statuses)
        if (s.image == 5 && s.progress != 10) {
            download.push_back(s.progress);
            EXPECT_NE(s.text.find(" " + lang->getText(texts::capture::kBytesReceived)),
                      std::string::npos)
                << s.text;
            EXPECT_GT(std::stoll(s.text), 5000) << s.text;
        }
    ASSERT_FALSE(download.empty());
    for (size_t i = 0; i < download.size(); ++i)
        EXPECT_EQ(download[i], 20 + 5 * static_cast<int>(i));
    EXPECT_LE(download.back(), 55);
}

} // namespace
