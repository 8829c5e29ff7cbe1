#include "core/extract/HiddenEmails.h"

#include "base/StrUtil.h"
#include "core/extract/HiddenEmailForms.h"

#include <algorithm>
#include <array>
#include <vector>

namespace varnel {

using namespace emailforms;

namespace {

constexpr size_t npos = std::string_view::npos;
constexpr size_t kMaxDotLookup = 64; // from a capital AT to its DOT, and back

bool isWordByteNotAt(char c) {
    return c != '@' && isWordByte(c);
}

bool endsWithNoCase(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && iequals(text.substr(text.size() - tail.size()), tail);
}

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
        case '<':
            return splittingTags(i);
        case '[':
        case '(':
        case '{':
            return bracketWord(i);
        case ' ':
            return capitalWord(i);
        case ':':
            return mailtoValue(i);
        case '=':
            return endsWith(out_, "data-cfemail") ? protectedEmail(i, true) : 0;
        case '#':
            return endsWith(out_, "email-protection") ? protectedEmail(i, false) : 0;
        default:
            return 0;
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
            if (c == '"' || c == '\'' || c == '<' || c == '>' ||
                static_cast<unsigned char>(c) <= ' ')
                break;
            if (c == '%' && j + 2 < s_.size() && hexValue(s_[j + 1]) >= 0 &&
                hexValue(s_[j + 2]) >= 0) {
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

void revealHiddenEmails(std::string_view page, const std::vector<TextSpan>& spans,
                        std::string& out) {
    Revealer(page, out).run(spans);
}

std::string revealHiddenEmails(std::string_view page, const std::vector<TextSpan>& spans) {
    std::string out;
    revealHiddenEmails(page, spans, out);
    return out;
}

std::string revealHiddenEmails(std::string_view page) {
    return revealHiddenEmails(page, {{0, page.size()}});
}

} // namespace varnel
