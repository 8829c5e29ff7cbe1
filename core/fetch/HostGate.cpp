#include "core/fetch/HostGate.h"

#include <algorithm>

namespace varnel {

HostGate::HostGate(int perHost, std::chrono::milliseconds delay)
    : perHost_(std::max(1, perHost)), delay_(std::max(std::chrono::milliseconds(0), delay)) {}

HostGate::Turn::Turn(Turn&& other) noexcept : gate_(other.gate_), host_(std::move(other.host_)) {
    other.gate_ = nullptr;
}

HostGate::Turn& HostGate::Turn::operator=(Turn&& other) noexcept {
    if (this != &other) {
        release();
        gate_ = other.gate_;
        host_ = std::move(other.host_);
        other.gate_ = nullptr;
    }
    return *this;
}

HostGate::Turn::~Turn() {
    release();
}

void HostGate::Turn::release() {
    if (gate_)
        gate_->leave(host_);
    gate_ = nullptr;
}

HostGate::Turn HostGate::enter(const std::string& host, const std::function<bool()>& giveUp) {
    constexpr auto kAsk = std::chrono::milliseconds(50);
    std::unique_lock lock(m_);
    if (++entered_ % 4096 == 0) {
        // Hosts that were left within their delay stay listed until it has
        // passed; a crawl over many sites must not keep them all.
        const auto now = Clock::now();
        std::erase_if(hosts_, [&](const auto& item) {
            return item.second.active == 0 && item.second.nextStart <= now;
        });
    }
    for (;;) {
        Host& h = hosts_[host];
        const auto now = Clock::now();
        if (h.active < perHost_ && now >= h.nextStart) {
            ++h.active;
            h.nextStart = now + delay_;
            return Turn(this, host);
        }
        if (giveUp && giveUp())
            return {};
        const auto until = h.active < perHost_ ? std::min(h.nextStart, now + kAsk) : now + kAsk;
        changed_.wait_until(lock, until);
    }
}

void HostGate::leave(const std::string& host) {
    {
        std::lock_guard lock(m_);
        const auto it = hosts_.find(host);
        if (it != hosts_.end() && --it->second.active <= 0 && it->second.nextStart <= Clock::now())
            hosts_.erase(it); // a site visited once holds no memory for the rest of the run
    }
    changed_.notify_all();
}

int HostGate::active(const std::string& host) {
    std::lock_guard lock(m_);
    const auto it = hosts_.find(host);
    return it == hosts_.end() ? 0 : it->second.active;
}

} // namespace varnel
