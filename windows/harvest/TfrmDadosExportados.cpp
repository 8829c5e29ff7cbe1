#include "windows/harvest/TfrmDadosExportados.h"

#include "app/CLFacade.h"
#include "app/TdtmPrincipal.h"
#include "base/CLLang.h"
#include "base/Error.h"
#include "base/Texts.h"
#include "core/harvest/DataFolders.h"
#include "core/harvest/NegData.h"
#include "core/harvest/RepData.h"
#include "core/research/CLTable.h"
#include "windows/harvest/BrowseTableModel.h"
#include "windows/harvest/TfrmDadosExportadosArquivos.h"
#include "windows/harvest/TfrmDadosExportadosFiltro.h"
#include "windows/harvest/TfrmSeparadorTXT.h"
#include "windows/main/WindowTranslator.h"
#include "windows/main/unUtilWindows.h"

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

TfrmDadosExportados::TfrmDadosExportados(TdtmPrincipal& controller, CLLang& lang,
                                         ProgressReporter& progress,
                                         TfrmDadosExportadosArquivos& files, Hooks hooks,
                                         QWidget* parent)
    : TfrmMatrizChild(lang, kSection, parent), controller_(controller),
      data_(*controller.facade()->data()), progress_(progress), files_(files),
      hooks_(std::move(hooks)), alive_(std::make_shared<bool>(true)) {
    setObjectName(QStringLiteral("frmDadosExportados"));
    auto* layout = new QVBoxLayout(this);

    auto* toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    ToolButton4 = makeAction(this, "ToolButton4", 2, QStringLiteral("&Visualizar"));
    ToolButton2 = makeAction(this, "ToolButton2", 24, QStringLiteral("Outra pasta"));
    ToolButton6 = makeAction(this, "ToolButton6", 3, QStringLiteral("&Sair"));
    ToolButton1 = makeAction(this, "ToolButton1", 0, QStringLiteral("?"));
    for (QAction* a : {ToolButton4, ToolButton2, ToolButton6, ToolButton1})
        toolBar->addAction(a);
    lbDescricaoJanela = new QLabel(QStringLiteral("lbDescricaoJanela"), this);
    lbDescricaoJanela->setObjectName(QStringLiteral("lbDescricaoJanela"));
    setTag(lbDescricaoJanela, 7);
    lbDescricaoJanela->setWordWrap(true);

    lstResearch = new QTreeWidget(this);
    lstResearch->setObjectName(QStringLiteral("lstResearch"));
    lstResearch->setRootIsDecorated(false);
    lstResearch->setSelectionMode(QAbstractItemView::SingleSelection);
    lstResearch->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstResearch->setItemDelegate(new ResearchCellDelegate(lstResearch));

    // The grid's tool bar, its filter and operations menus.
    auto* gridPanel = new QWidget(this);
    auto* gridLayout = new QVBoxLayout(gridPanel);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    auto* gridBar = new QToolBar(gridPanel);
    popFiltro = new QMenu(this);
    popFiltro->setObjectName(QStringLiteral("popFiltro"));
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
        popFiltro->addAction(a);
        if (e.field)
            connect(a, &QAction::triggered, this,
                    [this, field = std::string(e.field)] { run([&] { quickFilter(field); }); });
    }
    connect(action("Personalizado1"), &QAction::triggered, this,
            [this] { run([this] { customFilter(); }); });
    connect(action("openFrmCadastroPesquisa1"), &QAction::triggered, this,
            [this] { run([this] { removeFilter(); }); });

    popOperacoes = new QMenu(this);
    popOperacoes->setObjectName(QStringLiteral("popOperacoes"));
    using Op = std::function<void(TfrmDadosExportados&)> Operations::*;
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
        popOperacoes->addAction(a);
        if (e.separatorAfter)
            popOperacoes->addSeparator();
        operationEntries_.emplace_back(a, e.op);
        connect(a, &QAction::triggered, this,
                [this, op = e.op] { runOperation(hooks_.operations.*op); });
    }

    tlbVisualizar = makeButton(gridBar, "tlbVisualizar", 4, QStringLiteral("&Visualizar"));
    tlbVisualizar->setMenu(popFiltro);
    tlbVisualizar->setPopupMode(QToolButton::MenuButtonPopup);
    tlbSalvar = makeButton(gridBar, "tlbSalvar", 5, QString::fromUtf8("Salvar &Alterações"));
    tlbListar = makeButton(gridBar, "tlbListar", 27, QStringLiteral("Listar E-mails"));
    tlbOperacoes = makeButton(gridBar, "tlbOperacoes", 6, QStringLiteral("&Substituir texto"));
    tlbOperacoes->setMenu(popOperacoes);
    tlbOperacoes->setPopupMode(QToolButton::InstantPopup);
    tlbExcluir = makeButton(gridBar, "tlbExcluir", 18, QStringLiteral("tlbExcluir (F6)"));

    DBGrid1 = new QTableView(gridPanel);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    model_ = new BrowseTableModel(this);
    model_->setErrorHandler(
        [this](const std::string& message) { this->lang().showError(message); });
    DBGrid1->setModel(model_);
    DBGrid1->horizontalHeader()->setSectionsClickable(true);
    DBGrid1->installEventFilter(this);
    gridLayout->addWidget(gridBar);
    gridLayout->addWidget(DBGrid1, 1);

    auto* split = new QSplitter(Qt::Vertical, this);
    split->addWidget(lstResearch);
    split->addWidget(gridPanel);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    const int widths[3] = {170, 150, 50};
    for (int i = 0; i < 3; ++i) {
        statusPanel[i] = new QLabel(StatusBar1);
        statusPanel[i]->setMinimumWidth(widths[i]);
        StatusBar1->addWidget(statusPanel[i]);
    }
    layout->addWidget(toolBar);
    layout->addWidget(lbDescricaoJanela);
    layout->addWidget(split, 1);
    layout->addWidget(StatusBar1);

    connect(ToolButton4, &QAction::triggered, this,
            [this] { run([this] { ToolButton4Click(); }); });
    connect(lstResearch, &QTreeWidget::itemDoubleClicked, ToolButton4, &QAction::trigger);
    connect(ToolButton2, &QAction::triggered, this,
            [this] { run([this] { ToolButton2Click(); }); });
    connect(ToolButton6, &QAction::triggered, this, &QWidget::close);
    connect(ToolButton1, &QAction::triggered, this, [this] {
        if (hooks_.help)
            hooks_.help(controller_.language() == "pt_br" ? "Trabalhando_com_os_dados_capturados"
                                                          : "Working_with_captured_data");
    });
    connect(lstResearch->header(), &QHeaderView::sectionClicked, this,
            &TfrmDadosExportados::sortResearchList);
    connect(tlbVisualizar, &QToolButton::clicked, this,
            [this] { run([this] { customFilter(); }); });
    connect(tlbSalvar, &QToolButton::clicked, this, [this] { run([this] { tlbSalvarClick(); }); });
    connect(tlbListar, &QToolButton::clicked, this,
            [this] { runOperation(hooks_.operations.listEmails); });
    connect(tlbExcluir, &QToolButton::clicked, this,
            [this] { run([this] { deleteSelectedAsking(); }); });
    connect(DBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int column) { run([&] { sortGridByColumn(column); }); });
    connect(DBGrid1, &QTableView::clicked, this, [this] { updateStatusBar(); });
    // F6 in the grid deletes its current row without asking.
    auto* deleteNow = new QAction(DBGrid1);
    deleteNow->setObjectName(QStringLiteral("actDeleteNow"));
    deleteNow->setShortcut(QKeySequence(Qt::Key_F6));
    deleteNow->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    DBGrid1->addAction(deleteNow);
    connect(deleteNow, &QAction::triggered, this, [this] { run([this] { deleteCurrentNow(); }); });
    connect(model_, &QAbstractItemModel::modelReset, this, [this] { updateStatusBar(); });

    buildResearchColumns();
    // The table may already hold rows from an earlier visit.
    bindTable(table());
    setGridTitles();
    updateGridButtons();
    updateStatusBar();
}

