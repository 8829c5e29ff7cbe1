#pragma once
#include "core/research/FrontierEntry.h"

#include <functional>
#include <vector>

namespace varnel {

// A frontier list: entries in the order they were added. Adding and taking
// the last entry are constant time. A large frontier lives here whole, so an
// entry holds its address once and nothing else is kept per entry. Not
// thread-safe: the research object's frontierLock guards every use.
class FrontierList {
public:
    void add(FrontierEntry entry) { items_.push_back(std::move(entry)); }
    // The most recently added entry, removed from the list. The list must not be empty.
    FrontierEntry takeLast();
    const FrontierEntry& last() const { return items_.back(); }

    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    const std::vector<FrontierEntry>& items() const { return items_; }
    void clear();

    // Removes the entries for which pred holds and returns them, both in order.
    std::vector<FrontierEntry> extractIf(const std::function<bool(const FrontierEntry&)>& pred);

private:
    std::vector<FrontierEntry> items_;
};

} // namespace varnel
