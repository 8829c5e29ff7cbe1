#pragma once
#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace varnel {

// The most recently met e-mail texts, at most `capacity` of them, compared
// without regard to ASCII case. Look-up, move to the newest end and dropping
// the oldest are each constant time. Not thread-safe: the row intake uses it
// under the page writer's lock.
class RecentEmails {
public:
    explicit RecentEmails(std::size_t capacity);

    // Looks the text up. When found it becomes the newest and true is
    // returned; otherwise it is added as the newest, the oldest is dropped
    // beyond the capacity, and false is returned.
    bool touch(std::string_view email);
    bool contains(std::string_view email) const;

    std::size_t size() const { return order_.size(); }
    std::size_t capacity() const { return capacity_; }
    void clear();
    // The kept texts, lower-cased, oldest first (for checks and tests).
    std::vector<std::string> oldestFirst() const;

private:
    std::size_t capacity_;
    std::list<std::string> order_; // oldest at the front
    std::unordered_map<std::string, std::list<std::string>::iterator> index_;
};

} // namespace varnel
