#include "core/directory/DirectoryCrawler.h"

#include "base/AppPaths.h"
#include "base/Charset.h"
#include "base/Error.h"
#include "base/Language.h"
#include "base/ProgressReporter.h"
#include "base/StrUtil.h"
#include "base/Texts.h"
#include "core/directory/DirectoryDatabase.h"
#include "core/directory/DirectoryFetcher.h"
#include "core/directory/DirectoryProgress.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace varnel {

namespace {

constexpr const char* kTmpPage = "tmp.htm";

NullDirectoryProgress nullProgress;

} // namespace

template <class F, class T> T DirectoryCrawler::tolerated(F&& step, T fallback) {
    try {
        return step();
    } catch (const std::exception& e) {
        if (lastStoreFailure_.empty())
            lastStoreFailure_ = e.what();
        return fallback;
    }
}

DirectoryCrawler::DirectoryCrawler(Language& lang, DirectoryDatabase& db, DirectoryFetcher& fetcher,
                                   std::string programDir, Hooks hooks)
    : lang_(lang), db_(db), fetcher_(fetcher), programDir_(std::move(programDir)),
      hooks_(std::move(hooks)), progress_(hooks_.progress ? hooks_.progress : &nullProgress) {}

DirectoryCrawler::~DirectoryCrawler() = default;

std::string DirectoryCrawler::text(TextKey key) {
    return lang_.getText(key);
}

void DirectoryCrawler::keepResponsive() {
    if (hooks_.keepResponsive)
        hooks_.keepResponsive();
}

std::vector<DirectoryDefinition> DirectoryCrawler::directories() {
    std::vector<DirectoryDefinition> offered;
    for (DirectoryDefinition& e : db_.directories())
        if (e.available)
            offered.push_back(std::move(e));
    return offered;
}

bool DirectoryCrawler::chooseDirectory(int directoryId) {
    std::optional<DirectoryDefinition> d = db_.directory(directoryId);
    if (!d)
        throw Error("The directory " + std::to_string(directoryId) +
                    " is not in the directory database.");
    directory_ = std::move(d);
    tree_.clear();
    currentAddress_.clear();
    const std::string file = treeFilePath();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec) || std::filesystem::file_size(file, ec) == 0 ||
        ec)
        return false;
    tree_.fromText(readWholeFile(file));
    // A tree of the directory alone is what a first page that never came
    // leaves behind: it is offered for loading like a missing one.
    return !tree_.empty() && tree_.firstRoot()->hasChildren();
}

std::string DirectoryCrawler::treeFilePath() const {
    if (!directory_)
        return {};
    std::string name = directory_->directoryName;
    // The name is part of a file name in the program folder and nothing else.
    for (char& c : name)
        if (c == '/' || c == '\\' || c == '\0')
            c = '_';
    return programDir_ + "tree_" + name + ".txt";
}

void DirectoryCrawler::writeTreeFile() {
    if (directory_)
        writeFileAtomically(treeFilePath(), tree_.toText());
}

void DirectoryCrawler::selectNode(DirectoryTree::Node* node) {
    tree_.select(node);
    if (!node)
        return;
    if (node->depth() == 0) {
        currentAddress_ = "root";
        return;
    }
    const auto category = nodeCategory(node);
    currentAddress_ = category ? category->categoryUrl : std::string();
}

std::optional<DirectoryCategory> DirectoryCrawler::categoryAt(const DirectoryTree::Node* node) {
    if (!directory_ || !node || !node->parent)
        return std::nullopt;
    std::vector<const DirectoryTree::Node*> chain;
    for (const DirectoryTree::Node* n = node; n->parent; n = n->parent)
        chain.push_back(n);
    const int id = directory_->directoryId;
    std::optional<DirectoryCategory> found;
    int parent = 0;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const DirectoryTree::Node* n = *it;
        // Siblings of one name (addresses that differ in a last "/" only) are
        // told apart by their order, which is the order they were stored in.
        size_t earlier = 0;
        for (const auto& sibling : n->parent->children) {
            if (sibling.get() == n)
                break;
            if (sibling->text == n->text)
                ++earlier;
        }
        const std::vector<DirectoryCategory> named = db_.childCategoriesNamed(id, parent, n->text);
        if (earlier >= named.size())
            return std::nullopt;
        found = named[earlier];
        parent = found->categoryId;
    }
    return found;
}

