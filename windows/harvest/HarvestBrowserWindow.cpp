#include "windows/harvest/HarvestBrowserWindow.h"

#include "app/Facade.h"
#include "app/MainController.h"
#include "base/Error.h"
#include "base/Language.h"
#include "base/Texts.h"
#include "core/harvest/DataFolders.h"
#include "core/harvest/HarvestStore.h"
#include "core/harvest/HarvestedData.h"
#include "core/store/Table.h"
#include "windows/common/WidgetHelpers.h"
#include "windows/common/WindowTranslator.h"
#include "windows/harvest/BrowseTableModel.h"
#include "windows/harvest/HarvestFilesWindow.h"
#include "windows/harvest/HarvestFilterDialog.h"
#include "windows/harvest/TextSeparatorDialog.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSplitter>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace varnel {

namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

// Researches compare through the research list's comparison, on the window's sort state.
class ResearchItem : public QTreeWidgetItem {
public:
    ResearchItem(QTreeWidget* list, const int& column, const bool& descending)
        : QTreeWidgetItem(list), column_(column), descending_(descending) {}
    bool operator<(const QTreeWidgetItem& other) const override {
        return compareResearchListTexts(text(column_).toStdString(),
                                        other.text(column_).toStdString(), descending_) < 0;
    }

private:
    const int& column_;
    const bool& descending_;
};

// The count column in navy on a very light grey; a "0" after the name is drawn as an empty cell.
class ResearchCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.column() == 0)
            return;
        if (option->text == QStringLiteral("0"))
            option->text.clear();
        if (index.column() == 1) {
            option->backgroundBrush = QColor(0xF3, 0xF3, 0xF3);
            option->palette.setColor(QPalette::Text, QColor(0, 0, 128));
        }
    }
};

QAction* makeAction(QWidget* owner, const char* name, int tag, const QString& text) {
    auto* a = new QAction(text, owner);
    a->setObjectName(QString::fromLatin1(name));
    if (tag)
        setTag(a, tag);
    return a;
}

QToolButton* makeButton(QToolBar* bar, const char* name, int tag, const QString& text) {
    auto* b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(name));
    setTag(b, tag);
    b->setText(text);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    bar->addWidget(b);
    return b;
}

} // namespace

HarvestBrowserWindow::HarvestBrowserWindow(MainController& controller, Language& lang,
                                           ProgressReporter& progress, HarvestFilesWindow& files,
                                           Hooks hooks, QWidget* parent)
    : ChildWindow(lang, kSection, parent), controller_(controller),
      data_(*controller.facade()->data()), progress_(progress), files_(files),
      hooks_(std::move(hooks)), alive_(std::make_shared<bool>(true)) {
    setObjectName(QStringLiteral("frmDadosExportados"));
    auto* layout = new QVBoxLayout(this);
    QToolBar* toolBar = buildToolBar();
    buildResearchList();
    QWidget* gridPanel = buildGridPanel();
    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(lstResearch);
    split->addWidget(gridPanel);
    buildStatusLine();
    layout->addWidget(toolBar);
    layout->addWidget(lbWindowDescription);
    layout->addWidget(split, 1);
    layout->addWidget(statusLine);
    wireCommands();

    buildResearchColumns();
    // The table may already hold rows from an earlier visit.
    bindTable(table());
    setGridTitles();
    updateGridButtons();
    updateStatusBar();
}

QToolBar* HarvestBrowserWindow::buildToolBar() {
    auto* toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    actViewFiles = makeAction(this, "ToolButton4", 2, QStringLiteral("&Visualizar"));
    actOtherFolder = makeAction(this, "ToolButton2", 24, QStringLiteral("Outra pasta"));
    actExit = makeAction(this, "ToolButton6", 3, QStringLiteral("&Sair"));
    actHelp = makeAction(this, "ToolButton1", 0, QStringLiteral("?"));
    for (QAction* a : {actViewFiles, actOtherFolder, actExit, actHelp})
        toolBar->addAction(a);
    return toolBar;
}

