#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace varnel {

class ResearchRun;
class RunControl;
struct SettingsSnapshot;

// What the supervisor does to the run it watches: the research business
// object in the program (supervisedResearch), a recording stand-in in tests.
// Window thread.
class SupervisedRun {
public:
    virtual ~SupervisedRun() = default;
    virtual RunControl& control() = 0;
    // Live capture threads of the research being processed; none before a
    // research was started.
    virtual std::optional<int> threadCount() = 0;
    // Entries left in the research's frontier (only while threadCount() has a value).
    virtual int frontierRemaining() = 0;
    // Grows the pool of capture threads to count.
    virtual void startCaptureThreads(int count) = 0;
    // Ends the pass (and the run when it is the last).
    virtual void finishRun(int count) = 0;
    // Stops the run; ask: the user is asked first (a restart never asks).
    virtual void stop(bool ask) = 0;
    // Gives the threads up; false when the question was answered No.
    virtual bool cancel() = 0;
    virtual void saveProgress() = 0;
    // Joins the threads that ended and lets the cycle see what that means.
    virtual void reapThreads() = 0;
    // The summary shown when the run ends.
    virtual void setMessage(const std::string& text) = 0;
};

// The research business object as the supervisor's run.
std::unique_ptr<SupervisedRun> supervisedResearch(ResearchRun& research);

// The rules that watch a research run while its processing window is open:
// the counters, the transfer rate, the end check, the stall watch, the
// memory and stall restarts, the forced stop, the pool top-up and the split
// of the data file by size. It has no timers of its own: the window's named
// timers call one tick each, and the window shows what the ticks return.
// Window thread only.
class ProcessingSupervisor {
public:
    // Milliseconds on a clock that never goes back.
    using Clock = std::function<std::int64_t()>;
    static Clock steadyClock();

    struct Callbacks {
        // Whether a restart helper answers now. None: none does.
        std::function<bool()> helperAnswers;
        // A restart was due but no helper answers: it is skipped and the run
        // goes on. Called once in the supervisor's life.
        std::function<void()> restartRefused;
    };

    // run and settings outlive the supervisor; settings are read at every
    // tick, so a changed snapshot counts from the next one.
    ProcessingSupervisor(SupervisedRun& run, const SettingsSnapshot& settings, Callbacks callbacks,
                         Clock clock = steadyClock());

    // ---- Counters ----
    void setRemaining(std::int64_t count) { remaining_ = count; }
    // Received bytes are a 32-bit count: an addition past its maximum is dropped.
    void addBytes(std::int64_t bytes);
    // A page was stored (the writer of the pages ends a pass by size).
    void siteProcessed();
    void siteFailed();
    // A new pass: its processed and failed counts start again.
    void resetPassCounters();
    std::int64_t remaining() const { return remaining_; }
    std::int64_t bytes() const { return bytes_; }
    // This pass's counts (shown) and the whole run's (the finished test's).
    std::int64_t passProcessed() const { return passProcessed_; }
    std::int64_t passFailed() const { return passFailed_; }
    std::int64_t runProcessed() const { return runProcessed_; }
    std::int64_t runFailed() const { return runFailed_; }

    // ---- Ticks ----
    // The window is shown: the elapsed time and the stall watch count from now.
    void startClock();
    std::int64_t elapsedSeconds() const;
    // The threads of the research being processed, for the counter; none
    // before a research was started.
    std::optional<int> threadCount() { return run_.threadCount(); }
    // The transfer rate in bytes per millisecond, averaged over the last ten
    // ticks of intervalMs each.
    double rateTick(int intervalMs);
    // The clean-up tick: saves the progress of a pass with nothing counted
    // yet, then reaps the ended threads.
    void cleanupTick();
    // The forced stop: the threads are given up without a question.
    void forcedStopTick();
    // The memory limit: past Refresh_Memory million received bytes (0: never)
    // the run stops for a restart, if a helper answers. True when it did; the
    // limit is not watched any more.
    bool memoryTick();
    // The end check, then the stall watch. The run ends (true) when no site
    // remains at two checks in a row. Six minutes without a received byte
    // stop the run for a restart, unless the user stopped it or no helper
    // answers.
    bool endCheckTick();
    // Tops the pool up, and ends the pass once no thread is left (from the
    // fourth tick on).
    void poolTick();
    // Starts threads up to SimProcess_Capture while the frontier holds more
    // entries than there are threads, unless the run is stopping.
    void topUpPool();
    // The error limit was reached: the run stops with this message, asking nothing.
    void errorLimitReached(const std::string& message);

    static constexpr int kStallMinutes = 6;
    static constexpr int kIdlePoolTicks = 3;

private:
    bool restartAvailable();
    void watchStall();

    SupervisedRun& run_;
    const SettingsSnapshot& settings_;
    Callbacks callbacks_;
    Clock clock_;

    std::int64_t remaining_ = 0, bytes_ = 0;
    std::int64_t passProcessed_ = 0, passFailed_ = 0;
    std::int64_t runProcessed_ = 0, runFailed_ = 0;

    std::array<double, 10> rate_{};
    int rateIndex_ = 0;
    std::int64_t bytesAtLastTick_ = 0;

    std::optional<std::int64_t> startedAt_;
    std::optional<std::int64_t> stallSince_;
    std::int64_t stallBytes_ = -1;
    bool emptyOnce_ = false;
    int poolTicks_ = 0;
    bool refusalReported_ = false;
};

} // namespace varnel
