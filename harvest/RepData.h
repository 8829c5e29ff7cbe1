#pragma once
#include <atomic>
#include <cstdint>

namespace varnel {

// The repository of the harvested data. Its own state is the stop flag of the
// long file operations: the progress window's Stop sets it (from the window
// thread, while the operation lets events run) and the operation's loop
// clears it when it notices.
class RepData {
public:
    void requestStop() { stop_.store(1); }
    bool stopRequested() const { return stop_.load() != 0; }
    void resetStop() { stop_.store(0); }

private:
    std::atomic<std::uint8_t> stop_{0};
};

} // namespace varnel
