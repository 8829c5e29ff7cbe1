// The run supervisor without its window: a recording run stands in for the
// research, and the test moves the clock by hand, so six minutes of stall
// take no time at all.
#include "app/ProcessingSupervisor.h"
#include "app/MainController.h"
#include "core/run/RunControl.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <optional>
#include <string>
#include <vector>

using namespace varnel;

namespace {

// Records what the supervisor does to the run; the frontier and the pool are
// what the test sets. A stop and a cancel note whether they would ask the user.
class RecordingRun : public SupervisedRun {
public:
    RunControl runControl;
    std::optional<int> threads; // none: no research was started
    int frontier = 0;
    std::vector<std::string> calls;

    RunControl& control() override { return runControl; }
    std::optional<int> threadCount() override { return threads; }
    int frontierRemaining() override { return frontier; }
    void startCaptureThreads(int count) override {
        calls.push_back("start " + std::to_string(count));
        threads = count;
    }
    void finishRun(int count) override { calls.push_back("finish " + std::to_string(count)); }
    // A stop asks the user unless told not to or a restart is pending.
    void stop(bool ask) override {
        calls.push_back(!ask                          ? "stop"
                        : runControl.restartPending() ? "stop for a restart"
                                                      : "stop, asking");
    }
    bool cancel() override {
        calls.push_back(runControl.skipStopQuestion() ? "cancel quietly" : "cancel");
        return true;
    }
    void saveProgress() override { calls.push_back("save"); }
    void reapThreads() override { calls.push_back("reap"); }
    void setMessage(const std::string& text) override { calls.push_back("message " + text); }
};

class ProcessingSupervisorTest : public ::testing::Test {
protected:
    std::unique_ptr<RecordingRun> run;
    SettingsSnapshot settings;
    std::int64_t now = 5'000'000; // milliseconds on the test's clock
    bool helperAnswers = true;
    int refusals = 0;
    std::unique_ptr<ProcessingSupervisor> supervisor;

    void SetUp() override {
        settings.simProcessCapture = 5;
        settings.refreshMemory = 50;
        startOver();
    }

    // A new supervisor over a new run, its clock started as the window shows.
    void startOver() {
        run = std::make_unique<RecordingRun>();
        refusals = 0;
        ProcessingSupervisor::Callbacks callbacks;
        callbacks.helperAnswers = [this] { return helperAnswers; };
        callbacks.restartRefused = [this] { ++refusals; };
        supervisor = std::make_unique<ProcessingSupervisor>(*run, settings, std::move(callbacks),
                                                            [this] { return now; });
        supervisor->startClock();
    }

