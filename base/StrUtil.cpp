#include "base/StrUtil.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cstdlib>

namespace varnel {

std::string asciiLower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = asciiLowerChar(c);
    return out;
}

std::string asciiUpper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = asciiUpperChar(c);
    return out;
}

bool iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (asciiLowerChar(a[i]) != asciiLowerChar(b[i]))
            return false;
    return true;
}

size_t ifind(std::string_view hay, std::string_view needle, size_t from) {
    if (needle.empty())
        return from <= hay.size() ? from : std::string_view::npos;
    if (needle.size() > hay.size())
        return std::string_view::npos;
    const char first = asciiLowerChar(needle[0]);
    const char firstUp = asciiUpperChar(needle[0]);
    const size_t last = hay.size() - needle.size();
    for (size_t i = from; i <= last; ++i) {
        const char c = hay[i];
        if (c != first && c != firstUp)
            continue;
        size_t j = 1;
        while (j < needle.size() && asciiLowerChar(hay[i + j]) == asciiLowerChar(needle[j]))
            ++j;
        if (j == needle.size())
            return i;
    }
    return std::string_view::npos;
}

bool icontains(std::string_view hay, std::string_view needle) {
    return ifind(hay, needle) != std::string_view::npos;
}

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

bool endsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() &&
           s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string trim(std::string_view s) {
    size_t b = 0, e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return std::string(s.substr(b, e - b));
}

std::string trimRight(std::string_view s) {
    size_t e = s.size();
    while (e > 0 && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return std::string(s.substr(0, e));
}

std::vector<std::string> splitLines(std::string_view s) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' || s[i] == '\n') {
            out.emplace_back(s.substr(start, i - start));
            if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < s.size())
        out.emplace_back(s.substr(start));
    return out;
}

std::string joinLines(const std::vector<std::string>& lines, std::string_view sep) {
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i)
            out += sep;
        out += lines[i];
    }
    return out;
}

std::string replaceAll(std::string s, std::string_view from, std::string_view to) {
    if (from.empty())
        return s;
    std::string out;
    out.reserve(s.size());
    size_t pos = 0;
    for (;;) {
        size_t hit = s.find(from, pos);
        if (hit == std::string::npos)
            break;
        out.append(s, pos, hit - pos);
        out += to;
        pos = hit + from.size();
    }
    out.append(s, pos, std::string::npos);
    return out;
}

std::string replaceAllNoCase(const std::string& s, std::string_view from, std::string_view to) {
    if (from.empty())
        return s;
    std::string out;
    size_t pos = 0;
    for (;;) {
        const size_t hit = ifind(s, from, pos);
        if (hit == std::string::npos)
            break;
        out.append(s, pos, hit - pos);
        out += to;
        pos = hit + from.size();
    }
    if (pos == 0)
        return s;
    out.append(s, pos, std::string::npos);
    return out;
}

std::string replaceFirstNoCase(std::string s, std::string_view from, std::string_view to) {
    if (from.empty())
        return s;
    size_t hit = ifind(s, from);
    if (hit != std::string::npos)
        s.replace(hit, from.size(), to);
    return s;
}

std::optional<long long> parseInt(std::string_view s) {
    std::string t = trim(s);
    std::string_view v(t);
    if (!v.empty() && v.front() == '+')
        v.remove_prefix(1);
    if (v.empty())
        return std::nullopt;
    long long n = 0;
    auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    if (ec != std::errc() || ptr != v.data() + v.size())
        return std::nullopt;
    return n;
}

std::optional<int> parseInt32(std::string_view s) {
    auto n = parseInt(s);
    if (!n || *n < INT_MIN || *n > INT_MAX)
        return std::nullopt;
    return static_cast<int>(*n);
}

std::optional<double> parsePlainNumber(const std::string& text) {
    std::string t = trim(text);
    if (t.empty())
        return std::nullopt;
    const char* begin = t.c_str();
    char* end = nullptr;
    double v = std::strtod(begin, &end);
    if (end != begin + t.size())
        return std::nullopt;
    // strtod also takes "inf", "nan" and hex; a list column never means those.
    for (char c : t)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.' ||
              c == 'e' || c == 'E'))
            return std::nullopt;
    return v;
}

} // namespace varnel
