#pragma once
#include "core/harvest/DataFolders.h"
#include "windows/common/TranslatedWindow.h"

#include <functional>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QTreeWidget;

namespace varnel {

// The file list window: the data files of one folder, from which the user
// picks those to load into the browser. Lives as long as the program (it is
// only shown and hidden), stays on top, and hides on Esc or its Exit button.
class HarvestFilesWindow : public TranslatedWindow {
    Q_OBJECT
public:
    static constexpr int kSection = 600;

    explicit HarvestFilesWindow(Language& lang, QWidget* parent = nullptr);

    // What View (and a double-click) runs once an item is selected; the
    // browser sets it before it lists files.
    void setLoadCallback(std::function<void()> callback) { load_ = std::move(callback); }
    bool hasLoadCallback() const { return static_cast<bool>(load_); }

    void clearList();
    // One file: its row, and the full path it is loaded from (the finder
    // also lists files of sub-folders, whose caption alone does not locate them).
    void addFile(const DataFileRow& row, const std::string& path);
    // The names (captions) of the selected items, in list order.
    std::vector<std::string> selectedNames() const;
    // The full paths of the selected items, in list order.
    std::vector<std::string> selectedPaths() const;
    // Sorts by a column with the list comparison, toggling the direction at each call.
    void sortByColumn(int column);

    // View: requires a selected item (else the error texts::dialogs::kSelectItemFirst), then the
    // load callback.
    void loadChosenFiles();

    QLabel* lbEditorTitle = nullptr;
    QLabel* Label1 = nullptr;
    QTreeWidget* lstFiles = nullptr;
    QAction* actLoad = nullptr;
    QAction* actExit = nullptr;

    static constexpr int kKindRole = 0x0100 + 1;  // Qt::UserRole + 1: the image (DataFileKind)
    static constexpr int kBytesRole = 0x0100 + 2; // the size in bytes
    static constexpr int kPathRole = 0x0100 + 3;  // the full path, its bytes as found (QByteArray)

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildColumns();

    std::function<void()> load_;
    int sortColumn_ = 0;
    bool sortDescending_ = false;
};

} // namespace varnel
