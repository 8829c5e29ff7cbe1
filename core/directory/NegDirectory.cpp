#include "core/directory/NegDirectory.h"

#include "base/AppPaths.h"
#include "base/CLLang.h"
#include "base/Charset.h"
#include "base/Error.h"
#include "base/ProgressReporter.h"
#include "base/StrUtil.h"
#include "base/Texts.h"
#include "core/directory/DirectoryFetcher.h"
#include "core/directory/DirectoryProgress.h"
#include "core/directory/RepDirectory.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace varnel {

namespace {

constexpr const char* kTmpPage = "tmp.htm";

NullDirectoryProgress nullProgress;

// Runs a database step; a failure is swallowed and gives the fallback.
template <class F, class T> T quietly(F&& step, T fallback) {
    try {
        return step();
    } catch (const std::exception&) {
        return fallback;
    }
}

} // namespace

NegDirectory::NegDirectory(CLLang& lang, RepDirectory& db, DirectoryFetcher& fetcher,
                           std::string programDir, Hooks hooks)
    : lang_(lang), db_(db), fetcher_(fetcher), programDir_(std::move(programDir)),
      hooks_(std::move(hooks)), progress_(hooks_.progress ? hooks_.progress : &nullProgress) {}

NegDirectory::~NegDirectory() = default;

std::string NegDirectory::text(TextKey key) {
    return lang_.getText(key);
}

void NegDirectory::keepResponsive() {
    if (hooks_.keepResponsive)
        hooks_.keepResponsive();
}

std::vector<EntEngenho> NegDirectory::directories() {
    std::vector<EntEngenho> offered;
    for (EntEngenho& e : db_.engenhos())
        if (e.disponivel)
            offered.push_back(std::move(e));
    return offered;
}

bool NegDirectory::chooseDirectory(int idEngenhos) {
    std::optional<EntEngenho> d = db_.engenho(idEngenhos);
    if (!d)
        throw Error("The directory " + std::to_string(idEngenhos) + " is not in the directory database.");
    directory_ = std::move(d);
    tree_.clear();
    currentAddress_.clear();
    const std::string file = treeFilePath();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec) || std::filesystem::file_size(file, ec) == 0 || ec)
        return false;
    tree_.fromText(readWholeFile(file));
    // A tree of the directory alone is what a first page that never came
    // leaves behind: it is offered for loading like a missing one.
    return !tree_.empty() && tree_.firstRoot()->hasChildren();
}

std::string NegDirectory::treeFilePath() const {
    if (!directory_)
        return {};
    std::string name = directory_->nomeEngenho;
    // The name is part of a file name in the program folder and nothing else.
    for (char& c : name)
        if (c == '/' || c == '\\' || c == '\0')
            c = '_';
    return programDir_ + "tree_" + name + ".txt";
}

void NegDirectory::writeTreeFile() {
    if (directory_)
        writeFileAtomically(treeFilePath(), tree_.toText());
}

void NegDirectory::selectNode(DirectoryTree::Node* node) {
    tree_.select(node);
    if (!node)
        return;
    if (node->depth() == 0) {
        currentAddress_ = "root";
        return;
    }
    const auto secao = nodeCategory(node);
    currentAddress_ = secao ? secao->urlSecao : std::string();
}

std::optional<EntSecao> NegDirectory::categoryAt(const DirectoryTree::Node* node) {
    if (!directory_ || !node || !node->parent)
        return std::nullopt;
    std::vector<const DirectoryTree::Node*> chain;
    for (const DirectoryTree::Node* n = node; n->parent; n = n->parent)
        chain.push_back(n);
    const int id = directory_->idEngenhos;
    std::optional<EntSecao> found;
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
        const std::vector<EntSecao> named = db_.childSecoesNamed(id, parent, n->text);
        if (earlier >= named.size())
            return std::nullopt;
        found = named[earlier];
        parent = found->idSecoes;
    }
    return found;
}

std::optional<EntSecao> NegDirectory::nodeCategory(const DirectoryTree::Node* node) {
    return quietly([&] { return categoryAt(node); }, std::optional<EntSecao>());
}

