#include "capture/HiddenEmails.h"

#include "capture/EmailDelimiters.h"
#include "capture/TextSearch.h"
#include "shell/StrUtil.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace varnel {

namespace {

constexpr size_t npos = std::string_view::npos;

// Every look-ahead and look-behind is bounded, so a page costs a pass
// whatever it holds.
constexpr size_t kMaxTag = 256;       // a <span ...> tag with its attributes
constexpr size_t kMaxComment = 128;   // a comment inside a word
constexpr size_t kMaxStretch = 2048; // how far an address around a form is read
constexpr size_t kMaxMailto = 512;    // a mailto: value
constexpr size_t kMaxHex = 2 * 257;   // an encoded address: key and 256 bytes
constexpr size_t kMaxDotLookup = 64;  // from a capital AT to its DOT, and back
constexpr size_t kMaxBlanks = 2;      // blanks around and inside a bracket word

// A character an address is written with.
bool isAddressChar(unsigned v) {
    return (v >= 'a' && v <= 'z') || (v >= 'A' && v <= 'Z') || (v >= '0' && v <= '9') || v == '.' || v == '@' ||
           v == '_' || v == '-' || v == '+';
}

// A byte that may belong to an address word: address characters and the bytes
// of non-ASCII letters.
bool isWordByte(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x80 || isAddressChar(b);
}
bool isWordByteNotAt(char c) { return c != '@' && isWordByte(c); }

bool isBlank(char c) { return c == ' ' || c == '\t'; }

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// A piece of the page that stands for one address character.
struct Decoded {
    size_t len = 0; // bytes of the page it takes; 0 when there is none
    char c = 0;
};

// A character reference at i (s[i] == '&') that stands for an address
// character: "&#64;", "&#064;", "&#x40;", "&commat;", "&period;"...
Decoded referenceAt(std::string_view s, size_t i) {
    size_t j = i + 1;
    if (j >= s.size())
        return {};
    if (s[j] == '#') {
        ++j;
        const bool hex = j < s.size() && (s[j] == 'x' || s[j] == 'X');
        if (hex)
            ++j;
        const size_t from = j;
        uint32_t v = 0;
        while (j < s.size() && j - from < 8) {
            const int d = hex ? hexValue(s[j]) : (s[j] >= '0' && s[j] <= '9' ? s[j] - '0' : -1);
            if (d < 0)
                break;
            v = v * (hex ? 16 : 10) + static_cast<uint32_t>(d);
            ++j;
        }
        if (j == from || j >= s.size() || s[j] != ';' || v >= 0x80 || !isAddressChar(v))
            return {};
        return {j + 1 - i, static_cast<char>(v)};
    }
    static constexpr std::array<std::pair<std::string_view, char>, 4> kNamed = {
        {{"commat;", '@'}, {"period;", '.'}, {"lowbar;", '_'}, {"plus;", '+'}}};
    for (const auto& [name, c] : kNamed)
        if (s.substr(j, name.size()) == name)
            return {name.size() + 1, c};
    return {};
}

// A word written between brackets for "@" or ".": "[at]", "( at )", "{AT}",
// "[@]", "(dot)", "[.]". s[i] is the opening bracket.
Decoded bracketWordAt(std::string_view s, size_t i) {
    char close = 0;
    switch (s[i]) {
    case '[': close = ']'; break;
    case '(': close = ')'; break;
    case '{': close = '}'; break;
    default: return {};
    }
    size_t j = i + 1;
    auto skipBlanks = [&] {
        for (size_t k = 0; k < kMaxBlanks && j < s.size() && isBlank(s[j]); ++k)
            ++j;
    };
    skipBlanks();
    char c = 0;
    const std::string_view rest = s.substr(std::min(j, s.size()));
    if (!rest.empty() && (rest[0] == '@' || rest[0] == '.')) {
        c = rest[0];
        j += 1;
    } else if (rest.size() >= 2 && iequals(rest.substr(0, 2), "at")) {
        c = '@';
        j += 2;
    } else if (rest.size() >= 3 && iequals(rest.substr(0, 3), "dot")) {
        c = '.';
        j += 3;
    } else {
        return {};
    }
    skipBlanks();
    if (j >= s.size() || s[j] != close)
        return {};
    return {j + 1 - i, c};
}

// A bracket word that ends with the closing bracket at e, not starting before lo.
Decoded bracketWordEndingAt(std::string_view s, size_t e, size_t lo) {
    // The longest one is "[  dot  ]".
    for (size_t len = 3; len <= 5 + 2 * kMaxBlanks && len <= e + 1 && e + 1 - len >= lo; ++len) {
        const Decoded d = bracketWordAt(s, e + 1 - len);
        if (d.len == len)
            return d;
    }
    return {};
}

// A tag that may split a word: "<span ...>", "</span>" or a comment. Its
// length, 0 when there is none at i.
size_t splittingTagAt(std::string_view s, size_t i) {
    const std::string_view rest = s.substr(i, kMaxTag);
    if (rest.substr(0, 4) == "<!--") {
        const size_t end = rest.substr(0, kMaxComment).find("-->", 4);
        return end == npos ? 0 : end + 3;
    }
    if (rest.empty() || rest[0] != '<')
        return 0;
    size_t j = rest.size() > 1 && rest[1] == '/' ? 2 : 1;
    if (rest.size() < j + 5 || !iequals(rest.substr(j, 4), "span"))
        return 0;
    j += 4;
    if (rest[j] == '>')
        return j + 1;
    if (static_cast<unsigned char>(rest[j]) > ' ')
        return 0; // "<spanx>" is another tag
    const size_t end = rest.find_first_of("<>", j);
    return end != npos && rest[end] == '>' ? end + 1 : 0;
}

// The end of the run of splitting tags that starts at i (i itself when none),
// not going past limit.
size_t afterSplittingTags(std::string_view s, size_t i, size_t limit) {
    while (i < limit && s[i] == '<') {
        const size_t len = splittingTagAt(s, i);
        if (len == 0)
            break;
        i += len;
    }
    return i;
}

// Whether an address word goes on at i: an address character, a reference to
// one, or a bracket word.
bool wordGoesOnAt(std::string_view s, size_t i) {
    if (i >= s.size())
        return false;
    if (isWordByte(s[i]))
        return true;
    if (s[i] == '&')
        return referenceAt(s, i).len > 0;
    return bracketWordAt(s, i).len > 0;
}

bool endsWithNoCase(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && iequals(text.substr(text.size() - tail.size()), tail);
}

// ---- where a page hides addresses ----------------------------------------

// The start of the splitting tag that ends with the '>' at e, not before lo;
// npos when none does.
size_t splittingTagEndingAt(std::string_view s, size_t e, size_t lo) {
    const size_t from = std::max(lo, e > kMaxTag ? e - kMaxTag : size_t(0));
    const std::string_view window = s.substr(from, e - from);
    const bool comment = e >= 2 && s[e - 1] == '-' && s[e - 2] == '-';
    const size_t lt = comment ? window.rfind("<!--") : window.rfind('<');
    if (lt == npos || splittingTagAt(s, from + lt) != e - (from + lt) + 1)
        return npos;
    return from + lt;
}

// " AT " or " DOT " at i (the capital words with their blanks): the length,
// 0 when neither stands there.
size_t capitalWordAt(std::string_view s, size_t i) {
    if (s.substr(i, 4) == " AT ")
        return 4;
    if (s.substr(i, 5) == " DOT ")
        return 5;
    return 0;
}

// A byte of the plain scan's candidate ("@" included): the candidate ends at
// the delimiters. The non-ASCII delimiters are read over, which only makes a
// stretch longer than it needs to be.
bool inCandidate(char c) { return !isAsciiEmailDelimiter(c); }

// The stretch of the page an address around a form may take is read from the
// form outwards over candidate bytes and over every form revealing turns into
// address characters (references, splitting tags, bracket words, capital
// words, percent escapes). crossed tells whether it read over such a form.

// Bracket words take the blanks around them.
size_t skipBlanksRight(std::string_view s, size_t j) {
    for (size_t n = 0; n < kMaxBlanks && j < s.size() && isBlank(s[j]); ++n)
        ++j;
    return j;
}
size_t skipBlanksLeft(std::string_view s, size_t j, size_t floor) {
    for (size_t n = 0; n < kMaxBlanks && j > floor && isBlank(s[j - 1]); ++n)
        --j;
    return j;
}

// Leftwards from j, not before floor.
size_t stretchLeft(std::string_view s, size_t j, size_t floor, bool& crossed) {
    while (true) {
        while (j > floor && inCandidate(s[j - 1]))
            --j;
        if (j <= floor)
            return j;
        const size_t e = j - 1; // the delimiter that stopped the bytes
        const char c = s[e];
        size_t to = npos;
        bool form = true;
        if (c == ';') {
            // The longest reference is "&#x00000040;".
            const size_t from = std::max(floor, e > 12 ? e - 12 : size_t(0));
            const size_t amp = s.substr(from, e - from).rfind('&');
            if (amp != npos && referenceAt(s, from + amp).len == e - (from + amp) + 1)
                to = from + amp;
        } else if (c == '>') {
            to = splittingTagEndingAt(s, e, floor);
            // A tag beside a blank splits no word; beside another tag, that
            // one is read next.
            form = to != npos && to > floor && (inCandidate(s[to - 1]) || s[to - 1] == ';');
        } else if (c == ']' || c == ')' || c == '}') {
            const Decoded d = bracketWordEndingAt(s, e, floor);
            if (d.len)
                to = skipBlanksLeft(s, e + 1 - d.len, floor);
        } else if (isBlank(c)) {
            size_t k = e;
            for (size_t n = 0; n < kMaxBlanks && k > floor && isBlank(s[k]); ++n)
                --k;
            const Decoded d = bracketWordEndingAt(s, k, floor);
            if (d.len)
                to = skipBlanksLeft(s, k + 1 - d.len, floor);
            else if (e >= floor + 3 && capitalWordAt(s, e - 3) == 4)
                to = e - 3;
            else if (e >= floor + 4 && capitalWordAt(s, e - 4) == 5)
                to = e - 4;
        } else if (c == '%' && j + 1 < s.size() && hexValue(s[j]) >= 0 && hexValue(s[j + 1]) >= 0) {
            to = e;
        } else if (c == ':' && e >= floor + 6 && iequals(s.substr(e - 6, 6), "mailto")) {
            to = e - 6; // the scheme, which the percent escapes after it need
            form = false;
        }
        if (to == npos || to < floor)
            return j;
        crossed = crossed || form;
        j = to;
    }
}

// Rightwards from j, not past limit. firstJump, when given, is set to where
// the first form read over starts (npos when none).
size_t stretchRight(std::string_view s, size_t j, size_t limit, bool& crossed, size_t* firstJump = nullptr) {
    if (firstJump)
        *firstJump = npos;
    while (true) {
        while (j < limit && inCandidate(s[j]))
            ++j;
        if (j >= limit)
            return j;
        const char c = s[j];
        size_t to = npos;
        bool form = true;
        if (c == '<') {
            const size_t after = afterSplittingTags(s, j, limit);
            if (after > j)
                to = after;
            // A run of tags before a blank or another tag splits no word.
            form = after < s.size() && (inCandidate(s[after]) || s[after] == '&' || s[after] == '[' ||
                                        s[after] == '(' || s[after] == '{');
        } else if (c == '&') {
            const Decoded d = referenceAt(s, j);
            if (d.len)
                to = j + d.len;
        } else if (c == '[' || c == '(' || c == '{') {
            const Decoded d = bracketWordAt(s, j);
            if (d.len)
                to = skipBlanksRight(s, j + d.len);
        } else if (isBlank(c)) {
            const size_t k = skipBlanksRight(s, j);
            const Decoded d = k < s.size() ? bracketWordAt(s, k) : Decoded{};
            if (d.len)
                to = skipBlanksRight(s, k + d.len);
            else if (const size_t len = capitalWordAt(s, j))
                to = j + len;
        } else if (c == '%' && j + 2 < s.size() && hexValue(s[j + 1]) >= 0 && hexValue(s[j + 2]) >= 0) {
            to = j + 3;
        }
        if (to == npos)
            return j;
        if (firstJump && *firstJump == npos)
            *firstJump = j;
        crossed = crossed || form;
        j = to;
    }
}

// A form that stands for "@" or holds an address, as [begin, end) of the page.
struct Marker {
    size_t begin = 0;
    size_t end = 0;
    bool literal = false; // a plain "@": it needs revealing only when its stretch crosses a form
    bool operator<(const Marker& o) const { return begin < o.begin; }
};

// Where the "mailto:" stands whose value holds position p, or npos when p
// is in no mailto: value (a value runs from its "mailto:" to a quote, an
// angle bracket or a blank). Each call reads back from p no further than
// kMaxMailto and than the previous call's position, whose answer stands when
// no "mailto:" comes between; so calls with rising positions read each byte
// once.
class MailtoValues {
public:
    explicit MailtoValues(std::string_view s) : s_(s) {}
    size_t startOf(size_t p) {
        const size_t floor = std::max(lastPos_ == npos ? size_t(0) : lastPos_, p > kMaxMailto ? p - kMaxMailto : size_t(0));
        size_t start = npos;
        size_t k = p;
        for (; k > floor && !endsValue(s_[k - 1]); --k)
            if (start == npos && s_[k - 1] == ':' && k >= 7 && iequals(s_.substr(k - 7, 6), "mailto"))
                start = k - 7;
        if (start == npos && lastPos_ != npos && k == lastPos_)
            start = lastStart_; // in the value of the previous position
        if (start != npos && p - start > kMaxMailto + 7)
            start = npos; // past the part of a value that is decoded
        lastPos_ = p;
        lastStart_ = start;
        return start;
    }

private:
    static bool endsValue(char c) {
        return c == '"' || c == '\'' || c == '<' || c == '>' || static_cast<unsigned char>(c) <= ' ';
    }
    std::string_view s_;
    size_t lastPos_ = npos;
    size_t lastStart_ = npos;
};

// The bytes a form that stands for "@" or holds an address starts with (or
// holds, for the capital DOT), and two pairs that only the protected forms
// hold: "cf" of data-cfemail and "n#" of email-protection#. The pairs keep
// hyphens and hashes, which pages are full of, out of the look.
constexpr std::string_view kMarkBytes = "&([{D%";
constexpr std::array<std::string_view, 2> kMarkPairs = {"cf", "n#"};

bool marksAt(std::string_view s, size_t i) {
    if (kMarkBytes.find(s[i]) != npos)
        return true;
    for (std::string_view pair : kMarkPairs)
        if (s.substr(i, 2) == pair)
            return true;
    return false;
}

// Calls f(p) for every position p of s where a mark byte or pair starts, in
// order. Sixteen positions are compared at a time where the processor allows
// it: most blocks of a page hold none.
template <typename F>
void forEachMark(std::string_view s, F&& f) {
    size_t i = 0;
#if defined(__SSE2__)
    __m128i bytes[kMarkBytes.size()];
    for (size_t k = 0; k < kMarkBytes.size(); ++k)
        bytes[k] = _mm_set1_epi8(kMarkBytes[k]);
    __m128i first[kMarkPairs.size()], second[kMarkPairs.size()];
    for (size_t k = 0; k < kMarkPairs.size(); ++k) {
        first[k] = _mm_set1_epi8(kMarkPairs[k][0]);
        second[k] = _mm_set1_epi8(kMarkPairs[k][1]);
    }
    for (; i + 17 <= s.size(); i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i));
        const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i + 1));
        __m128i hit = _mm_cmpeq_epi8(block, bytes[0]);
        for (size_t k = 1; k < kMarkBytes.size(); ++k)
            hit = _mm_or_si128(hit, _mm_cmpeq_epi8(block, bytes[k]));
        for (size_t k = 0; k < kMarkPairs.size(); ++k)
            hit = _mm_or_si128(hit, _mm_and_si128(_mm_cmpeq_epi8(block, first[k]), _mm_cmpeq_epi8(next, second[k])));
        for (auto mask = static_cast<unsigned>(_mm_movemask_epi8(hit)); mask != 0; mask &= mask - 1)
            f(i + static_cast<size_t>(__builtin_ctz(mask)));
    }
