#pragma once
#include "core/harvest/BrowseFilter.h"
#include "core/harvest/BrowseGrid.h"
#include "core/harvest/FileFinder.h"
#include "windows/common/TranslatedWindow.h"
#include "windows/harvest/ExportDialog.h"

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class QTableView;
class QToolBar;
class QToolButton;
class QTreeWidget;

namespace varnel {

class Table;
class HarvestedData;
class ProgressReporter;
class MainController;
class HarvestFilesWindow;
class BrowseTableModel;

// The harvested-data browser: the researches that have a data folder, and a
// grid over the browsing table tbDataExport loaded from the data files the user
// picks in the file list window. The grid is sorted, filtered, edited, cleaned
// and exported from here. Frees itself when closed. Window thread only.
class HarvestBrowserWindow : public ChildWindow, public BrowseGrid {
    Q_OBJECT
public:
    static constexpr int kSection = 800;

    // The clean-up operations of the operations menu and the e-mail list
    // button, supplied by their own module. Each runs with the browser, from
    // which it reaches the table, the stop flag, the progress window and the
    // status bar. An entry whose function is empty is disabled.
    struct Operations {
        std::function<void(HarvestBrowserWindow&)> removeRepeated; // RemoverEmailsrepetidos1
        std::function<void(HarvestBrowserWindow&)> removeInvalid; // RemoverEmailscomsintaxeinvlida1
        std::function<void(HarvestBrowserWindow&)>
            removeOtherSites; // ExcluiremailsnopertencentesaodomniodaURL1
        std::function<void(HarvestBrowserWindow&)> limitPerSite; // Limitaaquantidadedeemails1
        std::function<void(HarvestBrowserWindow&)>
            urlToSiteKey; // Editaaurldeixandoapenasoendereododomnio1
        std::function<void(HarvestBrowserWindow&)>
            titleToSalutation; // DeixarnocampoTtuloapenasonomedaEmpresa1
        std::function<void(HarvestBrowserWindow&)> replaceText; // Substituirtexto1
        std::function<void(HarvestBrowserWindow&)> swapColumns; // rocarvaloresentreascolunas1
        std::function<void(HarvestBrowserWindow&)>
            urlFromEmailDomain; // SubstituiaURLpelodomniodoEmail1
        std::function<void(HarvestBrowserWindow&)>
            removeListedEmails;                                // Removertodososemailsqueexistamem1
        std::function<void(HarvestBrowserWindow&)> listEmails; // the tlbList button
    };

    struct Hooks {
        Operations operations;
        // Opens a help topic by name; empty: the help button does nothing.
        std::function<void(const std::string& topic)> help;
        // The save dialog of the export command; empty: the file dialog.
        ExportFileChooser exportChooser;
        // The folder picker of the other-folder button, returning "/" when
        // cancelled; empty: the program's folder picker.
        std::function<std::string(const std::string& root)> pickFolder;
    };

    // files is the program's file list window; controller must hold a facade
    // with its harvested-data object. None is owned.
    HarvestBrowserWindow(MainController& controller, Language& lang, ProgressReporter& progress,
                         HarvestFilesWindow& files, Hooks hooks, QWidget* parent = nullptr);
    ~HarvestBrowserWindow() override;

    // The hooks can be replaced after construction; the entries follow.
    void setOperations(Operations operations);
    const Operations& operations() const { return hooks_.operations; }

    // --- what the commands and the operations work with ---
    HarvestedData& data() { return data_; }
    Table& table();
    ProgressReporter& progress() { return progress_; }
    // The stop flag of the clean-up operations, set by the progress window's Stop.
    std::atomic<bool>& stopFlag() { return stop_; }
    bool stopRequested() const { return stop_.load(); }
    void requestStop() { stop_.store(true); }
    void resetStop() { stop_.store(false); }
    // The language code ("pt_br" or "en").
    const std::string& language() const;
    // A stop callback for the progress window that sets the flag while this window lives.
    std::function<void()> stopCallback();
    BrowseFilter& filterState() { return filter_; }
    FilterConditions& conditions() { return conditions_; }
    int researchFilter() const { return researchFilter_; }
    const std::string& otherFolder() const { return otherFolder_; }

    // The grid reads the table again (rows, order, filter) and keeps its current row when it can.
    void refreshGrid();
    // Panel 0: texts::browser::kRecords and the record count; panel 1: texts::browser::kRecord and
    // the current record.
    void updateStatusBar();
    // The grid buttons are enabled exactly when the table holds a record.
    void updateGridButtons();
    // The current row of the grid (position in the table's view), or -1.
    int currentRow() const;
    void setCurrentRow(int row);
    // The rows selected in the grid, or the current one when none is selected; ascending.
    std::vector<int> selectedRows() const;

