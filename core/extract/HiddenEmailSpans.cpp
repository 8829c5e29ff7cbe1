#include "core/extract/HiddenEmailForms.h"
#include "core/extract/HiddenEmails.h"

#include "base/StrUtil.h"
#include "core/extract/EmailDelimiters.h"

#include <algorithm>
#include <array>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace varnel {

using namespace emailforms;

namespace {

constexpr size_t npos = std::string_view::npos;
constexpr size_t kMaxStretch = 2048; // how far an address around a form is read

// A byte of the plain scan's candidate ("@" included): the candidate ends at
// the delimiters. The non-ASCII delimiters are read over, which only makes a
// stretch longer than it needs to be.
bool inCandidate(char c) {
    return !isAsciiEmailDelimiter(c);
}

// The stretch of the page an address around a form may take is read from the
// form outwards over candidate bytes and over every form revealing turns into
// address characters (references, splitting tags, bracket words, capital
// words, percent escapes). crossed tells whether it read over such a form.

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
size_t stretchRight(std::string_view s, size_t j, size_t limit, bool& crossed,
                    size_t* firstJump = nullptr) {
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
            form = after < s.size() && (inCandidate(s[after]) || s[after] == '&' ||
                                        s[after] == '[' || s[after] == '(' || s[after] == '{');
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
        } else if (c == '%' && j + 2 < s.size() && hexValue(s[j + 1]) >= 0 &&
                   hexValue(s[j + 2]) >= 0) {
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
        const size_t floor = std::max(lastPos_ == npos ? size_t(0) : lastPos_,
                                      p > kMaxMailto ? p - kMaxMailto : size_t(0));
        size_t start = npos;
        size_t k = p;
        for (; k > floor && !endsValue(s_[k - 1]); --k)
            if (start == npos && s_[k - 1] == ':' && k >= 7 &&
                iequals(s_.substr(k - 7, 6), "mailto"))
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
        return c == '"' || c == '\'' || c == '<' || c == '>' ||
               static_cast<unsigned char>(c) <= ' ';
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
template <typename F> void forEachMark(std::string_view s, F&& f) {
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
            hit = _mm_or_si128(hit, _mm_and_si128(_mm_cmpeq_epi8(block, first[k]),
                                                  _mm_cmpeq_epi8(next, second[k])));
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
        default:
            break;
        }
    });
    std::sort(out.begin(), out.end());
    return out;
}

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

} // namespace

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
        const size_t floor = std::min(
            m.begin, std::max({lastEnd, stretched,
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
        const size_t end = stretchRight(page, m.end, std::min(page.size(), m.end + kMaxStretch),
                                        crossed, &firstJump);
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

} // namespace varnel
