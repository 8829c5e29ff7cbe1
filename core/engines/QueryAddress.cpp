#include "core/engines/QueryAddress.h"

#include "base/StrUtil.h"
#include "core/engines/SearchEngine.h"

#include <cstdio>

namespace varnel {

namespace {

// The accented set, by Latin-1 code: small letters; capitals are 0x20 below.
bool accentedCode(unsigned code) {
    static constexpr unsigned char small[] = {0xE1, 0xE9, 0xED, 0xF3, 0xFA, 0xE4, 0xEB, 0xEF,
                                              0xF6, 0xFC, 0xE0, 0xE8, 0xEC, 0xF2, 0xF9, 0xE2,
                                              0xEA, 0xEE, 0xF4, 0xFB, 0xE3, 0xF5, 0xE7};
    for (unsigned char s : small)
        if (code == s || code == s - 0x20u)
            return true;
    return false;
}

} // namespace

std::string encodeKeyword(std::string_view keyword, int format) {
    if (format != 1 && format != 2)
        return std::string(keyword);
    std::string out;
    out.reserve(keyword.size() * 2);
    char buf[16];
    for (size_t i = 0; i < keyword.size(); ++i) {
        const auto b = static_cast<unsigned char>(keyword[i]);
        // Every letter of the set is U+00C0..U+00FF: two UTF-8 bytes, C3 then 80..BF.
        if (b == 0xC3 && i + 1 < keyword.size()) {
            const auto b2 = static_cast<unsigned char>(keyword[i + 1]);
            const unsigned code = 0xC0u + (b2 & 0x3Fu);
            if ((b2 & 0xC0u) == 0x80u && accentedCode(code)) {
                if (format == 1)
                    std::snprintf(buf, sizeof buf, "%%%02X%%%02X", b, b2);
                else
                    std::snprintf(buf, sizeof buf, "%%%02x", code);
                out += buf;
                ++i;
                continue;
            }
        }
        if (b == '"' && format == 1) {
            out += "%22";
            continue;
        }
        out.push_back(static_cast<char>(b));
    }
    return out;
}

std::string buildQueryAddress(std::string_view queryTemplate, std::string_view encodedKeyword,
                              const SearchEngine& engine, std::string_view searchKeyName) {
    std::string k = trim(encodedKeyword);
    k = replaceAll(std::move(k), " ", engine.unionStatement());
    k = replaceAll(std::move(k), "\"", engine.quoteStatement());
    std::string address = asciiLower(queryTemplate);
    if (!searchKeyName.empty()) {
        const size_t hit = address.find(searchKeyName);
        if (hit != std::string::npos)
            address.replace(hit, searchKeyName.size(), k);
    }
    return address;
}

} // namespace varnel
