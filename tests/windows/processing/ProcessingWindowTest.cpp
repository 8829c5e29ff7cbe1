// The processing window headless, opened by the processing command over a
// sandbox program folder; its timer ticks are driven by hand. The rules the
// ticks apply are tested on the supervisor (ProcessingSupervisorTest); here,
// what the window does with them.
#include "windows/processing/ProcessingWindow.h"
#include "app/MainController.h"
#include "base/AppPaths.h"
#include "base/Error.h"
#include "base/IniFile.h"
#include "base/Language.h"
#include "base/ProgramIdentities.h"
#include "base/Texts.h"
#include "base/WindowPresence.h"
#include "core/extract/LoggedAddresses.h"
#include "core/extract/PageData.h"
#include "core/extract/ResearchFilter.h"
#include "core/harvest/HarvestedData.h"
#include "core/harvest/PageWriter.h"
#include "core/research/Research.h"
#include "core/run/DeliveryBoard.h"
#include "core/run/ProcessingLog.h"
#include "core/run/ResearchRun.h"
#include "core/run/WindowMessenger.h"
#include "core/store/JournalWriter.h"
#include "core/store/TableStore.h"
#include "support/ProgramFixture.h"
#include "support/TestHttpServer.h"
#include "support/TmpfsMount.h"
#include "windows/common/ProgressWindow.h"
#include "windows/processing/ProcessingLauncher.h"
#include "windows/processing/ProcessingLogPanel.h"
#include "windows/processing/ProcessingWindow.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

using namespace varnel;
using namespace varnel::test;

namespace {

class ProcessingWindowTest : public ProgramFixture {
protected:
    std::unique_ptr<ProgressWindow> progress;
    QPointer<ProcessingWindow> window;
    int closed = 0;
    int nextId = 700;

    void SetUp() override {
        setConfig("Http_Time_Out", "5000"); // the shortest the settings accept
        setConfig("SimProcess_Capture", "3");
        setConfig("Refresh_Memory", "50");
        ProgramFixture::SetUp();
        progress = std::make_unique<ProgressWindow>(*lang);
        prompt.clear();
    }

    void TearDown() override {
        closeWindow();
        progress.reset();
    }

    void setConfig(const char* key, const std::string& value) {
        IniFile(box.path("config.ini")).writeString("SYS CONFIG", key, value);
    }

    ResearchRun& research() { return *controller->facade()->research(); }

    // A site-list research. The default site keeps the run going: its thread
    // waits for the window thread, which a test serves only when it says so
    // (and the address refuses connections).
    static constexpr const char* kWaitingSite = "http://127.0.0.1:9/waiting.html";
    int store(const std::string& sites = kWaitingSite, int step = Research::New,
              int splitCount = 1000) {
        Research r;
        r.setIdResearch(++nextId);
        r.setShortName("window " + std::to_string(nextId));
        r.setResearchType(Research::SiteList);
        r.setResearchStep(static_cast<int16_t>(step));
        r.setSearchSiteList(sites);
        r.setCaptureList("email\r\ntitulo");
        r.setSplitCount(splitCount);
        r.setCreationDate(QDateTime::currentDateTime());
        EXPECT_TRUE(research().insertResearch(r));
        return r.idResearch();
    }

    // The processing command on the research; the window it opened, if any.
    // newResearch: the command run after the editor stored a new research.
    ProcessingWindow* open(int id, bool newResearch = false) {
        ProcessingWindowHooks hooks;
        hooks.closed = [this] { ++closed; };
        if (newResearch)
            processNewResearch(*controller, *lang, *progress, id, hooks);
        else
            processResearch(*controller, *lang, *progress, id, hooks);
        window = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<ProcessingWindow*>(w); p && p->isVisible())
                window = p;
        return window.data();
    }

