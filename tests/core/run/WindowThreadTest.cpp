#include "core/run/WindowThread.h"
#include "core/run/DeliveryBoard.h"
#include "core/run/ProcessingSink.h"
#include "core/run/WindowMessenger.h"
#include "support/Sandbox.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace varnel;
using varnel::test::waitFor;

namespace {

TEST(WindowThreadTest, WorkerCallRunsOnTheWindowThreadAndWaits) {
    std::atomic<bool> ran{false}, returned{false};
    QThread* ranOn = nullptr;
    std::thread worker([&] {
        EXPECT_TRUE(runOnWindowThread([&] {
            ranOn = QThread::currentThread();
            ran = true;
        }));
        returned = true;
    });
    ASSERT_TRUE(waitFor([&] { return returned.load(); }));
    worker.join();
    EXPECT_TRUE(ran);
    EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());
}

TEST(WindowThreadTest, OnTheWindowThreadItRunsAtOnce) {
    int calls = 0;
    EXPECT_TRUE(runOnWindowThread([&] { ++calls; }));
    EXPECT_EQ(calls, 1);
}

TEST(WindowThreadTest, ErrorsComeBackToTheCaller) {
    std::atomic<bool> done{false};
    std::string caught;
    std::thread worker([&] {
        try {
            runOnWindowThread([] { throw std::runtime_error("extraction failed"); });
        } catch (const std::exception& e) {
            caught = e.what();
        }
        done = true;
    });
    ASSERT_TRUE(waitFor([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(caught, "extraction failed");
}

// The window thread is busy (not serving events) while a stopping thread
// waits: the thread gives up, and the operation never runs later.
TEST(WindowThreadTest, CancelledCallGivesUpAndNeverRuns) {
    std::atomic<bool> stop{false}, ran{false}, done{false};
    bool result = true;
    std::thread worker([&] {
        result = runOnWindowThread([&] { ran = true; }, [&] { return stop.load(); });
        done = true;
    });
    QThread::msleep(60); // not serving events meanwhile
    stop = true;
    for (int i = 0; i < 100 && !done; ++i)
        QThread::msleep(5); // still not serving: the worker must leave by itself
    worker.join();
    EXPECT_FALSE(result);
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}

// Regression: at shutdown the window thread abandons the threads and tears
// their objects down, then serves events while it joins them. A call queued
// before that must not run even though its thread has not looked yet: here
// the cancel is seen only on the window thread.
TEST(WindowThreadTest, CallCancelledWhileQueuedIsNotRunByTheWindowThread) {
    std::atomic<bool> ran{false}, done{false};
    bool result = true;
    QThread* window = QCoreApplication::instance()->thread();
    std::thread worker([&] {
        result = runOnWindowThread([&] { ran = true; },
                                   [window] { return QThread::currentThread() == window; });
        done = true;
    });
    EXPECT_TRUE(waitFor([&] { return done.load(); }, std::chrono::seconds(20)));
    worker.join();
    EXPECT_FALSE(result);
    EXPECT_FALSE(ran);
}

TEST(WindowThreadTest, CallsGiveUpOnceTheEventLoopHasEnded) {
    std::atomic<bool> done{false}, ran{false};
    bool result = true;
    std::thread worker([&] {
        result = runOnWindowThread([&] { ran = true; });
        done = true;
    });
    QThread::msleep(30);
    stopServingWindowCalls();
    while (!done)
        QThread::msleep(5);
    worker.join();
    QCoreApplication::processEvents();
    resumeServingWindowCalls();
    EXPECT_FALSE(result);
    EXPECT_FALSE(ran);
}

struct RecordingSink : ProcessingSink {
    std::atomic<bool> visible{true};
    std::mutex m;
    std::vector<std::tuple<int, std::string, std::string, std::string>> logs;
    std::vector<std::tuple<int64_t, int, int, std::string, std::string>> rows;
    int64_t remaining = -1, bytes = 0;
    int processed = 0, errors = 0;
    std::atomic<int> offThread{0};

    void check() {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            ++offThread;
    }
    void addLogEntry(int kind, const std::string& message, const std::string& detail,
                     const std::string& caption) override {
        check();
        std::lock_guard l(m);
        logs.emplace_back(kind, message, detail, caption);
    }
    bool statusRowsVisible() const override { return visible; }
    void updateStatusRow(int64_t id, int image, int progress, const std::string& text,
                         const std::string& detail) override {
        check();
        rows.emplace_back(id, image, progress, text, detail);
    }
    void setSitesRemaining(int64_t n) override { check(), remaining = n; }
    void addBytesReceived(int64_t n) override { check(), bytes += n; }
    void siteProcessed() override { check(), ++processed; }
    void processingError() override { check(), ++errors; }
};

// Runs body on a worker thread while the window thread serves its events.
void onWorker(const std::function<void()>& body) {
    std::atomic<bool> done{false};
    std::thread t([&] {
        body();
        done = true;
    });
    EXPECT_TRUE(waitFor([&] { return done.load(); }, std::chrono::seconds(20)));
    t.join();
}

TEST(WindowMessengerTest, EachDeliveryReachesItsWindowCall) {
    RecordingSink sink;
    onWorker([&] {
        WindowMessenger access(sink);
        access.setStatusOrLog("Fetching", "http://a.test/", "", 7, 3, 20);
        access.deliverStatus();
        access.setStatusOrLog("line one\r\nline\ttwo \"quoted\"", "detail", "caption", 2, 0, 0);
        access.deliverLog();
        access.setNumbers("", "", "", 42, 0, 0);
        access.deliverSitesRemaining();
        access.setNumbers("", "", "", 1500, 0, 0);
        access.deliverBytesReceived();
        access.deliverBytesReceived();
        access.deliverSiteProcessed();
        access.deliverError();
    });
    EXPECT_EQ(sink.offThread, 0);
    ASSERT_EQ(sink.rows.size(), 1u);
    EXPECT_EQ(sink.rows[0], std::make_tuple(int64_t(7), 3, 20, std::string("Fetching"),
                                            std::string("http://a.test/")));
    ASSERT_EQ(sink.logs.size(), 1u);
    EXPECT_EQ(sink.logs[0], std::make_tuple(2, std::string("line one line two quoted"),
                                            std::string("detail"), std::string("caption")));
    EXPECT_EQ(sink.remaining, 42);
    EXPECT_EQ(sink.bytes, 3000);
    EXPECT_EQ(sink.processed, 1);
    EXPECT_EQ(sink.errors, 1);
}

TEST(WindowMessengerTest, StatusLinesAreDroppedWhileRowsAreNotShown) {
    RecordingSink sink;
    sink.visible = false;
    onWorker([&] {
        WindowMessenger access(sink);
        access.setStatusOrLog("Fetching", "", "", 1, 0, 10);
        for (int i = 0; i < 100; ++i)
            access.deliverStatus();
    });
    EXPECT_TRUE(sink.rows.empty());
}

TEST(WindowMessengerTest, DirectLogEntriesFromManyThreadsNeverMixTheirTexts) {
    RecordingSink sink;
    onWorker([&] {
        WindowMessenger shared(sink);
        std::vector<std::thread> threads;
        for (int t = 0; t < 6; ++t)
            threads.emplace_back([&, t] {
                for (int i = 0; i < 100; ++i) {
                    const std::string id = std::to_string(t) + "-" + std::to_string(i);
                    shared.addEntry(0, "msg " + id, "detail " + id, "caption " + id);
                }
            });
        for (auto& th : threads)
            th.join();
    });
    ASSERT_EQ(sink.logs.size(), 600u);
    for (const auto& [kind, msg, detail, caption] : sink.logs) {
        EXPECT_EQ(msg.substr(4), detail.substr(7));
        EXPECT_EQ(msg.substr(4), caption.substr(8));
    }
}

// With a board, status lines, log entries and byte counts never wait for
// the window thread: the worker finishes while the window thread is blocked
// in join(), and the board holds what the window would have shown.
TEST(WindowMessengerTest, WithABoardDeliveriesLeaveTheirDataWithoutWaiting) {
    RecordingSink sink;
    auto board = std::make_shared<DeliveryBoard>();
    std::thread worker([&] {
        WindowMessenger access(sink, {}, board);
        access.setStatusOrLog("Fetching", "http://a.test/", "", 7, 3, 20);
        access.deliverStatus();
        access.setStatusOrLog("", "", "", 7, -1, 60); // only the progress changes
        access.deliverStatus();
        access.setStatusOrLog("first\r\nline", "d1", "c1", 1, 0, 0);
        access.deliverLog();
        access.addEntry(2, "second", "d2", "c2");
        access.setNumbers("", "", "", 1500, 0, 0);
        access.deliverBytesReceived();
        access.setNumbers("", "", "", 500, 0, 0);
        access.deliverBytesReceived();
        board->setStatusWanted(false);
        access.setStatusOrLog("Hidden", "", "", 8, 1, 10);
        access.deliverStatus();
    });
    worker.join(); // the window thread serves nothing meanwhile
    EXPECT_TRUE(sink.rows.empty());
    EXPECT_TRUE(sink.logs.empty());

    DeliveryBoard::Taken taken = board->take();
    ASSERT_EQ(taken.statuses.size(), 1u);
    EXPECT_EQ(taken.statuses[0].first, 7);
    const DeliveryBoard::Status& st = taken.statuses[0].second;
    EXPECT_EQ(std::make_tuple(st.image, st.progress, st.text, st.detail),
              std::make_tuple(3, 60, std::string("Fetching"), std::string("http://a.test/")));
    ASSERT_EQ(taken.logs.size(), 2u);
    EXPECT_EQ(taken.logs[0].message, "first line");
    EXPECT_EQ(taken.logs[0].kind, 1);
    EXPECT_EQ(taken.logs[1].message, "second");
    EXPECT_EQ(taken.logs[1].caption, "c2");
    EXPECT_EQ(taken.bytes, (std::vector<int64_t>{1500, 500}));
    EXPECT_TRUE(board->take().empty());
}

} // namespace