#endif
    for (; i < s.size(); ++i)
        if (marksAt(s, i))
            f(i);
}

// Every form of the page that stands for "@" (a plain one aside) or holds an
// address, in page order, found in one pass over the page.
std::vector<Marker> markersOf(std::string_view s) {
    std::vector<Marker> out;
    MailtoValues mailto(s);
    forEachMark(s, [&](size_t p) {
        switch (s[p]) {
        case '&':
            if (const Decoded d = referenceAt(s, p); d.c == '@')
                out.push_back({p, p + d.len});
            break;
        case '(':
        case '[':
        case '{':
            if (const Decoded d = bracketWordAt(s, p); d.c == '@')
                out.push_back({skipBlanksLeft(s, p, 0), skipBlanksRight(s, p + d.len)});
            break;
        case 'D':
            // A capital AT counts only with a DOT after it, so the DOT stands for it.
            if (p > 0 && capitalWordAt(s, p - 1) == 5)
                out.push_back({p - 1, p + 4});
            break;
        case '%':
            if (p + 2 < s.size() && hexValue(s[p + 1]) >= 0 && hexValue(s[p + 2]) >= 0)
                if (const size_t start = mailto.startOf(p); start != npos)
                    out.push_back({start, p + 3});
            break;
        case 'c':
        case 'n': {
            // "data-cfemail=" and "email-protection#" with the hex after them.
            size_t from = npos, hex = npos;
            if (s[p] == 'c' && p >= 5 && s.substr(p - 5, 13) == "data-cfemail=") {
                from = p - 5;
                hex = p + 8;
                if (hex < s.size() && (s[hex] == '"' || s[hex] == '\''))
                    ++hex;
            } else if (s[p] == 'n' && p >= 15 && s.substr(p - 15, 17) == "email-protection#") {
                from = p - 15;
                hex = p + 2;
            }
            if (from == npos)
                break;
            size_t end = hex;
            while (end < s.size() && end - hex <= kMaxHex && hexValue(s[end]) >= 0)
                ++end;
            out.push_back({from, end});
            break;
        }
        default: break;
        }
    });
    std::sort(out.begin(), out.end());
    return out;
}

