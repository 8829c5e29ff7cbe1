#include "core/harvest/RecentEmails.h"

#include "base/StrUtil.h"

namespace varnel {

RecentEmails::RecentEmails(std::size_t capacity) : capacity_(capacity) {
    index_.reserve(capacity + 1);
}

bool RecentEmails::touch(std::string_view email) {
    std::string key = asciiLower(email);
    if (auto it = index_.find(key); it != index_.end()) {
        order_.splice(order_.end(), order_, it->second);
        return true;
    }
    order_.push_back(std::move(key));
    index_.emplace(order_.back(), std::prev(order_.end()));
    while (order_.size() > capacity_) {
        index_.erase(order_.front());
        order_.pop_front();
    }
    return false;
}

bool RecentEmails::contains(std::string_view email) const {
    return index_.count(asciiLower(email)) != 0;
}

void RecentEmails::clear() {
    index_.clear();
    order_.clear();
}

std::vector<std::string> RecentEmails::oldestFirst() const {
    return {order_.begin(), order_.end()};
}

} // namespace varnel
