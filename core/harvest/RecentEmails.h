#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace varnel {

// The most recently met e-mail texts, at most `capacity` of them, compared
// without regard to ASCII case. Look-up, move to the newest end and dropping
// the oldest are each constant time; once full, a new text takes the oldest
// one's place and memory, so a touch allocates nothing. Not thread-safe: the
// row intake uses it under the page writer's lock.
class RecentEmails {
public:
    explicit RecentEmails(std::size_t capacity);
    RecentEmails(const RecentEmails&) = delete;
    RecentEmails& operator=(const RecentEmails&) = delete;

    // Looks the text up. When found it becomes the newest and true is
    // returned; otherwise it is added as the newest, the oldest is dropped
    // beyond the capacity, and false is returned.
    bool touch(std::string_view email);
    bool contains(std::string_view email) const;

    std::size_t size() const { return slots_.size(); }
    std::size_t capacity() const { return capacity_; }
    void clear();
    // The kept texts, lower-cased, oldest first (for checks and tests).
    std::vector<std::string> oldestFirst() const;

private:
    static constexpr uint32_t kNone = UINT32_MAX;
    struct Slot {
        std::string text; // lower-cased
        uint32_t older = kNone;
        uint32_t newer = kNone;
    };
    void unlink(uint32_t i);
    void linkNewest(uint32_t i);

    std::size_t capacity_;
    // Never grows past the capacity reserved at the start, so the views the
    // index holds into the slots' texts stay valid.
    std::vector<Slot> slots_;
    uint32_t oldest_ = kNone;
    uint32_t newest_ = kNone;
    std::unordered_map<std::string_view, uint32_t> index_;
    std::string key_; // the looked-up text, lower-cased
};

} // namespace varnel
