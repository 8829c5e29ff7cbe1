#include "research/SeenList.h"

#include "shell/StrUtil.h"

namespace varnel {

bool SeenList::check(std::string_view address) {
    std::string key = asciiLower(address);
    bool seen;
    if (auto it = index_.find(key); it != index_.end()) {
        order_.splice(order_.end(), order_, it->second);
        seen = true;
    } else {
        order_.emplace_back(address);
        index_.emplace(std::move(key), std::prev(order_.end()));
        seen = false;
    }
    if (order_.size() > capacity_) {
        index_.erase(asciiLower(order_.front()));
        order_.pop_front();
    }
    return seen;
}

void SeenList::clear() {
    order_.clear();
    index_.clear();
}

std::vector<std::string> SeenList::addresses() const { return {order_.begin(), order_.end()}; }

} // namespace varnel
