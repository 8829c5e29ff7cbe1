#pragma once
#include <functional>

namespace varnel {

// The one way a capture thread reaches the window thread (the thread of the
// application object): hand over an operation and wait until it has run.
//
// On the window thread itself f runs at once. While waiting, cancelled (when
// given) is polled; if it turns true before f has started, f never runs and
// the call returns false. The call also gives up, without running f, once the
// window thread has stopped serving calls (its event loop ended). An exception
// thrown by f is rethrown on the calling thread. The caller must hold no lock
// that the window thread may take.
bool runOnWindowThread(const std::function<void()>& f, const std::function<bool()>& cancelled = {});

// Queues f for the window thread without waiting (dropped once calls are no
// longer served).
void postToWindowThread(std::function<void()> f);

// Called when the event loop ends: waiting callers give up and new calls
// return false at once. resumeServingWindowCalls() undoes it (tests).
void stopServingWindowCalls();
void resumeServingWindowCalls();
bool servingWindowCalls();

} // namespace varnel