    // --- commands ---
    // Lists the researches with a data folder (0: all, else only that research).
    void listResearches(int researchFilter);
    // Makes the row of this research the current one; nothing when it is not listed.
    void selectResearch(int researchId);
    // The folder of the selected research, its bytes as found; empty when none is selected.
    std::string selectedFolder() const;
    static constexpr int kFolderRole = 0x0100; // Qt::UserRole: the folder's bytes (QByteArray)
    void sortResearchList(int column);
    // actViewFiles: the selected research's data files into the file list window.
    void listResearchFiles();
    // actOtherFolder: the data files of another folder.
    void listOtherFolderFiles();
    // The file list window's load: the chosen files into the table.
    void loadChosenFiles();
    // tlbSave: the export command with the selected research's folder; nothing without one.
    void exportSelectedResearch();
    // The custom filter dialog; the filter changes only when it is accepted.
    void customFilter();
    void quickFilter(const std::string& field);
    void removeFilter();
    // A click on the title of a grid column: that field's index, ascending first.
    void sortGridByColumn(int column);
    // Asks texts::dialogs::kDeleteSelectedRecordsQuestion and deletes the selected rows.
    void deleteSelectedAsking();
    // F6: deletes the current row without a question.
    void deleteCurrentNow();

    // --- BrowseGrid ---
    void bindTable(Table& table) override;
    void setFieldVisible(int field, bool visible) override;
    void setColumn(int column, const std::string& title, int width) override;
    void suspendUpdates() override;
    void resumeUpdates() override;

    // Widgets and entries, by their names.
    QAction* actViewFiles = nullptr;
    QAction* actOtherFolder = nullptr;
    QAction* actExit = nullptr;
    QAction* actHelp = nullptr;
    QLabel* lbWindowDescription = nullptr;
    QTreeWidget* lstResearch = nullptr;
    QToolButton* tlbView = nullptr;
    QToolButton* tlbSave = nullptr;
    QToolButton* tlbList = nullptr;
    QToolButton* tlbOperations = nullptr;
    QToolButton* tlbDelete = nullptr;
    QMenu* popFilter = nullptr;
    QMenu* popOperations = nullptr;
    QTableView* grid = nullptr;
    QStatusBar* statusLine = nullptr;
    QLabel* statusPanel[3] = {nullptr, nullptr, nullptr};
    QAction* action(const char* name) const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A close during a command stops it and closes once it has unwound.
    void closeEvent(QCloseEvent* event) override;

private:
    QToolBar* buildToolBar();
    void buildResearchList();
    QWidget* buildGridPanel();
    void buildFilterMenu();
    void buildOperationsMenu();
    void buildGridButtons(QToolBar* gridBar);
    void buildGrid(QWidget* gridPanel);
    void buildStatusLine();
    void wireCommands();
    void buildResearchColumns();
    // Shows the file list window with the data files found in and below folder.
    void listFilesIn(const std::string& folder);
    void setFilesLoadCallback();
    void setGridTitles();
    void run(const std::function<void()>& command);
    void runOperation(std::function<void(HarvestBrowserWindow&)> operation);
    void deleteRows(std::vector<int> rows);

    MainController& controller_;
    HarvestedData& data_;
    ProgressReporter& progress_;
    HarvestFilesWindow& files_;
    Hooks hooks_;
    BrowseTableModel* model_ = nullptr;
    std::map<int, int> columnWidths_; // the grid forgets its widths when the model resets
    std::vector<std::pair<QAction*, std::function<void(HarvestBrowserWindow&)> Operations::*>>
        operationEntries_;

    int researchFilter_ = 0;
    std::string otherFolder_;
    std::unique_ptr<FileFinder> finder_;
    int sortColumn_ = 0;
    bool sortDescending_ = false;
    FilterConditions conditions_;
    BrowseFilter filter_;
    std::atomic<bool> stop_{false};
    std::shared_ptr<bool> alive_;
    // A command runs; the long ones let window events run, so no second one
    // may start and the grid may not be edited meanwhile.
    bool busy_ = false;
    bool closeWanted_ = false;
};

enum class BrowserOpening {
    Maximised, // the main menu and the research list
    ToFront,   // the processing window when it closes
};

// Opens the browser on the researches (researchFilter 0: all) or, when one is
// open, only brings it forward. Returns the window (null without a facade).
HarvestBrowserWindow* openHarvestBrowser(MainController& controller, Language& lang,
                                         ProgressReporter& progress, HarvestFilesWindow& files,
                                         const HarvestBrowserWindow::Hooks& hooks,
                                         int researchFilter = 0,
                                         BrowserOpening opening = BrowserOpening::Maximised,
                                         QWidget* parent = nullptr);

} // namespace varnel