// The window's description over the list of researches.
void HarvestBrowserWindow::buildResearchList() {
    lbWindowDescription = new QLabel(QStringLiteral("lbDescricaoJanela"), this);
    lbWindowDescription->setObjectName(QStringLiteral("lbDescricaoJanela"));
    setTag(lbWindowDescription, 7);
    lbWindowDescription->setWordWrap(true);

    lstResearch = new QTreeWidget(this);
    lstResearch->setObjectName(QStringLiteral("lstResearch"));
    lstResearch->setRootIsDecorated(false);
    lstResearch->setSelectionMode(QAbstractItemView::SingleSelection);
    lstResearch->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstResearch->setItemDelegate(new ResearchCellDelegate(lstResearch));
}

// The grid under its tool bar, whose buttons open the filter and operations menus.
QWidget* HarvestBrowserWindow::buildGridPanel() {
    auto* gridPanel = new QWidget(this);
    auto* gridLayout = new QVBoxLayout(gridPanel);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    auto* gridBar = new QToolBar(gridPanel);
    buildFilterMenu();
    buildOperationsMenu();
    buildGridButtons(gridBar);
    buildGrid(gridPanel);
    gridLayout->addWidget(gridBar);
    gridLayout->addWidget(grid, 1);
    return gridPanel;
}

void HarvestBrowserWindow::buildFilterMenu() {
    popFilter = new QMenu(this);
    popFilter->setObjectName(QStringLiteral("popFiltro"));
    const struct {
        const char* name;
        int tag;
        const char* text;
        const char* field; // quick filter; null for the others
    } filterEntries[] = {
        {"Personalizado1", 8, "Filtro &Personalizado", nullptr},
        {"openFrmCadastroPesquisa1", 9, "Desfazer Filtro", nullptr},
        {"Registrosquepossuememail1", 10, "Registros que possuem e-mail", "email"},
        {"RegistrosquepossuemTtulo1", 11, "Registros que possuem Título", "title"},
        {"Registrosquepossuemmetatags1", 12, "Registros que possuem metatag description",
         "meta_tag_description"},
        {"Registrosquepossuemmetatagkeywords1", 13, "Registros que possuem metatag keywords",
         "meta_tag_keywords"},
        {"RegistrosquepossuemFax1", 14, "Registros que possuem Fax", "fax"},
        {"RegistrosquepossuemFone1", 15, "Registros que possuem Fone", "fone"},
    };
    for (const auto& e : filterEntries) {
        QAction* a = makeAction(this, e.name, e.tag, QString::fromUtf8(e.text));
        popFilter->addAction(a);
        if (e.field)
            connect(a, &QAction::triggered, this,
                    [this, field = std::string(e.field)] { run([&] { quickFilter(field); }); });
    }
    connect(action("Personalizado1"), &QAction::triggered, this,
            [this] { run([this] { customFilter(); }); });
    connect(action("openFrmCadastroPesquisa1"), &QAction::triggered, this,
            [this] { run([this] { removeFilter(); }); });
}

void HarvestBrowserWindow::buildOperationsMenu() {
    popOperations = new QMenu(this);
    popOperations->setObjectName(QStringLiteral("popOperacoes"));
    using Op = std::function<void(HarvestBrowserWindow&)> Operations::*;
    const struct {
        const char* name;
        int tag;
        const char* text;
        Op op;
        bool separatorAfter;
    } operationItems[] = {
        {"RemoverEmailsrepetidos1", 16, "&Remover E-mails repetidos", &Operations::removeRepeated,
         false},
        {"RemoverEmailscomsintaxeinvlida1", 29, "Remover E-mails com sintaxe inválida",
         &Operations::removeInvalid, false},
        {"ExcluiremailsnopertencentesaodomniodaURL1", 20,
         "&Excluir emails não pertencentes ao domínio da URL", &Operations::removeOtherSites,
         false},
        {"Limitaaquantidadedeemails1", 22, "Limita a quantidade de e-mails por URL-",
         &Operations::limitPerSite, true},
        {"Editaaurldeixandoapenasoendereododomnio1", 23,
         "Edita a url deixando apenas o endereço do domínio", &Operations::urlToSiteKey, false},
        {"DeixarnocampoTtuloapenasonomedaEmpresa1", 28,
         "Deixar no campo Título, apenas o nome da Empresa", &Operations::titleToSalutation, true},
        {"Substituirtexto1", 17, "&Substituir texto", &Operations::replaceText, false},
        {"rocarvaloresentreascolunas1", 21, "&Trocar valores entre as colunas -",
         &Operations::swapColumns, false},
        {"SubstituiaURLpelodomniodoEmail1", 25, "Substitui a URL pelo domínio do E-mail",
         &Operations::urlFromEmailDomain, false},
        {"Removertodososemailsqueexistamem1", 26,
         "Remover todos os e-mails que existam no arquivo...", &Operations::removeListedEmails,
         false},
    };
    for (const auto& e : operationItems) {
        QAction* a = makeAction(this, e.name, e.tag, QString::fromUtf8(e.text));
        popOperations->addAction(a);
        if (e.separatorAfter)
            popOperations->addSeparator();
        operationEntries_.emplace_back(a, e.op);
        connect(a, &QAction::triggered, this,
                [this, op = e.op] { runOperation(hooks_.operations.*op); });
    }
}

