#pragma once
#include "windows/common/TranslatedWindow.h"

#include <string>

class QAction;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace varnel {

class SearchEngine;
class SearchQuery;
class IdGenerator;
class SearchEngines;
class MainController;
class SearchEngineEditorDialog;

// The search engine registry: the engines above, the queries of the selected
// engine below, and the commands that keep both. Frees itself when closed.
// Commands that need a selected engine throw varnel::Error (texts::dialogs::kSelectItemFirst)
// without one, for the application's error handler to show.
class SearchEnginesWindow : public ChildWindow {
    Q_OBJECT
public:
    // engines and generator must outlive the window; searchKeyName is the
    // placeholder every query template must hold.
    SearchEnginesWindow(Language& lang, SearchEngines& engines, IdGenerator& generator,
                        std::string searchKeyName, QWidget* parent = nullptr);

    // The engine list again from the table, with no row selected.
    void loadEngines();
    // The query list of the selected engine (emptied without one).
    void showQueries();

    void newEngine();
    void changeEngine();
    void deleteEngine();
    void insertQuery();
    void replaceQuery();
    void deleteQuery();
    void markAll(bool active);
    // The mouse released over the query list at horizontal position x (in
    // the list's client area): the image switches the flag, elsewhere the
    // query is copied into the edits.
    void queryListClicked(int x);
    // A key released in the query list: the query is copied into the edits.
    void queryListKeyReleased();

    QTreeWidget* lstSearchEngines = nullptr;
    QTreeWidget* lstSearchQuery = nullptr;
    QLineEdit* edtQueryDesc = nullptr;
    QLineEdit* edtQuerySearch = nullptr;
    QPushButton* btnInsertQuery = nullptr;
    QPushButton* btnReplace = nullptr;
    QPushButton* btnDeleteQuery = nullptr;
    QPushButton* btnCheckAll = nullptr;
    QPushButton* btnUncheckAll = nullptr;
    QLabel* lbWindowDescription = nullptr;
    QLabel* Label1 = nullptr;
    QAction* action(const char* name) const;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolBar* buildToolBar();
    void buildQueryArea(QWidget* parent);
    void buildQueryButtons(QWidget* queryArea, QGridLayout* queryLayout);
    void wireCommands();
    void buildColumns();
    int selectedEngineId();
    QTreeWidgetItem* selectedQuery() const;
    void addEngineRow(const SearchEngine& engine);
    void addQueryRow(const SearchQuery& query);
    void setQueryRowActive(QTreeWidgetItem* item, bool active);
    void copyQueryToEdits();
    void updateQueryButtons();
    // Whether the template holds the placeholder; shows the refusal when not.
    bool checkPlaceholder(const std::string& queryTemplate);

    SearchEngines& engines_;
    IdGenerator& generator_;
    std::string searchKeyName_;
};

// The main controller's command for search engines: an open registry window
// is brought to the front; otherwise a new one is created and shown
// maximised. Returns the new window, or nullptr when one was already open.
SearchEnginesWindow* openSearchEnginesWindow(MainController& controller, QWidget* parent = nullptr);

} // namespace varnel
