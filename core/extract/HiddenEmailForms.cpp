#include "core/extract/HiddenEmailForms.h"

#include "base/StrUtil.h"
#include "core/extract/HiddenEmails.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace varnel {

namespace emailforms {

namespace {
constexpr size_t npos = std::string_view::npos;
}

bool isAddressChar(unsigned v) {
    return (v >= 'a' && v <= 'z') || (v >= 'A' && v <= 'Z') || (v >= '0' && v <= '9') || v == '.' ||
           v == '@' || v == '_' || v == '-' || v == '+';
}

bool isWordByte(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x80 || isAddressChar(b);
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

Decoded referenceAt(std::string_view s, size_t i) {
    size_t j = i + 1;
    if (j >= s.size())
        return {};
    if (s[j] == '#') {
        ++j;
        const bool hex = j < s.size() && (s[j] == 'x' || s[j] == 'X');
        if (hex)
            ++j;
        const size_t from = j;
        uint32_t v = 0;
        while (j < s.size() && j - from < 8) {
            const int d = hex ? hexValue(s[j]) : (s[j] >= '0' && s[j] <= '9' ? s[j] - '0' : -1);
            if (d < 0)
                break;
            v = v * (hex ? 16 : 10) + static_cast<uint32_t>(d);
            ++j;
        }
        if (j == from || j >= s.size() || s[j] != ';' || v >= 0x80 || !isAddressChar(v))
            return {};
        return {j + 1 - i, static_cast<char>(v)};
    }
    static constexpr std::array<std::pair<std::string_view, char>, 4> kNamed = {
        {{"commat;", '@'}, {"period;", '.'}, {"lowbar;", '_'}, {"plus;", '+'}}};
    for (const auto& [name, c] : kNamed)
        if (s.substr(j, name.size()) == name)
            return {name.size() + 1, c};
    return {};
}

Decoded bracketWordAt(std::string_view s, size_t i) {
    char close = 0;
    switch (s[i]) {
    case '[':
        close = ']';
        break;
    case '(':
        close = ')';
        break;
    case '{':
        close = '}';
        break;
    default:
        return {};
    }
    size_t j = i + 1;
    auto skipBlanks = [&] {
        for (size_t k = 0; k < kMaxBlanks && j < s.size() && isBlank(s[j]); ++k)
            ++j;
    };
    skipBlanks();
    char c = 0;
    const std::string_view rest = s.substr(std::min(j, s.size()));
    if (!rest.empty() && (rest[0] == '@' || rest[0] == '.')) {
        c = rest[0];
        j += 1;
    } else if (rest.size() >= 2 && iequals(rest.substr(0, 2), "at")) {
        c = '@';
        j += 2;
    } else if (rest.size() >= 3 && iequals(rest.substr(0, 3), "dot")) {
        c = '.';
        j += 3;
    } else {
        return {};
    }
    skipBlanks();
    if (j >= s.size() || s[j] != close)
        return {};
    return {j + 1 - i, c};
}

Decoded bracketWordEndingAt(std::string_view s, size_t e, size_t lo) {
    // The longest one is "[  dot  ]".
    for (size_t len = 3; len <= 5 + 2 * kMaxBlanks && len <= e + 1 && e + 1 - len >= lo; ++len) {
        const Decoded d = bracketWordAt(s, e + 1 - len);
        if (d.len == len)
            return d;
    }
    return {};
}

size_t splittingTagAt(std::string_view s, size_t i) {
    const std::string_view rest = s.substr(i, kMaxTag);
    if (rest.substr(0, 4) == "<!--") {
        const size_t end = rest.substr(0, kMaxComment).find("-->", 4);
        return end == npos ? 0 : end + 3;
    }
    if (rest.empty() || rest[0] != '<')
        return 0;
    size_t j = rest.size() > 1 && rest[1] == '/' ? 2 : 1;
    if (rest.size() < j + 5 || !iequals(rest.substr(j, 4), "span"))
        return 0;
    j += 4;
    if (rest[j] == '>')
        return j + 1;
    if (static_cast<unsigned char>(rest[j]) > ' ')
        return 0; // "<spanx>" is another tag
    const size_t end = rest.find_first_of("<>", j);
    return end != npos && rest[end] == '>' ? end + 1 : 0;
}

size_t afterSplittingTags(std::string_view s, size_t i, size_t limit) {
    while (i < limit && s[i] == '<') {
        const size_t len = splittingTagAt(s, i);
        if (len == 0)
            break;
        i += len;
    }
    return i;
}

bool wordGoesOnAt(std::string_view s, size_t i) {
    if (i >= s.size())
        return false;
    if (isWordByte(s[i]))
        return true;
    if (s[i] == '&')
        return referenceAt(s, i).len > 0;
    return bracketWordAt(s, i).len > 0;
}

size_t splittingTagEndingAt(std::string_view s, size_t e, size_t lo) {
    const size_t from = std::max(lo, e > kMaxTag ? e - kMaxTag : size_t(0));
    const std::string_view window = s.substr(from, e - from);
    const bool comment = e >= 2 && s[e - 1] == '-' && s[e - 2] == '-';
    const size_t lt = comment ? window.rfind("<!--") : window.rfind('<');
    if (lt == npos || splittingTagAt(s, from + lt) != e - (from + lt) + 1)
        return npos;
    return from + lt;
}

size_t capitalWordAt(std::string_view s, size_t i) {
    if (s.substr(i, 4) == " AT ")
        return 4;
    if (s.substr(i, 5) == " DOT ")
        return 5;
    return 0;
}

size_t skipBlanksRight(std::string_view s, size_t j) {
    for (size_t n = 0; n < kMaxBlanks && j < s.size() && isBlank(s[j]); ++n)
        ++j;
    return j;
}
size_t skipBlanksLeft(std::string_view s, size_t j, size_t floor) {
    for (size_t n = 0; n < kMaxBlanks && j > floor && isBlank(s[j - 1]); ++n)
        --j;
    return j;
}

} // namespace emailforms

using namespace emailforms;

std::string decodeProtectedEmail(std::string_view hex) {
    if (hex.size() < 4 || hex.size() % 2 != 0 || hex.size() > kMaxHex)
        return std::string();
    auto byteAt = [&](size_t k) { return hexValue(hex[2 * k]) * 16 + hexValue(hex[2 * k + 1]); };
    for (char c : hex)
        if (hexValue(c) < 0)
            return std::string();
    const int key = byteAt(0);
    std::string out;
    out.reserve(hex.size() / 2);
    for (size_t k = 1; k < hex.size() / 2; ++k) {
        const auto c = static_cast<unsigned char>(byteAt(k) ^ key);
        if (c <= ' ' || c == 0x7F || c == '<' || c == '>' || c == '"' || c == '\'')
            return std::string();
        out += static_cast<char>(c);
    }
    return out.find('@') == std::string::npos ? std::string() : out;
}

} // namespace varnel
