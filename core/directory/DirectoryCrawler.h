#pragma once
#include "base/TextKey.h"
#include "core/directory/DirectoryDefinition.h"
#include "core/directory/DirectoryPages.h"
#include "core/directory/DirectoryTree.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace varnel {

class Language;
class DirectoryFetcher;
class DirectoryProgress;
class ProgressReporter;
class DirectoryDatabase;

// The category crawler of the directory browser: the current directory, its
// category tree, the address being worked on, the categories downloaded since
// the browser opened (the visited list) and the stop flag. It downloads
// directory pages, cuts their category links and listed sites out, stores them
// in the directory database and grows, refreshes and prunes the tree.
//
// Everything runs on the window thread. Database and network failures inside
// a step do not end the work (a failed insert skips its row, a failed download
// is an empty page, a failed lookup finds nothing); they are kept as
// lastStoreFailure and lastFailure for the window to say once the command is
// over. Long walks call keepResponsive between items and during transfers, so
// that the stop command can act.
class DirectoryCrawler {
public:
    struct Hooks {
        // The second progress window; none: nothing is shown.
        DirectoryProgress* progress = nullptr;
        // The main progress window, advanced once per node of a rebuilt tree.
        ProgressReporter* mainProgress = nullptr;
        // Lets pending window events run.
        std::function<void()> keepResponsive;
    };

    // All references must outlive this object. programDir ends in "/"; the
    // tree files and "tmp.htm" are written there.
    DirectoryCrawler(Language& lang, DirectoryDatabase& db, DirectoryFetcher& fetcher,
                     std::string programDir, Hooks hooks);
    DirectoryCrawler(Language& lang, DirectoryDatabase& db, DirectoryFetcher& fetcher,
                     std::string programDir)
        : DirectoryCrawler(lang, db, fetcher, std::move(programDir), Hooks()) {}
    ~DirectoryCrawler();

    // The available directory definitions, by id (throws varnel::Error when
    // the database cannot be read).
    std::vector<DirectoryDefinition> directories();

    // Makes a directory current and reads its tree file. Returns false when
    // it has no tree file, an empty one or one of the directory node alone
    // (the browser then offers to load the directory). Throws varnel::Error
    // for an unknown directory or an unreadable database.
    bool chooseDirectory(int directoryId);
    const std::optional<DirectoryDefinition>& directory() const { return directory_; }
    DirectoryTree& tree() { return tree_; }

    // Selects a node and makes its category's address current ("root" for
    // the directory itself).
    void selectNode(DirectoryTree::Node* node);
    const std::string& currentAddress() const { return currentAddress_; }
    void setCurrentAddress(std::string address) { currentAddress_ = std::move(address); }

    const std::vector<std::string>& visited() const { return visited_; }
    void clearVisited() { visited_.clear(); }
    // Descriptions of the sites of the last parsed page, parallel to its links.
    const std::vector<std::string>& descriptions() const { return descriptions_; }

    // The category of a tree node, found by its path: the chain of names
    // from the directory's first-page categories down to the node, each
    // looked up under the category found for its parent. Same-named
    // siblings count in stored order. None for the directory node itself,
    // when a name on the path is not stored, or when the database fails.
    std::optional<DirectoryCategory> nodeCategory(const DirectoryTree::Node* node);

    // Downloads a page into "tmp.htm" and returns it as UTF-8; a "The
    // document has moved" page is followed once. None on any failure, which
    // is then kept as lastFailure (a stop is no failure).
    std::optional<std::string> download(const std::string& address);
    // The address and reason of the last download that failed since
    // clearFailure; empty when none did.
    const std::string& lastFailure() const { return lastFailure_; }
    // The reason of the first database step that failed since clearFailure
    // (the step was skipped and the work went on); empty when none did.
    const std::string& lastStoreFailure() const { return lastStoreFailure_; }
    void clearFailure() {
        lastFailure_.clear();
        lastStoreFailure_.clear();
    }
    // Cuts the links of one kind out of a page with the current directory's
    // markers; keeps the sites' descriptions for replaceLinks.
    std::vector<std::string> parsePage(const std::string& text, DirectoryPageKind kind);
    // Stores the addresses as categories under parentId; an address already
    // stored under that parent is skipped.
    void storeCategories(int parentId, int depth, const std::string& parentName,
                         const std::vector<std::string>& addresses);
    // Replaces the sites stored for a category by these links with the
    // descriptions of the last parsed page.
    void replaceLinks(int categoryId, const std::vector<std::string>& links);

    // Downloads the first page, stores its categories at depth 1 and rebuilds
    // the tree from the database (the directory node selected).
    void loadDirectory();
    // Downloads a stored category of the current directory: its new
    // sub-categories are stored, its sites replace those stored before, the
    // address joins the visited list, and the selected node shows the
    // category's stored sub-tree. A page that does not come changes nothing.
    void downloadCategory(const DirectoryCategory& category);
    // Rebuilds the tree from the database.
    void rebuildTree();

    // The expanding commands, each from the selected node; a node that
    // already has children is not downloaded again. Each clears the stop flag
    // at its end.
    void expandSelected();
    void expandFirstLevel();
    void expandAll();

    // Deletes the selected category's rows (its own and all below it),
    // stores it again under its old parent (a new id) and downloads it again.
    // Clears the visited list first, so its sub-categories are found again.
    void refreshCategory();
    // Deletes the selected category and every category below it (their
    // sites stay) and removes its node. Does nothing on the directory node.
    void deleteCategory();
    // Asks texts::directory::kDownloadAgainQuestion; on Yes forgets the visited list, the tree, the
    // tree file and every category of the directory, loads it again and writes the tree file.
    // Returns whether it ran.
    bool refreshDirectory();

    void stop() { stopRequested_ = true; }
    void clearStop() { stopRequested_ = false; }
    bool stopRequested() const { return stopRequested_; }

    // The sites of the selected node's category (none on the directory
    // node). A failing query reconnects the database and shows none.
    std::vector<DirectoryLink> linksOfSelected();

    // programDir + "tree_" + directory name + ".txt" (separators in the name
    // become "_"); empty without a directory.
    std::string treeFilePath() const;
    // Throws varnel::Error when the file cannot be written.
    void writeTreeFile();

private:
    // Runs a database step; a failure gives the fallback and is kept as
    // lastStoreFailure (the first since clearFailure).
    template <class F, class T> T tolerated(F&& step, T fallback);
    void keepResponsive();
    // nodeCategory without swallowing database errors.
    std::optional<DirectoryCategory> categoryAt(const DirectoryTree::Node* node);
    void addChildrenFromDb(DirectoryTree::Node* node, int categoryId, std::vector<int>& path);
    void deleteCategoryRows(int categoryId, bool showNames);
    std::string text(TextKey key);

    Language& lang_;
    DirectoryDatabase& db_;
    DirectoryFetcher& fetcher_;
    std::string programDir_;
    Hooks hooks_;
    DirectoryProgress* progress_;

    std::optional<DirectoryDefinition> directory_;
    DirectoryTree tree_;
    std::string currentAddress_;
    std::vector<std::string> visited_;
    std::vector<std::string> descriptions_;
    std::string lastFailure_;
    std::string lastStoreFailure_;
    bool stopRequested_ = false;
};

} // namespace varnel