    void closeWindow() {
        if (window) {
            window->markEnded();
            window->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::vector<QTimer*> runTimers() const {
        return {window->tmProcess, window->tmElapsed,     window->tmCleanup,   window->tmForcedStop,
                window->tmMemory,  window->tmResearchEnd, window->tmThreadPool};
    }

    bool lineEditShows(const QString& text) const {
        for (QLineEdit* e : window->findChildren<QLineEdit*>())
            if (e->text() == text)
                return true;
        return false;
    }
};

// When the end check ends the research (no site remaining at two checks in
// a row, see ProcessingSupervisorTest), the window may close, the run timers
// stop and the progress window says the research is over; nothing is asked.
TEST_F(ProcessingWindowTest, EndCheckThatEndsTheRunLetsTheWindowClose) {
    ASSERT_TRUE(open(store()));
    window->setSitesRemaining(0);
    window->checkResearchEnd();
    EXPECT_FALSE(window->closingAllowed()) << "one empty check is not the end";
    window->checkResearchEnd();
    EXPECT_TRUE(window->closingAllowed());
    EXPECT_TRUE(window->btnClose->isEnabled());
    for (QTimer* t : runTimers())
        EXPECT_FALSE(t->isActive());
    EXPECT_TRUE(window->tmHideProgress->isActive());
    EXPECT_TRUE(research().run().cancelled());
    EXPECT_EQ(progress->lbTotal->text().toStdString(),
              lang->getText(texts::processing::kResearchFinished));
    EXPECT_TRUE(prompt.texts("question").empty()) << "the end asks nothing";
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

// The memory refresh stops the research in restart mode once the bytes
// received pass Refresh_Memory million (the limit's rule is tested on the
// supervisor); only when a restart helper answers.
// Regression: the helper's program file was taken for a waiting helper, so
// a helper closed from its tray icon let the program end for good.
TEST_F(ProcessingWindowTest, MemoryRefreshStopsForARestartPastTheLimit) {
    struct Case {
        const char* name;
        const char* refreshMemory;
        bool helperAnswers;
        int64_t bytes;
        bool restart;
    };
    const std::array<Case, 3> cases{{
        {"one byte past it", "50", true, 50'000'001, true},
        // Regression: 0 restarted the program every few seconds; it means never.
        {"limit 0, as many bytes as are counted", "0", true, INT_MAX, false},
        {"helper program there, but no helper answers", "50", false, 60'000'000, false},
    }};
    box.write("Kestrov", "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setConfig("Refresh_Memory", c.refreshMemory);
        controller->loadSettings();
        WindowAnnouncer helper(box.dir());
        if (c.helperAnswers)
            ASSERT_TRUE(helper.announce(kHelperWindowIdentity));
        prompt.clear();
        research().run().setSkipStopQuestion(false);
        ASSERT_TRUE(open(store()));
        window->addBytesReceived(c.bytes);
        window->checkMemory();
        window->checkMemory();
        // Without a helper the run goes on and the log says why, once.
        const std::string why = lang->getText(texts::processing::kNoRestartHelper);
        int logged = 0;
        for (const auto& e : window->logPanel->log().entries())
            logged += e.message == why ? 1 : 0;
        EXPECT_EQ(logged, !c.helperAnswers ? 1 : 0);

        EXPECT_EQ(research().run().restartPending(), c.restart);
        EXPECT_EQ(research().run().stopRequested(), c.restart);
        EXPECT_EQ(research().run().threadFlags().userStop.load(), c.restart);
        EXPECT_EQ(window->tmMemory->isActive(), !c.restart);
        EXPECT_EQ(research().run().skipStopQuestion(), c.restart);
        if (c.restart) {
            EXPECT_TRUE(window->tmForcedStop->isActive());
            EXPECT_EQ(window->tmForcedStop->interval(), 3 * 5000);
        }
        EXPECT_TRUE(prompt.texts("question").empty()) << "a stop for a restart asks nothing";
        closeWindow();
        EXPECT_FALSE(research().run().restartPending())
            << "closing the window resets the run flags";
    }
}

TEST_F(ProcessingWindowTest, ClosingBeforeTheEndIsRefused) {
    ASSERT_TRUE(open(store()));
    EXPECT_FALSE(window->btnClose->isEnabled());
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(closed, 0);

    window->markEnded();
    EXPECT_TRUE(window->btnClose->isEnabled());
    window->btnClose->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(research().run().cancelled());
}

// The received-bytes counter is a 32-bit count: an addition past its
// maximum is dropped and the counter keeps its value.
TEST_F(ProcessingWindowTest, BytesCounterDropsAnAdditionPastItsMaximum) {
    ASSERT_TRUE(open(store()));
    struct Step {
        int64_t add;
        int64_t after;
    };
    const std::array<Step, 6> steps{{
        {2'147'483'000, 2'147'483'000},
        {648, 2'147'483'000}, // would be 2,147,483,648
        {647, INT_MAX},
        {1, INT_MAX},
        {0, INT_MAX},
        {5'000'000'000, INT_MAX},
    }};
    for (const Step& s : steps) {
        window->addBytesReceived(s.add);
        EXPECT_EQ(window->bytesReceived(), s.after) << "after adding " << s.add;
    }
    window->drainDeliveries();
    EXPECT_TRUE(lineEditShows(QStringLiteral("2,147,483,647")));
}

// Status rows reach the window only while its status page shows.
TEST_F(ProcessingWindowTest, StatusRowsAreDroppedWhileAnotherPageShows) {
    ASSERT_TRUE(open(store()));
    window->clearThreadList(); // only the rows this test adds
    window->addThreadRow(4711, "waiting");
    ASSERT_EQ(window->lvStatus->topLevelItemCount(), 1);
    QTreeWidgetItem* row = window->lvStatus->topLevelItem(0);
    EXPECT_TRUE(row->text(0).endsWith(QStringLiteral("0004711")));
    WindowMessenger access(*window, {}, window->deliveryBoard());
    struct Case {
        int page;
        int progress;
        bool reaches;
    };
    const std::array<Case, 4> cases{
        {{1, 30, false}, {2, 40, false}, {0, 50, true}, {1, 60, false}}};
    QString shown = QStringLiteral("0");
    QString shownText = QStringLiteral("waiting");
    for (const Case& c : cases) {
        window->pages->setCurrentIndex(c.page);
        const std::string text = "page " + std::to_string(c.page);
        // Delivered from another thread, as a capture thread does.
        bool done = false;
        std::thread sender([&] {
            access.setStatusOrLog(text, "http://status.test/", "", 4711, 3, c.progress);
            access.deliverStatus();
            done = true;
        });
        EXPECT_TRUE(waitFor([&] { return done; }));
        sender.join();
        window->drainDeliveries();
        if (c.reaches) {
            shown = QString::number(c.progress);
            shownText = QString::fromStdString(text);
        }
        EXPECT_EQ(row->text(1), shown) << "page " << c.page;
        EXPECT_EQ(row->text(2), shownText) << "page " << c.page;
    }
    EXPECT_EQ(row->text(3), QStringLiteral("http://status.test/"));
}

// A data file is full when the grid would hold more rows than qtd_quebra
// (the header row and the empty last row count, as in the grid it was made
// for); the storing thread then ends the pass (CaptureThreadTest).
TEST_F(ProcessingWindowTest, SplitBySizeTellsTheStoringThreadTheFileIsFull) {
    ASSERT_TRUE(open(store()));
    research().run().setCapturesEmail(true);
    struct Case {
        const char* name;
        int splitCount;
        int rows;
        bool full;
    };
    const std::array<Case, 5> cases{{
        {"no split", 0, 5, false},
        {"one row under 3", 3, 1, false},
        {"two rows over 3", 3, 2, true},
        {"one row over 2", 2, 1, true},
        {"one row over 1", 1, 1, true},
    }};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window->setResearch(window->researchId(), "split", c.splitCount);
        window->dataFileOpened(); // empties the grid
        PageData page;
        page.setUrl("http://split.test/");
        std::vector<std::string> emails;
        for (int i = 0; i < c.rows; ++i)
            emails.push_back("r" + std::to_string(++n) + "@split.test");
        page.setEmails(emails);
        int whenFull = 0;
        EXPECT_EQ(window->pageWriter()->store(page, true, [&] { ++whenFull; }), c.rows);
        EXPECT_EQ(window->gridRowCount(), c.rows + 2);
        EXPECT_EQ(window->pageWriter()->passFull(), c.full);
        EXPECT_EQ(whenFull, c.full ? 1 : 0);
    }
}

// Regression: with the export folder on a read-only disk or on a disk that
// filled up, rows were counted as stored and the run ended as if all was
// well. The window's intake now says a page was not stored, and why.
TEST_F(ProcessingWindowTest, APageThatCannotBeStoredIsReportedWithTheFileAndTheReason) {
    TmpfsMount disk(1024 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.skipReason();
    setConfig("Export_Path", disk.dir());
    ASSERT_TRUE(open(store()));
    research().run().setCapturesEmail(true);
    const std::string file = controller->facade()->dataLog().path();
    ASSERT_EQ(file.rfind(disk.dir(), 0), 0u) << file;
    PageData page;
    page.setUrl("http://full.test/");
    page.setTitle("Full");
    page.setEmails({"a@full.test", "b@full.test"});
    EXPECT_EQ(window->storePage(page), 2);
    EXPECT_EQ(window->storageError(), "");
    EXPECT_EQ(window->gridRowCount(), 2 + 2);

    disk.fill();
    std::vector<std::string> emails;
    for (int i = 0; i < 200; ++i) // more than the last page of the file takes
        emails.push_back("row" + std::to_string(i) + "@full.test");
    page.setEmails(emails);
    EXPECT_EQ(window->storePage(page), -1);
    EXPECT_EQ(window->storageError(), "Cannot write to " + file + ": " + std::strerror(ENOSPC));
    EXPECT_EQ(window->gridRowCount(), 2 + 2) << "rows not stored are not shown as captured";
    const std::string text = readWholeFile(file);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2)
        << "the file holds the first page only";
    closeWindow();

    // A research folder that cannot even be made (the disk read-only): the
    // run does not start, the error says which folder and why, and the
    // research stays as it was.
    std::filesystem::remove(disk.path(".filler"));
    ASSERT_TRUE(disk.remount(TmpfsMount::Mode::ReadOnly));
    prompt.clear();
    const int id = store();
    EXPECT_EQ(open(id), nullptr) << "no run starts without its data file";
    const auto errors = prompt.texts("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0],
                ::testing::StartsWith("Cannot create the folder " + disk.dir() + "window "));
    EXPECT_THAT(errors[0], ::testing::HasSubstr(std::strerror(EROFS)));
    EXPECT_EQ(research().getResearch(id)->researchStep(), Research::New);
    EXPECT_FALSE(research().run().threadsStarted());
}

// A research that never splits would grow the grid without end: it shows the
// latest rows only, while the split count still sees every row of the file.
TEST_F(ProcessingWindowTest, GridShowsTheLatestRowsButCountsThemAll) {
    ASSERT_TRUE(open(store()));
    research().run().setCapturesEmail(true);
    const int limit = ProcessingWindow::kShownRows;
    const int total = limit + limit / 2;
    // Split past what the grid shows: the split still comes at its count.
    window->setResearch(window->researchId(), "many", total - 10);
    window->dataFileOpened();
    research().run().threadFlags().passEnding = false;
    // Stored in three pages; the first two wait for the display together,
    // more than the grid shows.
    for (int batch = 0; batch < 3; ++batch) {
        PageData page;
        page.setUrl("http://many.test/");
        std::vector<std::string> emails;
        for (int i = batch * total / 3; i < (batch + 1) * total / 3; ++i)
            emails.push_back("r" + std::to_string(i) + "@many.test");
        page.setEmails(emails);
        window->storePage(page);
        EXPECT_EQ(window->pageWriter()->passFull(), batch == 2) << "after page " << batch;
        if (batch == 2)
            window->drainDeliveries();
    }
    EXPECT_EQ(window->gridRowCount(), total + 2);
    ASSERT_EQ(window->grid->rowCount(), limit);
    EXPECT_EQ(window->grid->item(limit - 1, 1)->text().toStdString(),
              "r" + std::to_string(total - 1) + "@many.test");
    EXPECT_EQ(window->grid->item(0, 1)->text().toStdString(),
              "r" + std::to_string(total - limit) + "@many.test");
    window->dataFileOpened();
    window->drainDeliveries();
    EXPECT_EQ(window->grid->rowCount(), 0);
    EXPECT_EQ(window->gridRowCount(), 2);
}

// The pass-end line saves the log: what the threads logged before it is in
// the log first, with the time it was made.
TEST_F(ProcessingWindowTest, PassEndLineComesAfterWhatTheThreadsLogged) {
    ASSERT_TRUE(open(store()));
    window->deliveryBoard()->addLog(1, "fetch failed", "http://late.test/", "access");
    window->addLogLine("pass over");
    const auto& entries = window->logPanel->log().entries();
    ASSERT_GE(entries.size(), 2u);
    EXPECT_EQ(entries[entries.size() - 2].message, "fetch failed");
    EXPECT_EQ(entries.back().message, "pass over");
}

// A run taken to its end waits for the window's clean-up timer (3 seconds),
// a stop for the silent server's connections: real time, seconds each.
using ProcessingWindowSlowTest = ProcessingWindowTest;

// Regression: a pass ended by size resets the counters the finished test
// reads, so a run whose last page ended a pass never finished.
TEST_F(ProcessingWindowSlowTest, RunWhoseLastPageEndsAPassStillFinishes) {
    TestHttpServer server;
    Reply page;
    page.body = "<html><title>p</title>one@split.test</html>";
    server.reply("/one.html", page);
    page.body = "<html><title>p</title>two@split.test</html>";
    server.reply("/two.html", page);
    setConfig("SimProcess_Capture", "1");
    controller->loadSettings();
    const int id = store(server.url("/one.html") + "\r\n" + server.url("/two.html") + "\r\n",
                         Research::New, 1);
    ASSERT_TRUE(open(id));
    ASSERT_TRUE(
        waitFor([&] { return !prompt.texts("information").empty(); }, std::chrono::seconds(30)));
    EXPECT_EQ(prompt.texts("information")[0], lang->getText(texts::processing::kNoAddressesLeft));
    EXPECT_EQ(research().getResearch(id)->researchStep(), Research::Finished);
    // Each page's row went to a data file of its own.
    std::vector<std::string> texts;
    for (const auto& f :
         std::filesystem::directory_iterator(box.path("export/window " + std::to_string(id))))
        if (f.path().extension() == ".csv")
            texts.push_back(box.read(std::filesystem::relative(f.path(), box.dir()).string()));
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0].find("@split.test"), std::string::npos);
    EXPECT_NE(texts[1].find("@split.test"), std::string::npos);
    EXPECT_NE(texts[0], texts[1]);
}

TEST_F(ProcessingWindowTest, ForbidAddressAppendsTheSelectedRowsAddress) {
    ASSERT_TRUE(open(store()));
    window->clearThreadList(); // only the rows this test adds
    struct Case {
        const char* name;
        std::string before;
        bool select;
        std::string after;
    };
    const std::string address = "http://forbid.test/x";
    const std::array<Case, 4> cases{{
        {"empty list", "", true, address},
        {"list ending in a line break", "spam\r\n", true, "spam\r\n" + address},
        {"list without a final line break", "spam", true, "spam\r\n" + address},
        {"no row selected", "spam", false, "spam"},
    }};
    window->addThreadRow(12, "t");
    window->updateStatusRow(12, -1, 0, "", address);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt.clear();
        research().current()->setUrlMustNotHave(c.before);
        window->lvStatus->setCurrentItem(c.select ? window->lvStatus->topLevelItem(0) : nullptr);
        window->btnUrlMustNotHave->click();
        EXPECT_EQ(research().current()->urlMustNotHave(), c.after);
        const auto boxes = prompt.boxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].kind, "input");
        EXPECT_EQ(boxes[0].caption, lang->getText(texts::processing::kForbidAddressCaption));
        EXPECT_EQ(boxes[0].text, lang->getText(texts::processing::kForbidAddressPrompt));
    }
}

