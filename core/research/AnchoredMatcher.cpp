#include "core/research/AnchoredMatcher.h"

#include "base/Error.h"

#include <algorithm>

namespace varnel {

int AnchoredMatcher::add(std::string_view pattern) {
    if (pattern.substr(0, anchor_.size()) != anchor_ || pattern.empty())
        throw Error("AnchoredMatcher: a pattern must begin with \"" + anchor_ + "\"");
    patterns_.push_back(pattern);
    return static_cast<int>(patterns_.size() - 1);
}

void AnchoredMatcher::build() {
    // Inserting the patterns in sorted order creates the nodes depth first:
    // a node's first child is the node after it and its later children follow
    // as siblings in label order, so no child is ever searched for.
    std::vector<std::pair<std::string_view, int32_t>> order;
    order.reserve(patterns_.size());
    size_t total = 0;
    for (size_t i = 0; i < patterns_.size(); ++i) {
        order.emplace_back(patterns_[i], static_cast<int32_t>(i));
        total += patterns_[i].size();
    }
    std::sort(order.begin(), order.end());
    rootNext_.fill(-1);
    nodes_.clear();
    nodes_.reserve(total + 1); // an upper bound; pages never written are never used
    nodes_.emplace_back();
    terminal_.assign(patterns_.size(), 0);
    std::vector<int32_t> path; // the nodes of the previous pattern, path[d] at depth d + 1
    std::string_view previous;
    for (const auto& [p, key] : order) {
        size_t common = 0;
        const size_t limit = std::min(p.size(), previous.size());
        while (common < limit && p[common] == previous[common])
            ++common;
        const size_t oldDepth = path.size();
        const int32_t branchSibling = common < oldDepth ? path[common] : -1;
        path.resize(common);
        for (size_t d = common; d < p.size(); ++d) {
            const auto id = static_cast<int32_t>(nodes_.size());
            Node n;
            n.label = static_cast<uint8_t>(p[d]);
            nodes_.push_back(n);
            if (d == 0)
                rootNext_[n.label] = id;
            else if (d == common && branchSibling >= 0)
                nodes_[static_cast<size_t>(branchSibling)].nextSibling = id; // a later label
            else
                nodes_[static_cast<size_t>(path[d - 1])].hasChild = true; // so id is its first child
            path.push_back(id);
        }
        terminal_[static_cast<size_t>(key)] = path[p.size() - 1];
        previous = p;
    }
}

int32_t AnchoredMatcher::child(int32_t node, uint8_t c) const {
    if (node == 0)
        return rootNext_[c];
    if (!nodes_[static_cast<size_t>(node)].hasChild)
        return -1;
    for (int32_t k = node + 1; k >= 0; k = nodes_[static_cast<size_t>(k)].nextSibling) {
        const uint8_t l = nodes_[static_cast<size_t>(k)].label;
        if (l == c)
            return k;
        if (l > c)
            return -1;
    }
    return -1;
}

void AnchoredMatcher::scan(std::string_view text) {
    build();
    reached_.assign(nodes_.size(), 0);
    if (patterns_.empty())
        return;
    for (size_t at = text.find(anchor_); at != std::string_view::npos; at = text.find(anchor_, at + 1)) {
        int32_t s = 0;
        for (size_t i = at; i < text.size(); ++i) {
            s = child(s, static_cast<uint8_t>(text[i]));
            if (s < 0)
                break;
            reached_[static_cast<size_t>(s)] = 1;
        }
    }
}

} // namespace varnel
