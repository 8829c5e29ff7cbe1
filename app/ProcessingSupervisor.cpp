#include "app/ProcessingSupervisor.h"

#include "app/MainController.h"
#include "base/Error.h"
#include "core/research/Research.h"
#include "core/run/ResearchRun.h"
#include "core/run/RunControl.h"

#include <chrono>
#include <climits>
#include <cstdlib>

namespace varnel {

namespace {

class SupervisedResearch final : public SupervisedRun {
public:
    explicit SupervisedResearch(ResearchRun& research) : research_(research) {}
    RunControl& control() override { return research_.run(); }
    std::optional<int> threadCount() override {
        if (Research* current = research_.current())
            return current->threadCount();
        return std::nullopt;
    }
    // Under the frontier's lock: the threads may be changing it.
    int frontierRemaining() override { return research_.remaining(*research_.current()); }
    void startCaptureThreads(int count) override { research_.startCaptureThreads(count); }
    void finishRun(int count) override { research_.finishRun(count); }
    void stop(bool ask) override { research_.stopResearch(ask); }
    bool cancel() override { return research_.cancelResearch(); }
    void saveProgress() override { research_.saveProgress(false); }
    void reapThreads() override {
        research_.reapThreads();
        research_.threadTick();
    }
    void setMessage(const std::string& text) override { research_.setMessage(text); }

private:
    ResearchRun& research_;
};

} // namespace

std::unique_ptr<SupervisedRun> supervisedResearch(ResearchRun& research) {
    return std::make_unique<SupervisedResearch>(research);
}

ProcessingSupervisor::Clock ProcessingSupervisor::steadyClock() {
    return [] {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    };
}

ProcessingSupervisor::ProcessingSupervisor(SupervisedRun& run, const SettingsSnapshot& settings,
                                           Callbacks callbacks, Clock clock)
    : run_(run), settings_(settings), callbacks_(std::move(callbacks)), clock_(std::move(clock)) {}

// ---- counters ----

void ProcessingSupervisor::addBytes(std::int64_t bytes) {
    if (bytes_ + bytes > INT_MAX)
        return;
    bytes_ += bytes;
}

void ProcessingSupervisor::siteProcessed() {
    ++passProcessed_;
    ++runProcessed_;
}

void ProcessingSupervisor::siteFailed() {
    ++passFailed_;
    ++runFailed_;
}

void ProcessingSupervisor::resetPassCounters() {
    passProcessed_ = 0;
    passFailed_ = 0;
}

// ---- ticks ----

void ProcessingSupervisor::startClock() {
    startedAt_ = clock_();
    stallSince_ = startedAt_;
}

std::int64_t ProcessingSupervisor::elapsedSeconds() const {
    return startedAt_ ? (clock_() - *startedAt_) / 1000 : 0;
}

double ProcessingSupervisor::rateTick(int intervalMs) {
    rateIndex_ = rateIndex_ % static_cast<int>(rate_.size()) + 1;
    rate_[rateIndex_ - 1] = static_cast<double>(bytes_ - bytesAtLastTick_) / intervalMs;
    bytesAtLastTick_ = bytes_;
    double sum = 0;
    for (double v : rate_)
        sum += v;
    return sum == 0 ? 0 : sum / static_cast<double>(rate_.size());
}

void ProcessingSupervisor::cleanupTick() {
    if (passProcessed_ == 0 && passFailed_ == 0)
        run_.saveProgress();
    if (run_.control().threadsStarted())
        run_.reapThreads();
}

void ProcessingSupervisor::forcedStopTick() {
    RunControl& control = run_.control();
    control.setSkipStopQuestion(true);
    bool cancelled = false;
    logAndContinue("forced stop", [&] {
        run_.cancel();
        cancelled = true;
    });
    // Threads that cannot even be given up would keep the program hanging
    // with nobody able to stop it: it ends here instead.
    if (!cancelled)
        std::_Exit(1);
    control.setSkipStopQuestion(false);
}

bool ProcessingSupervisor::restartAvailable() {
    // The restart ends this program and leaves starting it again to the
    // helper: only a helper that answers may be relied on (it may never have
    // started, or the user closed it from its tray icon).
    if (callbacks_.helperAnswers && callbacks_.helperAnswers())
        return true;
    if (!refusalReported_) {
        refusalReported_ = true;
        if (callbacks_.restartRefused)
            callbacks_.restartRefused();
    }
    return false;
}

bool ProcessingSupervisor::memoryTick() {
    // The helper is asked only when a restart is due, so that its absence is
    // told only then.
    const long long limit = settings_.refreshMemory;
    if (limit <= 0 || bytes_ <= limit * 1000000LL || !restartAvailable())
        return false;
    RunControl& control = run_.control();
    control.setRestartPending(true);
    run_.stop(true);
    control.setSkipStopQuestion(true);
    return true;
}

bool ProcessingSupervisor::endCheckTick() {
    // One empty check could fall between a page's links being taken and
    // their entries being written: only two in a row end the run.
    if (remaining_ != 0) {
        emptyOnce_ = false;
    } else if (emptyOnce_) {
        run_.control().setSkipStopQuestion(true);
        run_.stop(false);
        run_.cancel();
        return true;
    } else {
        emptyOnce_ = true;
    }
    watchStall();
    return false;
}

void ProcessingSupervisor::watchStall() {
    const std::int64_t now = clock_();
    const std::int64_t minutes = stallSince_ ? (now - *stallSince_) / 60000 : 0;
    RunControl& control = run_.control();
    if (minutes < kStallMinutes) {
        if (bytes_ != stallBytes_)
            stallSince_ = now;
        stallBytes_ = bytes_;
    } else if (!control.threadFlags().userStop && restartAvailable()) {
        control.setRestartPending(true);
        run_.stop(false);
        run_.cancel();
        control.setSkipStopQuestion(true);
    }
}

void ProcessingSupervisor::topUpPool() {
    RunControl& control = run_.control();
    if (!control.threadsStarted())
        return;
    const std::optional<int> threads = run_.threadCount();
    if (!threads)
        return;
    const int frontier = run_.frontierRemaining();
    const int simultaneous = settings_.simProcessCapture;
    if (frontier > *threads && !control.stopRequested() && !control.threadFlags().userStop &&
        simultaneous > *threads)
        run_.startCaptureThreads(simultaneous);
}

void ProcessingSupervisor::poolTick() {
    RunControl& control = run_.control();
    if (!control.threadsStarted() || !run_.threadCount())
        return;
    topUpPool();
    // The first ticks leave the threads time to start and take their entries.
    if (++poolTicks_ <= kIdlePoolTicks)
        return;
    if (run_.threadCount() == 0) {
        control.threadFlags().passEnding = true;
        control.threadFlags().moreRemain = remaining_ != 0;
        run_.finishRun(settings_.simProcessCapture);
    }
}

void ProcessingSupervisor::errorLimitReached(const std::string& message) {
    run_.setMessage(message);
    run_.stop(false);
    run_.control().setStopRequested(true);
}

} // namespace varnel
