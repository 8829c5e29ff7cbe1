#pragma once
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define VARNEL_WIDE_VECTORS 1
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

#if defined(VARNEL_WIDE_VECTORS)
// Whether the processor runs the 32-byte vector instructions (AVX2).
inline bool hasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

// The byte with an ASCII small letter made a capital; every other byte as it is.
inline char foldedByte(char c) {
    const auto b = static_cast<unsigned char>(c);
    return static_cast<char>(b ^ (static_cast<unsigned char>(b - 'a') < 26 ? 0x20 : 0));
}

// Searches a text as if its ASCII letters were capitals, without making that
// copy: a position matches where the folded text holds the folded needle.
// Other bytes (those of UTF-8 sequences too) compare as they are, so every
// position found is one of the text itself. Each search reads the text from
// its start position on, 32 or 16 positions at a time where the processor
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
#if defined(VARNEL_WIDE_VECTORS)
        if (lastStart - i >= 31 && hasAvx2())
            if (const size_t hit = findWide(s, i, lastStart); hit != npos)
                return hit;
#endif
#if defined(__SSE2__)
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
    // A letter matches both cases: its byte with bit 0x20 set is the small
    // letter, and no other byte becomes that one so.
    static char caseBit(char c) {
        return char(c >= 'A' && c <= 'Z' ? 0x20 : 0);
    }

    bool matchesAt(const char* p) const {
        for (size_t j = 0; j < needle_.size(); ++j)
            if (foldedByte(p[j]) != needle_[j])
                return false;
        return true;
    }

#if defined(VARNEL_WIDE_VECTORS)
    // The search 32 positions at a time from i while whole blocks fit; i is
    // left where it stopped when nothing was found.
    __attribute__((target("avx2"))) size_t findWide(const char* s, size_t& i,
                                                    size_t lastStart) const {
        const size_t m = needle_.size();
        const char first = needle_.front(), last = needle_.back();
        const __m256i firstBit = _mm256_set1_epi8(caseBit(first));
        const __m256i firstByte = _mm256_set1_epi8(char(first | caseBit(first)));
        const __m256i lastBit = _mm256_set1_epi8(caseBit(last));
        const __m256i lastByte = _mm256_set1_epi8(char(last | caseBit(last)));
        for (; i + 31 <= lastStart; i += 32) {
            const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
            const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + m - 1));
            const __m256i both =
                _mm256_and_si256(_mm256_cmpeq_epi8(_mm256_or_si256(a, firstBit), firstByte),
                                 _mm256_cmpeq_epi8(_mm256_or_si256(b, lastBit), lastByte));
            for (auto mask = static_cast<unsigned>(_mm256_movemask_epi8(both)); mask != 0;
                 mask &= mask - 1) {
                const size_t at = i + static_cast<size_t>(__builtin_ctz(mask));
                if (matchesAt(s + at))
                    return at;
            }
        }
        return std::string_view::npos;
    }
#endif

    std::string needle_;
};

// Finds the next of a few bytes (one to eight) in a text, sixteen bytes at a
// time where the processor allows it. Inline, so that the many short searches
// of a scan (a line's end, a value's closing quote) pay for no call.
class ByteSetFinder {
public:
    explicit ByteSetFinder(std::string_view bytes) : wide_(bytes.size() > 4) {
        for (size_t k = 0; k < bytes_.size(); ++k)
            bytes_[k] = bytes[k < bytes.size() ? k : 0];
    }

    // The first position at or after from holding one of the bytes, or
    // hay.size() when none does.
    size_t find(std::string_view hay, size_t from) const {
        const char* const s = hay.data();
        const size_t n = hay.size();
        size_t i = from;
#if defined(__SSE2__)
        const __m128i b0 = _mm_set1_epi8(bytes_[0]), b1 = _mm_set1_epi8(bytes_[1]);
        const __m128i b2 = _mm_set1_epi8(bytes_[2]), b3 = _mm_set1_epi8(bytes_[3]);
        const __m128i b4 = _mm_set1_epi8(bytes_[4]), b5 = _mm_set1_epi8(bytes_[5]);
        const __m128i b6 = _mm_set1_epi8(bytes_[6]), b7 = _mm_set1_epi8(bytes_[7]);
        for (; i + 16 <= n; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
            __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, b0), _mm_cmpeq_epi8(v, b1)),
                                       _mm_or_si128(_mm_cmpeq_epi8(v, b2), _mm_cmpeq_epi8(v, b3)));
            if (wide_)
                hit = _mm_or_si128(
                    hit, _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, b4), _mm_cmpeq_epi8(v, b5)),
                                      _mm_or_si128(_mm_cmpeq_epi8(v, b6), _mm_cmpeq_epi8(v, b7))));
            if (const auto mask = static_cast<unsigned>(_mm_movemask_epi8(hit)))
                return i + static_cast<size_t>(__builtin_ctz(mask));
        }
