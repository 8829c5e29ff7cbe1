#include "base/Charset.h"

#include "base/StrUtil.h"

#include <QByteArray>
#include <QString>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace varnel {

namespace {

bool isLabelChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == ':';
}

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

// Reads "charset", blanks, "=", blanks, an optional quote and the label that
// follows, starting right after the word "charset" at pos.
std::string labelAfterCharsetWord(std::string_view s, size_t pos) {
    while (pos < s.size() && isSpace(s[pos]))
        ++pos;
    if (pos >= s.size() || s[pos] != '=')
        return {};
    ++pos;
    while (pos < s.size() && isSpace(s[pos]))
        ++pos;
    if (pos < s.size() && (s[pos] == '"' || s[pos] == '\''))
        ++pos;
    const size_t start = pos;
    while (pos < s.size() && isLabelChar(s[pos]))
        ++pos;
    return std::string(s.substr(start, pos - start));
}

// Labels browsers read as Windows-1252.
constexpr std::array<std::string_view, 17> kWindows1252Labels = {
    "windows-1252", "cp1252",     "x-cp1252",    "iso-8859-1",      "iso8859-1",     "iso_8859-1",
    "iso88591",     "latin1",     "l1",          "us-ascii",        "ascii",         "cp819",
    "ibm819",       "iso-ir-100", "csisolatin1", "iso_8859-1:1987", "ansi_x3.4-1968"};

constexpr std::array<std::string_view, 4> kUtf8Labels = {"utf-8", "utf8", "unicode-1-1-utf-8",
                                                         "x-unicode20utf8"};

// Bytes 0x80..0x9F of Windows-1252; the five unassigned ones stay C1 controls,
// as browsers decode them.
constexpr std::array<char16_t, 32> kC1 = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

std::string decodeWith(std::string_view bytes, const std::string& charset) {
    if (charset == "utf-8") {
        if (isValidUtf8(bytes))
            return std::string(bytes);
    } else if (charset == "windows-1252") {
        return windows1252ToUtf8(bytes);
    }
    // The decoder of the system; it replaces what does not decode by U+FFFD.
    QStringDecoder decoder(charset.c_str(), QStringDecoder::Flag::Stateless);
    const QString text =
        decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), static_cast<size_t>(utf8.size()));
}

} // namespace

std::string charsetFromContentType(std::string_view contentType) {
    // The parameters follow the first ";"; a "charset" inside the media type
    // itself means nothing.
    size_t pos = contentType.find(';');
    while (pos != std::string_view::npos) {
        size_t p = pos + 1;
        while (p < contentType.size() && isSpace(contentType[p]))
            ++p;
        constexpr std::string_view word = "charset";
        if (contentType.size() - p >= word.size() &&
            iequals(contentType.substr(p, word.size()), word)) {
            std::string label = labelAfterCharsetWord(contentType, p + word.size());
            if (!label.empty())
                return label;
        }
        pos = contentType.find(';', p);
    }
    return {};
}

std::string metaCharset(std::string_view page) {
    const std::string_view head = page.substr(0, std::min(page.size(), kMetaCharsetScanBytes));
    size_t pos = 0;
    while ((pos = ifind(head, "<meta", pos)) != std::string_view::npos) {
        pos += 5;
        if (pos < head.size() && !isSpace(head[pos]) && head[pos] != '/')
            continue; // e.g. "<metadata"
        const size_t end = head.find('>', pos);
        const std::string_view tag =
            head.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
        // Covers both forms: charset="x" and content="text/html; charset=x".
        size_t c = 0;
        while ((c = ifind(tag, "charset", c)) != std::string_view::npos) {
            c += 7;
            std::string label = labelAfterCharsetWord(tag, c);
            if (!label.empty())
                return label;
        }
        if (end == std::string_view::npos)
            break;
        pos = end;
    }
    return {};
}

std::string canonicalCharset(std::string_view label) {
    const std::string name = asciiLower(trim(label));
    if (name.empty())
        return {};
    for (std::string_view l : kUtf8Labels)
        if (name == l)
            return "utf-8";
    for (std::string_view l : kWindows1252Labels)
        if (name == l)
            return "windows-1252";
    if (name == "utf-16" || name == "utf-16le" || name == "unicode" || name == "ucs-2")
        return "utf-16le";
    if (name == "utf-16be" || name == "unicodefffe")
        return "utf-16be";
    QStringDecoder decoder(name.c_str());
    return decoder.isValid() ? name : std::string();
}

bool isValidUtf8(std::string_view bytes) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    size_t i = 0;
    while (i < n) {
        // Runs of ASCII go eight bytes at a time.
        while (i + 8 <= n) {
            uint64_t w;
            std::memcpy(&w, s + i, 8);
            if (w & 0x8080808080808080ULL)
                break;
            i += 8;
        }
        if (i >= n)
            break;
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t len;
        unsigned char lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0)
                lo = 0xA0; // overlong
            else if (c == 0xED)
                hi = 0x9F; // surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0)
                lo = 0x90;
            else if (c == 0xF4)
                hi = 0x8F; // above U+10FFFF
        } else {
            return false;
        }
        if (i + len > n)
            return false;
        if (s[i + 1] < lo || s[i + 1] > hi)
            return false;
        for (size_t k = 2; k < len; ++k)
            if (s[i + k] < 0x80 || s[i + k] > 0xBF)
                return false;
        i += len;
    }
    return true;
}

std::string windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80)
            out += ch;
        else if (c < 0xA0)
            appendUtf8(out, kC1[c - 0x80]);
        else
            appendUtf8(out, c);
    }
    return out;
}

DecodedPage decodePage(std::string_view body, std::string_view contentType) {
    if (body.size() >= 3 && body.substr(0, 3) == "\xEF\xBB\xBF")
        return {decodeWith(body.substr(3), "utf-8"), "utf-8"};
    if (body.size() >= 2 && body.substr(0, 2) == "\xFF\xFE")
        return {decodeWith(body.substr(2), "utf-16le"), "utf-16le"};
    if (body.size() >= 2 && body.substr(0, 2) == "\xFE\xFF")
        return {decodeWith(body.substr(2), "utf-16be"), "utf-16be"};

    std::string charset = canonicalCharset(charsetFromContentType(contentType));
    if (charset.empty()) {
        charset = canonicalCharset(metaCharset(body));
        // A page cannot declare itself UTF-16 from inside: its bytes were read
        // as ASCII to find the declaration.
        if (charset == "utf-16le" || charset == "utf-16be")
            charset = "utf-8";
    }
    if (charset.empty())
        charset = isValidUtf8(body) ? "utf-8" : "windows-1252";
    return {decodeWith(body, charset), charset};
}

} // namespace varnel
