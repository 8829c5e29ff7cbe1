#include "base/ProgressClock.h"

#include <cstdio>

namespace varnel {

void ProgressClock::start(int64_t nowMs) {
    startMs_ = nowMs;
    lastPosition_ = 0;
    remainingMs_ = 0;
}

ProgressClock::Reading ProgressClock::tick(int64_t nowMs, int partialMax, int position) {
    Reading r;
    if (position == 0) {
        remainingMs_ = 0;
        r.remainingMs = 0;
        return r;
    }
    const int64_t elapsed = nowMs - startMs_;
    if (position == lastPosition_)
        remainingMs_ = remainingMs_ >= 1000 ? remainingMs_ - 1000 : 0;
    else
        remainingMs_ = elapsed * (static_cast<int64_t>(partialMax) - position) / position;
    if (remainingMs_ < 0)
        remainingMs_ = 0;
    lastPosition_ = position;
    r.elapsedShown = true;
    r.elapsedMs = elapsed;
    r.remainingMs = remainingMs_;
    return r;
}

std::string ProgressClock::format(int64_t ms) {
    if (ms < 0)
        ms = 0;
    const int64_t s = (ms / 1000) % 86400;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", int(s / 3600), int(s / 60 % 60), int(s % 60));
    return buf;
}

} // namespace varnel
