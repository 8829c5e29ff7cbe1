#include "research/SubstringMatcher.h"

#include "shell/Error.h"

namespace varnel {

SubstringMatcher::SubstringMatcher() {
    nodes_.emplace_back();
    rootNext_.fill(-1);
}

int32_t SubstringMatcher::child(int32_t node, uint8_t c) const {
    if (node == 0)
        return rootNext_[c];
    for (int32_t k = nodes_[static_cast<size_t>(node)].firstChild; k >= 0;
         k = nodes_[static_cast<size_t>(k)].nextSibling)
        if (nodes_[static_cast<size_t>(k)].label == c)
            return k;
    return -1;
}

int SubstringMatcher::add(std::string_view pattern) {
    if (built_)
        throw Error("SubstringMatcher: pattern added after the scan");
    int32_t node = 0;
    for (char ch : pattern) {
        const auto c = static_cast<uint8_t>(ch);
        int32_t next = child(node, c);
        if (next < 0) {
            next = static_cast<int32_t>(nodes_.size());
            Node n;
            n.label = c;
            if (node == 0) {
                rootNext_[c] = next;
            } else {
                n.nextSibling = nodes_[static_cast<size_t>(node)].firstChild;
                nodes_[static_cast<size_t>(node)].firstChild = next;
            }
            nodes_.push_back(n);
        }
        node = next;
    }
    return node;
}

void SubstringMatcher::buildLinks() {
    bfsOrder_.clear();
    bfsOrder_.reserve(nodes_.size());
    for (int32_t c = 0; c < 256; ++c)
        if (rootNext_[static_cast<size_t>(c)] >= 0) {
            nodes_[static_cast<size_t>(rootNext_[static_cast<size_t>(c)])].fail = 0;
            bfsOrder_.push_back(rootNext_[static_cast<size_t>(c)]);
        }
    for (size_t head = 0; head < bfsOrder_.size(); ++head) {
        const int32_t u = bfsOrder_[head];
        for (int32_t v = nodes_[static_cast<size_t>(u)].firstChild; v >= 0;
             v = nodes_[static_cast<size_t>(v)].nextSibling) {
            const uint8_t c = nodes_[static_cast<size_t>(v)].label;
            int32_t f = nodes_[static_cast<size_t>(u)].fail;
            int32_t target = 0;
            for (;;) {
                const int32_t w = child(f, c);
                if (w >= 0) {
                    target = w;
                    break;
                }
                if (f == 0)
                    break;
                f = nodes_[static_cast<size_t>(f)].fail;
            }
            nodes_[static_cast<size_t>(v)].fail = target;
            bfsOrder_.push_back(v);
        }
    }
    built_ = true;
}

void SubstringMatcher::scan(std::string_view text) {
    if (!built_)
        buildLinks();
    reached_.assign(nodes_.size(), 0);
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
            s = nodes_[static_cast<size_t>(s)].fail;
        }
        reached_[static_cast<size_t>(s)] = 1;
    }
    // Every pattern that ends where a reached one ends (its failure chain) occurs too.
    for (size_t i = bfsOrder_.size(); i-- > 0;) {
        const int32_t v = bfsOrder_[i];
        if (reached_[static_cast<size_t>(v)])
            reached_[static_cast<size_t>(nodes_[static_cast<size_t>(v)].fail)] = 1;
    }
}

} // namespace varnel
