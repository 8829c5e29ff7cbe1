#pragma once
#include <string>
#include <string_view>

namespace varnel {

class SearchEngine;

// Writes a keyword for a query address by the engine's keyword format:
//   1: the 46 accented letters (á é í ó ú ä ë ï ö ü à è ì ò ù â ê î ô û ã õ ç
//      and capitals) as UTF-8 percent escapes in capital hex ("%C3%A1"), the
//      double quote as "%22";
//   2: the same letters as one Latin-1 escape in small hex ("%e1"); quotes stay;
//   anything else: unchanged.
// No other character is touched.
std::string encodeKeyword(std::string_view keyword, int format);

// One result-page address: the keyword (already encoded) trimmed, its spaces
// replaced by the engine's union statement and its double quotes by its quote
// statement, put in place of the first occurrence of searchKeyName (exact
// case) in the lower-cased template. Only that one occurrence is replaced.
std::string buildQueryAddress(std::string_view queryTemplate, std::string_view encodedKeyword,
                              const SearchEngine& engine, std::string_view searchKeyName);

} // namespace varnel