TfrmDadosExportados::~TfrmDadosExportados() {
    *alive_ = false;
    // The conditions and the filter belong to this window; the table outlives
    // it (unless shutdown has already taken the facade away).
    if (controller_.facade() && controller_.facade()->data() == &data_) {
        ignoreFailure("clean-up in a destructor: the window goes all the same",
                      [&] { filter_.removeAll(table(), conditions_); });
    }
}

QAction* TfrmDadosExportados::action(const char* name) const {
    return findChild<QAction*>(QString::fromLatin1(name));
}

CLTable& TfrmDadosExportados::table() {
    return data_.tbDataExport();
}

const std::string& TfrmDadosExportados::language() const {
    return controller_.language();
}

std::function<void()> TfrmDadosExportados::stopCallback() {
    return [this, alive = std::weak_ptr<bool>(alive_)] {
        if (auto a = alive.lock(); a && *a)
            requestStop();
    };
}

void TfrmDadosExportados::setOperations(Operations operations) {
    hooks_.operations = std::move(operations);
    updateGridButtons();
}

void TfrmDadosExportados::run(const std::function<void()>& command) {
    if (busy_)
        return;
    busy_ = true;
    DBGrid1->setEnabled(false);
    lstResearch->setEnabled(false);
    // Whatever ends the command, the window is usable again afterwards.
    struct Unlock {
        TfrmDadosExportados& w;
        ~Unlock() {
            w.DBGrid1->setEnabled(true);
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

void TfrmDadosExportados::closeEvent(QCloseEvent* event) {
    if (busy_) {
        closeWanted_ = true;
        requestStop();
        data_.repository().requestStop();
        event->ignore();
        return;
    }
    TfrmMatrizChild::closeEvent(event);
    // Its file list loads into this window only.
    if (event->isAccepted())
        files_.hide();
}

void TfrmDadosExportados::runOperation(std::function<void(TfrmDadosExportados&)> operation) {
    // A copy: the operation may replace the hooks while it runs.
    if (!operation || busy_)
        return;
    run([&] { operation(*this); });
    refreshGrid();
    updateGridButtons();
}

void TfrmDadosExportados::buildResearchColumns() {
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

void TfrmDadosExportados::setGridTitles() {
    for (int c = 0; c < 7; ++c)
        model_->setTitle(c, lang().getText(texts::dataColumns::kAll[static_cast<size_t>(c)]));
}

void TfrmDadosExportados::showEvent(QShowEvent* event) {
    TfrmMatrizChild::showEvent(event);
    buildResearchColumns();
    // The research list steps aside for the browser.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != this && w->objectName() == QStringLiteral("frmResearchMain") && w->isVisible())
            w->close();
    updateGridButtons();
}

// --- research list ---

void TfrmDadosExportados::listResearches(int researchFilter) {
    researchFilter_ = researchFilter;
    lstResearch->clear();
    for (const ResearchFolderRow& row : listResearchFolders(data_.ExportFolder(), researchFilter)) {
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

void TfrmDadosExportados::selectResearch(int researchId) {
    for (int i = 0; i < lstResearch->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* item = lstResearch->topLevelItem(i);
            item->text(5).toInt() == researchId) {
            lstResearch->setCurrentItem(item);
            lstResearch->scrollToItem(item);
            return;
        }
}

std::string TfrmDadosExportados::selectedFolder() const {
    const auto selected = lstResearch->selectedItems();
    return selected.isEmpty() ? std::string()
                              : selected.first()->data(3, kFolderRole).toByteArray().toStdString();
}

void TfrmDadosExportados::sortResearchList(int column) {
    sortColumn_ = column;
    sortDescending_ = !sortDescending_;
    // The items carry the direction themselves; Qt only ever sorts them "ascending".
    lstResearch->sortItems(column, Qt::AscendingOrder);
}

void TfrmDadosExportados::listFilesIn(const std::string& folder) {
    if (!finder_)
        finder_ = std::make_unique<CLFileFind>();
    finder_->clear();
    files_.show();
    files_.raise();
    files_.clearList();
    finder_->setCallback([this](CLFileFind& f) {
        const DataFileRow row = dataFileRow(f);
        if (row.kind != DataFileKind::None)
            files_.addFile(row, f.currentPath());
    });
    finder_->find(folder);
}

void TfrmDadosExportados::setFilesLoadCallback() {
    files_.setLoadCallback([self = QPointer<TfrmDadosExportados>(this)] {
        if (self)
            self->run([&] { self->loadChosenFiles(); });
    });
}

void TfrmDadosExportados::ToolButton4Click() {
    requireSelection(lstResearch, lang());
    const std::string folder = selectedFolder();
    setFilesLoadCallback();
    otherFolder_.clear();
    listFilesIn(folder);
}

void TfrmDadosExportados::ToolButton2Click() {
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

void TfrmDadosExportados::loadChosenFiles() {
    suspendUpdates();
    try {
        CLTable& t = table();
        if (t.active()) {
            if (t.fileName().empty())
                t.cancel();
            else
                t.close();
        }
    } catch (...) {
    }
    const std::vector<std::string> paths = files_.selectedPaths();
    const LoadKinds kinds = loadKinds(paths);
    try {
        if (kinds.xml)
            data_.LoadPacketFiles(this, paths, progress_);
        if (kinds.csv)
            data_.LoadCsvFiles(this, paths, progress_);
        if (kinds.txt) {
            TfrmSeparadorTXT dialog(lang(), this);
            if (dialog.exec() == QDialog::Accepted) {
                const std::string separator = dialog.separator();
                data_.LoadTextFiles(this, paths, separator, progress_);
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
            data_.LoadJsonLinesFiles(this, jsonl, progress_);
            if (!data_.LoadWarning().empty())
                lang().showError(lang().getText(texts::browser::kNotJsonObjects,
                                                "These lines are not JSON objects and were left "
                                                "out; the other lines were loaded:") +
                                 "\n" + data_.LoadWarning());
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

void TfrmDadosExportados::bindTable(CLTable& t) {
    if (model_->table() != &t)
        model_->setTable(&t);
}

void TfrmDadosExportados::setFieldVisible(int field, bool visible) {
    model_->setFieldVisible(field, visible);
}

void TfrmDadosExportados::setColumn(int column, const std::string& title, int width) {
    model_->setTitle(column, title);
    columnWidths_[column] = width;
    DBGrid1->setColumnWidth(column, width);
}

void TfrmDadosExportados::suspendUpdates() {
    model_->suspend();
}

void TfrmDadosExportados::resumeUpdates() {
    model_->resume();
    // A reset forgets the widths the grid was given.
    for (int c = 0; c < model_->columnCount(); ++c) {
        const auto w = columnWidths_.find(c);
        DBGrid1->setColumnWidth(c, w != columnWidths_.end() ? w->second : 200);
    }
}

void TfrmDadosExportados::refreshGrid() {
    if (model_->suspended())
        return;
    const int row = currentRow();
    resumeUpdates();
    const int rows = model_->rowCount();
    if (rows > 0)
        setCurrentRow(std::clamp(row, 0, rows - 1));
    updateStatusBar();
}

int TfrmDadosExportados::currentRow() const {
    const QModelIndex i = DBGrid1->currentIndex();
    if (i.isValid())
        return i.row();
    return model_->rowCount() > 0 ? 0 : -1;
}

void TfrmDadosExportados::setCurrentRow(int row) {
    if (row < 0 || row >= model_->rowCount())
        return;
    const int column = std::max(0, DBGrid1->currentIndex().column());
    DBGrid1->selectionModel()->setCurrentIndex(model_->index(row, column),
                                               QItemSelectionModel::NoUpdate);
}

std::vector<int> TfrmDadosExportados::selectedRows() const {
    std::set<int> rows;
    for (const QModelIndex& i : DBGrid1->selectionModel()->selectedRows())
        rows.insert(i.row());
    if (rows.empty() && currentRow() >= 0)
        rows.insert(currentRow());
    return {rows.begin(), rows.end()};
}

void TfrmDadosExportados::updateStatusBar() {
    CLTable& t = table();
    const bool readable = t.active() && !model_->suspended();
    const int count = readable ? t.recordCount() : 0;
    const int current = readable && count > 0 ? currentRow() + 1 : 0;
    statusPanel[0]->setText(
        q(lang().getText(texts::browser::kRecords) + " " + std::to_string(count)));
    statusPanel[1]->setText(
        q(lang().getText(texts::browser::kRecord) + " " + std::to_string(current)));
    statusPanel[2]->clear();
}

void TfrmDadosExportados::updateGridButtons() {
    CLTable& t = table();
    // Rows the table holds, shown or not: a filter that hides every row must
    // leave the filter menu, the way back, usable.
    const bool rows = t.active() && t.totalCount() > 0;
    tlbVisualizar->setEnabled(rows);
    tlbSalvar->setEnabled(rows);
    tlbExcluir->setEnabled(rows);
    tlbListar->setEnabled(rows && hooks_.operations.listEmails);
    bool anyOperation = false;
    for (const auto& [entry, op] : operationEntries_) {
        const bool set = static_cast<bool>(hooks_.operations.*op);
        entry->setEnabled(set);
        anyOperation = anyOperation || set;
    }
    tlbOperacoes->setEnabled(rows && anyOperation);
}

void TfrmDadosExportados::sortGridByColumn(int column) {
    const int f = model_->fieldOfColumn(column);
    if (f < 0)
        return;
    CLTable& t = table();
    t.setIndexName(nextSortIndex(t.indexName(), t.fields()[static_cast<size_t>(f)].name));
    refreshGrid();
}

void TfrmDadosExportados::deleteRows(std::vector<int> rows) {
    CLTable& t = table();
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

void TfrmDadosExportados::deleteSelectedAsking() {
    const std::vector<int> rows = selectedRows();
    if (rows.empty())
        return;
    if (!lang().ask(lang().getText(texts::dialogs::kDeleteSelectedRecordsQuestion)))
        return;
    deleteRows(rows);
}

void TfrmDadosExportados::deleteCurrentNow() {
    const int row = currentRow();
    if (row >= 0)
        deleteRows({row});
    DBGrid1->setFocus();
}

bool TfrmDadosExportados::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Delete) {
            run([this] { deleteSelectedAsking(); });
            return true;
        }
        if (key->key() == Qt::Key_F6) {
            run([this] { deleteCurrentNow(); });
            return true;
        }
    } else if (watched == DBGrid1 && event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)
            updateStatusBar();
    }
    return TfrmMatrizChild::eventFilter(watched, event);
}

// --- filters ---

void TfrmDadosExportados::quickFilter(const std::string& field) {
    filter_.applyQuick(table(), field);
    refreshGrid();
    updateGridButtons();
}

void TfrmDadosExportados::removeFilter() {
    filter_.removeAll(table(), conditions_);
    refreshGrid();
    updateGridButtons();
}

void TfrmDadosExportados::customFilter() {
    const FilterTexts texts = FilterTexts::from(lang(), table());
    conditionsToDisplay(conditions_, texts);
    TfrmDadosExportadosFiltro dialog(lang(), conditions_, texts, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    conditionsToStored(conditions_, texts);
    filter_.applyCustom(table(), conditions_);
    refreshGrid();
    updateGridButtons();
}

// --- export ---

void TfrmDadosExportados::tlbSalvarClick() {
    const auto selected = lstResearch->selectedItems();
    if (selected.isEmpty())
        return;
    runExportCommand(data_, lang(), progress_, selectedFolder(), this, hooks_.exportChooser);
    refreshGrid();
}

TfrmDadosExportados*
openDadosExportados(TdtmPrincipal& controller, CLLang& lang, ProgressReporter& progress,
                    TfrmDadosExportadosArquivos& files, const TfrmDadosExportados::Hooks& hooks,
                    int researchFilter, BrowserOpening opening, QWidget* parent) {
    // A closed browser may still wait for its deletion: only a shown one counts.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* open = qobject_cast<TfrmDadosExportados*>(w); open && open->isVisible()) {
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
    CLFacade* facade = controller.facade();
    if (!facade || !facade->data())
        return nullptr;
    auto* browser = new TfrmDadosExportados(controller, lang, progress, files, hooks, parent);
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