// ---- revealing ------------------------------------------------------------

class Revealer {
public:
    // Writes into out, whose memory is kept.
    Revealer(std::string_view s, std::string& out) : s_(s), out_(out) {
        out_.clear();
        out_.reserve(s.size());
    }

    // The page with [begin, end) of each span revealed (a form that starts in
    // a span is revealed whole) and the rest copied.
    void run(const std::vector<TextSpan>& spans) {
        size_t i = 0;
        for (const TextSpan& span : spans) {
            if (span.begin > i) {
                out_.append(s_.substr(i, span.begin - i));
                i = span.begin;
            }
            i = reveal(i, std::min(span.end, s_.size()));
        }
        if (i < s_.size())
            out_.append(s_.substr(i));
    }

private:
    // Reveals from i up to end; returns where it stopped (past end when a
    // form went on past it).
    size_t reveal(size_t i, size_t end) {
        while (i < end) {
            size_t j = i;
            while (j < end && !kTrigger[static_cast<unsigned char>(s_[j])])
                ++j;
            out_.append(s_.substr(i, j - i));
            if (j == end)
                return j;
            const size_t used = handle(j);
            if (used == 0) {
                out_ += s_[j];
                i = j + 1;
            } else {
                i = j + used;
            }
        }
        return i;
    }

