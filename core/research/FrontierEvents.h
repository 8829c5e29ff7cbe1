#pragma once
#include <string>

namespace varnel {

// What the frontier tells the windows of a run. The processing window pauses
// its timers while a resumed frontier is compared with the visited file and
// shows how many entries remain; it also hands the run (RunControl) the
// address of the entry that emptied a list (the capture threads'
// stop-at-e-mail rule reads it).
// Called on the window thread, never while frontierLock is held. The defaults
// do nothing.
class FrontierEvents {
public:
    virtual ~FrontierEvents() = default;
    virtual void pauseTimers() {}
    virtual void resumeTimers() {}
    virtual void remainingChanged(int remaining) {}
    virtual void lastFrontierAddress(const std::string& address) {}
};

} // namespace varnel
