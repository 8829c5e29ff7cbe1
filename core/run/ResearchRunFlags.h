#pragma once
#include <atomic>

namespace varnel {

// The flags of one research run that the capture threads read and set without
// a lock (the window thread owns the rest of the run state).
struct ResearchRunFlags {
    // The user (or a restart) stopped the research: threads leave at once.
    std::atomic<bool> userStop{false};
    // The processing window asks the next storing thread to end the pass.
    std::atomic<bool> passEnding{false};
    // Set while a thread ends a pass; pages are not stored meanwhile.
    std::atomic<bool> passLock{false};
    // A pass ended while sites remained to be visited.
    std::atomic<bool> moreRemain{false};
};

} // namespace varnel