void HarvestBrowserWindow::buildGridButtons(QToolBar* gridBar) {
    tlbView = makeButton(gridBar, "tlbVisualizar", 4, QStringLiteral("&Visualizar"));
    tlbView->setMenu(popFilter);
    tlbView->setPopupMode(QToolButton::MenuButtonPopup);
    tlbSave = makeButton(gridBar, "tlbSalvar", 5, QString::fromUtf8("Salvar &Alterações"));
    tlbList = makeButton(gridBar, "tlbListar", 27, QStringLiteral("Listar E-mails"));
    tlbOperations = makeButton(gridBar, "tlbOperacoes", 6, QStringLiteral("&Substituir texto"));
    tlbOperations->setMenu(popOperations);
    tlbOperations->setPopupMode(QToolButton::InstantPopup);
    tlbDelete = makeButton(gridBar, "tlbExcluir", 18, QStringLiteral("tlbExcluir (F6)"));
}

void HarvestBrowserWindow::buildGrid(QWidget* gridPanel) {
    grid = new QTableView(gridPanel);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    model_ = new BrowseTableModel(this);
    model_->setErrorHandler(
        [this](const std::string& message) { this->lang().showError(message); });
    grid->setModel(model_);
    grid->horizontalHeader()->setSectionsClickable(true);
    grid->installEventFilter(this);
}

void HarvestBrowserWindow::buildStatusLine() {
    statusLine = new QStatusBar(this);
    statusLine->setObjectName(QStringLiteral("StatusBar1"));
    statusLine->setSizeGripEnabled(false);
    const int widths[3] = {170, 150, 50};
    for (int i = 0; i < 3; ++i) {
        statusPanel[i] = new QLabel(statusLine);
        statusPanel[i]->setMinimumWidth(widths[i]);
        statusLine->addWidget(statusPanel[i]);
    }
}

// The commands of the tool bars, the research list and the grid (the menus wire their own entries).
void HarvestBrowserWindow::wireCommands() {
    connect(actViewFiles, &QAction::triggered, this,
            [this] { run([this] { listResearchFiles(); }); });
    connect(lstResearch, &QTreeWidget::itemDoubleClicked, actViewFiles, &QAction::trigger);
    connect(actOtherFolder, &QAction::triggered, this,
            [this] { run([this] { listOtherFolderFiles(); }); });
    connect(actExit, &QAction::triggered, this, &QWidget::close);
    connect(actHelp, &QAction::triggered, this, [this] {
        if (hooks_.help)
            hooks_.help(controller_.language() == "pt_br" ? "Trabalhando_com_os_dados_capturados"
                                                          : "Working_with_captured_data");
    });
    connect(lstResearch->header(), &QHeaderView::sectionClicked, this,
            &HarvestBrowserWindow::sortResearchList);
    connect(tlbView, &QToolButton::clicked, this, [this] { run([this] { customFilter(); }); });
    connect(tlbSave, &QToolButton::clicked, this,
            [this] { run([this] { exportSelectedResearch(); }); });
    connect(tlbList, &QToolButton::clicked, this,
            [this] { runOperation(hooks_.operations.listEmails); });
    connect(tlbDelete, &QToolButton::clicked, this,
            [this] { run([this] { deleteSelectedAsking(); }); });
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { run([&] { sortGridByColumn(column); }); });
    connect(grid, &QTableView::clicked, this, [this] { updateStatusBar(); });
    // F6 in the grid deletes its current row without asking.
    auto* deleteNow = new QAction(grid);
    deleteNow->setObjectName(QStringLiteral("actDeleteNow"));
    deleteNow->setShortcut(QKeySequence(Qt::Key_F6));
    deleteNow->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    grid->addAction(deleteNow);
    connect(deleteNow, &QAction::triggered, this, [this] { run([this] { deleteCurrentNow(); }); });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { updateStatusBar(); });
}