std::optional<DirectoryCategory> DirectoryCrawler::nodeCategory(const DirectoryTree::Node* node) {
    return tolerated([&] { return categoryAt(node); }, std::optional<DirectoryCategory>());
}

std::optional<std::string> DirectoryCrawler::download(const std::string& address) {
    const DirectoryFetcher::Tick tick = [this] {
        keepResponsive();
        return !stopRequested_;
    };
    // A stop is the user's doing, not a failure to report.
    const auto failed = [this](const std::string& url, const std::string& why) {
        if (!stopRequested_)
            lastFailure_ = trim(url) + ": " + why;
        return std::optional<std::string>();
    };
    const auto fetchText = [&](const std::string& url) -> std::optional<std::string> {
        FetchedPage page = fetcher_.fetch(trim(url), tick);
        if (!page.ok)
            return failed(url, page.error);
        // The last page downloaded is kept beside the program; the crawler
        // itself works on the bytes it holds.
        {
            std::ofstream out(programDir_ + kTmpPage, std::ios::binary | std::ios::trunc);
            out.write(page.body.data(), static_cast<std::streamsize>(page.body.size()));
        }
        return decodePage(page.body, page.contentType).text;
    };
    try {
        std::optional<std::string> text = fetchText(address);
        if (text)
            if (std::optional<std::string> moved = movedDocumentAddress(*text))
                text = fetchText(*moved);
        return text;
    } catch (const std::exception& e) {
        return failed(address, e.what());
    }
}

std::vector<std::string> DirectoryCrawler::parsePage(const std::string& page,
                                                     DirectoryPageKind kind) {
    descriptions_.clear();
    if (!directory_)
        return {};
    ParsedDirectoryPage parsed = parseDirectoryPage(page, kind, *directory_);
    descriptions_ = std::move(parsed.descriptions);
    return std::move(parsed.links);
}

void DirectoryCrawler::storeCategories(int parentId, int depth, const std::string& parentName,
                                       const std::vector<std::string>& addresses) {
    if (!directory_)
        return;
    const int id = directory_->directoryId;
    DirectoryDatabase::Batch batch(db_);
    for (const std::string& address : addresses) {
        // A category is stored once under its parent, however often its
        // parent's page is read.
        if (tolerated([&] { return db_.childCategoryByUrl(id, parentId, address).has_value(); },
                      false))
            continue;
        DirectoryCategory s;
        s.categoryName = categoryName(address);
        s.categoryUrl = address;
        s.directoryId = id;
        s.parentCategoryId = parentId;
        s.level = depth;
        s.parentName = parentName;
        tolerated([&] { return db_.insertCategory(s); }, 0);
    }
}

void DirectoryCrawler::replaceLinks(int categoryId, const std::vector<std::string>& links) {
    DirectoryDatabase::Batch batch(db_);
    // Sites that cannot be cleared are kept rather than doubled.
    if (!tolerated(
            [&] {
                db_.deleteLinks(categoryId);
                return true;
            },
            false))
        return;
    for (size_t i = 0; i < links.size(); ++i) {
        std::string url = links[i];
        if (const size_t p = url.find("%3A"); p != std::string::npos)
            url.replace(p, 3, ":");
        url = trim(url);
        const std::string description =
            i < descriptions_.size() ? trim(descriptions_[i]) : std::string();
        tolerated(
            [&] {
                db_.insertLink(url, description, categoryId);
                return 0;
            },
            0);
    }
}

void DirectoryCrawler::loadDirectory() {
    if (!directory_)
        return;
    descriptions_.clear();
    const std::string& first = directory_->directoryUrl;
    const std::optional<std::string> page = download(first);
    currentAddress_ = first;
    if (page) {
        const auto categories = resolveCategoryLinks(
            parsePage(*page, DirectoryPageKind::Categories), first, currentAddress_, visited_);
        storeCategories(0, 1, directory_->directoryName, categories);
    }
    rebuildTree();
}

void DirectoryCrawler::rebuildTree() {
    tree_.clear();
    if (!directory_)
        return;
    DirectoryTree::Node* root = tree_.addRoot(directory_->directoryName);
    tree_.select(root);
    const int id = directory_->directoryId;
    std::vector<int> path;
    for (const DirectoryCategory& top :
         tolerated([&] { return db_.topCategories(id); }, std::vector<DirectoryCategory>())) {
        DirectoryTree::Node* node = tree_.addChild(root, top.categoryName);
        if (hooks_.mainProgress)
            hooks_.mainProgress->stepTotal("");
        addChildrenFromDb(node, top.categoryId, path);
    }
}

