#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace varnel {

// Every address a research has ever put in its frontier, as 64-bit hashes of
// the trimmed address with ASCII letters folded to lower case, in an
// open-addressing table (at most about 23 bytes per address between growths).
// Two addresses share a hash with a chance of about n^2 / 2^65: one in thirty
// million for a million addresses, and such a clash only skips the later one.
// Not thread-safe: the research frontier's lock guards it.
class KnownAddresses {
public:
    static uint64_t hashOf(std::string_view address);

    // True when the hash was not known (it is now).
    bool insert(uint64_t hash);
    bool contains(uint64_t hash) const;
    bool insert(std::string_view address) { return insert(hashOf(address)); }
    bool contains(std::string_view address) const { return contains(hashOf(address)); }

    size_t size() const { return count_; }
    void clear();
    void reserve(size_t n);
    // Bytes held by the table.
    size_t memoryBytes() const { return slots_.capacity() * sizeof(uint64_t); }
    // Every hash, in no particular order (for writing the set whole).
    std::vector<uint64_t> hashes() const;

private:
    // The empty slot; a real hash of 0 is stored as 1.
    static constexpr uint64_t kEmpty = 0;
    void grow(size_t slotCount);

    std::vector<uint64_t> slots_;
    size_t count_ = 0;
};

} // namespace varnel
