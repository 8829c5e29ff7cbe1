#pragma once
#include <array>
#include <string_view>

namespace varnel {

// The ASCII characters that end an e-mail candidate of the plain scan, on
// either side of its "@".
inline constexpr std::array<bool, 128> kAsciiEmailDelimiter = [] {
    std::array<bool, 128> t{};
    for (char c : std::string_view(" )([]{}%$#!|\\/<>:;,*+\"'&?`\r\n"))
        t[static_cast<unsigned char>(c)] = true;
    return t;
}();

inline bool isAsciiEmailDelimiter(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 0x80 && kAsciiEmailDelimiter[b];
}

} // namespace varnel