std::optional<std::string> NegDirectory::download(const std::string& address) {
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

std::vector<std::string> NegDirectory::parsePage(const std::string& page, DirectoryPageKind kind) {
    descriptions_.clear();
    if (!directory_)
        return {};
    ParsedDirectoryPage parsed = parseDirectoryPage(page, kind, *directory_);
    descriptions_ = std::move(parsed.descriptions);
    return std::move(parsed.links);
}

void NegDirectory::storeCategories(int parentId, int depth, const std::string& parentName,
                                   const std::vector<std::string>& addresses) {
    if (!directory_)
        return;
    const int id = directory_->idEngenhos;
    RepDirectory::Batch batch(db_);
    for (const std::string& address : addresses) {
        // A category is stored once under its parent, however often its
        // parent's page is read.
        if (quietly([&] { return db_.childSecaoByUrl(id, parentId, address).has_value(); }, false))
            continue;
        EntSecao s;
        s.nomeSecao = categoryName(address);
        s.urlSecao = address;
        s.idEngenhos = id;
        s.idSecoesMae = parentId;
        s.nivel = depth;
        s.nomeMae = parentName;
        quietly([&] { return db_.insertSecao(s); }, 0);
    }
}

void NegDirectory::replaceLinks(int idSecoes, const std::vector<std::string>& links) {
    RepDirectory::Batch batch(db_);
    // Sites that cannot be cleared are kept rather than doubled.
    if (!quietly(
            [&] {
                db_.deleteLinks(idSecoes);
                return true;
            },
            false))
        return;
    for (size_t i = 0; i < links.size(); ++i) {
        std::string url = links[i];
        if (const size_t p = url.find("%3A"); p != std::string::npos)
            url.replace(p, 3, ":");
        url = trim(url);
        const std::string description = i < descriptions_.size() ? trim(descriptions_[i]) : std::string();
        quietly(
            [&] {
                db_.insertLink(url, description, idSecoes);
                return 0;
            },
            0);
    }
}

void NegDirectory::loadDirectory() {
    if (!directory_)
        return;
    descriptions_.clear();
    const std::string& first = directory_->urlEngenho;
    const std::optional<std::string> page = download(first);
    currentAddress_ = first;
    if (page) {
        const auto categories = resolveCategoryLinks(
            parsePage(*page, DirectoryPageKind::Categories), first, currentAddress_, visited_);
        storeCategories(0, 1, directory_->nomeEngenho, categories);
    }
    rebuildTree();
}

void NegDirectory::rebuildTree() {
    tree_.clear();
    if (!directory_)
        return;
    DirectoryTree::Node* root = tree_.addRoot(directory_->nomeEngenho);
    tree_.select(root);
    const int id = directory_->idEngenhos;
    std::vector<int> path;
    for (const EntSecao& top : quietly([&] { return db_.topSecoes(id); }, std::vector<EntSecao>())) {
        DirectoryTree::Node* node = tree_.addChild(root, top.nomeSecao);
        if (hooks_.mainProgress)
            hooks_.mainProgress->stepTotal("");
        addChildrenFromDb(node, top.idSecoes, path);
    }
}

void NegDirectory::addChildrenFromDb(DirectoryTree::Node* node, int idSecoes, std::vector<int>& path) {
    // A row that is its own ancestor (a damaged table) would never end.
    if (idSecoes == 0 || std::find(path.begin(), path.end(), idSecoes) != path.end())
        return;
    path.push_back(idSecoes);
    const int id = directory_->idEngenhos;
    for (const EntSecao& child : quietly([&] { return db_.childSecoes(id, idSecoes); }, std::vector<EntSecao>())) {
        DirectoryTree::Node* n = tree_.addChild(node, child.nomeSecao);
        if (hooks_.mainProgress)
            hooks_.mainProgress->stepTotal("");
        addChildrenFromDb(n, child.idSecoes, path);
    }
    path.pop_back();
}

void NegDirectory::downloadCategory(const EntSecao& secao) {
    if (!directory_)
        return;
    DirectoryTree::Node* selected = tree_.selected();
    progress_->setTexts(text(texts::directory::kDownloadingCategory),
                        selected ? selected->text : std::string());
    const std::optional<std::string> page = download(secao.urlSecao);
    progress_->setTexts(text(texts::directory::kReadingSubCategories), "...");
    // A page that did not come leaves the category as it was.
    if (!page)
        return;
    const auto subs = resolveCategoryLinks(parsePage(*page, DirectoryPageKind::SubCategories),
                                           secao.urlSecao, currentAddress_, visited_);
    // The page is stored whole or not at all, with one disk sync.
    RepDirectory::Batch batch(db_);
    storeCategories(secao.idSecoes, secao.nivel + 1, categoryName(secao.urlSecao), subs);
    replaceLinks(secao.idSecoes, parsePage(*page, DirectoryPageKind::Sites));
    visited_.push_back(secao.urlSecao);
    if (selected) {
        // The database holds the category's sub-tree; the node shows it once.
        tree_.removeChildren(selected);
        std::vector<int> path;
        addChildrenFromDb(selected, secao.idSecoes, path);
    }
}

void NegDirectory::expandSelected() {
    DirectoryTree::Node* node = tree_.selected();
    if (node && node->depth() > 0) {
        progress_->start(text(texts::directory::kSearchDirectories), "", 1, true, "");
        const auto secao = nodeCategory(node);
        currentAddress_ = secao ? secao->urlSecao : std::string();
        if (secao && !node->hasChildren())
            downloadCategory(*secao);
        progress_->step();
        progress_->close();
    }
    stopRequested_ = false;
}

void NegDirectory::expandFirstLevel() {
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
        const auto secao = nodeCategory(child);
        currentAddress_ = secao ? secao->urlSecao : std::string();
        if (secao && !child->hasChildren())
            downloadCategory(*secao);
    }
    progress_->close();
    stopRequested_ = false;
}