void DirectoryCrawler::addChildrenFromDb(DirectoryTree::Node* node, int categoryId,
                                         std::vector<int>& path) {
    // A row that is its own ancestor (a damaged table) would never end.
    if (categoryId == 0 || std::find(path.begin(), path.end(), categoryId) != path.end())
        return;
    path.push_back(categoryId);
    const int id = directory_->directoryId;
    for (const DirectoryCategory& child :
         tolerated([&] { return db_.childCategories(id, categoryId); },
                   std::vector<DirectoryCategory>())) {
        DirectoryTree::Node* n = tree_.addChild(node, child.categoryName);
        if (hooks_.mainProgress)
            hooks_.mainProgress->stepTotal("");
        addChildrenFromDb(n, child.categoryId, path);
    }
    path.pop_back();
}

void DirectoryCrawler::downloadCategory(const DirectoryCategory& category) {
    if (!directory_)
        return;
    DirectoryTree::Node* selected = tree_.selected();
    progress_->setTexts(text(texts::directory::kDownloadingCategory),
                        selected ? selected->text : std::string());
    const std::optional<std::string> page = download(category.categoryUrl);
    progress_->setTexts(text(texts::directory::kReadingSubCategories), "...");
    // A page that did not come leaves the category as it was.
    if (!page)
        return;
    const auto subs = resolveCategoryLinks(parsePage(*page, DirectoryPageKind::SubCategories),
                                           category.categoryUrl, currentAddress_, visited_);
    // The page is stored whole or not at all, with one disk sync.
    DirectoryDatabase::Batch batch(db_);
    storeCategories(category.categoryId, category.level + 1, categoryName(category.categoryUrl),
                    subs);
    replaceLinks(category.categoryId, parsePage(*page, DirectoryPageKind::Sites));
    visited_.push_back(category.categoryUrl);
    if (selected) {
        // The database holds the category's sub-tree; the node shows it once.
        tree_.removeChildren(selected);
        std::vector<int> path;
        addChildrenFromDb(selected, category.categoryId, path);
    }
}

void DirectoryCrawler::expandSelected() {
    DirectoryTree::Node* node = tree_.selected();
    if (node && node->depth() > 0) {
        progress_->start(text(texts::directory::kSearchDirectories), "", 1, true, "");
        const auto category = nodeCategory(node);
        currentAddress_ = category ? category->categoryUrl : std::string();
        if (category && !node->hasChildren())
            downloadCategory(*category);
        progress_->step();
        progress_->close();
    }
    stopRequested_ = false;
}

void DirectoryCrawler::expandFirstLevel() {
    DirectoryTree::Node* node = tree_.selected();
    if (!node || !directory_) {
        stopRequested_ = false;
        return;
    }
    std::vector<DirectoryTree::Node*> children;
    for (const auto& child : node->children)
        children.push_back(child.get());
    progress_->start(text(texts::directory::kSearchDirectories),
                     text(texts::directory::kExtractingSubItems), static_cast<int>(children.size()),
                     true, node->text);
    for (DirectoryTree::Node* child : children) {
        keepResponsive();
        if (stopRequested_)
            break;
        progress_->step();
        tree_.select(child);
        const auto category = nodeCategory(child);
        currentAddress_ = category ? category->categoryUrl : std::string();
        if (category && !child->hasChildren())
            downloadCategory(*category);
    }
    progress_->close();
    stopRequested_ = false;
}

void DirectoryCrawler::expandAll() {
    DirectoryTree::Node* start = tree_.selected();
    if (!start) {
        stopRequested_ = false;
        return;
    }
    const int depth = start->depth();
    int below = 0;
    for (DirectoryTree::Node* n = DirectoryTree::next(start); n && n->depth() > depth;
         n = DirectoryTree::next(n))
        ++below;
    int maximum = std::max(1, below);
    progress_->start(text(texts::directory::kSearchDirectories), "", maximum, true, "");
    DirectoryTree::Node* node = DirectoryTree::next(start);
    if (node)
        tree_.select(node);
    while (node && node->depth() > depth && !stopRequested_) {
        keepResponsive();
        const auto category = nodeCategory(node);
        currentAddress_ = category ? category->categoryUrl : std::string();
        if (category && !node->hasChildren()) {
            downloadCategory(*category);
            // The new sub-categories are walked too.
            maximum += static_cast<int>(node->children.size());
            progress_->setMaximum(maximum);
        }
        node = DirectoryTree::next(node);
        if (node)
            tree_.select(node);
        progress_->step();
    }
    progress_->close();
    stopRequested_ = false;
}