HarvestBrowserWindow::~HarvestBrowserWindow() {
    *alive_ = false;
    // The conditions and the filter belong to this window; the table outlives
    // it (unless shutdown has already taken the facade away).
    if (controller_.facade() && controller_.facade()->data() == &data_) {
        ignoreFailure("clean-up in a destructor: the window goes all the same",
                      [&] { filter_.removeAll(table(), conditions_); });
    }
}

QAction* HarvestBrowserWindow::action(const char* name) const {
    return findChild<QAction*>(QString::fromLatin1(name));
}

Table& HarvestBrowserWindow::table() {
    return data_.tbDataExport();
}

const std::string& HarvestBrowserWindow::language() const {
    return controller_.language();
}

std::function<void()> HarvestBrowserWindow::stopCallback() {
    return [this, alive = std::weak_ptr<bool>(alive_)] {
        if (auto a = alive.lock(); a && *a)
            requestStop();
    };
}

void HarvestBrowserWindow::setOperations(Operations operations) {
    hooks_.operations = std::move(operations);
    updateGridButtons();
}

void HarvestBrowserWindow::run(const std::function<void()>& command) {
    if (busy_)
        return;
    busy_ = true;
    grid->setEnabled(false);
    lstResearch->setEnabled(false);
    // Whatever ends the command, the window is usable again afterwards.
    struct Unlock {
        HarvestBrowserWindow& w;
        ~Unlock() {
            w.grid->setEnabled(true);
            w.lstResearch->setEnabled(true);
            w.busy_ = false;
            if (w.closeWanted_)
                QMetaObject::invokeMethod(&w, &QWidget::close, Qt::QueuedConnection);
        }
    } unlock{*this};
    try {
        command();
    } catch (const std::exception& e) {
        lang().showError(e.what());
    }
}

void HarvestBrowserWindow::closeEvent(QCloseEvent* event) {
    if (busy_) {
        closeWanted_ = true;
        requestStop();
        data_.repository().requestStop();
        event->ignore();
        return;
    }
    ChildWindow::closeEvent(event);
    // Its file list loads into this window only.
    if (event->isAccepted())
        files_.hide();
}

void HarvestBrowserWindow::runOperation(std::function<void(HarvestBrowserWindow&)> operation) {
    // A copy: the operation may replace the hooks while it runs.
    if (!operation || busy_)
        return;
    run([&] { operation(*this); });
    refreshGrid();
    updateGridButtons();
}

void HarvestBrowserWindow::buildResearchColumns() {
    const std::pair<std::string, int> columns[] = {
        {lang().getText(texts::browser::kResearchColumn), 300},
        {lang().getText(texts::browser::kFilesColumn), 60},
        {lang().getText(texts::browser::kLastProcessedColumn), 120},
        {lang().getText(texts::browser::kFolderColumn), 350},
        {lang().getText(texts::browser::kDescriptionColumn), 400},
        {lang().getText(texts::browser::kIdColumn), 0}};
    lstResearch->setColumnCount(6);
    QStringList headers;
    for (const auto& [caption, width] : columns)
        headers << q(caption);
    lstResearch->setHeaderLabels(headers);
    for (int i = 0; i < 6; ++i) {
        lstResearch->setColumnWidth(i, columns[i].second);
        lstResearch->setColumnHidden(i, columns[i].second == 0);
    }
    fitColumns(lstResearch);
}

void HarvestBrowserWindow::setGridTitles() {
    for (int c = 0; c < 7; ++c)
        model_->setTitle(c, lang().getText(texts::dataColumns::kAll[static_cast<size_t>(c)]));
}

void HarvestBrowserWindow::showEvent(QShowEvent* event) {
    ChildWindow::showEvent(event);
    buildResearchColumns();
    // The research list steps aside for the browser.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->objectName() == QStringLiteral("frmResearchMain") && w->isVisible())
            w->close();
    updateGridButtons();
}

// --- research list ---

