#include "windows/engines/SearchEnginesWindow.h"

#include "app/Facade.h"
#include "app/MainController.h"
#include "base/Error.h"
#include "base/Language.h"
#include "base/ListOrder.h"
#include "base/Texts.h"
#include "core/engines/SearchEngineForm.h"
#include "core/engines/SearchEngines.h"
#include "core/store/IdGenerator.h"
#include "windows/common/WidgetHelpers.h"
#include "windows/common/WindowTranslator.h"
#include "windows/engines/SearchEngineEditorDialog.h"

#include <QAction>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <optional>

namespace varnel {

namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}
std::string s(const QString& q) {
    return q.toStdString();
}

// Both lists stay sorted by their first column through the shared comparison.
class SortedItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override {
        return compareListTexts(text(0).toStdString(), other.text(0).toStdString(), false) < 0;
    }
};

// A new id, or none when the generator cannot hand one out (the reason is shown).
std::optional<int> newId(IdGenerator& generator, Language& lang) {
    try {
        return generator.nextId();
    } catch (const std::exception& e) {
        lang.showError(e.what());
        return std::nullopt;
    }
}

// What failed, followed by why when the reason says more than that.
std::string failureText(Language& lang, TextKey what, const std::exception& e) {
    const std::string text = lang.getText(what);
    const std::string why = e.what();
    return why.empty() || why == text ? text : text + "\n" + why;
}

constexpr int kImageRole = Qt::UserRole;
constexpr int kEngineIdColumn = 5;
constexpr int kQueryIdColumn = 2;
constexpr int kQueryStatusColumn = 3;

QAction* addTool(QToolBar* bar, const char* name, int tag, const char* caption) {
    auto* a = new QAction(QString::fromUtf8(caption), bar->parentWidget());
    a->setObjectName(QString::fromLatin1(name));
    setTag(a, tag);
    bar->addAction(a);
    return a;
}

QPushButton* addButton(QWidget* parent, const char* name, int tag) {
    auto* b = new QPushButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    setTag(b, tag);
    return b;
}

void setImage(QTreeWidgetItem* item, int image) {
    item->setData(0, kImageRole, image);
    const QStyle* style = item->treeWidget() ? item->treeWidget()->style() : nullptr;
    if (!style)
        return;
    const QStyle::StandardPixmap pixmap = image == kImageQueryActive ? QStyle::SP_DialogApplyButton
                                          : image == kImageQueryInactive
                                              ? QStyle::SP_DialogCancelButton
                                              : QStyle::SP_DriveNetIcon;
    item->setIcon(0, style->standardIcon(pixmap));
}

void setColumns(QTreeWidget* list, const std::vector<std::pair<std::string, int>>& columns) {
    list->setColumnCount(static_cast<int>(columns.size()));
    QStringList headers;
    for (const auto& [caption, width] : columns)
        headers << q(caption);
    list->setHeaderLabels(headers);
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        list->setColumnWidth(i, columns[i].second);
        list->setColumnHidden(i, columns[i].second == 0);
    }
}

QTreeWidget* makeList(QWidget* parent, const char* name) {
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->header()->setSectionsClickable(false);
    return list;
}

} // namespace