#endif
        for (; i < n; ++i)
            if (std::find(bytes_.begin(), bytes_.end(), s[i]) != bytes_.end())
                return i;
        return std::max(from, n);
    }

private:
    std::array<char, 8> bytes_{}; // unused places repeat the first byte
    bool wide_;                   // more than four bytes
};

namespace labelscan {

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

// The ASCII-folded first three bytes of a text as one number (the first byte
// lowest).
inline uint32_t foldedKeyAt(const char* p) {
    return uint32_t(static_cast<unsigned char>(foldedByte(p[0]))) |
           uint32_t(static_cast<unsigned char>(foldedByte(p[1]))) << 8 |
           uint32_t(static_cast<unsigned char>(foldedByte(p[2]))) << 16;
}

// For the scan without vector instructions: the first three bytes with the
// case bit set on each, so that both cases of a letter give one number, hashed
// to one of the 65,536 bits of an 8 KB map that stays in the first-level cache.
inline uint32_t caseBitHash(const char* p) {
    const uint32_t three = uint32_t(static_cast<unsigned char>(p[0])) |
                           uint32_t(static_cast<unsigned char>(p[1])) << 8 |
                           uint32_t(static_cast<unsigned char>(p[2])) << 16;
    return ((three | 0x202020u) * 0x9E3779B1u) >> 16;
}

// For the scan sixteen positions at a time: each label's first three bytes
// put it in one of eight buckets, and bucket bit b is set in lo[j] at the low
// half and in hi[j] at the high half of every byte that folds to byte j of a
// label of bucket b. A position whose three bytes share a bucket bit in all six
// looks may start a label; the others start none.
struct Buckets {
    alignas(16) uint8_t lo[3][16] = {};
    alignas(16) uint8_t hi[3][16] = {};
};

#if defined(VARNEL_WIDE_VECTORS)
// The buckets that byte j of a label may be in, for sixteen positions.
__attribute__((target("ssse3"))) inline __m128i bucketsOf(const char* p, __m128i lo, __m128i hi) {
    const __m128i lowHalf = _mm_set1_epi8(0x0F);
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i low = _mm_and_si128(v, lowHalf);
    const __m128i high = _mm_and_si128(_mm_srli_epi16(v, 4), lowHalf);
    return _mm_and_si128(_mm_shuffle_epi8(lo, low), _mm_shuffle_epi8(hi, high));
}

// The positions in [i, end) that may start a label, appended to out in
// ascending order; end - i is a multiple of 16, and the bytes up to end + 2
// are read.
__attribute__((target("ssse3"))) inline void
bucketCandidates(const char* s, size_t i, size_t end, const Buckets& b, std::vector<size_t>& out) {
    __m128i lo[3], hi[3];
    for (int j = 0; j < 3; ++j) {
        lo[j] = _mm_load_si128(reinterpret_cast<const __m128i*>(b.lo[j]));
        hi[j] = _mm_load_si128(reinterpret_cast<const __m128i*>(b.hi[j]));
    }
    const __m128i zero = _mm_setzero_si128();
    for (; i < end; i += 16) {
        const __m128i m = _mm_and_si128(
            _mm_and_si128(bucketsOf(s + i, lo[0], hi[0]), bucketsOf(s + i + 1, lo[1], hi[1])),
            bucketsOf(s + i + 2, lo[2], hi[2]));
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(m, zero))) ^ 0xFFFFu;
        for (; mask != 0; mask &= mask - 1)
            out.push_back(i + static_cast<size_t>(__builtin_ctz(mask)));
    }
}

// The buckets that byte j of a label may be in, for 32 positions (the tables
// repeated in both halves: the look-up reads each half of 16 on its own).
__attribute__((target("avx2"))) inline __m256i bucketsOfWide(const char* p, __m256i lo,
                                                             __m256i hi) {
    const __m256i lowHalf = _mm256_set1_epi8(0x0F);
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i low = _mm256_and_si256(v, lowHalf);
    const __m256i high = _mm256_and_si256(_mm256_srli_epi16(v, 4), lowHalf);
    return _mm256_and_si256(_mm256_shuffle_epi8(lo, low), _mm256_shuffle_epi8(hi, high));
}

