#pragma once
#include <QDialog>

#include <functional>
#include <string>

class QAction;
class QLabel;
class QLineEdit;
class QStatusBar;
class QTableView;
class QToolBar;

namespace varnel {

class Language;
class Table;

// The frontier viewer: the rows of tbLackSites of one research (address,
// level, type), with a find on the address, deletion of the selected rows and
// opening of an address in the system's browser. A modal dialog over an open
// read-only view that showFrontierViewer prepares. Window thread only.
class FrontierViewerDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kSection = 900;
    using AddressOpener = std::function<void(const std::string& address)>;

    // view must be open; lang and view must outlive the window.
    FrontierViewerDialog(Language& lang, Table& view, QWidget* parent = nullptr);
    ~FrontierViewerDialog() override;

    // Replaces the system's default handler for addresses (tests). Without a
    // person at the screen and without an opener nothing is opened.
    void setAddressOpener(AddressOpener opener) { opener_ = std::move(opener); }

    // Finds the text of edtFind from the row after the current one;
    // texts::frontierViewer::kNoMatchingAddress when nothing matches.
    void findNext();
    // Asks texts::dialogs::kDeleteSelectedRecordsQuestion and deletes the selected rows.
    void deleteSelectedRows();
    // Opens the current row's address, trimmed.
    void openCurrentAddress();

    // The current row (-1 for none) and moving it, as a click in the grid does.
    int currentRow() const;
    void setCurrentRow(int row);
    // The text of status panel 0 or 1.
    std::string statusText(int panel) const;
    QAction* action(const char* name) const;

    QTableView* dbgLackSites = nullptr;
    QLineEdit* edtFind = nullptr;
    QStatusBar* stbLackSites = nullptr;

public slots:
    // Closing closes the view, which writes the deletions into the table file.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    class Model;
    void buildToolBar();
    void buildGrid();
    void buildStatusBar();
    void updateStatus();

    Language& lang_;
    Table& view_;
    Model* model_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QLabel* panels_[2] = {nullptr, nullptr};
    AddressOpener opener_;
};

// The research list's frontier view: points the read-only view at the
// research's rows, shows the frontier viewer modally over it and closes the
// view again. A table file that cannot be read or written is reported in the
// error box.
void showFrontierViewer(Language& lang, Table& view, int researchId, QWidget* parent = nullptr,
                        FrontierViewerDialog::AddressOpener opener = {});

} // namespace varnel