void HarvestBrowserWindow::listResearches(int researchFilter) {
    researchFilter_ = researchFilter;
    lstResearch->clear();
    for (const ResearchFolderRow& row : listResearchFolders(data_.exportFolder(), researchFilter)) {
        auto* item = new ResearchItem(lstResearch, sortColumn_, sortDescending_);
        item->setText(0, q(row.name));
        item->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
        const std::vector<std::string> cells = researchRowCells(row);
        for (size_t i = 0; i < cells.size(); ++i)
            item->setText(static_cast<int>(i) + 1, q(cells[i]));
        // The folder's bytes as found, for opening it: its shown text may not be.
        item->setData(3, kFolderRole, QByteArray::fromStdString(row.folder));
    }
    fitColumns(lstResearch);
}

void HarvestBrowserWindow::selectResearch(int researchId) {
    for (int i = 0; i < lstResearch->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* item = lstResearch->topLevelItem(i);
            item->text(5).toInt() == researchId) {
            lstResearch->setCurrentItem(item);
            lstResearch->scrollToItem(item);
            return;
        }
}

std::string HarvestBrowserWindow::selectedFolder() const {
    const auto selected = lstResearch->selectedItems();
    return selected.isEmpty() ? std::string()
                              : selected.first()->data(3, kFolderRole).toByteArray().toStdString();
}

void HarvestBrowserWindow::sortResearchList(int column) {
    sortColumn_ = column;
    sortDescending_ = !sortDescending_;
    // The items carry the direction themselves; Qt only ever sorts them "ascending".
    lstResearch->sortItems(column, Qt::AscendingOrder);
}

void HarvestBrowserWindow::listFilesIn(const std::string& folder) {
    if (!finder_)
        finder_ = std::make_unique<FileFinder>();
    finder_->clear();
    files_.show();
    files_.raise();
    files_.clearList();
    finder_->setCallback([this](FileFinder& f) {
        const DataFileRow row = dataFileRow(f);
        if (row.kind != DataFileKind::None)
            files_.addFile(row, f.currentPath());
    });
    finder_->find(folder);
}

void HarvestBrowserWindow::setFilesLoadCallback() {
    files_.setLoadCallback([self = QPointer<HarvestBrowserWindow>(this)] {
        if (self)
            self->run([&] { self->loadChosenFiles(); });
    });
}

void HarvestBrowserWindow::listResearchFiles() {
    requireSelection(lstResearch, lang());
    const std::string folder = selectedFolder();
    setFilesLoadCallback();
    otherFolder_.clear();
    listFilesIn(folder);
}

void HarvestBrowserWindow::listOtherFolderFiles() {
    setFilesLoadCallback();
    const std::string root = "/";
    const std::string chosen =
        hooks_.pickFolder ? hooks_.pickFolder(root) : pickFolder(lang(), root);
    // "/" is the picker's answer when cancelled.
    if (chosen.empty() || chosen == "/")
        return;
    otherFolder_ = chosen;
    listFilesIn(chosen);
}

void HarvestBrowserWindow::loadChosenFiles() {
    Table& t = table();
    if (t.active() && !t.fileName().empty() && t.modified()) {
        // Written while the table is still open: a write that fails keeps
        // the edits in the grid, and the load that would drop them does not run.
        try {
            t.saveToFile();
        } catch (const std::exception& e) {
            lang().showError(lang().getText(texts::browser::kEditsNotWritten) + e.what());
            return; // the file window stays, for another try once the cause is mended
        }
    }
    suspendUpdates();
    if (t.active()) {
        if (t.fileName().empty())
            t.cancel();
        else
            t.close(); // nothing is left to write
    }
    const std::vector<std::string> paths = files_.selectedPaths();
    const LoadKinds kinds = loadKinds(paths);
    try {
        if (kinds.xml)
            data_.loadPacketFiles(this, paths, progress_);
        if (kinds.csv)
            data_.loadCsvFiles(this, paths, progress_);
        if (kinds.txt) {
            TextSeparatorDialog dialog(lang(), this);
            if (dialog.exec() == QDialog::Accepted) {
                const std::string separator = dialog.separator();
                data_.loadTextFiles(this, paths, separator, progress_);
                // The text loader switches filtering off.
                filter_.switchOff(table());
            } else {
                lang().showError(lang().getText(texts::browser::kNoSeparatorChosen));
            }
        }
        if (kinds.jsonl) {
            // Given the JSON Lines files only: every line of another kind of
            // file would be a line that is not JSON.
            std::vector<std::string> jsonl;
            for (const std::string& p : paths)
                if (dataFileKind(p) == DataFileKind::JsonLines)
                    jsonl.push_back(p);
            data_.loadJsonLinesFiles(this, jsonl, progress_);
            if (!data_.loadWarning().empty())
                lang().showError(lang().getText(texts::browser::kNotJsonObjects,
                                                "These lines are not JSON objects and were left "
                                                "out; the other lines were loaded:") +
                                 "\n" + data_.loadWarning());
        }
    } catch (const std::exception& e) {
        lang().showError(std::string(e.what()) + " " +
                         lang().getText(texts::browser::kFilesNotLoaded));
    }
    files_.close();
    resumeUpdates();
    setGridTitles();
    updateStatusBar();
    otherFolder_.clear();
    updateGridButtons();
}

