#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The byte with an ASCII small letter made a capital; every other byte as it is.
inline char foldedByte(char c) {
    const auto b = static_cast<unsigned char>(c);
    return static_cast<char>(b ^ (static_cast<unsigned char>(b - 'a') < 26 ? 0x20 : 0));
}

// Searches a text as if its ASCII letters were capitals, without making that
// copy: a position matches where the folded text holds the folded needle.
// Other bytes (those of UTF-8 sequences too) compare as they are, so every
// position found is one of the text itself. Each search reads the text from
// its start position on, sixteen positions at a time where the processor
// allows it, looking at the needle's first and last bytes together: a pair
// that rarely lines up by chance, where either byte alone is common in HTML.
// Calls that cost no set-up: a scan may search again at every hit.
class FoldedFinder {
public:
    explicit FoldedFinder(std::string_view needle) : needle_(needle) {
        for (char& c : needle_)
            c = foldedByte(c);
    }

    // The needle as it is compared (its small letters made capitals).
    const std::string& needle() const { return needle_; }

    // Position of the needle at or after from, or npos.
    size_t find(std::string_view hay, size_t from = 0) const {
        constexpr size_t npos = std::string_view::npos;
        const size_t m = needle_.size();
        if (from > hay.size())
            return npos;
        if (m == 0)
            return from;
        if (m > hay.size() - from)
            return npos;
        const char* const s = hay.data();
        const size_t lastStart = hay.size() - m;
        size_t i = from;
#if defined(__SSE2__)
        // A letter matches both cases: its byte with bit 0x20 set is the small
        // letter, and no other byte becomes that one so.
        auto caseBit = [](char c) { return char(c >= 'A' && c <= 'Z' ? 0x20 : 0); };
        const char first = needle_.front(), last = needle_.back();
        const __m128i firstBit = _mm_set1_epi8(caseBit(first));
        const __m128i firstByte = _mm_set1_epi8(char(first | caseBit(first)));
        const __m128i lastBit = _mm_set1_epi8(caseBit(last));
        const __m128i lastByte = _mm_set1_epi8(char(last | caseBit(last)));
        for (; i + 15 <= lastStart; i += 16) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + m - 1));
            const __m128i both = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(a, firstBit), firstByte),
                                               _mm_cmpeq_epi8(_mm_or_si128(b, lastBit), lastByte));
            for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(both)); mask != 0;
                 mask &= mask - 1) {
                const size_t at = i + static_cast<size_t>(__builtin_ctz(mask));
                if (matchesAt(s + at))
                    return at;
            }
        }
#endif
        for (; i <= lastStart; ++i)
            if (foldedByte(s[i]) == needle_.front() && matchesAt(s + i))
                return i;
        return npos;
    }

private:
    bool matchesAt(const char* p) const {
        for (size_t j = 0; j < needle_.size(); ++j)
            if (foldedByte(p[j]) != needle_[j])
                return false;
        return true;
    }

    std::string needle_;
};

// The bytes that read as c once folded (foldedByte): a capital stands for
// both cases of its letter, and a small letter for none.
inline std::string_view bytesFoldingTo(const char& c, char (&both)[2]) {
    if (c >= 'a' && c <= 'z')
        return {};
    if (c < 'A' || c > 'Z')
        return {&c, 1};
    both[0] = c;
    both[1] = static_cast<char>(c | 0x20);
    return {both, 2};
}

// Every position of every label in t, per label in ascending order, found in
// one pass: a page is read once whatever the number of labels. The labels are
// compared with the folded text (foldedByte), so a label holding a small
// letter never matches. Empty labels never match.
inline std::vector<std::vector<size_t>> findFoldedLabels(std::string_view t,
                                                         const std::vector<std::string>& labels) {
    std::vector<std::vector<size_t>> hits(labels.size());
    auto byte = [](char c) { return static_cast<unsigned>(static_cast<unsigned char>(c)); };
    // Which pairs of raw bytes start some label: one bit for each of the 65,536
    // pairs, 8 KB that stay in the first-level cache while most positions of a
    // page are dismissed by one look in it.
    std::vector<uint64_t> startsLabel(1 << 10);
    // The labels of each folded first pair, found by a small open hash; the
    // labels of one byte alone apart.
    struct Group {
        unsigned pair = 0;
        std::vector<size_t> labels;
    };
    std::vector<Group> groups;
    size_t slotCount = 16; // a power of two, at least twice the labels
    while (slotCount < 2 * labels.size())
        slotCount *= 2;
    std::vector<int> slot(slotCount, -1);
    auto slotOf = [&](unsigned pair) {
        size_t i = ((pair * 0x9E3779B1u) >> 16) & (slotCount - 1);
        while (slot[i] >= 0 && groups[size_t(slot[i])].pair != pair)
            i = (i + 1) & (slotCount - 1);
        return i;
    };
    std::vector<size_t> singles;
    std::vector<uint8_t> startsSingle(256);
    for (size_t k = 0; k < labels.size(); ++k) {
        const std::string& label = labels[k];
        if (label.empty())
            continue;
        char firstBoth[2], secondBoth[2];
        const std::string_view firsts = bytesFoldingTo(label[0], firstBoth);
        if (label.size() == 1) {
            singles.push_back(k);
            for (char a : firsts)
                startsSingle[byte(a)] = 1;
            continue;
        }
        for (char a : firsts)
            for (char b : bytesFoldingTo(label[1], secondBoth)) {
                const unsigned raw = byte(a) | byte(b) << 8;
                startsLabel[raw >> 6] |= uint64_t(1) << (raw & 63);
            }
        const unsigned pair = byte(label[0]) | byte(label[1]) << 8;
        const size_t i = slotOf(pair);
        if (slot[i] < 0) {
            slot[i] = static_cast<int>(groups.size());
            groups.push_back({pair, {}});
        }
        groups[size_t(slot[i])].labels.push_back(k);
    }
    const char* const s = t.data();
    const size_t n = t.size();
    auto tailMatches = [&](size_t i, const std::string& label) {
        if (label.size() > n - i)
            return false;
        for (size_t j = 2; j < label.size(); ++j)
            if (foldedByte(s[i + j]) != label[j])
                return false;
        return true;
    };
    for (size_t i = 0; i < n; ++i) {
        if (!singles.empty() && startsSingle[byte(s[i])])
            for (size_t k : singles)
                if (foldedByte(s[i]) == labels[k][0])
                    hits[k].push_back(i);
        if (i + 1 == n)
            break;
        const unsigned raw = byte(s[i]) | byte(s[i + 1]) << 8;
        if (!(startsLabel[raw >> 6] >> (raw & 63) & 1))
            continue;
        const unsigned pair = byte(foldedByte(s[i])) | byte(foldedByte(s[i + 1])) << 8;
        for (size_t k : groups[size_t(slot[slotOf(pair)])].labels)
            if (tailMatches(i, labels[k]))
                hits[k].push_back(i);
    }
    return hits;
}

} // namespace varnel
