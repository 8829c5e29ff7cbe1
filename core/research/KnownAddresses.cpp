#include "core/research/KnownAddresses.h"

#include <cstring>

namespace varnel {

namespace {

constexpr uint64_t kMul1 = 0x9E3779B97F4A7C15ull;
constexpr uint64_t kMul2 = 0xBF58476D1CE4E5B9ull;
constexpr uint64_t kMul3 = 0x94D049BB133111EBull;
// Slots per address at most: the table grows past 70% full.
constexpr size_t kLoadPercent = 70;

uint64_t mix(uint64_t x) {
    x = (x ^ (x >> 30)) * kMul2;
    x = (x ^ (x >> 27)) * kMul3;
    return x ^ (x >> 31);
}

// Lower-cases the ASCII letters of eight bytes at once.
uint64_t lowerAscii(uint64_t w) {
    constexpr uint64_t ones = 0x0101010101010101ull;
    constexpr uint64_t high = 0x8080808080808080ull;
    const uint64_t ascii = ~w & high;                          // bytes below 0x80
    const uint64_t aboveA = (w & ~high) + (0x80 - 'A') * ones; // bit 7 set from 'A'
    const uint64_t aboveZ = (w & ~high) + (0x80 - 'Z' - 1) * ones;
    const uint64_t upper = aboveA & ~aboveZ & ascii;
    return w | (upper >> 2); // 0x80 >> 2 is the case bit 0x20
}

bool blank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

} // namespace

uint64_t KnownAddresses::hashOf(std::string_view a) {
    while (!a.empty() && blank(a.front()))
        a.remove_prefix(1);
    while (!a.empty() && blank(a.back()))
        a.remove_suffix(1);
    uint64_t h = mix(a.size() * kMul1 + 0x243F6A8885A308D3ull);
    size_t i = 0;
    for (; i + 8 <= a.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, a.data() + i, 8);
        h = (h ^ mix(lowerAscii(w) + i)) * kMul1;
        h ^= h >> 29;
    }
    if (i < a.size()) {
        uint64_t w = 0;
        std::memcpy(&w, a.data() + i, a.size() - i);
        h = (h ^ mix(lowerAscii(w) + i)) * kMul1;
    }
    return mix(h);
}

void KnownAddresses::grow(size_t slotCount) {
    std::vector<uint64_t> old = std::move(slots_);
    slots_.assign(slotCount, kEmpty);
    const size_t mask = slotCount - 1;
    for (uint64_t h : old) {
        if (h == kEmpty)
            continue;
        size_t i = static_cast<size_t>(h) & mask;
        while (slots_[i] != kEmpty)
            i = (i + 1) & mask;
        slots_[i] = h;
    }
}

void KnownAddresses::reserve(size_t n) {
    size_t slotCount = 16;
    while (n * 100 > slotCount * kLoadPercent)
        slotCount *= 2;
    if (slotCount > slots_.size())
        grow(slotCount);
}

bool KnownAddresses::insert(uint64_t hash) {
    if (hash == kEmpty)
        hash = 1;
    if ((count_ + 1) * 100 > slots_.size() * kLoadPercent)
        grow(slots_.empty() ? 16 : slots_.size() * 2);
    const size_t mask = slots_.size() - 1;
    // The low bits pick the slot: the final mix spreads them well.
    for (size_t i = static_cast<size_t>(hash) & mask;; i = (i + 1) & mask) {
        if (slots_[i] == hash)
            return false;
        if (slots_[i] == kEmpty) {
            slots_[i] = hash;
            ++count_;
            return true;
        }
    }
}

bool KnownAddresses::contains(uint64_t hash) const {
    if (slots_.empty())
        return false;
    if (hash == kEmpty)
        hash = 1;
    const size_t mask = slots_.size() - 1;
    for (size_t i = static_cast<size_t>(hash) & mask;; i = (i + 1) & mask) {
        if (slots_[i] == hash)
            return true;
        if (slots_[i] == kEmpty)
            return false;
    }
}

void KnownAddresses::clear() {
    std::vector<uint64_t>().swap(slots_);
    count_ = 0;
}

std::vector<uint64_t> KnownAddresses::hashes() const {
    std::vector<uint64_t> out;
    out.reserve(count_);
    for (uint64_t h : slots_)
        if (h != kEmpty)
            out.push_back(h);
    return out;
}

} // namespace varnel