TEST_F(ProcessingWindowTest, ForbiddenAddressIsRefusedByTheFilter) {
    ASSERT_TRUE(open(store()));
    window->clearThreadList(); // only the rows this test adds
    window->addThreadRow(3, "t");
    window->updateStatusRow(3, -1, 0, "", "http://forbid.test/x");
    window->lvStatus->setCurrentItem(window->lvStatus->topLevelItem(0));
    window->btnUrlMustNotHave->click();
    LoggedAddresses logged;
    ResearchFilter filter(*lang, logged, nullptr);
    ResearchFilterFields fields;
    fields.urlMustNotHave = research().current()->urlMustNotHave();
    filter.setResearch(fields);
    EXPECT_FALSE(filter.filterUrl("http://forbid.test/x"));
    EXPECT_TRUE(filter.filterUrl("http://allowed.test/"));
}

// A finished research is refused before its run starts, by both commands;
// the one after the editor refuses it before its folder is made.
TEST_F(ProcessingWindowTest, FinishedResearchIsRefused) {
    for (const bool newResearch : {false, true}) {
        SCOPED_TRACE(newResearch ? "new research" : "research list");
        prompt.clear();
        closed = 0;
        const int id = store("http://never.test/\r\n", Research::Finished);
        EXPECT_EQ(open(id, newResearch), nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const auto errors = prompt.texts("error");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], lang->getText(texts::processing::kResearchIsFinished));
        EXPECT_EQ(research().current(), nullptr) << "the run was never started";
        EXPECT_EQ(closed, 1);
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_EQ(qobject_cast<ProcessingWindow*>(w), nullptr);
        EXPECT_EQ(research().getResearch(id)->researchStep(), Research::Finished);
        EXPECT_FALSE(box.exists("d" + std::to_string(id) + "-lack.dat"));
        const std::string folder = "export/window " + std::to_string(id);
        EXPECT_EQ(box.exists(folder), !newResearch);
        if (box.exists(folder))
            for (const auto& f : std::filesystem::directory_iterator(box.path(folder)))
                EXPECT_NE(f.path().extension(), ".csv")
                    << f.path() << ": a data file is left for the refused run";
    }
}

