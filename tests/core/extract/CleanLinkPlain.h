#pragma once
#include "base/StrUtil.h"

#include <string>

namespace varnel::test {

// The passes written out plainly, as the rules read; the extractor's version
// skips searches it knows to be fruitless and must give the same text.
inline std::string cleanLinkPlain(std::string s) {
    // A target= or class= attribute after a blank ends the value.
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != ' ' && s[i] != '\t')
            continue;
        std::string rest = asciiLower(s.substr(i));
        rest.erase(0, rest.find_first_not_of(" \t"));
        bool attribute = false;
        for (const std::string name : {"target", "class"})
            if (rest.rfind(name, 0) == 0) {
                const size_t eq = rest.find_first_not_of(" \t", name.size());
                attribute = attribute || (eq != std::string::npos && rest[eq] == '=');
            }
        if (attribute) {
            s.resize(i);
            break;
        }
    }
    auto replaceNoCase = [](std::string t, const std::string& from, const std::string& to) {
        std::string out;
        size_t pos = 0;
        for (size_t hit; (hit = ifind(t, from, pos)) != std::string::npos; pos = hit + from.size())
            out += t.substr(pos, hit - pos) + to;
        return out + t.substr(pos);
    };
    bool again = true;
    while (again) {
        again = false;
        std::string t;
        for (char c : s)
            if (c != ' ' && c != '"' && c != '\'')
                t += c;
        s = replaceNoCase(t, "&amp;", "&");
        if (size_t h = ifind(s, "http"); h != std::string::npos)
            s.erase(0, h);
        else
            s = replaceAll(s, "//", "/");
        if (s.size() >= 2 && s[s.size() - 2] == '.') {
            s.pop_back();
            again = true;
        }
        if (size_t h = s.find('#'); h != std::string::npos) {
            s.resize(h);
            again = true;
        }
        if (!s.empty() && s[0] == '=') {
            s.erase(0, 1);
            again = true;
        }
        if (size_t h = s.find(';'); h != std::string::npos)
            s.resize(h);
        s = replaceAll(s, "../", "/");
        s = replaceNoCase(s, "%3A", ":");
        s = replaceNoCase(s, "%2F", "/");
        if (ifind(s, "MAILTO") != std::string::npos) {
            s.clear();
            again = true;
        }
        if (s.size() > 5) {
            const std::string t5 = s.substr(5);
            if (size_t j = ifind(t5, "http://"); j != std::string::npos) {
                s = t5.substr(j > 0 ? j - 1 : 0);
                again = true;
            }
        }
    }
    return s;
}

} // namespace varnel::test