void NegDirectory::expandAll() {
    DirectoryTree::Node* start = tree_.selected();
    if (!start) {
        stopRequested_ = false;
        return;
    }
    const int depth = start->depth();
    int below = 0;
    for (DirectoryTree::Node* n = DirectoryTree::next(start); n && n->depth() > depth; n = DirectoryTree::next(n))
        ++below;
    int maximum = std::max(1, below);
    progress_->start(text(texts::directory::kSearchDirectories), "", maximum, true, "");
    DirectoryTree::Node* node = DirectoryTree::next(start);
    if (node)
        tree_.select(node);
    while (node && node->depth() > depth && !stopRequested_) {
        keepResponsive();
        const auto secao = nodeCategory(node);
        currentAddress_ = secao ? secao->urlSecao : std::string();
        if (secao && !node->hasChildren()) {
            downloadCategory(*secao);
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

void NegDirectory::deleteCategoryRows(int idSecoes, bool showNames) {
    const int id = directory_->idEngenhos;
    std::vector<int> pending{idSecoes};
    while (!pending.empty() && !stopRequested_) {
        const int current = pending.back();
        pending.pop_back();
        db_.deleteSecao(current);
        const std::vector<EntSecao> children = db_.childSecoes(id, current);
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            if (showNames)
                progress_->setTexts("", it->nomeSecao);
            pending.push_back(it->idSecoes);
        }
        keepResponsive();
    }
}

void NegDirectory::refreshCategory() {
    DirectoryTree::Node* node = tree_.selected();
    const auto secao = nodeCategory(node);
    if (!secao) {
        stopRequested_ = false;
        return;
    }
    visited_.clear();
    progress_->start(text(texts::directory::kSearchDirectories),
                     text(texts::directory::kRefreshingCategory), 4, true, secao->urlSecao);
    progress_->setTexts("", text(texts::directory::kDeletingSubCategories));
    quietly(
        [&] {
            deleteCategoryRows(secao->idSecoes, false);
            return 0;
        },
        0);
    progress_->step();
    progress_->setTexts("", text(texts::directory::kRemovingSubCategories));
    tree_.removeChildren(node);
    tree_.select(node);
    progress_->step();
    progress_->setTexts("", text(texts::directory::kStoringCategoryAgain));
    storeCategories(secao->idSecoesMae, secao->nivel, secao->nomeMae, {secao->urlSecao});
    progress_->step();
    progress_->setTexts("", text(texts::directory::kDownloadingCategoryAgain));
    currentAddress_ = secao->urlSecao;
    if (const auto renewed = nodeCategory(node))
        downloadCategory(*renewed);
    progress_->step();
    progress_->close();
    stopRequested_ = false;
}

void NegDirectory::deleteCategory() {
    DirectoryTree::Node* node = tree_.selected();
    if (!node || node->depth() == 0 || !directory_) {
        stopRequested_ = false;
        return;
    }
    const auto secao = nodeCategory(node);
    progress_->start(text(texts::directory::kSearchDirectories),
                     text(texts::directory::kDeletingCategory), 1, false, "...");
    if (secao) {
        try {
            deleteCategoryRows(secao->idSecoes, true);
        } catch (const std::exception& e) {
            lang_.prompt().information("", e.what());
        }
    }
    progress_->step();
    progress_->close();
    tree_.remove(node);
    stopRequested_ = false;
}

bool NegDirectory::refreshDirectory() {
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
    const int id = directory_->idEngenhos;
    quietly(
        [&] {
            db_.deleteSecoesOfEngenho(id);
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

std::vector<EntLink> NegDirectory::linksOfSelected() {
    const DirectoryTree::Node* node = tree_.selected();
    if (!directory_ || !node || node->depth() == 0)
        return {};
    try {
        const auto secao = categoryAt(node);
        return secao ? db_.links(secao->idSecoes) : std::vector<EntLink>();
    } catch (const std::exception&) {
        quietly(
            [&] {
                db_.reconnect();
                return 0;
            },
            0);
        return {};
    }
}

} // namespace varnel
