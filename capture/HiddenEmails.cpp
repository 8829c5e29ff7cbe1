#include "capture/HiddenEmails.h"

#include "capture/EmailDelimiters.h"
#include "capture/TextSearch.h"
#include "shell/StrUtil.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace varnel {

namespace {

constexpr size_t npos = std::string_view::npos;

// Every look-ahead and look-behind is bounded, so a page costs a pass
// whatever it holds.
constexpr size_t kMaxTag = 256;       // a <span ...> tag with its attributes
constexpr size_t kMaxComment = 128;   // a comment inside a word
constexpr size_t kMaxWord = 256;      // an address part around "@"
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

// ---- the look for hidden forms ------------------------------------------

// Whether the word before the "@" whose left part starts at j goes on to the
// left through a reference, a splitting tag or a bracket word. lo: the scan
// of the previous "@" covered the text before it.
bool goesOnLeft(std::string_view s, size_t j, size_t lo) {
    if (j <= lo)
        return false;
    size_t e = j - 1; // the byte that stopped the word
    if (s[e] == ';') {
        // The longest reference is "&#x0000040;".
        const size_t from = std::max(lo, e > 12 ? e - 12 : size_t(0));
        const size_t amp = s.substr(from, e - from).rfind('&');
        return amp != npos && referenceAt(s, from + amp).len == e - (from + amp) + 1;
    }
    if (s[e] == '>') {
        // Walk back over the run of splitting tags ending here.
        bool any = false;
        while (e > lo && s[e] == '>') {
            const size_t from = std::max(lo, e > kMaxTag ? e - kMaxTag : size_t(0));
            const std::string_view window = s.substr(from, e - from);
            const size_t lt = e >= 2 && s[e - 1] == '-' && s[e - 2] == '-' ? window.rfind("<!--") : window.rfind('<');
            if (lt == npos || splittingTagAt(s, from + lt) != e - (from + lt) + 1)
                break;
            any = true;
            if (from + lt == 0)
                return false;
            e = from + lt - 1;
        }
        return any && (isWordByte(s[e]) || s[e] == ';' || s[e] == ']' || s[e] == ')' || s[e] == '}');
    }
    for (size_t k = 0; k < kMaxBlanks && e > lo && isBlank(s[e]); ++k)
        --e;
    return bracketWordEndingAt(s, e, lo).len > 0;
}

// Whether the word after the "@" whose right part ends at k goes on through a
// reference, a splitting tag or a bracket word.
bool goesOnRight(std::string_view s, size_t k) {
    if (s[k] == '<') {
        const size_t after = afterSplittingTags(s, k, std::min(s.size(), k + kMaxWord));
        return after > k && wordGoesOnAt(s, after);
    }
    if (s[k] == '&')
        return referenceAt(s, k).len > 0;
    for (size_t n = 0; n < kMaxBlanks && k < s.size() && isBlank(s[k]); ++n)
        ++k;
    return k < s.size() && bracketWordAt(s, k).len > 0;
}

// Whether a byte may belong to the plain scan's candidate around an "@" (it
// ends at the delimiters; the non-ASCII ones are left to the scan, reading
// past them only makes the look more careful).
bool inCandidate(char c) { return c != '@' && !isAsciiEmailDelimiter(c); }

// Whether an "@" of the page stands in a candidate that goes on through a
// reference, a splitting tag or a bracket word: every form revealing turns
// into address characters starts at a delimiter. Each "@" looks no further
// back than the previous one, so every byte is read at most twice.
bool atWordGoesOn(std::string_view s) {
    size_t lo = 0;
    for (size_t at = s.find('@'); at != npos; lo = at + 1, at = s.find('@', at + 1)) {
        size_t j = at;
        const size_t floor = std::max(lo, at > kMaxWord ? at - kMaxWord : size_t(0));
        while (j > floor && inCandidate(s[j - 1]))
            --j;
        if (goesOnLeft(s, j, floor))
            return true;
        size_t k = at + 1;
        const size_t ceiling = std::min(s.size(), at + 1 + kMaxWord);
        while (k < ceiling && inCandidate(s[k]))
            ++k;
        if (k < ceiling && goesOnRight(s, k))
            return true;
    }
    return false;
}

// Whether a mailto: value of the page holds a percent escape.
bool mailtoHoldsEscape(std::string_view s) {
    for (size_t p = s.find(':'); p != npos; p = s.find(':', p + 1)) {
        if (p < 6 || !iequals(s.substr(p - 6, 6), "mailto"))
            continue;
        const size_t end = std::min(s.size(), p + 1 + kMaxMailto);
        for (size_t i = p + 1; i < end; ++i) {
            const char c = s[i];
            if (c == '%')
                return true;
            if (c == '"' || c == '\'' || c == '<' || c == '>' || static_cast<unsigned char>(c) <= ' ')
                break;
        }
    }
    return false;
}

// ---- revealing ------------------------------------------------------------

class Revealer {
public:
    explicit Revealer(std::string_view s) : s_(s) { out_.reserve(s.size() + 64); }

    std::string run() {
        const size_t n = s_.size();
        size_t i = 0;
        while (i < n) {
            size_t j = i;
            while (j < n && !kTrigger[static_cast<unsigned char>(s_[j])])
                ++j;
            out_.append(s_.substr(i, j - i));
            if (j == n)
                break;
            const size_t used = handle(j);
            if (used == 0) {
                out_ += s_[j];
                i = j + 1;
            } else {
                i = j + used;
            }
        }
        return std::move(out_);
    }

private:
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
        case '=': return endsWithNoCase(out_, "data-cfemail") ? protectedEmail(i, true) : 0;
        case '#': return endsWithNoCase(out_, "email-protection") ? protectedEmail(i, false) : 0;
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
    std::string out_;
    size_t keptRunEnd_ = 0; // the end of the last run of splitting tags that stays
};

} // namespace

bool mayHideEmails(std::string_view page) {
    for (std::string_view marker : {"cfemail", "email-protection", "%40", " DOT "})
        if (findIn(page, marker) != npos)
            return true;
    for (size_t p = page.find('&'); p != npos; p = page.find('&', p + 1))
        if (referenceAt(page, p).c == '@')
            return true;
    for (char open : {'[', '(', '{'})
        for (size_t p = page.find(open); p != npos; p = page.find(open, p + 1))
            if (bracketWordAt(page, p).c == '@')
                return true;
    return mailtoHoldsEscape(page) || atWordGoesOn(page);
}

std::string revealHiddenEmails(std::string_view page) { return Revealer(page).run(); }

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
