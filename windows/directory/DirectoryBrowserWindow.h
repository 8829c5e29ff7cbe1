#pragma once
#include "base/TextKey.h"
#include "core/directory/DirectoryBrowserRules.h"
#include "core/directory/DirectoryDefinition.h"
#include "windows/common/TranslatedWindow.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QMenuBar;
class QPushButton;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QTableWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class QWidget;

namespace varnel {

class DirectoryFetcher;
class DirectoryCrawler;
class ProgressReporter;
class DirectoryDatabase;
class MainController;
class SimpleProgressWindow;

// The directory browser: choose a web directory, grow and browse its category
// tree, look at the sites of a category, collect sites into a selection list
// and turn it into a new list-of-sites research. Each window has its own
// connection to the shared directory database, brought in step with
// config/directories.ini when the window opens; frees itself when closed.
// A close asked for during a long command stops the command and closes after it.
// Commands are enabled by the tree's selection and the sites shown, never by
// the keyboard focus; each shows its hint in the status bar.
class DirectoryBrowserWindow : public TranslatedWindow {
    Q_OBJECT
public:
    static constexpr int kSection = 2400;

    struct Hooks {
        // Opens the research editor, over this window, for a new research of
        // these addresses (one per line); the window closes once it returns.
        std::function<void(const std::string& sites, QWidget* window)> createResearch;
        std::function<void(const std::string& topic)> help;
        // Hands an address to the system (the browser); none: nothing opens.
        std::function<void(const std::string& address)> openAddress;
        // File choosers of load selection and export list; nullopt when cancelled.
        std::function<std::optional<std::string>()> chooseOpenFile;
        std::function<std::optional<std::string>()> chooseSaveFile;
    };

    // The commands, each reachable from several places (tool bar, menu, pop-up).
    enum class Command {
        RefreshDirectory,
        DownloadCategory,
        FirstLevel,
        AllSubItems,
        RefreshCategory,
        DeleteCategory,
        Stop,
        AddLinks,
        AddLinksWithSubItems,
        CreateResearch,
        ExportList,
        Close,
        Help,
        OpenSite,
        LoadSelection,
        DeleteSelectedLines
    };

    // Throws varnel::Error when the directory database cannot be opened.
    DirectoryBrowserWindow(MainController& controller, Language& lang,
                           ProgressReporter& mainProgress, Hooks hooks,
                           std::unique_ptr<DirectoryFetcher> fetcher, QWidget* parent = nullptr);
    ~DirectoryBrowserWindow() override;

    // Runs a command as its buttons do (whether or not it is enabled).
    void run(Command command);
    // Every place a command is reachable from.
    const std::vector<QAction*>& actions(Command command) { return actions_[command]; }
    // The status-bar hint of a command, from the language file.
    std::string hint(Command command);
    DirectoryBrowserCommands enabledCommands() const { return enabled_; }

    // Makes the directory at this chooser index current (as choosing it does).
    void chooseDirectory(int index);
    // Selects the tree node with this path of texts below the directory node
    // (as a click does); false when there is none.
    bool selectNodePath(const std::vector<std::string>& path);
    DirectoryCrawler& crawler() { return *crawler_; }
    std::vector<std::string> selection() const;
    bool busy() const { return busy_; }

    QComboBox* cmbDirectories = nullptr;
    QLabel* lbHint = nullptr;
    // Shown instead of the chooser's hint while no directory is defined.
    QLabel* lbNoDirectories = nullptr;
    QLabel* lbDirectory = nullptr;
    QTreeWidget* tvCategories = nullptr;
    QLabel* lbLinkList = nullptr;
    QTabWidget* pcLinks = nullptr;
    QWidget* tsCategory = nullptr;
    QWidget* tsSelected = nullptr;
    QTableWidget* dbgLinks = nullptr;
    QLabel* lbTotalLinks = nullptr;
    QLabel* lbCurrentLink = nullptr;
    QListWidget* lbxSelected = nullptr;
    QLabel* lbTotalSelected = nullptr;
    QLabel* lbCurrentSelection = nullptr;
    QStatusBar* sbStatus = nullptr;
    SimpleProgressWindow* progressWindow = nullptr;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    class Progress;

    void buildCrawler();
    void buildChooser(QVBoxLayout* layout);
    void buildTreePanel(QSplitter* splitter);
    void buildLinksPanel(QSplitter* splitter);
    void buildSitesTab();
    void buildSelectionTab();
    void wireButton(QPushButton* button, Command command);
    void wireCommands();
    void listDirectories();
    QAction* addCommand(Command command, QObject* owner, int tag, const char* caption);
    void buildMenus(QMenuBar* bar);
    void buildToolBar(QToolBar* bar);
    void buildTreeMenu();
    void updateCommands();
    void refreshCounters();
    void showTree();
    void showSites();
    void onNodeChosen(QTreeWidgetItem* item);
    // Runs a long command with the tree and the sites area disabled.
    void longCommand(const std::function<void()>& body, bool treeChanges);
    void writeTreeFile();
    void reportFailedDownload();
    // A database step the crawler skipped, said once.
    void reportStoreFailure();
    std::vector<std::string> shownAddresses() const;
    void addLinksOfCategory();
    void addLinksWithSubItems();
    void createResearch();
    void exportList();
    void loadSelection();
    void deleteSelectedLines();
    void deleteCategory();
    void askStop();
    std::string text(TextKey key);

    MainController& controller_;
    ProgressReporter& mainProgress_;
    Hooks hooks_;
    std::unique_ptr<DirectoryFetcher> fetcher_;
    std::unique_ptr<DirectoryDatabase> db_;
    std::unique_ptr<Progress> progress_;
    std::unique_ptr<DirectoryCrawler> crawler_;
    std::vector<DirectoryDefinition> directories_;
    std::map<Command, std::vector<QAction*>> actions_;
    DirectoryBrowserCommands enabled_;
    bool busy_ = false;
    bool closeWanted_ = false;
};

// The directory browser command: a new browser, shown maximised. A database
// that cannot be opened is reported and no window opens.
DirectoryBrowserWindow* openDirectoryBrowser(MainController& controller, Language& lang,
                                             ProgressReporter& mainProgress,
                                             DirectoryBrowserWindow::Hooks hooks,
                                             QWidget* parent = nullptr);

} // namespace varnel