void DirectoryCrawler::deleteCategoryRows(int categoryId, bool showNames) {
    const int id = directory_->directoryId;
    std::vector<int> pending{categoryId};
    while (!pending.empty() && !stopRequested_) {
        const int current = pending.back();
        pending.pop_back();
        db_.deleteCategory(current);
        const std::vector<DirectoryCategory> children = db_.childCategories(id, current);
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            if (showNames)
                progress_->setTexts("", it->categoryName);
            pending.push_back(it->categoryId);
        }
        keepResponsive();
    }
}

void DirectoryCrawler::refreshCategory() {
    DirectoryTree::Node* node = tree_.selected();
    const auto category = nodeCategory(node);
    if (!category) {
        stopRequested_ = false;
        return;
    }
    visited_.clear();
    progress_->start(text(texts::directory::kSearchDirectories),
                     text(texts::directory::kRefreshingCategory), 4, true, category->categoryUrl);
    progress_->setTexts("", text(texts::directory::kDeletingSubCategories));
    tolerated(
        [&] {
            deleteCategoryRows(category->categoryId, false);
            return 0;
        },
        0);
    progress_->step();
    progress_->setTexts("", text(texts::directory::kRemovingSubCategories));
    tree_.removeChildren(node);
    tree_.select(node);
    progress_->step();
    progress_->setTexts("", text(texts::directory::kStoringCategoryAgain));
    storeCategories(category->parentCategoryId, category->level, category->parentName,
                    {category->categoryUrl});
    progress_->step();
    progress_->setTexts("", text(texts::directory::kDownloadingCategoryAgain));
    currentAddress_ = category->categoryUrl;
    if (const auto renewed = nodeCategory(node))
        downloadCategory(*renewed);
    progress_->step();
    progress_->close();
    stopRequested_ = false;
}

void DirectoryCrawler::deleteCategory() {
    DirectoryTree::Node* node = tree_.selected();
    if (!node || node->depth() == 0 || !directory_) {
        stopRequested_ = false;
        return;
    }
    const auto category = nodeCategory(node);
    progress_->start(text(texts::directory::kSearchDirectories),
                     text(texts::directory::kDeletingCategory), 1, false, "...");
    if (category) {
        try {
            deleteCategoryRows(category->categoryId, true);
        } catch (const std::exception& e) {
            lang_.prompt().information("", e.what());
        }
    }
    progress_->step();
    progress_->close();
    tree_.remove(node);
    stopRequested_ = false;
}

bool DirectoryCrawler::refreshDirectory() {
    if (!directory_)
        return false;
    if (!lang_.ask(lang_.getText(texts::directory::kDownloadAgainQuestion)))
        return false;
    visited_.clear();
    progress_->start(text(texts::directory::kSearchDirectories),
                     text(texts::directory::kRefreshingDirectory), 2, true, "...");
    progress_->step();
    tree_.clear();
    std::error_code ec;
    std::filesystem::remove(treeFilePath(), ec);
    const int id = directory_->directoryId;
    tolerated(
        [&] {
            db_.deleteCategoriesOfDirectory(id);
            return 0;
        },
        0);
    progress_->setTexts(text(texts::directory::kLoadingCategories), "...");
    loadDirectory();
    writeTreeFile();
    progress_->step();
    progress_->close();
    stopRequested_ = false;
    return true;
}

std::vector<DirectoryLink> DirectoryCrawler::linksOfSelected() {
    const DirectoryTree::Node* node = tree_.selected();
    if (!directory_ || !node || node->depth() == 0)
        return {};
    try {
        const auto category = categoryAt(node);
        return category ? db_.links(category->categoryId) : std::vector<DirectoryLink>();
    } catch (const std::exception& e) {
        if (lastStoreFailure_.empty())
            lastStoreFailure_ = e.what();
        tolerated(
            [&] {
                db_.reconnect();
                return 0;
            },
            0);
        return {};
    }
}

} // namespace varnel