// --- grid ---

void HarvestBrowserWindow::bindTable(Table& t) {
    if (model_->table() != &t)
        model_->setTable(&t);
}

void HarvestBrowserWindow::setFieldVisible(int field, bool visible) {
    model_->setFieldVisible(field, visible);
}

void HarvestBrowserWindow::setColumn(int column, const std::string& title, int width) {
    model_->setTitle(column, title);
    columnWidths_[column] = width;
    grid->setColumnWidth(column, width);
}

void HarvestBrowserWindow::suspendUpdates() {
    model_->suspend();
}

void HarvestBrowserWindow::resumeUpdates() {
    model_->resume();
    // A reset forgets the widths the grid was given.
    for (int c = 0; c < model_->columnCount(); ++c) {
        const auto w = columnWidths_.find(c);
        grid->setColumnWidth(c, w != columnWidths_.end() ? w->second : 200);
    }
}

void HarvestBrowserWindow::refreshGrid() {
    if (model_->suspended())
        return;
    const int row = currentRow();
    resumeUpdates();
    const int rows = model_->rowCount();
    if (rows > 0)
        setCurrentRow(std::clamp(row, 0, rows - 1));
    updateStatusBar();
}

int HarvestBrowserWindow::currentRow() const {
    const QModelIndex i = grid->currentIndex();
    if (i.isValid())
        return i.row();
    return model_->rowCount() > 0 ? 0 : -1;
}

void HarvestBrowserWindow::setCurrentRow(int row) {
    if (row < 0 || row >= model_->rowCount())
        return;
    const int column = std::max(0, grid->currentIndex().column());
    grid->selectionModel()->setCurrentIndex(model_->index(row, column),
                                            QItemSelectionModel::NoUpdate);
}

std::vector<int> HarvestBrowserWindow::selectedRows() const {
    std::set<int> rows;
    for (const QModelIndex& i : grid->selectionModel()->selectedRows())
        rows.insert(i.row());
    if (rows.empty() && currentRow() >= 0)
        rows.insert(currentRow());
    return {rows.begin(), rows.end()};
}

void HarvestBrowserWindow::updateStatusBar() {
    Table& t = table();
    const bool readable = t.active() && !model_->suspended();
    const int count = readable ? t.recordCount() : 0;
    const int current = readable && count > 0 ? currentRow() + 1 : 0;
    statusPanel[0]->setText(
        q(lang().getText(texts::browser::kRecords) + " " + std::to_string(count)));
    statusPanel[1]->setText(
        q(lang().getText(texts::browser::kRecord) + " " + std::to_string(current)));
    statusPanel[2]->clear();
}

void HarvestBrowserWindow::updateGridButtons() {
    Table& t = table();
    // Rows the table holds, shown or not: a filter that hides every row must
    // leave the filter menu, the way back, usable.
    const bool rows = t.active() && t.totalCount() > 0;
    tlbView->setEnabled(rows);
    tlbSave->setEnabled(rows);
    tlbDelete->setEnabled(rows);
    tlbList->setEnabled(rows && hooks_.operations.listEmails);
    bool anyOperation = false;
    for (const auto& [entry, op] : operationEntries_) {
        const bool set = static_cast<bool>(hooks_.operations.*op);
        entry->setEnabled(set);
        anyOperation = anyOperation || set;
    }
    tlbOperations->setEnabled(rows && anyOperation);
}

