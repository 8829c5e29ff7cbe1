#pragma once
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

namespace varnel {

// Polite crawling: at most `perHost` requests to one host at a time, and
// requests to one host started at least `delay` apart. Shared by the capture
// threads of a run; every member is thread-safe.
class HostGate {
public:
    HostGate(int perHost, std::chrono::milliseconds delay);

    // A turn at a host, given back when it goes.
    class Turn {
    public:
        Turn() = default;
        Turn(Turn&& other) noexcept;
        Turn& operator=(Turn&& other) noexcept;
        ~Turn();
        explicit operator bool() const { return gate_ != nullptr; }

    private:
        friend class HostGate;
        Turn(HostGate* gate, std::string host) : gate_(gate), host_(std::move(host)) {}
        void release();
        HostGate* gate_ = nullptr;
        std::string host_;
    };

    // Waits until host has room and its delay has passed; an empty turn when
    // giveUp held first (it is asked at least every 50 ms while waiting).
    Turn enter(const std::string& host, const std::function<bool()>& giveUp);

    // Requests to host under way now (for tests).
    int active(const std::string& host);

private:
    using Clock = std::chrono::steady_clock;
    struct Host {
        int active = 0;
        Clock::time_point nextStart{};
    };
    void leave(const std::string& host);

    const int perHost_;
    const std::chrono::milliseconds delay_;
    std::mutex m_;
    std::condition_variable changed_;
    std::unordered_map<std::string, Host> hosts_;
    unsigned long long entered_ = 0;
};

} // namespace varnel
