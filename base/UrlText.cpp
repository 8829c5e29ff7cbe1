#include "base/UrlText.h"

#include "base/StrUtil.h"

#include <QString>
#include <QUrl>

#include <array>

namespace varnel {

namespace {

struct Entity {
    std::string_view name; // without "&" and ";"
    std::string_view text; // UTF-8
};

// The order matters: "&amp;" comes before "&gt;" and "&lt;".
constexpr std::array<Entity, 28> kEntities{{
    {"aacute", "\xC3\xA1"},
    {"eacute", "\xC3\xA9"},
    {"iacute", "\xC3\xAD"},
    {"oacute", "\xC3\xB3"},
    {"uacute", "\xC3\xBA"},
    {"auml", "\xC3\xA4"},
    {"euml", "\xC3\xAB"},
    {"iuml", "\xC3\xAF"},
    {"ouml", "\xC3\xB6"},
    {"uuml", "\xC3\xBC"},
    {"uml", "\xC2\xA8"},
    {"nbsp", " "},
    {"agrave", "\xC3\xA0"},
    {"egrave", "\xC3\xA8"},
    {"igrave", "\xC3\xAC"},
    {"ograve", "\xC3\xB2"},
    {"ugrave", "\xC3\xB9"},
    {"acirc", "\xC3\xA2"},
    {"ecirc", "\xC3\xAA"},
    {"icirc", "\xC3\xAE"},
    {"ocirc", "\xC3\xB4"},
    {"ucirc", "\xC3\xBB"},
    {"atilde", "\xC3\xA3"},
    {"otilde", "\xC3\xB5"},
    {"ccedil", "\xC3\xA7"},
    {"amp", "&"},
    {"gt", ">"},
    {"lt", "<"},
}};

// Replaces every occurrence of pattern (ASCII case ignored), left to right,
// without rescanning what was put in.
void replaceAllNoCase(std::string& s, std::string_view pattern, std::string_view with) {
    size_t hit = ifind(s, pattern);
    if (hit == std::string::npos)
        return;
    std::string out;
    out.reserve(s.size());
    size_t pos = 0;
    while (hit != std::string::npos) {
        out.append(s, pos, hit - pos);
        out += with;
        pos = hit + pattern.size();
        hit = ifind(s, pattern, pos);
    }
    out.append(s, pos, std::string::npos);
    s.swap(out);
}

} // namespace

std::string decodeEntities(std::string_view text) {
    std::string s(text);
    if (s.find('&') == std::string::npos)
        return s;
    for (bool withSemicolon : {true, false}) {
        for (const Entity& e : kEntities) {
            std::string pattern = "&" + std::string(e.name);
            if (withSemicolon)
                pattern += ';';
            replaceAllNoCase(s, pattern, e.text);
        }
    }
    return s;
}

std::string siteRoot(std::string_view address) {
    const std::string lower = asciiLower(address);
    std::string_view scheme = "http://";
    size_t at = lower.find(scheme);
    if (at == std::string::npos) {
        scheme = "https://";
        at = lower.find(scheme);
        if (at == std::string::npos)
            return std::string(address);
    }
    const std::string_view rest = std::string_view(lower).substr(at + scheme.size());
    const std::string_view host = rest.substr(0, rest.find('/'));
    std::string out(scheme);
    out += host;
    out += '/';
    return out;
}

std::string urlFolder(std::string_view address) {
    bool dotSeen = false;
    size_t i = address.size();
    while (i > 0 && address[i - 1] != '/') {
        if (address[i - 1] == '.')
            dotSeen = true;
        --i;
    }
    // i is one past the last "/", or 0 when there is none. The "/" of a "//"
    // belongs to the scheme, so http://host.name stays whole.
    std::string out;
    if (dotSeen && i > 0 && !(i >= 2 && address[i - 2] == '/'))
        out = std::string(address.substr(0, i));
    else
        out = std::string(address);
    if (out.empty() || out.back() != '/')
        out += '/';
    return out;
}

namespace {

std::string oneLine(std::string_view text, bool keepQuotes) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            out += ' ';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (c == '\n' || c == '\t') {
            out += ' ';
        } else if (c != '"' || keepQuotes) {
            out += c;
        }
    }
    return out;
}

} // namespace

std::string flattenText(std::string_view text) {
    return oneLine(text, false);
}

std::string lineBreaksToSpaces(std::string_view text) {
    return oneLine(text, true);
}

std::optional<std::string> webAddressToOpen(const std::string& address) {
    const QString text = QString::fromStdString(trim(address));
    if (text.isEmpty())
        return std::nullopt;
    const QUrl url = QUrl::fromUserInput(text);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    return url.toString(QUrl::FullyEncoded).toStdString();
}

} // namespace varnel