    // The bytes where a form may start.
    static constexpr std::array<bool, 256> kTrigger = [] {
        std::array<bool, 256> t{};
        for (char c : std::string_view("&<[({ :=#"))
            t[static_cast<unsigned char>(c)] = true;
        return t;
    }();

    // Handles the trigger byte at i; the bytes of the page it took (0: none,
    // the byte is copied).
    size_t handle(size_t i) {
        switch (s_[i]) {
        case '&': {
            const Decoded d = referenceAt(s_, i);
            if (d.len)
                out_ += d.c;
            return d.len;
        }
        case '<': return splittingTags(i);
        case '[':
        case '(':
        case '{': return bracketWord(i);
        case ' ': return capitalWord(i);
        case ':': return mailtoValue(i);
        case '=': return endsWith(out_, "data-cfemail") ? protectedEmail(i, true) : 0;
        case '#': return endsWith(out_, "email-protection") ? protectedEmail(i, false) : 0;
        default: return 0;
        }
    }

    bool wordBefore() const { return !out_.empty() && isWordByte(out_.back()); }

    // A run of splitting tags is dropped when it stands inside a word, unless
    // it holds an "@" itself (a commented-out address stays for the plain
    // scan). A run that stays is read on like any text (a data-cfemail
    // attribute sits in a span), and its later tags are not taken for the
    // start of another run.
    size_t splittingTags(size_t i) {
        if (i < keptRunEnd_)
            return 0;
        const size_t after = afterSplittingTags(s_, i, s_.size());
        if (after == i)
            return 0;
        if (wordBefore() && wordGoesOnAt(s_, after) && s_.substr(i, after - i).find('@') == npos)
            return after - i;
        keptRunEnd_ = after;
        return 0;
    }