// A research that does not exist (a resume after it was deleted) is said so
// by both commands, and nothing runs.
TEST_F(ProcessingWindowTest, ResearchThatDoesNotExistIsReported) {
    for (const bool newResearch : {false, true}) {
        prompt.clear();
        SCOPED_TRACE(newResearch ? "new research" : "research list");
        EXPECT_EQ(open(4242, newResearch), nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(prompt.texts("error"),
                  std::vector<std::string>{lang->getText(texts::processing::kNoResearchWithId)});
        EXPECT_EQ(research().current(), nullptr);
    }
}

// An error that ends the start is no longer swallowed: its reason reaches the
// user (a general text when it has none) and the progress window is hidden.
// The run had started, so its window stays to show it.
TEST_F(ProcessingWindowTest, AStartThatFailsSaysWhyAndHidesTheProgress) {
    struct Case {
        const char* name;
        std::function<void()> armRestart;
        std::string shown;
    };
    const std::array<Case, 2> cases{{
        {"with a message", [] { throw Error("the restart file cannot be written"); },
         "the restart file cannot be written"},
        {"without one", [] { throw 42; }, lang->getText(texts::processing::kStartFailed)},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt.clear();
        research().setArmRestart(c.armRestart);
        const int id = store();
        ASSERT_TRUE(open(id));
        EXPECT_EQ(prompt.texts("error"), std::vector<std::string>{c.shown});
        EXPECT_FALSE(progress->isVisible());
        ASSERT_NE(research().current(), nullptr);
        EXPECT_EQ(research().current()->idResearch(), id);
        closeWindow();
    }
    research().setArmRestart(nullptr);
}

// The command after the editor: a new research runs to its end, and while its
// window is open a second one only brings that window to the front.
TEST_F(ProcessingWindowSlowTest, NewResearchRunsAndASecondOneWaitsForTheOpenWindow) {
    TestHttpServer server;
    Reply page;
    page.body = "<html><title>n</title>new@run.test</html>";
    server.reply("/n.html", page);
    const int id = store(server.url("/n.html") + "\r\n");
    const int second = store(server.url("/n.html") + "\r\n");
    ASSERT_NE(open(id, true), nullptr);
    processNewResearch(*controller, *lang, *progress, second, {});
    EXPECT_EQ(research().current()->idResearch(), id);
    int windows = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        windows += qobject_cast<ProcessingWindow*>(w) != nullptr;
    EXPECT_EQ(windows, 1);
    ASSERT_TRUE(
        waitFor([&] { return !prompt.texts("information").empty(); }, std::chrono::seconds(30)));
    EXPECT_EQ(prompt.texts("information")[0], lang->getText(texts::processing::kNoAddressesLeft));
    EXPECT_EQ(research().getResearch(id)->researchStep(), Research::Finished);
    EXPECT_EQ(research().getResearch(second)->researchStep(), Research::New);
    EXPECT_EQ(window->processedSites(), 1);
}

// A run that finishes keeps its captured rows in the grid and opens no further
// (empty) data file: the last pass only closes the one in use.
TEST_F(ProcessingWindowSlowTest, AFinishedRunKeepsItsRowsInTheGridAndOneDataFile) {
    TestHttpServer server;
    for (const char* page : {"/a.html", "/b.html", "/c.html"})
        server.reply(
            page, {200, std::string("<html><title>t</title>x") + (page + 1) + "@grid.test</html>"});
    const int id = store(server.url("/a.html") + "\r\n" + server.url("/b.html") + "\r\n" +
                         server.url("/c.html") + "\r\n");
    ASSERT_TRUE(open(id));
    ASSERT_TRUE(
        waitFor([&] { return !prompt.texts("information").empty(); }, std::chrono::seconds(30)));
    EXPECT_EQ(prompt.texts("information")[0], lang->getText(texts::processing::kNoAddressesLeft));
    window->drainDeliveries();
    EXPECT_EQ(window->gridRowCount(), 3 + 2) << "three rows, counted as a grid counts them";
    EXPECT_GE(window->grid->rowCount(), 3);
    int files = 0;
    for (const auto& f :
         std::filesystem::directory_iterator(box.path("export/window " + std::to_string(id))))
        files += f.path().extension() == ".csv";
    EXPECT_EQ(files, 1);
}

// The error limit counts a failure the moment it happens, though its log
// entry waits on the delivery board: with Max_Error 5 (the smallest the
// settings accept) and one thread, the fifth failure stops the run and no
// sixth address is tried.
TEST_F(ProcessingWindowSlowTest, TheErrorLimitStopsAtTheFailureThatReachesIt) {
    setConfig("SimProcess_Capture", "1");
    setConfig("Max_Error", "5");
    controller->loadSettings();
    std::string sites;
    for (int i = 0; i < 9; ++i)
        sites += "http://host" + std::to_string(i) + ".invalid/\r\n";
    ASSERT_TRUE(open(store(sites)));
    ASSERT_TRUE(
        waitFor([&] { return !prompt.texts("information").empty(); }, std::chrono::seconds(30)));
    EXPECT_EQ(prompt.texts("information")[0],
              lang->getText(texts::processLog::kTooManyConnectionErrors));
    int failures = 0;
    for (const auto& e : window->logPanel->log().entries())
        failures += e.message.find("11001") != std::string::npos;
    EXPECT_EQ(failures, 5);
}

// Stop on a run whose fetches hang: every thread leaves well before the
// forced stop is due, and the run ends with the stop's message.
TEST_F(ProcessingWindowSlowTest, StopEndsARunStuckOnASilentServer) {
    RawTcpServer silent(RawTcpServer::Mode::Silent);
    const int id =
        store(silent.url("/a") + "\r\n" + silent.url("/b") + "\r\n" + silent.url("/c") + "\r\n");
    ASSERT_TRUE(open(id));
    ASSERT_EQ(research().threadPoolSize(), 3u);
    ASSERT_TRUE(waitFor([&] { return silent.connections() >= 3; }, std::chrono::seconds(10)));

    window->stopRun();
    ASSERT_EQ(prompt.texts("question").size(), 1u);
    EXPECT_EQ(prompt.texts("question")[0], lang->getText(texts::processing::kStopQuestion));
    EXPECT_TRUE(research().run().threadFlags().userStop);
    EXPECT_TRUE(window->tmForcedStop->isActive());
    EXPECT_EQ(window->tmForcedStop->interval(), 3 * 5000);

    EXPECT_TRUE(
        waitFor([&] { return research().current()->threadCount() == 0; }, std::chrono::seconds(5)))
        << "threads did not leave after Stop";
    // The clean-up timer reaps them and ends the run.
    ASSERT_TRUE(
        waitFor([&] { return !prompt.texts("information").empty(); }, std::chrono::seconds(10)));
    EXPECT_EQ(prompt.texts("information")[0], lang->getText(texts::processing::kStoppedByUser));
    EXPECT_FALSE(research().hasThreadPool());
    EXPECT_TRUE(window->btnClose->isEnabled());
    EXPECT_FALSE(window->tmForcedStop->isActive());
    EXPECT_EQ(research().getResearch(id)->researchStep(), Research::InProgress);
    window->btnClose->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

// The forced stop cancels without a question while threads still hang, and
// the run still ends once they have gone.
TEST_F(ProcessingWindowSlowTest, ForcedStopCancelsQuietlyAndTheRunStillEnds) {
    RawTcpServer silent(RawTcpServer::Mode::Silent);
    const int id = store(silent.url("/a") + "\r\n" + silent.url("/b") + "\r\n");
    ASSERT_TRUE(open(id));
    ASSERT_TRUE(waitFor([&] { return silent.connections() >= 2; }, std::chrono::seconds(10)));
    window->stopRun();
    ASSERT_EQ(prompt.texts("question").size(), 1u);

    window->forceStop(); // due before the threads have left
    EXPECT_EQ(prompt.texts("question").size(), 1u) << "the forced stop asks nothing";
    EXPECT_TRUE(research().run().cancelled());
    EXPECT_FALSE(research().hasThreadPool());
    EXPECT_EQ(window->lvStatus->topLevelItemCount(), 0);
    EXPECT_FALSE(window->tmForcedStop->isActive());
    EXPECT_FALSE(research().run().skipStopQuestion());

    EXPECT_TRUE(
        waitFor([&] { return research().current()->threadCount() == 0; }, std::chrono::seconds(5)));
    ASSERT_TRUE(
        waitFor([&] { return !prompt.texts("information").empty(); }, std::chrono::seconds(10)));
    EXPECT_EQ(prompt.texts("information")[0], lang->getText(texts::processing::kStoppedByUser));
    EXPECT_TRUE(window->btnClose->isEnabled());
}

} // namespace
