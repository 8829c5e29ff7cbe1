#include "core/run/RunControl.h"

namespace varnel {

void RunControl::beginRun() {
    phase_ = RunPhase::Starting;
    ended_ = false;
    cancelled_ = false;
}

void RunControl::clearRunFlags() {
    if (phase_ != RunPhase::Building)
        phase_ = RunPhase::Idle;
    ended_ = false;
    cancelled_ = false;
    stopRequested_ = false;
    restartPending_ = false;
    threadFlags_.userStop = false;
    threadFlags_.moreRemain = false;
}

void RunControl::clearAfterWindowClosed() {
    clearRunFlags();
    phase_ = RunPhase::Idle;
    threadFlags_.passEnding = false;
    threadFlags_.passLock = false;
}

} // namespace varnel
