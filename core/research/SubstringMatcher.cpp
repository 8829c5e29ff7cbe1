#include "core/research/SubstringMatcher.h"

#include "base/Error.h"

namespace varnel {

SubstringMatcher::SubstringMatcher() { adding_.emplace_back(); }

int SubstringMatcher::add(std::string_view pattern) {
    if (built_)
        throw Error("SubstringMatcher: pattern added after the scan");
    int32_t node = 0;
    for (char ch : pattern) {
        const auto c = static_cast<uint8_t>(ch);
        int32_t next = adding_[static_cast<size_t>(node)].firstChild;
        while (next >= 0 && adding_[static_cast<size_t>(next)].label != c)
            next = adding_[static_cast<size_t>(next)].nextSibling;
        if (next < 0) {
            next = static_cast<int32_t>(adding_.size());
            AddNode n;
            n.label = c;
            n.nextSibling = adding_[static_cast<size_t>(node)].firstChild;
            adding_[static_cast<size_t>(node)].firstChild = next;
            adding_.push_back(n);
        }
        node = next;
    }
    return node;
}

int32_t SubstringMatcher::child(int32_t node, uint8_t c) const {
    if (node == 0)
        return rootNext_[c];
    const int32_t begin = first_[static_cast<size_t>(node)];
    const int32_t end = begin + count_[static_cast<size_t>(node)];
    for (int32_t k = begin; k < end; ++k)
        if (label_[static_cast<size_t>(k)] == c)
            return k;
    return -1;
}

void SubstringMatcher::build() {
    const size_t n = adding_.size();
    first_.assign(n, 0);
    count_.assign(n, 0);
    label_.assign(n, 0);
    fail_.assign(n, 0);
    renumbered_.assign(n, 0);
    rootNext_.fill(-1);

    // Breadth-first renumbering: old ids in visiting order.
    std::vector<int32_t> order;
    order.reserve(n);
    order.push_back(0);
    for (size_t head = 0; head < order.size(); ++head) {
        const int32_t old = order[head];
        const int32_t begin = static_cast<int32_t>(order.size());
        for (int32_t k = adding_[static_cast<size_t>(old)].firstChild; k >= 0;
             k = adding_[static_cast<size_t>(k)].nextSibling)
            order.push_back(k);
        first_[head] = begin;
        count_[head] = static_cast<uint16_t>(order.size() - static_cast<size_t>(begin));
    }
    for (size_t i = 0; i < n; ++i) {
        renumbered_[static_cast<size_t>(order[i])] = static_cast<int32_t>(i);
        label_[i] = adding_[static_cast<size_t>(order[i])].label;
    }
    std::vector<AddNode>().swap(adding_);
    for (int32_t k = first_[0]; k < first_[0] + count_[0]; ++k)
        rootNext_[label_[static_cast<size_t>(k)]] = k;

    // Failure links, in breadth-first (= id) order.
    for (size_t u = 1; u < n; ++u) {
        const int32_t begin = first_[u];
        const int32_t end = begin + count_[u];
        for (int32_t v = begin; v < end; ++v) {
            const uint8_t c = label_[static_cast<size_t>(v)];
            int32_t f = fail_[u];
            int32_t target = 0;
            for (;;) {
                const int32_t w = child(f, c);
                if (w >= 0) {
                    target = w;
                    break;
                }
                if (f == 0)
                    break;
                f = fail_[static_cast<size_t>(f)];
            }
            fail_[static_cast<size_t>(v)] = target;
        }
    }
    built_ = true;
}

void SubstringMatcher::scan(std::string_view text) {
    if (!built_)
        build();
    reached_.assign(label_.size(), 0);
    int32_t s = 0;
    for (char ch : text) {
        const auto c = static_cast<uint8_t>(ch);
        for (;;) {
            const int32_t next = child(s, c);
            if (next >= 0) {
                s = next;
                break;
            }
            if (s == 0)
                break;
            s = fail_[static_cast<size_t>(s)];
        }
        reached_[static_cast<size_t>(s)] = 1;
    }
    // Every pattern that ends where a reached one ends (its failure chain)
    // occurs too; children come after their parents, so one backward pass does.
    for (size_t v = reached_.size(); v-- > 1;)
        if (reached_[v])
            reached_[static_cast<size_t>(fail_[v])] = 1;
}

bool SubstringMatcher::occurs(int key) const {
    return built_ && !reached_.empty() && reached_[static_cast<size_t>(renumbered_[static_cast<size_t>(key)])] != 0;
}

} // namespace varnel