void HarvestBrowserWindow::sortGridByColumn(int column) {
    const int f = model_->fieldOfColumn(column);
    if (f < 0)
        return;
    Table& t = table();
    t.setIndexName(nextSortIndex(t.indexName(), t.fields()[static_cast<size_t>(f)].name));
    refreshGrid();
}

void HarvestBrowserWindow::deleteRows(std::vector<int> rows) {
    Table& t = table();
    if (!t.active())
        return;
    std::sort(rows.begin(), rows.end());
    const int first = rows.empty() ? 0 : rows.front();
    // All at once: one pass over the table however many rows go.
    std::map<int, std::optional<TableRecord>> removals;
    for (int r : rows)
        if (r >= 0 && r < t.recordCount())
            removals.emplace(r, std::nullopt);
    suspendUpdates();
    try {
        t.applyChanges(removals);
    } catch (...) {
        resumeUpdates();
        throw;
    }
    resumeUpdates();
    if (model_->rowCount() > 0)
        setCurrentRow(std::min(first, model_->rowCount() - 1));
    updateStatusBar();
    updateGridButtons();
}

void HarvestBrowserWindow::deleteSelectedAsking() {
    const std::vector<int> rows = selectedRows();
    if (rows.empty())
        return;
    if (!lang().ask(lang().getText(texts::dialogs::kDeleteSelectedRecordsQuestion)))
        return;
    deleteRows(rows);
}

void HarvestBrowserWindow::deleteCurrentNow() {
    const int row = currentRow();
    if (row >= 0)
        deleteRows({row});
    grid->setFocus();
}

bool HarvestBrowserWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == grid && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete) {
            run([this] { deleteSelectedAsking(); });
            return true;
        }
        if (key->key() == Qt::Key_F6) {
            run([this] { deleteCurrentNow(); });
            return true;
        }
    } else if (watched == grid && event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)
            updateStatusBar();
    }
    return ChildWindow::eventFilter(watched, event);
}

// --- filters ---

void HarvestBrowserWindow::quickFilter(const std::string& field) {
    filter_.applyQuick(table(), field);
    refreshGrid();
    updateGridButtons();
}

void HarvestBrowserWindow::removeFilter() {
    filter_.removeAll(table(), conditions_);
    refreshGrid();
    updateGridButtons();
}

void HarvestBrowserWindow::customFilter() {
    const FilterTexts texts = FilterTexts::from(lang(), table());
    conditionsToDisplay(conditions_, texts);
    HarvestFilterDialog dialog(lang(), conditions_, texts, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    conditionsToStored(conditions_, texts);
    filter_.applyCustom(table(), conditions_);
    refreshGrid();
    updateGridButtons();
}

// --- export ---

void HarvestBrowserWindow::exportSelectedResearch() {
    const auto selected = lstResearch->selectedItems();
    if (selected.isEmpty())
        return;
    runExportCommand(data_, lang(), progress_, selectedFolder(), this, hooks_.exportChooser);
    refreshGrid();
}

HarvestBrowserWindow* openHarvestBrowser(MainController& controller, Language& lang,
                                         ProgressReporter& progress, HarvestFilesWindow& files,
                                         const HarvestBrowserWindow::Hooks& hooks,
                                         int researchFilter, BrowserOpening opening,
                                         QWidget* parent) {
    // A closed browser may still wait for its deletion: only a shown one counts.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* open = qobject_cast<HarvestBrowserWindow*>(w); open && open->isVisible()) {
            // Its list may predate a research harvested meanwhile (the
            // processing window's Close brings it forward on that research):
            // listed again, showing the research asked for.
            const int shown = open->researchFilter();
            open->listResearches(shown != 0 && researchFilter != 0 ? researchFilter : shown);
            if (researchFilter != 0)
                open->selectResearch(researchFilter);
            activateOpenWindow("frmDadosExportados");
            return open;
        }
    Facade* facade = controller.facade();
    if (!facade || !facade->data())
        return nullptr;
    auto* browser = new HarvestBrowserWindow(controller, lang, progress, files, hooks, parent);
    browser->listResearches(researchFilter);
    if (opening == BrowserOpening::Maximised) {
        browser->showMaximized();
    } else {
        browser->show();
        browser->raise();
        browser->activateWindow();
    }
    return browser;
}

} // namespace varnel
