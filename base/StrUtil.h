#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Byte-level text helpers over UTF-8 strings. Case rules map ASCII letters only,
// so lengths and offsets never change.
namespace varnel {

inline char asciiLowerChar(char c) {
    return (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
}
inline char asciiUpperChar(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 32) : c;
}

std::string asciiLower(std::string_view s);
std::string asciiUpper(std::string_view s);
bool iequals(std::string_view a, std::string_view b);
// Position of needle in hay ignoring ASCII case, or npos. An empty needle is found at from.
size_t ifind(std::string_view hay, std::string_view needle, size_t from = 0);
bool icontains(std::string_view hay, std::string_view needle);
bool startsWith(std::string_view s, std::string_view prefix);
bool endsWith(std::string_view s, std::string_view suffix);

// Removes spaces and control characters (<= ' ') at both ends, as the classic trim does.
std::string trim(std::string_view s);
std::string trimRight(std::string_view s);

// Splits on CR LF, CR or LF; a final line break does not add an empty line.
std::vector<std::string> splitLines(std::string_view s);
std::string joinLines(const std::vector<std::string>& lines, std::string_view sep = "\r\n");

// Replaces every occurrence of from (exact case).
std::string replaceAll(std::string s, std::string_view from, std::string_view to);
// Replaces every occurrence of from, compared without regard to ASCII case.
std::string replaceAllNoCase(const std::string& s, std::string_view from, std::string_view to);
// Replaces the first occurrence of from, compared without regard to ASCII case.
std::string replaceFirstNoCase(std::string s, std::string_view from, std::string_view to);

// A decimal integer with optional sign and surrounding blanks; nullopt when the
// text is anything else or out of range.
std::optional<long long> parseInt(std::string_view s);
std::optional<int> parseInt32(std::string_view s);
// A decimal number as the classic float conversion reads one: optional sign,
// digits with an optional decimal part and exponent, blanks around. No
// "inf", "nan" or hex; nullopt for anything else.
std::optional<double> parsePlainNumber(const std::string& text);

} // namespace varnel