    // "name [at] domain [dot] com": the bracket word and the blanks around it
    // become one character when address words stand on both sides.
    size_t bracketWord(size_t i) {
        const Decoded d = bracketWordAt(s_, i);
        if (d.len == 0)
            return 0;
        size_t keep = out_.size();
        for (size_t k = 0; k < kMaxBlanks && keep > 0 && isBlank(out_[keep - 1]); ++k)
            --keep;
        size_t next = i + d.len;
        for (size_t k = 0; k < kMaxBlanks && next < s_.size() && isBlank(s_[next]); ++k)
            ++next;
        if (keep == 0 || !isWordByte(out_[keep - 1]) || !wordGoesOnAt(s_, next))
            return 0;
        out_.resize(keep);
        out_ += d.c;
        return next - i;
    }

    // "NAME AT DOMAIN DOT COM": capital words only, and an AT only when a DOT
    // follows its domain word, so that prose in capitals stays prose.
    size_t capitalWord(size_t i) {
        if (!wordBefore())
            return 0;
        const std::string_view rest = s_.substr(i);
        if (rest.substr(0, 4) == " AT " && wordGoesOnAt(s_, i + 4) && dotFollows(i + 4)) {
            out_ += '@';
            return 4;
        }
        if (rest.substr(0, 5) == " DOT " && wordGoesOnAt(s_, i + 5) && inAddressWord()) {
            out_ += '.';
            return 5;
        }
        return 0;
    }

