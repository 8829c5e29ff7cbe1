#pragma once
#include "base/TextKey.h"
#include "core/directory/DirectoryBrowserRules.h"
#include "core/directory/EntEngenho.h"
#include "windows/main/TfrmPrincipal.h"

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
class QStatusBar;
class QTabWidget;
class QTableWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace varnel {

class DirectoryFetcher;
class NegDirectory;
class ProgressReporter;
class RepDirectory;
class TdtmPrincipal;
class TfrmProgressType2;

// The directory browser: choose a web directory, grow and browse its category
// tree, look at the sites of a category, collect sites into a selection list
// and turn it into a new list-of-sites research. Each window has its own
// connection to the shared directory database, brought in step with
// config/directories.ini when the window opens; frees itself when closed.
// A close asked for during a long command stops the command and closes after it.
// Commands are enabled by the tree's selection and the sites shown, never by
// the keyboard focus; each shows its hint in the status bar.
class TfrmEngenhosIndex : public TfrmPrincipal {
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
        RefreshDirectory, DownloadCategory, FirstLevel, AllSubItems, RefreshCategory, DeleteCategory, Stop,
        AddLinks, AddLinksWithSubItems, CreateResearch, ExportList, Close, Help, OpenSite, LoadSelection,
        DeleteSelectedLines
    };

    // Throws varnel::Error when the directory database cannot be opened.
    TfrmEngenhosIndex(TdtmPrincipal& controller, CLLang& lang, ProgressReporter& mainProgress, Hooks hooks,
                      std::unique_ptr<DirectoryFetcher> fetcher, QWidget* parent = nullptr);
    ~TfrmEngenhosIndex() override;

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
    NegDirectory& crawler() { return *neg_; }
    std::vector<std::string> selection() const;
    bool busy() const { return busy_; }

    QComboBox* cmbEngenhos = nullptr;
    QLabel* lbDica = nullptr;
    // Shown instead of the chooser's hint while no directory is defined.
    QLabel* lbSemDiretorios = nullptr;
    QLabel* lbDiretorio = nullptr;
    QTreeWidget* tvCategorias = nullptr;
    QLabel* lbListaLinks = nullptr;
    QTabWidget* pcLinks = nullptr;
    QWidget* tsCategoria = nullptr;
    QWidget* tsSelecionados = nullptr;
    QTableWidget* dbgLinks = nullptr;
    QLabel* lbTotalLinks = nullptr;
    QLabel* lbLinkAtual = nullptr;
    QListWidget* lbxSelecionados = nullptr;
    QLabel* lbTotalSelecionados = nullptr;
    QLabel* lbSelecionadoAtual = nullptr;
    QStatusBar* sbStatus = nullptr;
    TfrmProgressType2* progressWindow = nullptr;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    class Progress;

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

    TdtmPrincipal& controller_;
    ProgressReporter& mainProgress_;
    Hooks hooks_;
    std::unique_ptr<DirectoryFetcher> fetcher_;
    std::unique_ptr<RepDirectory> db_;
    std::unique_ptr<Progress> progress_;
    std::unique_ptr<NegDirectory> neg_;
    std::vector<EntEngenho> directories_;
    std::map<Command, std::vector<QAction*>> actions_;
    DirectoryBrowserCommands enabled_;
    bool busy_ = false;
    bool closeWanted_ = false;
};

// The directory browser command: a new browser, shown maximised. A database
// that cannot be opened is reported and no window opens.
TfrmEngenhosIndex* openDirectoryBrowser(TdtmPrincipal& controller, CLLang& lang, ProgressReporter& mainProgress,
                                        TfrmEngenhosIndex::Hooks hooks, QWidget* parent = nullptr);

} // namespace varnel
