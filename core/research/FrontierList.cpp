#include "core/research/FrontierList.h"

#include "base/StrUtil.h"

namespace varnel {

void FrontierList::add(std::string address, FrontierEntry entry) {
    if (indexed_)
        ++counts_[asciiLower(address)];
    items_.emplace_back(std::move(address), std::move(entry));
}

void FrontierList::forget(const std::string& address) {
    if (!indexed_)
        return;
    auto it = counts_.find(asciiLower(address));
    if (it != counts_.end() && --it->second == 0)
        counts_.erase(it);
}

FrontierList::Item FrontierList::takeLast() {
    Item item = std::move(items_.back());
    items_.pop_back();
    forget(item.first);
    return item;
}

bool FrontierList::containsAddress(std::string_view address) const {
    if (!indexed_) {
        counts_.reserve(items_.size());
        for (const Item& item : items_)
            ++counts_[asciiLower(item.first)];
        indexed_ = true;
    }
    return counts_.count(asciiLower(address)) != 0;
}

void FrontierList::clear() {
    items_.clear();
    counts_.clear();
    indexed_ = false;
}

std::vector<FrontierList::Item>
FrontierList::extractIf(const std::function<bool(const Item&)>& pred) {
    std::vector<Item> out;
    size_t keep = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        if (pred(items_[i])) {
            forget(items_[i].first);
            out.push_back(std::move(items_[i]));
        } else {
            if (keep != i)
                items_[keep] = std::move(items_[i]);
            ++keep;
        }
    }
    items_.resize(keep);
    return out;
}

} // namespace varnel
