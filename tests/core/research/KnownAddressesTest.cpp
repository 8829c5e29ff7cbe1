#include "core/research/KnownAddresses.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <unordered_set>

namespace varnel {
namespace {

TEST(KnownAddresses, OneAddressWhateverItsCaseAndBlanks) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const std::array<Case, 8> cases{{
        {"http://Shop.Example/Page", "http://shop.example/page", true},
        {" http://shop.example/page\r\n", "http://shop.example/page", true},
        {"\thttp://shop.example/ABCDEFGHIJKLMNOPQRSTUVWXYZ",
         "http://shop.example/abcdefghijklmnopqrstuvwxyz", true},
        {"http://shop.example/page", "http://shop.example/page ", true},
        {"http://shop.example/page", "http://shop.example/page/", false},
        {"http://shop.example/p@ge[1]", "http://shop.example/p`ge{1}",
         false}, // not letters: '@' '[' are kept
        {"http://shop.example/caf\xc3\x89", "http://shop.example/caf\xc3\xa9", false}, // ASCII only
        {"", " ", true},
    }};
    for (const Case& c : cases)
        EXPECT_EQ(KnownAddresses::hashOf(c.a) == KnownAddresses::hashOf(c.b), c.same)
            << c.a << " / " << c.b;
}

// Against a plain set over a large, growing table: nothing lost, nothing
// invented, and the memory stays within about 32 bytes per address.
TEST(KnownAddresses, AgreesWithAPlainSetAsItGrows) {
    std::mt19937 rng(7);
    KnownAddresses known;
    std::unordered_set<std::string> plain;
    std::vector<std::string> asked;
    for (int i = 0; i < 300000; ++i) {
        std::string a = "http://site" + std::to_string(rng() % 5000) + ".example/p/" +
                        std::to_string(rng() % 200000);
        EXPECT_EQ(known.insert(a), plain.insert(a).second) << a;
        if (i % 1000 == 0)
            asked.push_back("http://other.example/" + std::to_string(i));
    }
    EXPECT_EQ(known.size(), plain.size());
    for (const std::string& a : plain)
        ASSERT_TRUE(known.contains(a)) << a;
    for (const std::string& a : asked)
        EXPECT_FALSE(known.contains(a)) << a;
    EXPECT_LE(known.memoryBytes(), 32 * known.size());
    EXPECT_EQ(known.hashes().size(), known.size());

    KnownAddresses rebuilt;
    rebuilt.reserve(known.size());
    for (uint64_t h : known.hashes())
        EXPECT_TRUE(rebuilt.insert(h));
    EXPECT_FALSE(rebuilt.insert(KnownAddresses::hashOf(*plain.begin())));
    known.clear();
    EXPECT_EQ(known.size(), 0u);
    EXPECT_FALSE(known.contains(*plain.begin()));
}

TEST(KnownAddresses, TheEmptySlotMarkerIsAnOrdinaryHash) {
    KnownAddresses known;
    EXPECT_FALSE(known.contains(uint64_t{0}));
    EXPECT_TRUE(known.insert(uint64_t{0}));
    EXPECT_TRUE(known.contains(uint64_t{0}));
    EXPECT_FALSE(known.insert(uint64_t{0}));
}

} // namespace
} // namespace varnel
