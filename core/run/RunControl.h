#pragma once
#include "core/run/ResearchRunFlags.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace varnel {

// How far a research run has come. A run moves down this list. Its end
// (RunControl::ended) may come at any step after Idle: a frontier that cannot
// be read ends it while Starting, a stop or a close while Capturing. What the
// run reached stays readable after its end, because it still decides things:
// the threads of a stopped run are reaped, and a last pass is not run twice.
enum class RunPhase : std::uint8_t {
    Idle,        // no run since the flags were cleared
    Building,    // a new research's frontier is being built; the cycle is not re-entered
    Starting,    // the research is loaded, no capture thread started yet
    Capturing,   // the capture threads were started
    CaptureDone, // the last pass ended: no further data file is opened
};

// The state of one research run, shared by reference by the processing cycle
// (ResearchRun owns it), the processing window and its supervisor, the main
// controller and the capture threads. Window thread unless a member says
// otherwise.
class RunControl {
public:
    RunPhase phase() const { return phase_; }
    void setPhase(RunPhase phase) { phase_ = phase; }
    bool threadsStarted() const {
        return phase_ == RunPhase::Capturing || phase_ == RunPhase::CaptureDone;
    }
    bool captureDone() const { return phase_ == RunPhase::CaptureDone; }

    // The end of the run was handled (progress saved, result told, files
    // closed); nothing ends it twice.
    bool ended() const { return ended_; }
    void setEnded() { ended_ = true; }

    // The run is to stop: the user, the error limit, a page that could not be
    // written or a restart asked for it. Any thread.
    bool stopRequested() const { return stopRequested_; }
    void setStopRequested(bool on) { stopRequested_ = on; }
    // The program starts again once this run has stopped (the memory limit
    // or the stall watch). Any thread.
    bool restartPending() const { return restartPending_; }
    void setRestartPending(bool on) { restartPending_ = on; }
    // The run's threads were given up (cancel), not waited for.
    bool cancelled() const { return cancelled_; }
    void setCancelled() { cancelled_ = true; }
    // A cancel asks the user nothing: set while the program itself stops the
    // run (end check, restart, forced stop, the window closing), and left set
    // by a stop question answered No.
    bool skipStopQuestion() const { return skipStopQuestion_; }
    void setSkipStopQuestion(bool on) { skipStopQuestion_ = on; }

    // What the capture threads read and set without a lock.
    ResearchRunFlags& threadFlags() { return threadFlags_; }

    // Whether the research being processed captures e-mail, published by the
    // capture threads as they take an entry and read by the row intake. Any thread.
    bool capturesEmail() const { return capturesEmail_; }
    void setCapturesEmail(bool on) { capturesEmail_ = on; }

    // A run starts: not ended, not cancelled, no thread started yet.
    void beginRun();
    // Clears what the last run left (the research list's processing
    // command): phase, end, stop and restart requests, cancel. A frontier
    // being built keeps its guard until the build is over.
    void clearRunFlags();
    // The processing window closed: clearRunFlags, the guard of a build and
    // the threads' pass hand-over as well.
    void clearAfterWindowClosed();

private:
    RunPhase phase_ = RunPhase::Idle;
    bool ended_ = false;
    bool cancelled_ = false;
    bool skipStopQuestion_ = false;
    std::atomic<bool> stopRequested_{false};
    std::atomic<bool> restartPending_{false};
    std::atomic<bool> capturesEmail_{false};
    ResearchRunFlags threadFlags_;
};

} // namespace varnel
