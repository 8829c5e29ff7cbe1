#pragma once
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace varnel {

// Finds which of many patterns occur anywhere in a text, in one pass over the
// text (Aho-Corasick). Add every pattern, then scan once, then ask.
// Building and scanning are linear in the total size of patterns and text.
class SubstringMatcher {
public:
    SubstringMatcher();

    // The pattern's key for occurs(); equal patterns get equal keys. Patterns
    // must not be empty. Adding after scan() is not allowed.
    int add(std::string_view pattern);

    // Marks every pattern that occurs in text (bytes, case-sensitive).
    void scan(std::string_view text);

    bool occurs(int key) const;

    size_t nodeCount() const { return label_.size(); }

private:
    int32_t child(int32_t node, uint8_t c) const;
    void build();

    // The trie while patterns are added: children as sibling lists.
    struct AddNode {
        int32_t firstChild = -1;
        int32_t nextSibling = -1;
        uint8_t label = 0;
    };
    std::vector<AddNode> adding_;

    // The automaton: nodes renumbered breadth first, so the children of a node
    // are consecutive and a lookup reads one short run of labels.
    std::vector<int32_t> first_;  // first child
    std::vector<uint16_t> count_; // number of children
    std::vector<uint8_t> label_;
    std::vector<int32_t> fail_;
    std::vector<int32_t> renumbered_; // key (node while adding) -> node
    std::array<int32_t, 256> rootNext_;
    std::vector<uint8_t> reached_;
    bool built_ = false;
};

} // namespace varnel
