#pragma once
#include <string>

namespace varnel {

// One directory definition (a row of tb_engenhos): where its first page is and
// the text markers around its category links, listed sites and descriptions.
struct DirectoryDefinition {
    int directoryId = 0;
    std::string directoryName;
    std::string directoryUrl;
    // First page: the part holding the category links, and each link.
    std::string firstPageStart;
    std::string firstPageEnd;
    std::string firstPageLinkStart;
    std::string firstPageLinkEnd;
    // Category pages: the part holding the sub-category links, and each link.
    std::string otherPageStart;
    std::string otherPageEnd;
    std::string otherPageLinkStart;
    std::string otherPageLinkEnd;
    // Category pages: the part holding the listed sites, each site and its description.
    std::string linkContentStart;
    std::string linkContentEnd;
    std::string linkStart;
    std::string linkEnd;
    std::string descriptionStart;
    std::string descriptionEnd;
    // One entry per line; a link that contains any entry is never taken.
    std::string invalidUrls;
    // Kept with the definition; no rule reads them.
    std::string categorySeparator;
    std::string stopText;
    // false once its section has left config/directories.ini: it is no
    // longer offered, but its categories and sites are kept.
    bool available = true;
};

// One category found (a row of tb_secoes).
struct DirectoryCategory {
    int categoryId = 0;
    std::string categoryName;
    std::string categoryUrl;
    int directoryId = 0;
    int parentCategoryId = 0; // 0 for the categories of the first page
    int level = 0;            // 1 for the categories of the first page
    std::string parentName;   // the directory name at depth 1
};

// One listed site of a category as the links query shows it: cUrl and
// cDescription are url and descricao cut to 2048 and 4096 characters.
struct DirectoryLink {
    std::string cUrl;
    std::string cDescription;
};

} // namespace varnel
