#include "core/research/FrontierList.h"

namespace varnel {

FrontierEntry FrontierList::takeLast() {
    FrontierEntry entry = std::move(items_.back());
    items_.pop_back();
    return entry;
}

void FrontierList::clear() {
    items_.clear();
    items_.shrink_to_fit(); // a finished frontier gives its memory back
}

std::vector<FrontierEntry>
FrontierList::extractIf(const std::function<bool(const FrontierEntry&)>& pred) {
    std::vector<FrontierEntry> out;
    size_t keep = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        if (pred(items_[i])) {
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
