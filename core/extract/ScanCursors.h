#pragma once
#include "core/extract/TextSearch.h"

#include <algorithm>
#include <string_view>
#include <vector>

// The cursors the page scans read the page with. Each serves one scan whose
// positions never decrease, and remembers what it found between calls so that
// the whole scan reads the page about once.
namespace varnel::scan {

// Where needle starts (letters in either case) at or after positions that
// never decrease. What a search learnt is kept: the first hit found, or that
// no hit starts before some position, so no byte is read twice (but for a
// needle's length) and a whole scan costs one pass over the text. A search
// may stop at a limit: a meta tag's words are looked for inside the tag, not
// through the rest of the page.
class ForwardFinder {
public:
    ForwardFinder(std::string_view hay, std::string_view needle) : hay_(hay), needle_(needle) {}
    // The first start at or after pos, or std::string_view::npos.
    size_t next(size_t pos) { return next(pos, hay_.size()); }
    // Whether needle occurs inside [from, to).
    bool within(size_t from, size_t to) {
        const size_t m = needle_.needle().size();
        return to >= from + m && next(from, to - m) != std::string_view::npos;
    }

private:
    // The first start in [pos, last], or std::string_view::npos.
    size_t next(size_t pos, size_t last) {
        if (hit_ != std::string_view::npos && hit_ >= pos)
            return hit_ <= last ? hit_ : std::string_view::npos;
        const size_t from = hit_ == std::string_view::npos ? std::max(pos, clearTo_) : pos;
        hit_ = std::string_view::npos;
        if (from <= last) {
            const size_t end = std::min(hay_.size(), last + needle_.needle().size());
            hit_ = needle_.find(hay_.substr(0, end), from);
            if (hit_ != std::string_view::npos)
                return hit_;
        }
        clearTo_ = std::max(from, last + 1);
        return std::string_view::npos;
    }

    std::string_view hay_;
    FoldedFinder needle_;
    size_t hit_ =
        std::string_view::npos; // the first start at or after the positions asked, when known
    size_t clearTo_ = 0; // without a hit known, none starts from the last position asked to here
};

// The next position of one of a few bytes at or after pos (the text's size
// when none), for positions that never decrease; the whole scan costs one pass
// over the text.
class NextByte {
public:
    NextByte(std::string_view text, std::string_view bytes) : text_(text), bytes_(bytes) {}
    size_t next(size_t pos) {
        if (!(searchedFrom_ <= pos && hit_ >= pos)) {
            hit_ = bytes_.find(text_, pos);
            searchedFrom_ = pos;
        }
        return hit_;
    }

private:
    std::string_view text_;
    ByteSetFinder bytes_;
    size_t searchedFrom_ = std::string_view::npos;
    size_t hit_ = 0;
};

// Where a collected attribute value ends. From its first character on, the
// characters are taken until a stop character, the window's last character,
// or the second double (or single) quote seen. The value's starts never
// decrease along a scan, so each end is found from positions remembered
// between occurrences instead of reading the window again: a page full of
// unclosed values costs a pass, not a pass per occurrence.
class ValueEnd {
public:
    // stops: one to eight bytes.
    ValueEnd(std::string_view text, std::string_view stops)
        : stops_(text, stops), firstDouble_(text, "\""), secondDouble_(text, "\""),
          firstSingle_(text, "'"), secondSingle_(text, "'") {}
    size_t end(size_t from, size_t windowEnd) {
        size_t e = windowEnd - 1; // the window's last character is never taken
        e = std::min(e, stops_.next(from));
        const size_t d = firstDouble_.next(from);
        if (d < e)
            e = std::min(e, secondDouble_.next(d + 1));
        const size_t q = firstSingle_.next(from);
        if (q < e)
            e = std::min(e, secondSingle_.next(q + 1));
        return std::max(e, from);
    }

private:
    NextByte stops_;
    NextByte firstDouble_, secondDouble_, firstSingle_, secondSingle_;
};

} // namespace varnel::scan
