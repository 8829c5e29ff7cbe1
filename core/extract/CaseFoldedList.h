#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace varnel {

// Texts in the order they were added, none equal to another without regard to
// ASCII case (the first spelling is kept). The "unless already there" test is
// a hash look-up that allocates nothing per item, so lists of tens of
// thousands of links stay cheap.
class CaseFoldedList {
public:
    // Adds the item unless an equal one is there; true when added.
    bool add(std::string item);
    bool contains(std::string_view item) const;

    const std::vector<std::string>& items() const { return items_; }
    size_t size() const { return items_.size(); }
    // Hands the items over and leaves the list empty.
    std::vector<std::string> take();
    void clear();

private:
    static uint64_t hashOf(std::string_view s);
    // Slot of item with hash h, or of the empty slot where it belongs.
    size_t find(std::string_view item, uint64_t h) const;
    void grow();

    std::vector<std::string> items_;
    std::vector<uint64_t> hashes_;
    std::vector<uint32_t> slots_; // 0: empty; otherwise item index + 1
};

} // namespace varnel