SearchEnginesWindow::SearchEnginesWindow(Language& lang, SearchEngines& engines,
                                         IdGenerator& generator, std::string searchKeyName,
                                         QWidget* parent)
    : ChildWindow(lang, 200, parent), engines_(engines), generator_(generator),
      searchKeyName_(std::move(searchKeyName)) {
    setObjectName(QStringLiteral("frmSearchEngine"));
    setWindowTitle(QStringLiteral("Engenhos de Busca"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildToolBar());

    lbWindowDescription = new QLabel(this);
    lbWindowDescription->setObjectName(QStringLiteral("lbDescricaoJanela"));
    setTag(lbWindowDescription, 7);
    layout->addWidget(lbWindowDescription);

    auto* splitter = new QSplitter(Qt::Vertical, this);
    lstSearchEngines = makeList(splitter, "lstSearchEngines");
    buildQueryArea(splitter);
    layout->addWidget(splitter, 1);
    wireCommands();
    buildColumns();
}

QToolBar* SearchEnginesWindow::buildToolBar() {
    auto* toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction* add = addTool(toolBar, "ToolButton1", 2, "&Novo");
    QAction* change = addTool(toolBar, "ToolButton3", 3, "&Alterar");
    QAction* remove = addTool(toolBar, "ToolButton4", 4, "&Excluir");
    QAction* exit = addTool(toolBar, "ToolButton6", 6, "&Sair");
    connect(add, &QAction::triggered, this, &SearchEnginesWindow::newEngine);
    connect(change, &QAction::triggered, this, &SearchEnginesWindow::changeEngine);
    connect(remove, &QAction::triggered, this, &SearchEnginesWindow::deleteEngine);
    connect(exit, &QAction::triggered, this, &QWidget::close);
    return toolBar;
}

// The queries of the selected engine, the fields of one query and the query commands.
void SearchEnginesWindow::buildQueryArea(QWidget* parent) {
    auto* queryArea = new QWidget(parent);
    auto* queryLayout = new QGridLayout(queryArea);
    queryLayout->setContentsMargins(0, 0, 0, 0);
    Label1 = new QLabel(queryArea);
    Label1->setObjectName(QStringLiteral("Label1"));
    setTag(Label1, 8);
    lstSearchQuery = makeList(queryArea, "lstSearchQuery");
    lstSearchQuery->viewport()->installEventFilter(this);
    lstSearchQuery->installEventFilter(this);
    auto* lbDesc = new QLabel(queryArea);
    lbDesc->setObjectName(QStringLiteral("Label2"));
    setTag(lbDesc, 11);
    edtQueryDesc = new QLineEdit(queryArea);
    edtQueryDesc->setObjectName(QStringLiteral("edtQueryDesc"));
    auto* lbSearch = new QLabel(queryArea);
    lbSearch->setObjectName(QStringLiteral("Label3"));
    setTag(lbSearch, 12);
    edtQuerySearch = new QLineEdit(queryArea);
    edtQuerySearch->setObjectName(QStringLiteral("edtQuerySearch"));
    queryLayout->addWidget(Label1, 0, 0, 1, 6);
    queryLayout->addWidget(lstSearchQuery, 1, 0, 1, 6);
    queryLayout->addWidget(lbDesc, 2, 0);
    queryLayout->addWidget(edtQueryDesc, 2, 1, 1, 5);
    queryLayout->addWidget(lbSearch, 3, 0);
    queryLayout->addWidget(edtQuerySearch, 3, 1, 1, 5);
    buildQueryButtons(queryArea, queryLayout);
}

void SearchEnginesWindow::buildQueryButtons(QWidget* queryArea, QGridLayout* queryLayout) {
    btnInsertQuery = addButton(queryArea, "btnInserirConsulta", 9);
    btnInsertQuery->setEnabled(false);
    btnReplace = addButton(queryArea, "btnReplace", 13);
    btnReplace->setEnabled(false);
    btnDeleteQuery = addButton(queryArea, "btnExcluirConsulta", 10);
    btnCheckAll = addButton(queryArea, "btnMarcarTodos", 14);
    btnUncheckAll = addButton(queryArea, "btnDesmarcarTodos", 15);
    queryLayout->addWidget(btnInsertQuery, 4, 1);
    queryLayout->addWidget(btnReplace, 4, 2);
    queryLayout->addWidget(btnDeleteQuery, 4, 3);
    queryLayout->addWidget(btnCheckAll, 4, 4);
    queryLayout->addWidget(btnUncheckAll, 4, 5);
}

// The engine list's selection and the query commands.
void SearchEnginesWindow::wireCommands() {
    connect(lstSearchEngines, &QTreeWidget::itemSelectionChanged, this,
            &SearchEnginesWindow::showQueries);
    connect(btnInsertQuery, &QPushButton::clicked, this, &SearchEnginesWindow::insertQuery);
    connect(btnReplace, &QPushButton::clicked, this, &SearchEnginesWindow::replaceQuery);
    connect(btnDeleteQuery, &QPushButton::clicked, this, &SearchEnginesWindow::deleteQuery);
    connect(btnCheckAll, &QPushButton::clicked, this, [this] { markAll(true); });
    connect(btnUncheckAll, &QPushButton::clicked, this, [this] { markAll(false); });
    connect(edtQueryDesc, &QLineEdit::textChanged, this, &SearchEnginesWindow::updateQueryButtons);
    connect(edtQuerySearch, &QLineEdit::textChanged, this,
            &SearchEnginesWindow::updateQueryButtons);
}

QAction* SearchEnginesWindow::action(const char* name) const {
    return findChild<QAction*>(QString::fromLatin1(name));
}

void SearchEnginesWindow::buildColumns() {
    setColumns(lstSearchEngines, {{lang().getText(texts::engines::kNameColumn), 200},
                                  {lang().getText(texts::engines::kUnionColumn), 90},
                                  {lang().getText(texts::engines::kQuoteColumn), 120},
                                  {lang().getText(texts::engines::kResultsBeginColumn), 180},
                                  {lang().getText(texts::engines::kResultsEndColumn), 180},
                                  {"id", 0}});
    setColumns(lstSearchQuery, {{lang().getText(texts::engines::kQueryDescriptionColumn), 180},
                                {lang().getText(texts::engines::kQueryAddressColumn), 400},
                                {"id", 0},
                                {"Status", 0}});
}

void SearchEnginesWindow::addEngineRow(const SearchEngine& engine) {
    const bool sorting = lstSearchEngines->isSortingEnabled();
    lstSearchEngines->setSortingEnabled(false);
    auto* item = new SortedItem(lstSearchEngines);
    const auto cells = engineRowCells(engine);
    for (int i = 0; i < static_cast<int>(cells.size()); ++i)
        item->setText(i, q(cells[i]));
    setImage(item, kImageEngine);
    lstSearchEngines->setSortingEnabled(sorting);
    lstSearchEngines->sortItems(0, Qt::AscendingOrder);
}

void SearchEnginesWindow::addQueryRow(const SearchQuery& query) {
    auto* item = new SortedItem(lstSearchQuery);
    const auto cells = queryRowCells(query);
    for (int i = 0; i < static_cast<int>(cells.size()); ++i)
        item->setText(i, q(cells[i]));
    setImage(item, queryImage(query.active()));
    lstSearchQuery->sortItems(0, Qt::AscendingOrder);
}

void SearchEnginesWindow::setQueryRowActive(QTreeWidgetItem* item, bool active) {
    setImage(item, queryImage(active));
    item->setText(kQueryStatusColumn, active ? QStringLiteral("1") : QStringLiteral("0"));
}

void SearchEnginesWindow::loadEngines() {
    {
        const QSignalBlocker block(lstSearchEngines);
        lstSearchEngines->clear();
        for (const SearchEngine& engine : engines_.listEngines(1, 1000000))
            addEngineRow(engine);
        lstSearchEngines->setCurrentItem(nullptr);
        lstSearchEngines->clearSelection();
    }
    showQueries();
}

void SearchEnginesWindow::showQueries() {
    lstSearchQuery->clear();
    const auto selected = lstSearchEngines->selectedItems();
    if (!selected.isEmpty()) {
        try {
            const auto engine = engines_.getEngine(selected.first()->text(kEngineIdColumn).toInt());
            if (engine && engine->hasQueries())
                for (const SearchQuery& query : engine->queries())
                    addQueryRow(query);
        } catch (const std::exception& e) {
            lang().showError(e.what());
        }
    }
    updateQueryButtons();
}

int SearchEnginesWindow::selectedEngineId() {
    requireSelection(lstSearchEngines, lang());
    return lstSearchEngines->selectedItems().first()->text(kEngineIdColumn).toInt();
}

QTreeWidgetItem* SearchEnginesWindow::selectedQuery() const {
    const auto selected = lstSearchQuery->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

void SearchEnginesWindow::newEngine() {
    SearchEngineEditorDialog editor(lang(), this);
    editor.setTitle(lang().getText(texts::engines::kNewEngineTitle));
    editor.setValues(SearchEngineEditorValues{});
    if (editor.exec() != QDialog::Accepted)
        return;
    const std::optional<int> id = newId(generator_, lang());
    if (!id)
        return;
    const SearchEngine engine = engineFromEditor(editor.values(), *id);
    engines_.insertEngine(engine); // shows its own errors
    addEngineRow(engine);
}

void SearchEnginesWindow::changeEngine() {
    const int id = selectedEngineId();
    QTreeWidgetItem* row = lstSearchEngines->selectedItems().first();
    std::unique_ptr<SearchEngine> engine = engines_.getEngine(id);
    if (!engine)
        return;
    SearchEngineEditorDialog editor(lang(), this);
    editor.setTitle(lang().getText(texts::engines::kChangeEngineTitle) +
                    engine->searchEngineName());
    editor.setValues(editorFromEngine(*engine));
    if (editor.exec() != QDialog::Accepted)
        return;
    applyEditorToEngine(editor.values(), *engine);
    engines_.updateEngine(*engine);
    // The row shows what was typed, whether or not the row could be rewritten.
    const auto cells = engineRowCells(*engine);
    for (int i = 0; i < kEngineIdColumn; ++i)
        row->setText(i, q(cells[i]));
    lstSearchEngines->sortItems(0, Qt::AscendingOrder);
}

void SearchEnginesWindow::deleteEngine() {
    const int id = selectedEngineId();
    if (!lang().ask(lang().getText(texts::engines::kDeleteEngineQuestion)))
        return;
    engines_.deleteEngine(id);
    loadEngines();
}

bool SearchEnginesWindow::checkPlaceholder(const std::string& queryTemplate) {
    try {
        if (templateHasPlaceholder(queryTemplate, searchKeyName_))
            return true;
        lang().showError(placeholderMissingMessage(lang(), searchKeyName_));
    } catch (const std::exception& e) {
        lang().showError(failureText(lang(), texts::engines::kQueryNotChecked, e));
    }
    return false;
}

void SearchEnginesWindow::insertQuery() {
    const std::string description = s(edtQueryDesc->text());
    const std::string queryTemplate = s(edtQuerySearch->text());
    if (!checkPlaceholder(queryTemplate))
        return;
    const int id = selectedEngineId();
    std::unique_ptr<SearchEngine> engine = engines_.getEngine(id);
    if (!engine)
        return;
    const std::optional<int> queryId = newId(generator_, lang());
    if (!queryId)
        return;
    const SearchQuery query = newQuery(*queryId, id, description, queryTemplate);
    engine->queries().push_back(query);
    // The engine and all its queries are written anew, at the end of their tables.
    engines_.saveEngine(*engine);
    addQueryRow(query);
    updateQueryButtons();
}

void SearchEnginesWindow::replaceQuery() {
    const std::string description = s(edtQueryDesc->text());
    const std::string queryTemplate = s(edtQuerySearch->text());
    if (!checkPlaceholder(queryTemplate))
        return;
    try {
        QTreeWidgetItem* row = selectedQuery();
        if (!row)
            throw Error(lang().getText(texts::dialogs::kSelectItemFirst));
        row->setText(0, q(description));
        row->setText(1, q(queryTemplate));
        SearchQuery query = engines_.getQuery(row->text(kQueryIdColumn).toInt());
        query.setQuerySearchName(description);
        query.setSearchQuery(queryTemplate);
        if (!engines_.updateQuery(query))
            throw Error(lang().getText(texts::engines::kQueryNotChanged));
        lstSearchQuery->sortItems(0, Qt::AscendingOrder);
    } catch (const std::exception& e) {
        lang().showError(failureText(lang(), texts::engines::kQueryNotChanged, e));
    }
    updateQueryButtons();
}

void SearchEnginesWindow::deleteQuery() {
    if (!lang().ask(lang().getText(texts::engines::kDeleteQueryQuestion)))
        return;
    try {
        QTreeWidgetItem* row = selectedQuery();
        if (!row)
            throw Error(lang().getText(texts::dialogs::kSelectItemFirst));
        if (engines_.deleteQuery(row->text(kQueryIdColumn).toInt()))
            delete row;
    } catch (const std::exception& e) {
        lang().showError(failureText(lang(), texts::engines::kQueryNotDeleted, e));
    }
    updateQueryButtons();
}

void SearchEnginesWindow::markAll(bool active) {
    for (int i = 0; i < lstSearchQuery->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lstSearchQuery->topLevelItem(i);
        lstSearchQuery->setCurrentItem(item);
        setQueryRowActive(item, active);
        engines_.setQueryActive(item->text(kQueryIdColumn).toInt(), active ? 1 : 0);
    }
    updateQueryButtons();
}

void SearchEnginesWindow::copyQueryToEdits() {
    if (QTreeWidgetItem* row = selectedQuery()) {
        edtQueryDesc->setText(row->text(0));
        edtQuerySearch->setText(row->text(1));
    }
}

void SearchEnginesWindow::queryListClicked(int x) {
    try {
        QTreeWidgetItem* row = selectedQuery();
        if (x <= kQueryImageEdge) {
            if (row) {
                const bool active = row->data(0, kImageRole).toInt() != kImageQueryActive;
                setQueryRowActive(row, active);
                engines_.setQueryActive(row->text(kQueryIdColumn).toInt(), -1);
            }
        } else {
            copyQueryToEdits();
        }
    } catch (const std::exception& e) {
        lang().showError(e.what());
    }
    updateQueryButtons();
}

void SearchEnginesWindow::queryListKeyReleased() {
    copyQueryToEdits();
    updateQueryButtons();
}

void SearchEnginesWindow::updateQueryButtons() {
    QTreeWidgetItem* row = selectedQuery();
    const bool differ = queryEditsDiffer(
        row != nullptr, s(edtQueryDesc->text()), s(edtQuerySearch->text()),
        row ? s(row->text(0)) : std::string(), row ? s(row->text(1)) : std::string());
    btnInsertQuery->setEnabled(differ);
    btnReplace->setEnabled(differ);
}

bool SearchEnginesWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lstSearchQuery->viewport() && event->type() == QEvent::MouseButtonRelease) {
        queryListClicked(static_cast<QMouseEvent*>(event)->position().toPoint().x());
    } else if (watched == lstSearchQuery && event->type() == QEvent::KeyRelease) {
        queryListKeyReleased();
    }
    return ChildWindow::eventFilter(watched, event);
}

void SearchEnginesWindow::showEvent(QShowEvent* event) {
    ChildWindow::showEvent(event);
    // A window restored by the window system keeps its lists and selection.
    if (event->spontaneous())
        return;
    buildColumns();
    loadEngines();
    lstSearchEngines->setFocus();
    if (QTreeWidgetItem* first = lstSearchEngines->topLevelItem(0)) {
        // Selecting the row fills the query list.
        lstSearchEngines->setCurrentItem(first);
        first->setSelected(true);
    }
}

SearchEnginesWindow* openSearchEnginesWindow(MainController& controller, QWidget* parent) {
    if (activateOpenWindow("frmSearchEngine"))
        return nullptr;
    Facade* facade = controller.facade();
    if (!facade || !facade->engine() || !facade->generator())
        return nullptr;
    auto* window = new SearchEnginesWindow(facade->lang(), *facade->engine(), *facade->generator(),
                                           controller.settings().searchKeyName, parent);
    window->showMaximized();
    return window;
}

} // namespace varnel
