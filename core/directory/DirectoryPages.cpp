#include "core/directory/DirectoryPages.h"

#include "base/Files.h"
#include "base/StrUtil.h"
#include "base/UrlText.h"

#include <algorithm>

namespace varnel {

namespace {

constexpr size_t kMaxCandidateLength = 100;
constexpr std::string_view kMovedMarker = "The document has moved <A HREF=\"";

// The first occurrence of a needle at or after a position that only grows:
// each needle is searched over the page once, so a page with many links and
// a marker that no longer occurs stays linear.
// Bytes of a site's description that are stored: at least the 4096
// characters the browser shows.
constexpr size_t kDescriptionLimit = 4 * 4096;

class ForwardFinder {
public:
    ForwardFinder(std::string_view hay, std::string_view needle) : hay_(hay), needle_(needle) {}
    size_t next(size_t from) {
        if (needle_.empty())
            return std::string_view::npos;
        if (!known_ || (cached_ != std::string_view::npos && cached_ < from)) {
            cached_ = hay_.find(needle_, from);
            known_ = true;
        }
        return cached_;
    }

private:
    std::string_view hay_;
    std::string_view needle_;
    size_t cached_ = 0;
    bool known_ = false;
};

struct Markers {
    const std::string& partBegin;
    const std::string& partEnd;
    const std::string& linkBegin;
    const std::string& linkEnd;
};

Markers markersFor(DirectoryPageKind kind, const DirectoryDefinition& d) {
    switch (kind) {
    case DirectoryPageKind::Categories:
        return {d.firstPageStart, d.firstPageEnd, d.firstPageLinkStart, d.firstPageLinkEnd};
    case DirectoryPageKind::SubCategories:
        return {d.otherPageStart, d.otherPageEnd, d.otherPageLinkStart, d.otherPageLinkEnd};
    case DirectoryPageKind::Sites:
        break;
    }
    return {d.linkContentStart, d.linkContentEnd, d.linkStart, d.linkEnd};
}

std::string_view fromFirstHttp(std::string_view candidate) {
    const size_t h = candidate.find("http://");
    return h == std::string_view::npos ? candidate : candidate.substr(h);
}

} // namespace

std::vector<std::string> invalidEntries(const std::string& invalidUrls) {
    std::vector<std::string> out;
    for (std::string& line : splitLines(invalidUrls))
        if (!trim(line).empty())
            out.push_back(std::move(line));
    return out;
}

bool validDirectoryCandidate(std::string_view candidate, const std::vector<std::string>& invalid) {
    for (const std::string& entry : invalid)
        if (candidate.find(entry) != std::string_view::npos)
            return false;
    const std::string_view cut = fromFirstHttp(candidate);
    return cut.size() <= kMaxCandidateLength && cut.find('*') == std::string_view::npos;
}

ParsedDirectoryPage parseDirectoryPage(std::string_view page, DirectoryPageKind kind,
                                       const DirectoryDefinition& directory) {
    ParsedDirectoryPage result;
    const Markers m = markersFor(kind, directory);
    if (m.partBegin.empty())
        return result;

    std::string_view part = page;
    if (const size_t b = part.find(m.partBegin); b != std::string_view::npos)
        part.remove_prefix(b);
    if (!m.partEnd.empty()) {
        if (const size_t e = part.find(m.partEnd); e != std::string_view::npos)
            part = part.substr(0, std::min(part.size(), e + m.partEnd.size() + 1));
    }
    const std::string text = replaceAll(std::string(part), "\r\n", "");
    const std::string linkBegin = trim(m.linkBegin);
    const std::string linkEnd = trim(m.linkEnd);
    if (linkBegin.empty())
        return result;

    const bool sites = kind == DirectoryPageKind::Sites;
    const std::vector<std::string> invalid = invalidEntries(directory.invalidUrls);
    const std::string_view t = text;
    ForwardFinder begins(t, linkBegin);
    ForwardFinder ends(t, linkEnd);
    ForwardFinder descBegins(t, directory.descriptionStart);
    ForwardFinder descEnds(t, directory.descriptionEnd);
    constexpr size_t npos = std::string_view::npos;

    size_t pos = 0;
    for (size_t b = begins.next(pos); b != npos; b = begins.next(pos)) {
        pos = b + linkBegin.size();
        const size_t e = ends.next(pos);
        const std::string_view candidate = e == npos ? std::string_view() : t.substr(pos, e - pos);
        if (validDirectoryCandidate(candidate, invalid)) {
            const std::string_view taken = fromFirstHttp(candidate);
            if (!sites) {
                result.links.emplace_back(taken);
            } else if (icontains(taken, "http")) {
                std::string description;
                // A site's description lies before the next site's link, and
                // only what is shown is kept: one long text after many links
                // is not copied for each of them.
                const size_t nextLink = begins.next(pos);
                if (const size_t d = descBegins.next(pos); d != npos && d < nextLink) {
                    const size_t from = d + directory.descriptionStart.size();
                    if (const size_t de = descEnds.next(from); de != npos)
                        description.assign(t.substr(from, std::min(de - from, kDescriptionLimit)));
                }
                result.links.emplace_back(taken);
                result.descriptions.push_back(std::move(description));
            }
        }
        if (e != npos)
            pos = e + linkEnd.size();
    }

    // Blank links go; descriptions stay parallel to what is left.
    ParsedDirectoryPage kept;
    for (size_t i = 0; i < result.links.size(); ++i) {
        if (trim(result.links[i]).empty())
            continue;
        kept.links.push_back(std::move(result.links[i]));
        if (sites)
            kept.descriptions.push_back(std::move(result.descriptions[i]));
    }
    return kept;
}

std::string categoryName(std::string_view address) {
    if (!address.empty() && address.back() == '/')
        address.remove_suffix(1);
    if (const size_t slash = address.rfind('/'); slash != std::string_view::npos)
        address.remove_prefix(slash + 1);
    std::string name(address);
    std::replace(name.begin(), name.end(), '_', ' ');
    return name;
}

std::vector<std::string> resolveCategoryLinks(const std::vector<std::string>& links,
                                              const std::string& pageAddress,
                                              const std::string& currentAddress,
                                              const std::vector<std::string>& visited) {
    const bool root = currentAddress == "root";
    const std::string under = root ? std::string() : trimToSeparator(currentAddress);
    std::vector<std::string> out;
    for (std::string link : links) {
        if (!icontains(std::string_view(link).substr(0, 5), "HTTP")) {
            if (startsWith(link, "/"))
                link = siteRoot(pageAddress) + link.substr(1);
            else
                link = urlFolder(pageAddress) + link;
        }
        if (!root && link.find(under) == std::string::npos)
            continue;
        if (std::find(visited.begin(), visited.end(), link) != visited.end())
            continue;
        out.push_back(std::move(link));
    }
    return out;
}

std::optional<std::string> movedDocumentAddress(std::string_view page) {
    const size_t m = page.find(kMovedMarker);
    if (m == std::string_view::npos)
        return std::nullopt;
    const size_t from = m + kMovedMarker.size();
    const size_t end = page.find("\">", from);
    if (end == std::string_view::npos)
        return std::nullopt;
    return std::string(page.substr(from, end - from));
}

} // namespace varnel
