#pragma once
#include <string>
#include <string_view>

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

// Whether the page may hold one of the forms above. False means revealing
// would not change what the e-mail scan finds, so the scan can run on the page
// itself. Cheap: a few searches of the page and a look around every "@".
bool mayHideEmails(std::string_view page);

// The page with every form above written as a plain address (an address
// decoded from hex stands between blanks). Linear in the page size; every
// look-ahead is bounded.
std::string revealHiddenEmails(std::string_view page);

// The address of an XOR-encoded hex text: the first byte is the key, each
// following byte XOR the key is a byte of the address. Empty when the text is
// not such an encoding of something holding "@" (odd length, a character that
// is not a hex digit, a decoded control character, blank or markup character).
std::string decodeProtectedEmail(std::string_view hex);

} // namespace varnel
