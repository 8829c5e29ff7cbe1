#pragma once
#include <string>

namespace varnel {

// What the frontier tells the windows of a run: the processing window pauses
// its timers while a resumed frontier is compared with the visited file.
// Called on the window thread, never while frontierLock is held. The defaults
// do nothing.
class FrontierEvents {
public:
    virtual ~FrontierEvents() = default;
    virtual void pauseTimers() {}
    virtual void resumeTimers() {}
};

} // namespace varnel
