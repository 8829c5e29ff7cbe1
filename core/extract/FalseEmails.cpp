#include "core/extract/FalseEmails.h"

#include "base/StrUtil.h"

#include <algorithm>
#include <array>

namespace varnel {

namespace {

// File types that follow an "@" in asset names. None of them is a delegated
// top-level domain (.zip and .mov are, and stay out).
constexpr auto kAssetTypes = std::to_array<std::string_view>({
    "png",  "jpg", "jpeg", "jpe",  "gif",  "webp",  "svg",  "svgz", "avif", "bmp",  "ico",
    "cur",  "tif", "tiff", "heic", "heif", "jfif",  "apng", "psd",  "css",  "scss", "js",
    "mjs",  "cjs", "map",  "json", "woff", "woff2", "ttf",  "otf",  "eot",  "mp4",  "m4v",
    "webm", "ogg", "ogv",  "mp3",  "wav",  "pdf",   "txt",  "xml",  "html", "htm",  "php",
});

// Names that are never delegated, so no mail is delivered there.
constexpr auto kReservedTopLevels =
    std::to_array<std::string_view>({"example", "test", "invalid", "localhost", "local",
                                     "localdomain", "internal", "lan", "home", "corp", "arpa"});

constexpr auto kExampleDomains =
    std::to_array<std::string_view>({"example.com", "example.net", "example.org"});

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A top-level name: letters only (two at least), an internationalised name
// in its ASCII form ("xn--..."), or one written in non-ASCII letters.
bool isTopLevelName(std::string_view label) {
    if (label.size() >= 5 && label.substr(0, 4) == "xn--")
        return true;
    if (label.size() < 2)
        return false;
    return std::all_of(label.begin(), label.end(), [](char c) {
        return isAsciiLetter(c) || static_cast<unsigned char>(c) >= 0x80;
    });
}

// Whether domain is name or a subdomain of it.
bool isOrUnder(std::string_view domain, std::string_view name) {
    if (domain == name)
        return true;
    return domain.size() > name.size() && domain.substr(domain.size() - name.size()) == name &&
           domain[domain.size() - name.size() - 1] == '.';
}

std::string domainOf(std::string_view address) {
    const size_t at = address.rfind('@');
    return asciiLower(at == std::string_view::npos ? address : address.substr(at + 1));
}

} // namespace

bool isFalseEmail(std::string_view address) {
    const std::string domain = domainOf(address);
    const size_t dot = domain.rfind('.');
    const std::string_view last =
        std::string_view(domain).substr(dot == std::string::npos ? 0 : dot + 1);
    if (std::find(kAssetTypes.begin(), kAssetTypes.end(), last) != kAssetTypes.end())
        return true;
    if (!isTopLevelName(last))
        return true;
    if (std::find(kReservedTopLevels.begin(), kReservedTopLevels.end(), last) !=
        kReservedTopLevels.end())
        return true;
    return std::any_of(kExampleDomains.begin(), kExampleDomains.end(),
                       [&](std::string_view name) { return isOrUnder(domain, name); });
}

bool emailDomainListed(std::string_view address, const std::vector<std::string>& lowerEntries) {
    const std::string domain = domainOf(address);
    for (const std::string& line : lowerEntries) {
        std::string_view entry = line;
        while (!entry.empty() &&
               (entry.front() == '.' || static_cast<unsigned char>(entry.front()) <= ' '))
            entry.remove_prefix(1);
        while (!entry.empty() &&
               (entry.back() == '.' || static_cast<unsigned char>(entry.back()) <= ' '))
            entry.remove_suffix(1);
        if (entry.empty())
            continue;
        if (domain == entry)
            return true;
        // ".entry" followed by the end of the domain or by another label
        for (size_t p = domain.find(entry); p != std::string::npos; p = domain.find(entry, p + 1)) {
            const size_t end = p + entry.size();
            if (p > 0 && domain[p - 1] == '.' && (end == domain.size() || domain[end] == '.'))
                return true;
        }
    }
    return false;
}

} // namespace varnel
