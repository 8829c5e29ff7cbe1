#pragma once
#include <cstring>
#include <string_view>

namespace varnel {

// Position of needle in hay at or after from, or npos. The C library's memmem
// skips ahead by pairs of bytes, which keeps the page scans fast where a
// search that stops at every copy of the needle's first letter would crawl
// (upper-cased HTML is full of E, H and T).
inline size_t findIn(std::string_view hay, std::string_view needle, size_t from = 0) {
    if (from > hay.size())
        return std::string_view::npos;
    if (needle.empty())
        return from;
    if (needle.size() > hay.size() - from)
        return std::string_view::npos; // also keeps a null data() away from memchr
    const char* base = hay.data();
    const void* hit = needle.size() == 1
                          ? std::memchr(base + from, needle[0], hay.size() - from)
                          : ::memmem(base + from, hay.size() - from, needle.data(), needle.size());
    return hit ? static_cast<const char*>(hit) - base : std::string_view::npos;
}

} // namespace varnel
