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

    bool occurs(int key) const { return reached_[static_cast<size_t>(key)] != 0; }

    size_t nodeCount() const { return nodes_.size(); }

private:
    struct Node {
        int32_t firstChild = -1;
        int32_t nextSibling = -1;
        int32_t fail = 0;
        uint8_t label = 0;
    };

    int32_t child(int32_t node, uint8_t c) const;
    void buildLinks();

    std::vector<Node> nodes_;
    std::array<int32_t, 256> rootNext_;
    std::vector<int32_t> bfsOrder_;
    std::vector<uint8_t> reached_;
    bool built_ = false;
};

} // namespace varnel
