#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace varnel {

// The forms pages write addresses in so that plain scans miss them, turned
// back into plain addresses for the e-mail scan:
//   name [at] domain [dot] com, name(at)domain(dot)com, name {at} domain.com
//   (the words in any case, spaces optional, also "[@]" and "[.]"),
//   NAME AT DOMAIN DOT COM (capital words only, and only when a DOT follows,
//   so that prose stays prose), character references such as &#64;, &#x40;,
//   &commat; or &#46;, percent escapes in mailto: values (%40, %2E, %20...),
//   the XOR-encoded hex of data-cfemail attributes and of
//   /cdn-cgi/l/email-protection#HEX links, and words split by <span>,
//   </span> or comment tags ("info<span>@</span>example.org").
// What comes out is text for the e-mail scan only; links, titles and the
// other scans keep reading the page as it was sent.

// A part of a page: [begin, end).
struct TextSpan {
    size_t begin = 0;
    size_t end = 0;
};

// The parts of the page that revealing changes for the e-mail scan, in page
// order and apart: around each form that stands for "@" or holds an address
// (and each plain "@" next to a form), as far as the address around it may
// reach. Empty for a page that hides nothing, which the scan then reads as it
// is. Linear in the page size: a few searches of the page, and every stretch
// read once and at most 2048 bytes each way.
std::vector<TextSpan> hiddenEmailSpans(std::string_view page);

// The page with the spans revealed (every form above written as a plain
// address; an address decoded from hex stands between blanks) and the rest
// as it is. Spans must be in page order and apart. The text is never longer
// than the page; written into out, it reuses out's memory.
void revealHiddenEmails(std::string_view page, const std::vector<TextSpan>& spans,
                        std::string& out);
std::string revealHiddenEmails(std::string_view page, const std::vector<TextSpan>& spans);
// The whole page revealed.
std::string revealHiddenEmails(std::string_view page);

// The address of an XOR-encoded hex text: the first byte is the key, each
// following byte XOR the key is a byte of the address. Empty when the text is
// not such an encoding of something holding "@" (odd length, a character that
// is not a hex digit, a decoded control character, blank or markup character).
std::string decodeProtectedEmail(std::string_view hex);

} // namespace varnel