    void minutesPass(double minutes) { now += static_cast<std::int64_t>(minutes * 60'000); }

    // A run whose capture threads are going.
    void capturing(int threads, int frontier) {
        run->runControl.setPhase(RunPhase::Capturing);
        run->threads = threads;
        run->frontier = frontier;
    }
};

using Calls = std::vector<std::string>;

// The end check ends a research only when it sees no site remaining at two
// checks in a row; a refill in between starts the count again. The end asks
// the user nothing.
TEST_F(ProcessingSupervisorTest, EndCheckNeedsTwoChecksInARowWithNothingRemaining) {
    struct Case {
        const char* name;
        std::vector<std::int64_t> remaining; // before each tick
        size_t endsAtTick;                   // 1-based
    };
    const std::array<Case, 4> cases{{
        {"empty twice", {0, 0}, 2},
        {"refilled between", {0, 5, 0, 0}, 4},
        {"empty only later", {3, 3, 0, 0}, 4},
        {"refilled after one empty check, then empty", {0, 1, 0, 1, 0, 0}, 6},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        for (size_t i = 0; i < c.remaining.size(); ++i) {
            supervisor->setRemaining(c.remaining[i]);
            EXPECT_EQ(supervisor->endCheckTick(), i + 1 == c.endsAtTick) << "tick " << i + 1;
            EXPECT_EQ(run->runControl.skipStopQuestion(), i + 1 == c.endsAtTick)
                << "tick " << i + 1;
        }
        EXPECT_EQ(run->calls, (Calls{"stop", "cancel quietly"})) << "the end asks nothing";
        EXPECT_FALSE(run->runControl.restartPending());
    }
}

// Six minutes without a received byte stop the run for a restart (the stop
// itself makes the cancel quiet), unless the user stopped it or no restart
// helper answers.
TEST_F(ProcessingSupervisorTest, StallWatchRestartsAfterSixMinutesWithoutAByte) {
    struct Tick {
        double minutesLater;
        std::int64_t bytesMeanwhile;
    };
    struct Case {
        const char* name;
        std::vector<Tick> ticks;
        bool userStopped;
        bool helper;
        bool restart;
    };
    const std::array<Case, 8> cases{{
        {"bytes keep coming", {{2, 10}, {2, 10}, {2, 10}, {2, 10}, {2, 10}}, false, true, false},
        {"six minutes silent", {{2, 10}, {6, 0}}, false, true, true},
        {"silent checks every two minutes", {{2, 10}, {2, 0}, {2, 0}, {2, 0}}, false, true, true},
        {"six minutes silent from the start", {{6, 0}}, false, true, true},
        {"one second short of six minutes", {{2, 10}, {6 - 1.0 / 60, 0}}, false, true, false},
        {"a byte at minute five starts the count again", {{5, 10}, {5, 0}}, false, true, false},
        {"silent, but the user stopped the run", {{2, 10}, {7, 0}}, true, true, false},
        {"silent, but no helper answers", {{2, 10}, {7, 0}, {2, 0}}, false, false, false},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        helperAnswers = c.helper;
        startOver();
        supervisor->setRemaining(7); // the end check stays out of the way
        run->runControl.threadFlags().userStop = c.userStopped;
        for (const Tick& t : c.ticks) {
            minutesPass(t.minutesLater);
            supervisor->addBytes(t.bytesMeanwhile);
            EXPECT_FALSE(supervisor->endCheckTick()) << "a stall does not end the research";
        }
        EXPECT_EQ(run->runControl.restartPending(), c.restart);
        EXPECT_EQ(run->runControl.skipStopQuestion(), c.restart);
        EXPECT_EQ(run->calls, (c.restart ? Calls{"stop", "cancel"} : Calls{}));
        EXPECT_EQ(refusals, c.helper || c.userStopped ? 0 : 1) << "the refusal is told once";
    }
}

// The memory restart: once the received bytes pass Refresh_Memory million, the
// run stops for a restart, if a helper answers. 0 means never, and the limit
// is the settings snapshot's at the tick.
TEST_F(ProcessingSupervisorTest, MemoryRestartPastTheLimitOfTheSnapshot) {
    struct Case {
        const char* name;
        int refreshMemory;
        bool helper;
        std::int64_t bytes;
        bool restart;
    };
    const std::array<Case, 7> cases{{
        {"exactly the limit", 50, true, 50'000'000, false},
        {"one byte past it", 50, true, 50'000'001, true},
        // Regression: 0 restarted the program every few seconds; it means never.
        {"limit 0, nothing received", 0, true, 0, false},
        {"limit 0, as many bytes as are counted", 0, true, INT_MAX, false},
        {"past the limit, but no helper answers", 50, false, 60'000'000, false},
        {"well below", 300, true, 60'000'000, false},
        {"limit 1, two million", 1, true, 2'000'000, true},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        helperAnswers = c.helper;
        settings.refreshMemory = 5000; // the limit the supervisor was made with
        startOver();
        settings.refreshMemory = c.refreshMemory; // the snapshot read again meanwhile
        supervisor->addBytes(c.bytes);
        EXPECT_EQ(supervisor->memoryTick(), c.restart);
        if (!c.restart) {
            EXPECT_FALSE(supervisor->memoryTick()) << "a second tick changes nothing";
        }
        EXPECT_EQ(run->runControl.restartPending(), c.restart);
        EXPECT_EQ(run->runControl.skipStopQuestion(), c.restart);
        EXPECT_EQ(run->calls, (c.restart ? Calls{"stop for a restart"} : Calls{}))
            << "asking nothing";
        // Without a helper the run goes on and the refusal is told once.
        EXPECT_EQ(refusals, c.helper ? 0 : 1);
    }
}

// The pool grows to SimProcess_Capture while the frontier holds more entries
// than there are threads, and never while the run stops.
TEST_F(ProcessingSupervisorTest, PoolTopUpStartsThreadsOnlyWhenTheFrontierOutgrowsThePool) {
    struct Case {
        const char* name;
        RunPhase phase;
        std::optional<int> threads;
        int frontier;
        bool stopRequested;
        bool userStop;
        bool starts;
    };
    const std::array<Case, 8> cases{{
        {"more entries than threads, room for more", RunPhase::Capturing, 2, 10, false, false,
         true},
        {"one entry more than threads", RunPhase::Capturing, 2, 3, false, false, true},
        {"as many entries as threads", RunPhase::Capturing, 2, 2, false, false, false},
        {"the pool is full", RunPhase::Capturing, 5, 40, false, false, false},
        {"the run was asked to stop", RunPhase::Capturing, 2, 10, true, false, false},
        {"the user stopped the run", RunPhase::Capturing, 2, 10, false, true, false},
        {"no thread started yet", RunPhase::Starting, 0, 10, false, false, false},
        {"no research", RunPhase::Capturing, std::nullopt, 10, false, false, false},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        run->runControl.setPhase(c.phase);
        run->threads = c.threads;
        run->frontier = c.frontier;
        run->runControl.setStopRequested(c.stopRequested);
        run->runControl.threadFlags().userStop = c.userStop;
        supervisor->topUpPool();
        EXPECT_EQ(run->calls, (c.starts ? Calls{"start 5"} : Calls{}));
    }
}

// The pool check tops the pool up, and from its fourth tick ends the pass once
// no thread is left, saying whether sites remain.
TEST_F(ProcessingSupervisorTest, PoolTickEndsThePassOnceNoThreadIsLeft) {
    struct Case {
        const char* name;
        int threads;
        std::int64_t remaining;
        int ticks;
        bool finishes;
    };
    const std::array<Case, 4> cases{{
        {"no thread, three ticks", 0, 0, 3, false},
        {"no thread, four ticks, nothing remains", 0, 0, 4, true},
        {"no thread, four ticks, sites remain", 0, 9, 4, true},
        {"a thread still going", 1, 0, 6, false},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        capturing(c.threads, 0);
        supervisor->setRemaining(c.remaining);
        for (int i = 0; i < c.ticks; ++i)
            supervisor->poolTick();
        ResearchRunFlags& flags = run->runControl.threadFlags();
        EXPECT_EQ(run->calls, (c.finishes ? Calls{"finish 5"} : Calls{}));
        EXPECT_EQ(flags.passEnding.load(), c.finishes);
        EXPECT_EQ(flags.moreRemain.load(), c.finishes && c.remaining != 0);
    }
    // Before any thread was started the check waits, and its ticks do not count.
    startOver();
    run->threads = 0;
    for (int i = 0; i < 5; ++i)
        supervisor->poolTick();
    capturing(0, 0);
    supervisor->poolTick();
    EXPECT_TRUE(run->calls.empty());
}

// The rate is the average of the last ten ticks' bytes per millisecond.
TEST_F(ProcessingSupervisorTest, RateIsTheAverageOfTheLastTenTicks) {
    struct Step {
        std::int64_t bytes; // received before the tick
        int intervalMs;
        double rate;
    };
    const std::array<Step, 14> steps{{
        {0, 1000, 0.0},
        {1000, 1000, 0.1},
        {1000, 1000, 0.2},
        {2000, 500, 0.6}, // 4 per ms for this tick
        {0, 1000, 0.6},   // nothing new
        {0, 1000, 0.6},
        {0, 1000, 0.6},
        {0, 1000, 0.6},
        {0, 1000, 0.6},
        {0, 1000, 0.6}, // the tenth tick: the ring is full
        {0, 1000, 0.6}, // the first (0) goes
        {0, 1000, 0.5}, // the second (1) goes
        {0, 1000, 0.4},
        {0, 1000, 0.0}, // the 4 per ms goes: all ten are 0
    }};
    for (size_t i = 0; i < steps.size(); ++i) {
        supervisor->addBytes(steps[i].bytes);
        EXPECT_DOUBLE_EQ(supervisor->rateTick(steps[i].intervalMs), steps[i].rate)
            << "tick " << i + 1;
    }
}

// Regression: a pass ended by size reset the counts the finished test reads.
// A new pass starts the shown counts again; the run's stay.
TEST_F(ProcessingSupervisorTest, ANewPassKeepsTheRunsCounts) {
    for (int i = 0; i < 3; ++i)
        supervisor->siteProcessed();
    supervisor->siteFailed();
    supervisor->resetPassCounters();
    supervisor->siteProcessed();
    EXPECT_EQ(supervisor->passProcessed(), 1);
    EXPECT_EQ(supervisor->passFailed(), 0);
    EXPECT_EQ(supervisor->runProcessed(), 4);
    EXPECT_EQ(supervisor->runFailed(), 1);
}

// The forced stop gives the threads up without a question and leaves the
// question to the next stop.
TEST_F(ProcessingSupervisorTest, ForcedStopCancelsQuietly) {
    supervisor->forcedStopTick();
    EXPECT_EQ(run->calls, Calls{"cancel quietly"});
    EXPECT_FALSE(run->runControl.skipStopQuestion());
}

// The clean-up tick saves the progress while the pass has counted nothing,
// and reaps only once threads were started.
TEST_F(ProcessingSupervisorTest, CleanupTickSavesAnEmptyPassAndReapsStartedThreads) {
    struct Case {
        const char* name;
        RunPhase phase;
        int processed;
        int failed;
        Calls calls;
    };
    const std::array<Case, 5> cases{{
        {"nothing counted, nothing started", RunPhase::Starting, 0, 0, {"save"}},
        {"nothing counted, threads going", RunPhase::Capturing, 0, 0, {"save", "reap"}},
        {"a page stored", RunPhase::Capturing, 1, 0, {"reap"}},
        {"a page failed", RunPhase::CaptureDone, 0, 1, {"reap"}},
        {"a page stored, nothing started", RunPhase::Idle, 1, 0, {}},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        startOver();
        run->runControl.setPhase(c.phase);
        for (int i = 0; i < c.processed; ++i)
            supervisor->siteProcessed();
        for (int i = 0; i < c.failed; ++i)
            supervisor->siteFailed();
        supervisor->cleanupTick();
        EXPECT_EQ(run->calls, c.calls);
    }
}

// The error limit stops the run with its message and asks nothing.
TEST_F(ProcessingSupervisorTest, ErrorLimitStopsTheRunWithItsMessage) {
    supervisor->errorLimitReached("too many errors");
    EXPECT_EQ(run->calls, (Calls{"message too many errors", "stop"}));
    EXPECT_TRUE(run->runControl.stopRequested());
}

TEST_F(ProcessingSupervisorTest, ElapsedTimeCountsFromTheWindowShowing) {
    EXPECT_EQ(supervisor->elapsedSeconds(), 0);
    now += 61'999;
    EXPECT_EQ(supervisor->elapsedSeconds(), 61);
    supervisor->startClock(); // shown again
    EXPECT_EQ(supervisor->elapsedSeconds(), 0);
}

} // namespace