    bool dotFollows(size_t j) const {
        const size_t end = std::min(s_.size(), j + kMaxDotLookup);
        while (j < end && isWordByteNotAt(s_[j]))
            ++j;
        return s_.substr(j, 5) == " DOT ";
    }

    // Whether the word just written holds an "@".
    bool inAddressWord() const {
        const size_t stop = out_.size() > kMaxDotLookup ? out_.size() - kMaxDotLookup : 0;
        for (size_t k = out_.size(); k > stop; --k) {
            if (out_[k - 1] == '@')
                return true;
            if (!isWordByte(out_[k - 1]))
                return false;
        }
        return false;
    }

    // A mailto: value with its percent escapes decoded (and the other forms as
    // anywhere), up to the end of the value.
    size_t mailtoValue(size_t i) {
        if (!endsWithNoCase(out_, "mailto"))
            return 0;
        out_ += ':';
        const size_t end = std::min(s_.size(), i + 1 + kMaxMailto);
        size_t j = i + 1;
        while (j < end) {
            const char c = s_[j];
            if (c == '"' || c == '\'' || c == '<' || c == '>' || static_cast<unsigned char>(c) <= ' ')
                break;
            if (c == '%' && j + 2 < s_.size() && hexValue(s_[j + 1]) >= 0 && hexValue(s_[j + 2]) >= 0) {
                const int v = hexValue(s_[j + 1]) * 16 + hexValue(s_[j + 2]);
                if (v >= 0x20 && v < 0x7F) {
                    out_ += static_cast<char>(v);
                    j += 3;
                    continue;
                }
            }
            const size_t used = c != ':' && kTrigger[static_cast<unsigned char>(c)] ? handle(j) : 0;
            if (used == 0)
                out_ += c;
            j += std::max<size_t>(used, 1);
        }
        return j - i;
    }

