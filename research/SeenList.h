#pragma once
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace varnel {

// The addresses met most recently, at most `capacity` of them, compared without
// regard to ASCII case. check() is constant time. Not thread-safe: the research
// object's frontierLock guards it.
class SeenList {
public:
    explicit SeenList(size_t capacity = 2000) : capacity_(capacity) {}

    // False for a new address, which is appended; true for a known one, which
    // moves to the end. Past the capacity the oldest address is dropped.
    bool check(std::string_view address);

    size_t size() const { return order_.size(); }
    void clear();
    // Oldest first.
    std::vector<std::string> addresses() const;

private:
    size_t capacity_;
    std::list<std::string> order_; // as given, oldest first
    std::unordered_map<std::string, std::list<std::string>::iterator> index_; // lower-cased
};

} // namespace varnel
