#pragma once
#include "core/research/FrontierEntry.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace varnel {

// A frontier list: (address text, entry) pairs in the order they were added.
// Adding and taking the last item are constant time, and so is asking whether
// an address is in the list (compared without regard to ASCII case); the index
// for that question is built on its first use, so a list that is never asked
// (a large frontier read back from its file) does not pay for it. Not
// thread-safe: the research object's frontierLock guards every use.
class FrontierList {
public:
    using Item = std::pair<std::string, FrontierEntry>;

    void add(std::string address, FrontierEntry entry);
    // The most recently added item, removed from the list. The list must not be empty.
    Item takeLast();
    const Item& last() const { return items_.back(); }

    bool containsAddress(std::string_view address) const;
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    const std::vector<Item>& items() const { return items_; }
    void clear();

    // Removes the items for which pred holds and returns them, both in order.
    std::vector<Item> extractIf(const std::function<bool(const Item&)>& pred);

private:
    void forget(const std::string& address);

    std::vector<Item> items_;
    mutable bool indexed_ = false;
    mutable std::unordered_map<std::string, size_t>
        counts_; // lower-cased address -> items holding it
};

} // namespace varnel
