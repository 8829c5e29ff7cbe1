#pragma once
#include <cstdint>
#include <string>

namespace varnel {

// The elapsed and remaining time of the progress window. The remaining time is
// the elapsed time per step times the steps left; while the position does not
// move it counts down one second per tick.
class ProgressClock {
public:
    struct Reading {
        bool elapsedShown = false; // false: only the remaining time changes
        int64_t elapsedMs = 0;
        int64_t remainingMs = 0;
    };

    void start(int64_t nowMs);
    // One tick (every second) with the partial gauge's maximum and position.
    Reading tick(int64_t nowMs, int partialMax, int position);
    int64_t remainingMs() const { return remainingMs_; }

    // hh:mm:ss as a time of day (whole seconds, wrapping at 24 hours).
    static std::string format(int64_t ms);

private:
    int64_t startMs_ = 0;
    int lastPosition_ = 0;
    int64_t remainingMs_ = 0;
};

} // namespace varnel