// As bucketCandidates, 32 positions at a time from i while whole blocks
// before end fit; i is left where it stopped.
__attribute__((target("avx2"))) inline void bucketCandidatesWide(const char* s, size_t& i,
                                                                 size_t end, const Buckets& b,
                                                                 std::vector<size_t>& out) {
    __m256i lo[3], hi[3];
    for (int j = 0; j < 3; ++j) {
        lo[j] =
            _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(b.lo[j])));
        hi[j] =
            _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(b.hi[j])));
    }
    const __m256i zero = _mm256_setzero_si256();
    for (; i + 32 <= end; i += 32) {
        const __m256i m = _mm256_and_si256(_mm256_and_si256(bucketsOfWide(s + i, lo[0], hi[0]),
                                                            bucketsOfWide(s + i + 1, lo[1], hi[1])),
                                           bucketsOfWide(s + i + 2, lo[2], hi[2]));
        auto mask = ~static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(m, zero)));
        for (; mask != 0; mask &= mask - 1)
            out.push_back(i + static_cast<size_t>(__builtin_ctz(mask)));
    }
}
#endif

} // namespace labelscan

// Every position of every label in t, per label in ascending order. The
// labels are compared with the folded text (foldedByte), so a label holding a
// small letter never matches; empty labels never match. The labels of three
// bytes or more are found together in one pass over the text that dismisses
// almost every position by its first three bytes (sixteen positions at a time
// where the processor allows it); what passes is compared whole. Shorter
// labels, which lists rarely hold, take one search each. withVectors false
// keeps to the scan for processors without the vector instructions.
inline std::vector<std::vector<size_t>> findFoldedLabels(std::string_view t,
                                                         const std::vector<std::string>& labels,
                                                         bool withVectors = true) {
    using namespace labelscan;
    std::vector<std::vector<size_t>> hits(labels.size());
    const char* const s = t.data();
    const size_t n = t.size();

    // The long labels by their folded first three bytes, found by a small
    // open hash.
    struct Group {
        uint32_t key = 0;
        std::vector<size_t> labels;
    };
    std::vector<Group> groups;
    size_t slotCount = 16; // a power of two, at least twice the labels
    while (slotCount < 2 * labels.size())
        slotCount *= 2;
    std::vector<int> slot(slotCount, -1);
    auto slotOf = [&](uint32_t key) {
        size_t i = ((key * 0x9E3779B1u) >> 16) & (slotCount - 1);
        while (slot[i] >= 0 && groups[size_t(slot[i])].key != key)
            i = (i + 1) & (slotCount - 1);
        return i;
    };
    std::vector<uint64_t> map(1 << 10);
    Buckets buckets;
    for (size_t k = 0; k < labels.size(); ++k) {
        const std::string& label = labels[k];
        const FoldedFinder finder(label);
        if (label.empty() || finder.needle() != label)
            continue; // empty, or holding a small letter: never matches
        if (label.size() < 3) {
            for (size_t p = 0; (p = finder.find(t, p)) != std::string_view::npos; ++p)
                hits[k].push_back(p);
            continue;
        }
        const uint32_t key = foldedKeyAt(label.data());
        const size_t i = slotOf(key);
        if (slot[i] < 0) {
            slot[i] = static_cast<int>(groups.size());
            groups.push_back({key, {}});
            const uint32_t h = caseBitHash(label.data());
            map[h >> 6] |= uint64_t(1) << (h & 63);
            const auto bucket = static_cast<uint8_t>(1u << ((groups.size() - 1) % 8));
            for (int j = 0; j < 3; ++j) {
                char both[2];
                for (char c : bytesFoldingTo(label[size_t(j)], both)) {
                    const auto byte = static_cast<unsigned char>(c);
                    buckets.lo[j][byte & 15] |= bucket;
                    buckets.hi[j][byte >> 4] |= bucket;
                }
            }
        }
        groups[size_t(slot[i])].labels.push_back(k);
    }
    if (groups.empty() || n < 3)
        return hits;

    auto check = [&](size_t i) {
        const int g = slot[slotOf(foldedKeyAt(s + i))];
        if (g < 0)
            return;
        for (size_t k : groups[size_t(g)].labels) {
            const std::string& label = labels[k];
            if (label.size() > n - i)
                continue;
            size_t j = 3;
            while (j < label.size() && foldedByte(s[i + j]) == label[j])
                ++j;
            if (j == label.size())
                hits[k].push_back(i);
        }
    };
    size_t i = 0;
#if defined(VARNEL_WIDE_VECTORS)
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    if (ssse3 && withVectors) {
        const size_t end = (n - 2) & ~size_t(15); // whole blocks whose reads stay inside
        std::vector<size_t> candidates;
        if (hasAvx2())
            bucketCandidatesWide(s, i, end, buckets, candidates);
        bucketCandidates(s, i, end, buckets, candidates);
        for (size_t p : candidates)
            check(p);
        i = end;
    }
#endif
    for (; i + 3 <= n; ++i) {
        const uint32_t h = caseBitHash(s + i);
        if (map[h >> 6] >> (h & 63) & 1) [[unlikely]]
            check(i);
    }
    return hits;
}

} // namespace varnel
