#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varnel {

// Finds which of many patterns occur anywhere in a text when every pattern
// begins with the same anchor (the addresses of a frontier all begin with
// "http"): an occurrence can only start where the anchor occurs in the text,
// so the text is walked through a trie of the patterns from each anchor on.
// The trie is laid out depth first, so a walk reads memory mostly in order.
// Add every pattern, then scan once, then ask.
class AnchoredMatcher {
public:
    explicit AnchoredMatcher(std::string anchor) : anchor_(std::move(anchor)) {}

    // A pattern that begins with the anchor (checked); returns its key for
    // occurs(). The text is not copied: it must live until scan() returns.
    int add(std::string_view pattern);

    // Marks every pattern that occurs in text (bytes, case-sensitive).
    void scan(std::string_view text);

    bool occurs(int key) const { return reached_[static_cast<size_t>(terminal_[static_cast<size_t>(key)])] != 0; }

private:
    struct Node {
        int32_t nextSibling = -1; // siblings in increasing label order
        uint8_t label = 0;
        bool hasChild = false; // the first child is the next node
    };

    void build();
    int32_t child(int32_t node, uint8_t c) const;

    std::string anchor_;
    std::vector<std::string_view> patterns_;
    std::vector<int32_t> terminal_; // key -> node
    std::vector<Node> nodes_;       // node 0 is the root
    std::array<int32_t, 256> rootNext_{};
    std::vector<uint8_t> reached_;
};

} // namespace varnel