    // The hex after data-cfemail= (quoted) or email-protection#, replaced by
    // the address between blanks.
    size_t protectedEmail(size_t i, bool attribute) {
        size_t from = i + 1;
        char quote = 0;
        if (attribute && from < s_.size() && (s_[from] == '"' || s_[from] == '\'')) {
            quote = s_[from];
            ++from;
        }
        size_t end = from;
        while (end < s_.size() && end - from <= kMaxHex && hexValue(s_[end]) >= 0)
            ++end;
        const std::string address = decodeProtectedEmail(s_.substr(from, end - from));
        if (address.empty())
            return 0;
        out_ += s_[i];
        if (quote)
            out_ += quote;
        out_ += ' ';
        out_ += address;
        out_ += ' ';
        return end - i;
    }

    std::string_view s_;
    std::string& out_;
    size_t keptRunEnd_ = 0; // the end of the last run of splitting tags that stays
};

} // namespace

// Where a span that would start at b starts: at the earliest splitting tag
// that b lies in, if any, so that the tag is read whole as the whole page's
// reading reads it. Tags that start before floor are not looked at.
size_t outsideTags(std::string_view s, size_t b, size_t floor) {
    const size_t from = std::max(floor, b > kMaxTag ? b - kMaxTag : size_t(0));
    if (from >= b)
        return b;
    const std::string_view before = s.substr(from, b - from);
    for (size_t lt = before.find('<'); lt != npos; lt = before.find('<', lt + 1))
        if (const size_t len = splittingTagAt(s, from + lt); len && from + lt + len > b)
            return from + lt;
    return b;
}

// The forms of a page in page order: the plain "@"s, found as they are
// needed, merged with the other forms, found first.
class MarkerStream {
public:
    explicit MarkerStream(std::string_view s) : s_(s), forms_(markersOf(s)), at_(s.find('@')) {}
    bool next(Marker& m) {
        if (at_ != npos && (form_ == forms_.size() || at_ < forms_[form_].begin)) {
            m = {at_, at_ + 1, true};
            at_ = s_.find('@', at_ + 1);
            return true;
        }
        if (form_ == forms_.size())
            return false;
        m = forms_[form_++];
        return true;
    }
    // The plain "@"s before p need no look.
    void skipPlainBefore(size_t p) {
        if (at_ != npos && at_ < p)
            at_ = s_.find('@', p);
    }

private:
    std::string_view s_;
    std::vector<Marker> forms_;
    size_t form_ = 0;
    size_t at_;
};

