#pragma once
#include "core/directory/DirectoryDefinition.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The text rules of directory pages: cutting category links, listed sites and
// their descriptions out of a page with a directory's markers, naming a
// category after its address, and making category links absolute. Pure
// functions over UTF-8 text; safe on any thread.
namespace varnel {

enum class DirectoryPageKind {
    Categories,    // a directory's first page: its category links
    SubCategories, // a category page: its sub-category links
    Sites,         // a category page: its listed sites with their descriptions
};

struct ParsedDirectoryPage {
    std::vector<std::string> links;
    // Sites only: one description per link, as found (quotes kept).
    std::vector<std::string> descriptions;
};

// Cuts the links of one kind out of a page with the directory's markers. An
// empty part-begin or link-begin marker yields nothing. Runs in time linear in
// the page for ordinary markup.
ParsedDirectoryPage parseDirectoryPage(std::string_view page, DirectoryPageKind kind,
                                       const DirectoryDefinition& directory);

// Whether a candidate link may be taken: it holds none of the directory's
// invalid-address entries and, from its first "http://" on, holds no "*" and
// has at most 100 characters.
bool validDirectoryCandidate(std::string_view candidate,
                             const std::vector<std::string>& invalidEntries);

// The non-blank lines of urls_invalidas.
std::vector<std::string> invalidEntries(const std::string& invalidUrls);

// The last path segment of an address (a trailing "/" dropped), underscores
// turned into blanks.
std::string categoryName(std::string_view address);

// Makes category links absolute against the page's address and keeps those
// under the current category (all of them when currentAddress is "root") that
// are not in visited.
std::vector<std::string> resolveCategoryLinks(const std::vector<std::string>& links,
                                              const std::string& pageAddress,
                                              const std::string& currentAddress,
                                              const std::vector<std::string>& visited);

// The address a "The document has moved" page points to, or nullopt when the
// page is not one.
std::optional<std::string> movedDocumentAddress(std::string_view page);

} // namespace varnel
