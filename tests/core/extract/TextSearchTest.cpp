// The folded searches read the page itself instead of an upper-cased copy of
// it, sixteen bytes at a time; each is compared with the plain rule it stands
// for: upper-case the ASCII letters of both texts and search.
#include "core/extract/TextSearch.h"
#include "base/StrUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace varnel {
namespace {

using namespace std::string_literals;
constexpr size_t npos = std::string::npos;

size_t plainFind(const std::string& hay, const std::string& needle, size_t from) {
    if (from > hay.size())
        return npos;
    return asciiUpper(hay).find(asciiUpper(needle), from);
}

std::vector<std::vector<size_t>> plainLabels(const std::string& text,
                                             const std::vector<std::string>& labels) {
    const std::string u = asciiUpper(text);
    std::vector<std::vector<size_t>> hits(labels.size());
    for (size_t k = 0; k < labels.size(); ++k)
        for (size_t p = 0; !labels[k].empty() && (p = u.find(labels[k], p)) != npos; ++p)
            hits[k].push_back(p);
    return hits;
}

// Every position a search can start from, and the needle found from each.
void expectAgreesEverywhere(const std::string& hay, const std::string& needle) {
    const FoldedFinder finder(needle);
    for (size_t from = 0; from <= hay.size() + 1; ++from)
        ASSERT_EQ(finder.find(hay, from), plainFind(hay, needle, from))
            << "needle '" << needle << "' from " << from << " in '" << hay << "'";
}

TEST(FoldedFinder, AgreesWithTheUpperCasedCopyOnTrickyTexts) {
    struct Case {
        std::string hay, needle;
    };
    const std::string filler(40, 'x');
    const std::vector<Case> cases = {
        {"<a HrEf=x>", "href"},
        {"<A HREF=x>", "HrEf"},
        {"href", "HREF"},                 // the whole text
        {filler + "hReF", "HREF"},        // at the very end, past the last full block
        {"HREF" + filler, "href"},        // at the very start
        {"hre", "HREF"},                  // longer than the text
        {"", "HREF"},                     // nothing to read
        {filler, ""},                     // an empty needle is found where the search starts
        {"abc", "B"},                     // one byte
        {"x`y@z", "@"},                   // '@' and '`' differ by the case bit but are no letters
        {"{a[A", "[A"},                   // nor are '{' and '['
        {"\x1c<", "<"},                   // nor '<' and its byte without the case bit
        {"\xC3\xA7\xC3\x87", "\xC3\x87"}, // the two cases of C cedilla stay apart
        {"\xE1\x20\xC1\x00", "\xC1"s},    // bytes over 0x7F never fold
        {"a\0b\0B"s, "\0b"s},             // NUL bytes are bytes like any other
        {"\0\0\0"s, "\0\0"s},
        {"<metA <META <meta", "<META"},
        {"equiv=\"Refresh\"", "EQUIV=\"REFRESH\""},
        {"hhhhhhhhhhhhhhhhhhhhhrefhhhhhhhhhhhhhhhhhhhhhhhfffff", "HREF"},
    };
    for (const Case& c : cases)
        expectAgreesEverywhere(c.hay, c.needle);
}

TEST(FoldedFinder, FindsTheNeedleAtEveryOffsetAroundTheBlocks) {
    // Every offset against the sixteen-byte blocks, among near misses that
    // share the needle's first and last bytes.
    for (const std::string needle : {"HREF"s, "<TITLE>"s, "X"s, "EQUIV=\"REFRESH\""s}) {
        for (size_t at = 0; at < 50; ++at) {
            std::string hay;
            while (hay.size() < 70)
                hay += needle.front() +
                       std::string(needle.size() > 2 ? needle.size() - 2 : 0, '-') + needle.back();
            hay.replace(at, needle.size(), asciiLower(needle));
            hay.resize(at + needle.size() +
                       at % 17); // the needle ends 0 to 16 bytes before the end
            expectAgreesEverywhere(hay, needle);
        }
    }
}

TEST(FoldedFinder, TenMegabyteLine) {
    // One line of near misses with the needle at its very end: the search
    // reads it all and lands on the last bytes.
    std::string hay;
    hay.reserve(10u << 20);
    while (hay.size() < (10u << 20))
        hay += "hRe f<tItLe";
    hay += "<title>";
    const FoldedFinder title("<TITLE>");
    EXPECT_EQ(title.find(hay), hay.size() - 7);
    EXPECT_EQ(title.find(hay, hay.size() - 7), hay.size() - 7);
    EXPECT_EQ(title.find(hay, hay.size() - 6), npos);
    EXPECT_EQ(FoldedFinder("HREF").find(hay), npos);
}

TEST(FoldedFinder, AgreesWithTheUpperCasedCopyOnRandomTexts) {
    // Few distinct bytes, so that needles occur often and overlap.
    const std::string alphabet = "aAbB@`[{\0\xC3\x87\xA7 <"s;
    std::mt19937 rng(2024);
    auto randomText = [&](size_t maxLen) {
        std::string s(rng() % (maxLen + 1), ' ');
        for (char& c : s)
            c = alphabet[rng() % alphabet.size()];
        return s;
    };
    for (int n = 0; n < 3000; ++n) {
        const std::string hay = randomText(80);
        const std::string needle = randomText(4);
        const FoldedFinder finder(needle);
        const size_t from = rng() % (hay.size() + 2);
        ASSERT_EQ(finder.find(hay, from), plainFind(hay, needle, from))
            << "needle '" << needle << "' from " << from << " in '" << hay << "'";
    }
}

TEST(ByteSetFinder, AgreesWithFindFirstOf) {
    // Sets of one to eight bytes (the result page's value ends at five),
    // among texts whose hits fall at every offset against the blocks.
    const std::vector<std::string> sets = {"\n",   "\r\n",       ">\r\n",    ">\r\n< ",
                                           "\0"s,  "\xFF\x80",   "abcdefgh", "\"",
                                           "'\"=", "\x7F\x80\0"s};
    std::mt19937 rng(5);
    const std::string alphabet = "abcdefgh\r\n<> \"'=\0\x7F\x80\xFFxyz"s;
    for (const std::string& set : sets) {
        const ByteSetFinder finder(set);
        for (int n = 0; n < 300; ++n) {
            // Mostly bytes outside the set, so that hits come late too.
            std::string hay(rng() % 70, 'q');
            for (char& c : hay)
                if (rng() % 8 == 0)
                    c = alphabet[rng() % alphabet.size()];
            for (size_t from = 0; from <= hay.size() + 1; ++from) {
                const size_t plain = hay.find_first_of(set, from);
                ASSERT_EQ(finder.find(hay, from),
                          plain == npos ? std::max(from, hay.size()) : plain)
                    << "set '" << set << "' from " << from << " in '" << hay << "'";
            }
        }
    }
    // A ten megabyte line whose only break is its last byte.
    std::string line(10u << 20, 'x');
    line.back() = '\n';
    EXPECT_EQ(ByteSetFinder("\r\n").find(line, 0), line.size() - 1);
}

TEST(FindFoldedLabels, AgreesWithTheUpperCasedCopy) {
    // Labels come upper-cased; one with a small letter never matches.
    const std::vector<std::string> labels = {
        "PHONE",
        "PHONE NUMBER",
        "PH",
        "",
        "T",
        "TEL:",
        "TEL.",
        "\xC3\x87"
        "A",
        "Z",
        "<",
        "phone",
        "@A",
        "\0X"s,
        "FAX",
        "FACSIMILE",
        "A",
    };
    struct Case {
        std::string text;
    };
    const std::vector<Case> cases = {
        {""},
        {"Phone: 555 phone number: 556 PHONE NUMBER"},
        {"t"},    // a one-byte label as the whole text
        {"xxt"},  // and as its last byte
        {"ph"},   // a two-byte label at the very end
        {"phon"}, // a label cut by the end
        {"Tel:Tel.tel:tEL."},
        {"\xC3\x87"
         "a \xC3\xA7"
         "a"},        // only the C cedilla of the label
        {"`a @a @A"}, // '`' is no '@'
        {"\0x\0X"s},
        {"faxfacsimileFAX"},
        {"zZ<<aA"},
        {std::string(1000, 'p') + "phone"},
    };
    for (const bool withVectors : {true, false})
        for (const Case& c : cases)
            EXPECT_EQ(findFoldedLabels(c.text, labels, withVectors), plainLabels(c.text, labels))
                << c.text << (withVectors ? "" : " (without vectors)");

    std::mt19937 rng(77);
    const std::string alphabet = "pPhHoOnNeE tT:.lL<zZaA@`\xC3\x87\0"s;
    for (int n = 0; n < 2000; ++n) {
        std::string text(rng() % 120, ' ');
        for (char& c : text)
            c = alphabet[rng() % alphabet.size()];
        const auto plain = plainLabels(text, labels);
        ASSERT_EQ(findFoldedLabels(text, labels), plain) << text;
        ASSERT_EQ(findFoldedLabels(text, labels, false), plain) << text << " (without vectors)";
    }
}

TEST(FindFoldedLabels, TenMegabyteLineWithLabelsAtItsEnds) {
    std::string text = "pHoNe";
    text.resize(10u << 20, 'e');
    text += "fAx";
    const std::vector<std::string> labels = {"PHONE", "FAX", "EEE", "E"};
    for (const bool withVectors : {true, false}) {
        const auto hits = findFoldedLabels(text, labels, withVectors);
        ASSERT_EQ(hits.size(), 4u);
        EXPECT_EQ(hits[0], std::vector<size_t>{0});
        EXPECT_EQ(hits[1], std::vector<size_t>{text.size() - 3});
        EXPECT_EQ(hits[2].size(), (10u << 20) - 6); // every "e" with two more after it
        EXPECT_EQ(hits[2].back(), (10u << 20) - 3);
        EXPECT_EQ(hits[3].size(), (10u << 20) - 4); // every "e" but none of "fAx"
        EXPECT_EQ(hits[3].front(), 4u);
        EXPECT_EQ(hits[3].back(), (10u << 20) - 1);
    }
}

} // namespace
} // namespace varnel
