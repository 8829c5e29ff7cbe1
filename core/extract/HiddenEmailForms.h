#pragma once
// Reading one hidden form at a position of a page: the pieces that finding
// the spans of a page (HiddenEmailSpans.cpp) and revealing them
// (HiddenEmails.cpp) share. Every reading is bounded, so a caller that reads
// each position a bounded number of times stays linear in the page size.
#include <cstddef>
#include <string_view>

namespace varnel::emailforms {

inline constexpr size_t kMaxTag = 256;     // a <span ...> tag with its attributes
inline constexpr size_t kMaxComment = 128; // a comment inside a word
inline constexpr size_t kMaxMailto = 512;  // the part of a mailto: value that is decoded
inline constexpr size_t kMaxHex = 2 * 257; // an encoded address: key and 256 bytes
inline constexpr size_t kMaxBlanks = 2;    // blanks around and inside a bracket word

// A character an address is written with.
bool isAddressChar(unsigned v);
// A byte that may belong to an address word: address characters and the
// bytes of non-ASCII letters.
bool isWordByte(char c);
bool isBlank(char c);
// The value of a hex digit, -1 for another character.
int hexValue(char c);

// A piece of the page that stands for one address character.
struct Decoded {
    size_t len = 0; // bytes of the page it takes; 0 when there is none
    char c = 0;
};

// A character reference at i (s[i] == '&') that stands for an address
// character: "&#64;", "&#064;", "&#x40;", "&commat;", "&period;"...
Decoded referenceAt(std::string_view s, size_t i);
// A word written between brackets for "@" or ".": "[at]", "( at )", "{AT}",
// "[@]", "(dot)", "[.]". s[i] is the opening bracket.
Decoded bracketWordAt(std::string_view s, size_t i);
// A bracket word that ends with the closing bracket at e, not starting before lo.
Decoded bracketWordEndingAt(std::string_view s, size_t e, size_t lo);
// " AT " or " DOT " at i (the capital words with their blanks): the length,
// 0 when neither stands there.
size_t capitalWordAt(std::string_view s, size_t i);
// Bracket words take up to kMaxBlanks blanks on each side.
size_t skipBlanksRight(std::string_view s, size_t j);
size_t skipBlanksLeft(std::string_view s, size_t j, size_t floor);

// A tag that may split a word: "<span ...>", "</span>" or a comment. Its
// length, 0 when there is none at i.
size_t splittingTagAt(std::string_view s, size_t i);
// The start of the splitting tag that ends with the '>' at e, not before lo;
// npos when none does.
size_t splittingTagEndingAt(std::string_view s, size_t e, size_t lo);
// The end of the run of splitting tags that starts at i (i itself when none),
// not going past limit.
size_t afterSplittingTags(std::string_view s, size_t i, size_t limit);
// Whether an address word goes on at i: an address character, a reference to
// one, or a bracket word.
bool wordGoesOnAt(std::string_view s, size_t i);

} // namespace varnel::emailforms
