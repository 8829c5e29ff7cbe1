#include "core/extract/CaseFoldedList.h"

#include "base/StrUtil.h"

#include <cstring>

namespace varnel {

uint64_t CaseFoldedList::hashOf(std::string_view s) {
    // Eight bytes at a time, ASCII capitals folded to small letters in the
    // word itself, then mixed.
    constexpr uint64_t ones = 0x0101010101010101ull;
    uint64_t h = 0x9E3779B97F4A7C15ull ^ s.size();
    auto mix = [&](uint64_t w) {
        h = (h ^ w) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    };
    size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, s.data() + i, 8);
        const uint64_t low7 = w & (0x7F * ones);
        const uint64_t atLeastA = low7 + (0x80 - 'A') * ones;
        const uint64_t aboveZ = low7 + (0x80 - 'Z' - 1) * ones;
        const uint64_t capital = atLeastA & ~aboveZ & ~w & (0x80 * ones);
        mix(w | (capital >> 2));
    }
    uint64_t tail = 0;
    for (size_t k = 0; i < s.size(); ++i, ++k)
        tail |= uint64_t(static_cast<unsigned char>(asciiLowerChar(s[i]))) << (8 * k);
    mix(tail);
    return h;
}

size_t CaseFoldedList::find(std::string_view item, uint64_t h) const {
    const size_t mask = slots_.size() - 1;
    for (size_t i = h & mask;; i = (i + 1) & mask) {
        const uint32_t slot = slots_[i];
        if (slot == 0)
            return i;
        // Repeats are mostly spelt alike: the plain comparison settles them.
        if (hashes_[slot - 1] == h && (items_[slot - 1] == item || iequals(items_[slot - 1], item)))
            return i;
    }
}

void CaseFoldedList::grow() {
    std::vector<uint32_t> old(slots_.size() < 64 ? 128 : slots_.size() * 2);
    slots_.swap(old);
    const size_t mask = slots_.size() - 1;
    for (uint32_t slot : old) {
        if (slot == 0)
            continue;
        size_t i = hashes_[slot - 1] & mask;
        while (slots_[i] != 0)
            i = (i + 1) & mask;
        slots_[i] = slot;
    }
}

bool CaseFoldedList::add(std::string item) {
    if ((items_.size() + 1) * 2 > slots_.size())
        grow();
    const uint64_t h = hashOf(item);
    const size_t i = find(item, h);
    if (slots_[i] != 0)
        return false;
    items_.push_back(std::move(item));
    hashes_.push_back(h);
    slots_[i] = static_cast<uint32_t>(items_.size());
    return true;
}

bool CaseFoldedList::contains(std::string_view item) const {
    return !slots_.empty() && slots_[find(item, hashOf(item))] != 0;
}

std::vector<std::string> CaseFoldedList::take() {
    std::vector<std::string> out;
    out.swap(items_);
    clear();
    return out;
}

void CaseFoldedList::clear() {
    items_.clear();
    hashes_.clear();
    slots_.clear();
}

} // namespace varnel