std::vector<TextSpan> hiddenEmailSpans(std::string_view page) {
    std::vector<TextSpan> spans;
    // How far the stretches of plain "@"s that needed no span read bytes that
    // hold no other "@" worth a look: up to their first form, which may hide
    // another "@" (a tag is read over, not into).
    size_t stretched = 0;
    // Tags starting before tagsLookedAt were looked at for an earlier stretch:
    // one of them that holds a later start held the earlier one too, and the
    // earliest that did is [coverBegin, coverEnd).
    size_t tagsLookedAt = 0, coverBegin = 0, coverEnd = 0;
    MarkerStream markers(page);
    for (Marker m; markers.next(m);) {
        if (m.literal && m.begin < stretched) {
            markers.skipPlainBefore(stretched); // read with the stretch of an earlier "@"
            continue;
        }
        bool crossed = false;
        const size_t lastEnd = spans.empty() ? size_t(0) : spans.back().end;
        if (m.begin < lastEnd) {
            // Inside the last span: only its end may move on.
            TextSpan& last = spans.back();
            const size_t from = std::max(m.end, last.end);
            last.end = stretchRight(page, from, std::min(page.size(), from + kMaxStretch), crossed);
            stretched = std::max(stretched, last.end);
            continue;
        }
        const size_t floor = std::min(m.begin, std::max({lastEnd, stretched,
                                                         m.begin > kMaxStretch ? m.begin - kMaxStretch : size_t(0)}));
        // A stretch that starts inside a tag starts before it (a tag may reach
        // back over a stretch read before), and reads on to the left from there.
        size_t begin = stretchLeft(page, m.begin, floor, crossed);
        size_t tag = coverBegin >= lastEnd && coverBegin < begin && begin < coverEnd
                         ? coverBegin
                         : outsideTags(page, begin, std::max(lastEnd, tagsLookedAt));
        if (tag < begin) {
            coverBegin = tag;
            coverEnd = tag + splittingTagAt(page, tag);
            tagsLookedAt = std::max(tagsLookedAt, tag + 1);
        } else {
            tagsLookedAt = std::max(tagsLookedAt, begin);
        }
        while (tag < begin) {
            begin = stretchLeft(page, tag, std::min(floor, tag), crossed);
            tag = outsideTags(page, begin, lastEnd);
        }
        size_t firstJump = npos;
        const size_t end = stretchRight(page, m.end, std::min(page.size(), m.end + kMaxStretch), crossed, &firstJump);
        stretched = std::max(stretched, crossed || firstJump == npos ? end : firstJump);
        if (m.literal && !crossed)
            continue;
        if (!spans.empty() && begin <= spans.back().end)
            spans.back().end = std::max(spans.back().end, end);
        else
            spans.push_back({begin, end});
    }
    return spans;
}

void revealHiddenEmails(std::string_view page, const std::vector<TextSpan>& spans, std::string& out) {
    Revealer(page, out).run(spans);
}

std::string revealHiddenEmails(std::string_view page, const std::vector<TextSpan>& spans) {
    std::string out;
    revealHiddenEmails(page, spans, out);
    return out;
}

std::string revealHiddenEmails(std::string_view page) { return revealHiddenEmails(page, {{0, page.size()}}); }

std::string decodeProtectedEmail(std::string_view hex) {
    if (hex.size() < 4 || hex.size() % 2 != 0 || hex.size() > kMaxHex)
        return std::string();
    auto byteAt = [&](size_t k) { return hexValue(hex[2 * k]) * 16 + hexValue(hex[2 * k + 1]); };
    for (char c : hex)
        if (hexValue(c) < 0)
            return std::string();
    const int key = byteAt(0);
    std::string out;
    out.reserve(hex.size() / 2);
    for (size_t k = 1; k < hex.size() / 2; ++k) {
        const auto c = static_cast<unsigned char>(byteAt(k) ^ key);
        if (c <= ' ' || c == 0x7F || c == '<' || c == '>' || c == '"' || c == '\'')
            return std::string();
        out += static_cast<char>(c);
    }
    return out.find('@') == std::string::npos ? std::string() : out;
}

} // namespace varnel
