#pragma once
#include <string>
#include <string_view>

// Turns a fetched page into UTF-8 before any text rule sees it. The charset is
// chosen the way browsers read pages: a byte-order mark wins, then the charset
// of the Content-Type header, then a meta charset near the top of the page,
// then the bytes themselves (valid UTF-8 is UTF-8, anything else is
// Windows-1252). Labels that browsers read as Windows-1252 (ISO-8859-1,
// latin1, US-ASCII ...) are read so here too.
namespace varnel {

// How far into a page a meta charset is looked for.
inline constexpr size_t kMetaCharsetScanBytes = 8192;

// The charset parameter of a Content-Type value ("text/html; charset=UTF-8"
// gives "UTF-8"), unquoted and trimmed; empty when there is none.
std::string charsetFromContentType(std::string_view contentType);

// The charset named by the first <meta charset=...> or <meta http-equiv=...
// content="...; charset=..."> within the first kMetaCharsetScanBytes bytes;
// empty when there is none.
std::string metaCharset(std::string_view page);

// The canonical name of a charset label ("utf-8", "windows-1252", "utf-16le",
// "utf-16be", or the name a decoder of the system knows), or empty when the
// label names no charset that can be decoded.
std::string canonicalCharset(std::string_view label);

bool isValidUtf8(std::string_view bytes);

std::string windows1252ToUtf8(std::string_view bytes);

struct DecodedPage {
    std::string text;    // UTF-8, without a byte-order mark
    std::string charset; // the canonical name that was used
};

// Chooses the charset of body (see above) and converts it to UTF-8. Bytes that
// do not decode become U+FFFD; the conversion itself never fails.
DecodedPage decodePage(std::string_view body, std::string_view contentType);

} // namespace varnel
