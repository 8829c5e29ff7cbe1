#include "windows/directory/DirectoryBrowserWindow.h"

#include "app/MainController.h"
#include "base/AppPaths.h"
#include "base/Error.h"
#include "base/Language.h"
#include "base/StrUtil.h"
#include "base/Texts.h"
#include "base/UrlText.h"
#include "base/UserPrompt.h"
#include "core/directory/DirectoryCrawler.h"
#include "core/directory/DirectoryDatabase.h"
#include "core/directory/DirectoryDefinitionFile.h"
#include "core/directory/DirectoryFetcher.h"
#include "core/directory/DirectoryProgress.h"
#include "windows/common/SimpleProgressWindow.h"
#include "windows/common/WindowTranslator.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace varnel {

namespace {

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

constexpr int kNodeRole = Qt::UserRole + 1;

DirectoryTree::Node* nodeOf(const QTreeWidgetItem* item) {
    return item ? reinterpret_cast<DirectoryTree::Node*>(item->data(0, kNodeRole).value<quintptr>())
                : nullptr;
}

} // namespace

// The second progress window as the crawler sees it; visible while a long
// command runs, which is what locks the browser's other commands.
class DirectoryBrowserWindow::Progress : public DirectoryProgress {
public:
    explicit Progress(SimpleProgressWindow& window) : window_(window) {}
    void start(const std::string& caption, const std::string& operationName, int maximum,
               bool stopAllowed, const std::string& operationText) override {
        window_.start(caption, operationName, maximum, stopAllowed, operationText);
    }
    void setTexts(const std::string& operationName, const std::string& operationText) override {
        window_.setTexts(operationName, operationText);
    }
    void setMaximum(int maximum) override { window_.setMaximum(maximum); }
    void step() override { window_.step(); }
    void close() override { window_.hide(); }

private:
    SimpleProgressWindow& window_;
};

DirectoryBrowserWindow::DirectoryBrowserWindow(MainController& controller, Language& lang,
                                               ProgressReporter& mainProgress, Hooks hooks,
                                               std::unique_ptr<DirectoryFetcher> fetcher,
                                               QWidget* parent)
    : TranslatedWindow(lang, kSection, parent), controller_(controller),
      mainProgress_(mainProgress), hooks_(std::move(hooks)), fetcher_(std::move(fetcher)) {
    setObjectName(QStringLiteral("frmEngenhosIndex"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Diretórios de busca"));
    buildCrawler();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* menuBar = new QMenuBar(this);
    layout->setMenuBar(menuBar);
    auto* toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    layout->addWidget(toolBar);
    buildChooser(layout);
    auto* splitter = new QSplitter(this);
    buildTreePanel(splitter);
    buildLinksPanel(splitter);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);
    sbStatus = new QStatusBar(this);
    layout->addWidget(sbStatus);

    buildMenus(menuBar);
    buildToolBar(toolBar);
    buildTreeMenu();
    wireCommands();
    listDirectories();
    dbgLinks->setHorizontalHeaderLabels(
        {q(text(texts::directory::kUrlColumn)), q(text(texts::directory::kDescriptionColumn))});
    updateCommands();
    refreshCounters();
}

// The database connection, the second progress window and the crawler over them.
void DirectoryBrowserWindow::buildCrawler() {
    db_ = std::make_unique<DirectoryDatabase>(DirectoryDatabase::defaultPath(lang().programDir()));
    progressWindow = new SimpleProgressWindow(lang(), this);
    progressWindow->setStopCallback([this] { crawler_->stop(); });
    progress_ = std::make_unique<Progress>(*progressWindow);
    DirectoryCrawler::Hooks crawlerHooks;
    crawlerHooks.progress = progress_.get();
    crawlerHooks.mainProgress = &mainProgress_;
    crawlerHooks.keepResponsive = [] { QCoreApplication::processEvents(); };
    crawler_ = std::make_unique<DirectoryCrawler>(lang(), *db_, *fetcher_, lang().programDir(),
                                                  crawlerHooks);
}

// The directory chooser with its hint, and the note shown instead while no directory is defined.
void DirectoryBrowserWindow::buildChooser(QVBoxLayout* layout) {
    auto* chooserRow = new QHBoxLayout;
    cmbDirectories = new QComboBox(this);
    cmbDirectories->setObjectName(QStringLiteral("cmbEngenhos"));
    cmbDirectories->setMinimumWidth(250);
    cmbDirectories->installEventFilter(this);
    lbHint = new QLabel(QStringLiteral("Selecione um diretório de busca"), this);
    lbHint->setObjectName(QStringLiteral("lbDica"));
    setTag(lbHint, 40);
    chooserRow->addWidget(cmbDirectories);
    chooserRow->addWidget(lbHint, 1);
    layout->addLayout(chooserRow);
    lbNoDirectories = new QLabel(
        QStringLiteral(
            "Nenhum diretório de busca está definido. Os diretórios são descritos no arquivo "
            "config/directories.ini da pasta do programa; a página de ajuda (botão Ajuda) explica "
            "como escrever uma definição e como servir o diretório de exemplo."),
        this);
    lbNoDirectories->setObjectName(QStringLiteral("lbSemDiretorios"));
    lbNoDirectories->setWordWrap(true);
    lbNoDirectories->setMargin(8);
    lbNoDirectories->hide();
    setTag(lbNoDirectories, 48);
    layout->addWidget(lbNoDirectories);
}

void DirectoryBrowserWindow::buildTreePanel(QSplitter* splitter) {
    auto* left = new QWidget(splitter);
    auto* leftLayout = new QVBoxLayout(left);
    lbDirectory = new QLabel(left);
    tvCategories = new QTreeWidget(left);
    tvCategories->setObjectName(QStringLiteral("tvCategorias"));
    tvCategories->setHeaderHidden(true);
    tvCategories->setContextMenuPolicy(Qt::CustomContextMenu);
    tvCategories->installEventFilter(this);
    tvCategories->viewport()->installEventFilter(this);
    leftLayout->addWidget(lbDirectory);
    leftLayout->addWidget(tvCategories, 1);
}

// The list of links: the sites of the chosen category and the selection, one tab each.
void DirectoryBrowserWindow::buildLinksPanel(QSplitter* splitter) {
    auto* right = new QWidget(splitter);
    auto* rightLayout = new QVBoxLayout(right);
    lbLinkList = new QLabel(QStringLiteral("Lista de Links"), right);
    setTag(lbLinkList, 42);
    pcLinks = new QTabWidget(right);
    tsCategory = new QWidget;
    tsSelected = new QWidget;
    pcLinks->addTab(tsCategory, QStringLiteral("Da categoria selecionada"));
    pcLinks->addTab(tsSelected, QStringLiteral("Selecionados"));
    setTag(tsCategory, 43);
    setTag(tsSelected, 44);
    rightLayout->addWidget(lbLinkList);
    rightLayout->addWidget(pcLinks, 1);
    buildSitesTab();
    buildSelectionTab();
}

void DirectoryBrowserWindow::buildSitesTab() {
    auto* sitesLayout = new QVBoxLayout(tsCategory);
    dbgLinks = new QTableWidget(0, 2, tsCategory);
    dbgLinks->setObjectName(QStringLiteral("dbgLinks"));
    dbgLinks->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgLinks->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgLinks->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgLinks->verticalHeader()->hide();
    dbgLinks->setColumnWidth(0, 250);
    dbgLinks->setColumnWidth(1, 400);
    dbgLinks->installEventFilter(this);
    auto* sitesCounters = new QHBoxLayout;
    lbTotalLinks = new QLabel(tsCategory);
    lbCurrentLink = new QLabel(tsCategory);
    auto* openSite = new QPushButton(QStringLiteral("Abrir..."), tsCategory);
    openSite->setObjectName(QStringLiteral("btnAbrirSite"));
    setTag(openSite, 45);
    sitesCounters->addWidget(lbTotalLinks);
    sitesCounters->addWidget(lbCurrentLink);
    sitesCounters->addStretch(1);
    sitesCounters->addWidget(openSite);
    sitesLayout->addWidget(dbgLinks, 1);
    sitesLayout->addLayout(sitesCounters);
    wireButton(openSite, Command::OpenSite);
}

void DirectoryBrowserWindow::buildSelectionTab() {
    auto* selectionLayout = new QVBoxLayout(tsSelected);
    lbxSelected = new QListWidget(tsSelected);
    lbxSelected->setObjectName(QStringLiteral("lbxSelecionados"));
    lbxSelected->setSelectionMode(QAbstractItemView::ExtendedSelection);
    auto* selectionCounters = new QHBoxLayout;
    lbTotalSelected = new QLabel(tsSelected);
    lbCurrentSelection = new QLabel(tsSelected);
    auto* loadButton = new QPushButton(QStringLiteral("Abrir..."), tsSelected);
    loadButton->setObjectName(QStringLiteral("btnAbrirLista"));
    setTag(loadButton, 45);
    auto* deleteLines = new QPushButton(QStringLiteral("Excluir selecionado(s)"), tsSelected);
    deleteLines->setObjectName(QStringLiteral("btnExcluirSelecionados"));
    setTag(deleteLines, 46);
    selectionCounters->addWidget(lbTotalSelected);
    selectionCounters->addWidget(lbCurrentSelection);
    selectionCounters->addStretch(1);
    selectionCounters->addWidget(loadButton);
    selectionCounters->addWidget(deleteLines);
    selectionLayout->addWidget(lbxSelected, 1);
    selectionLayout->addLayout(selectionCounters);
    wireButton(loadButton, Command::LoadSelection);
    wireButton(deleteLines, Command::DeleteSelectedLines);
}

// A button inside a tab is the single place of its command.
void DirectoryBrowserWindow::wireButton(QPushButton* button, Command command) {
    button->setStatusTip(q(hint(command)));
    auto* a = new QAction(button);
    a->setStatusTip(button->statusTip());
    actions_[command].push_back(a);
    connect(button, &QPushButton::clicked, a, &QAction::trigger);
    connect(a, &QAction::changed, button, [button, a] { button->setEnabled(a->isEnabled()); });
    connect(a, &QAction::triggered, this, [this, command] { run(command); });
}

// The chooser, the tree and the two lists; every menu's hints reach the status bar.
void DirectoryBrowserWindow::wireCommands() {
    connect(cmbDirectories, &QComboBox::activated, this, &DirectoryBrowserWindow::chooseDirectory);
    connect(tvCategories, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { onNodeChosen(item); });
    connect(tvCategories, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (enabled_.downloadCategory)
            run(Command::DownloadCategory);
    });
    connect(dbgLinks, &QTableWidget::currentCellChanged, this, [this] {
        refreshCounters();
        updateCommands();
    });
    connect(lbxSelected, &QListWidget::currentRowChanged, this, [this] { refreshCounters(); });
    // A pop-up menu is a window of its own: its hints would stop there.
    for (QMenu* menu : findChildren<QMenu*>())
        menu->installEventFilter(this);
    cmbDirectories->setStatusTip(q(text(texts::directory::kChooseDirectoryHint)));
}

// The definitions file is the list of directories: what was added, changed
// or removed there shows in the chooser.
void DirectoryBrowserWindow::listDirectories() {
    try {
        syncDirectoryDefinitions(*db_, directoryDefinitionsPath(lang().programDir()));
    } catch (const std::exception& e) {
        lang().showError(e.what());
    }
    directories_ = crawler_->directories();
    for (const DirectoryDefinition& d : directories_)
        cmbDirectories->addItem(q(d.directoryName));
    cmbDirectories->setCurrentIndex(-1);
    // Nothing to choose: say where directories come from instead.
    lbNoDirectories->setVisible(directories_.empty());
    lbHint->setVisible(!directories_.empty());
}

DirectoryBrowserWindow::~DirectoryBrowserWindow() = default;

std::string DirectoryBrowserWindow::text(TextKey key) {
    return lang().getText(key);
}

namespace {

// The text of each command's status-bar hint.
struct CommandHint {
    DirectoryBrowserWindow::Command command;
    TextKey key;
};
constexpr CommandHint kHints[] = {
    {DirectoryBrowserWindow::Command::RefreshDirectory, texts::directory::kRefreshDirectoryHint},
    {DirectoryBrowserWindow::Command::DownloadCategory, texts::directory::kDownloadCategoryHint},
    {DirectoryBrowserWindow::Command::FirstLevel, texts::directory::kFirstLevelHint},
    {DirectoryBrowserWindow::Command::AllSubItems, texts::directory::kAllSubItemsHint},
    {DirectoryBrowserWindow::Command::RefreshCategory, texts::directory::kRefreshCategoryHint},
    {DirectoryBrowserWindow::Command::DeleteCategory, texts::directory::kDeleteCategoryHint},
    {DirectoryBrowserWindow::Command::Stop, texts::directory::kStopHint},
    {DirectoryBrowserWindow::Command::AddLinks, texts::directory::kAddLinksHint},
    {DirectoryBrowserWindow::Command::AddLinksWithSubItems, texts::directory::kAddSubItemLinksHint},
    {DirectoryBrowserWindow::Command::CreateResearch, texts::directory::kCreateResearchHint},
    {DirectoryBrowserWindow::Command::ExportList, texts::directory::kExportLinksHint},
    {DirectoryBrowserWindow::Command::Close, texts::directory::kCloseHint},
    {DirectoryBrowserWindow::Command::Help, texts::directory::kHelpHint},
    {DirectoryBrowserWindow::Command::OpenSite, texts::directory::kOpenSiteHint},
    {DirectoryBrowserWindow::Command::LoadSelection, texts::directory::kLoadSelectionHint},
    {DirectoryBrowserWindow::Command::DeleteSelectedLines,
     texts::directory::kDeleteSelectedLinesHint},
};

} // namespace

std::string DirectoryBrowserWindow::hint(Command command) {
    for (const CommandHint& h : kHints)
        if (h.command == command)
            return text(h.key);
    return {};
}

QAction* DirectoryBrowserWindow::addCommand(Command command, QObject* owner, int tag,
                                            const char* caption) {
    auto* a = new QAction(QString::fromUtf8(caption), owner);
    setTag(a, tag);
    a->setStatusTip(q(hint(command)));
    actions_[command].push_back(a);
    connect(a, &QAction::triggered, this, [this, command] { run(command); });
    return a;
}

void DirectoryBrowserWindow::buildMenus(QMenuBar* bar) {
    auto menu = [this, bar](int tag, const char* caption) {
        QMenu* m = bar->addMenu(QString::fromUtf8(caption));
        setTag(m->menuAction(), tag);
        return m;
    };
    QMenu* engine = menu(2, "Engenho");
    engine->addAction(addCommand(Command::RefreshDirectory, engine, 3, "Atualizar Engenho"));
    engine->addAction(addCommand(Command::RefreshCategory, engine, 4, "Atualizar categoria atual"));
    engine->addAction(addCommand(Command::DeleteCategory, engine, 5, "Excluir"));
    engine->addAction(addCommand(Command::Stop, engine, 6, "Parar de capturar"));
    QMenu* navigation = menu(7, "Navegação");
    navigation->addAction(
        addCommand(Command::DownloadCategory, navigation, 8, "Categoria selecionada"));
    navigation->addAction(addCommand(Command::FirstLevel, navigation, 9, "Sub itens do 1º nível"));
    navigation->addAction(addCommand(Command::AllSubItems, navigation, 10, "Todos os sub itens"));
    QMenu* research = menu(11, "Pesquisa");
    QMenu* add = research->addMenu(QStringLiteral("Adicionar Links..."));
    setTag(add->menuAction(), 12);
    add->addAction(addCommand(Command::AddLinks, add, 13, "... da categoria selecionada"));
    add->addAction(addCommand(Command::AddLinksWithSubItems, add, 14,
                              "... da categoria atual e seus sub itens"));
    research->addAction(
        addCommand(Command::CreateResearch, research, 15, "Criar pesquisa com links selecionados"));
    research->addAction(addCommand(Command::ExportList, research, 16, "Exportar lista de links"));
    QMenu* leave = menu(17, "Sair");
    leave->addAction(addCommand(Command::Close, leave, 18, "Fechar janela"));
}

void DirectoryBrowserWindow::buildToolBar(QToolBar* bar) {
    bar->addAction(addCommand(Command::RefreshDirectory, bar, 30, "Atualizar Engenho"));
    bar->addSeparator();
    bar->addAction(addCommand(Command::DownloadCategory, bar, 31, "Categoria selecionada"));
    bar->addAction(addCommand(Command::FirstLevel, bar, 32, "Sub itens do 1º nível"));
    bar->addAction(addCommand(Command::AllSubItems, bar, 33, "Todos os sub itens"));
    bar->addAction(addCommand(Command::RefreshCategory, bar, 34, "Atualizar categoria atual"));
    bar->addAction(addCommand(Command::DeleteCategory, bar, 35, "Excluir"));
    bar->addAction(addCommand(Command::Stop, bar, 36, "Parar de capturar"));
    bar->addSeparator();
    auto* addMenu = new QMenu(this);
    addMenu->addAction(addCommand(Command::AddLinks, addMenu, 27, "... da categoria selecionada"));
    addMenu->addAction(addCommand(Command::AddLinksWithSubItems, addMenu, 28,
                                  "... da categoria atual e seus sub itens"));
    QAction* addButton = addCommand(Command::AddLinks, bar, 37, "Adicionar links");
    addButton->setMenu(addMenu);
    bar->addAction(addButton);
    if (auto* b = qobject_cast<QToolButton*>(bar->widgetForAction(addButton)))
        b->setPopupMode(QToolButton::MenuButtonPopup);
    bar->addAction(
        addCommand(Command::CreateResearch, bar, 38, "Criar pesquisa com links selecionados"));
    bar->addAction(addCommand(Command::ExportList, bar, 39, "Exportar lista de links"));
    bar->addSeparator();
    bar->addAction(addCommand(Command::Help, bar, 47, "Ajuda"));
}

void DirectoryBrowserWindow::buildTreeMenu() {
    auto* popup = new QMenu(this);
    popup->addAction(
        addCommand(Command::DownloadCategory, popup, 19, "Baixar Categoria selecionada"));
    popup->addAction(addCommand(Command::FirstLevel, popup, 20,
                                "Extrair categoria selecionada e sub itens diretos"));
    popup->addAction(addCommand(Command::AllSubItems, popup, 21, "Extrair Todos os sub itens"));
    popup->addAction(addCommand(Command::RefreshCategory, popup, 22,
                                "Atualizar dados da categoria selecionada"));
    popup->addAction(addCommand(Command::DeleteCategory, popup, 23, "Excluir item selecionado"));
    QMenu* add = popup->addMenu(QStringLiteral("Adicionar links..."));
    setTag(add->menuAction(), 24);
    add->addAction(addCommand(Command::AddLinks, add, 25, "... da categoria selecionada"));
    add->addAction(addCommand(Command::AddLinksWithSubItems, add, 26,
                              "... da categoria atual e seus sub itens"));
    connect(tvCategories, &QWidget::customContextMenuRequested, this,
            [this, popup](const QPoint& at) {
                popup->popup(tvCategories->viewport()->mapToGlobal(at));
            });
}

void DirectoryBrowserWindow::updateCommands() {
    DirectoryBrowserView view;
    view.progressVisible = progressWindow->isVisible() || busy_;
    view.directoriesOffered = !directories_.empty();
    view.directoryChosen = crawler_->directory().has_value();
    view.gridRows = dbgLinks->rowCount();
    view.gridHasCurrentRow = dbgLinks->currentRow() >= 0;
    const DirectoryTree::Node* selected = crawler_->tree().selected();
    view.nodeSelected = selected != nullptr;
    view.selectedIsRoot = selected && !selected->parent;
    view.selectedHasChildren = selected && selected->hasChildren();
    enabled_ = directoryBrowserCommands(view);

    const std::pair<Command, bool> states[] = {
        {Command::RefreshDirectory, enabled_.refreshDirectory},
        {Command::DownloadCategory, enabled_.downloadCategory},
        {Command::FirstLevel, enabled_.firstLevel},
        {Command::AllSubItems, enabled_.allSubItems},
        {Command::RefreshCategory, enabled_.refreshCategory},
        {Command::DeleteCategory, enabled_.deleteCategory},
        {Command::Stop, enabled_.stop},
        {Command::AddLinks, enabled_.addLinks},
        {Command::AddLinksWithSubItems, enabled_.addLinksWithSubItems},
        {Command::CreateResearch, enabled_.createResearch},
        {Command::ExportList, enabled_.exportList},
        {Command::Help, enabled_.help},
        {Command::OpenSite, enabled_.openSite},
    };
    for (const auto& [command, on] : states)
        for (QAction* a : actions_[command])
            a->setEnabled(on);
    cmbDirectories->setEnabled(enabled_.chooser);
}

void DirectoryBrowserWindow::refreshCounters() {
    lbTotalLinks->setText(
        q(text(texts::directory::kSites) + " " + std::to_string(dbgLinks->rowCount())));
    const int row = dbgLinks->rowCount() == 0 ? 0 : std::max(dbgLinks->currentRow(), 0) + 1;
    lbCurrentLink->setText(q(text(texts::directory::kCurrentSite) + " " + std::to_string(row)));
    lbTotalSelected->setText(
        q(text(texts::directory::kSelectedLinks) + " " + std::to_string(lbxSelected->count())));
    lbCurrentSelection->setText(
        q(text(texts::directory::kCurrentLine) + " " + std::to_string(lbxSelected->currentRow())));
}

bool DirectoryBrowserWindow::event(QEvent* e) {
    if (e->type() == QEvent::StatusTip) {
        sbStatus->showMessage(static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    return TranslatedWindow::event(e);
}

bool DirectoryBrowserWindow::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::StatusTip && qobject_cast<QMenu*>(watched)) {
        sbStatus->showMessage(static_cast<QStatusTipEvent*>(e)->tip());
        return true;
    }
    if (watched == cmbDirectories && (e->type() == QEvent::Enter || e->type() == QEvent::MouseMove))
        lbHint->hide();
    if (watched == tvCategories->viewport() && e->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
        tvCategories->setFocus();
    return TranslatedWindow::eventFilter(watched, e);
}

void DirectoryBrowserWindow::closeEvent(QCloseEvent* e) {
    if (busy_) {
        // The running command unwinds first; the window goes once it has.
        closeWanted_ = true;
        crawler_->stop();
        e->ignore();
        return;
    }
    progressWindow->hide();
    TranslatedWindow::closeEvent(e);
}

void DirectoryBrowserWindow::run(Command command) {
    try {
        switch (command) {
        case Command::RefreshDirectory:
            longCommand([this] { crawler_->refreshDirectory(); }, true);
            break;
        case Command::DownloadCategory:
            longCommand([this] { crawler_->expandSelected(); }, true);
            break;
        case Command::FirstLevel:
            longCommand([this] { crawler_->expandFirstLevel(); }, true);
            break;
        case Command::AllSubItems:
            longCommand([this] { crawler_->expandAll(); }, true);
            break;
        case Command::RefreshCategory:
            longCommand(
                [this] {
                    crawler_->clearVisited();
                    crawler_->refreshCategory();
                },
                true);
            break;
        case Command::DeleteCategory:
            deleteCategory();
            break;
        case Command::Stop:
            askStop();
            break;
        case Command::AddLinks:
            addLinksOfCategory();
            break;
        case Command::AddLinksWithSubItems:
            addLinksWithSubItems();
            break;
        case Command::CreateResearch:
            createResearch();
            break;
        case Command::ExportList:
            exportList();
            break;
        case Command::Close:
            close();
            break;
        case Command::Help:
            if (hooks_.help)
                hooks_.help(directoryHelpTopic(controller_.language()));
            break;
        case Command::OpenSite:
            if (dbgLinks->currentRow() >= 0 && hooks_.openAddress)
                hooks_.openAddress(
                    trim(dbgLinks->item(dbgLinks->currentRow(), 0)->text().toStdString()));
            break;
        case Command::LoadSelection:
            loadSelection();
            break;
        case Command::DeleteSelectedLines:
            deleteSelectedLines();
            break;
        }
    } catch (const std::exception& e) {
        lang().showError(e.what());
    }
    updateCommands();
    refreshCounters();
}

void DirectoryBrowserWindow::longCommand(const std::function<void()>& body, bool treeChanges) {
    if (busy_)
        return;
    busy_ = true;
    // A stop pressed as the last command ended must not cut this one short.
    crawler_->clearStop();
    crawler_->clearFailure();
    // Disabling the tree takes its focus; the keyboard gets it back after.
    const bool treeHadFocus = tvCategories->hasFocus();
    tvCategories->setEnabled(false);
    pcLinks->setEnabled(false);
    updateCommands();
    struct Unwind {
        DirectoryBrowserWindow& w;
        bool treeHadFocus;
        ~Unwind() {
            w.progress_->close();
            w.busy_ = false;
            w.tvCategories->setEnabled(true);
            w.pcLinks->setEnabled(true);
            if (treeHadFocus)
                w.tvCategories->setFocus();
        }
    };
    {
        Unwind unwind{*this, treeHadFocus};
        try {
            body();
        } catch (...) {
            if (treeChanges)
                showTree();
            throw;
        }
        if (treeChanges) {
            writeTreeFile();
            showTree();
        }
    }
    if (closeWanted_) {
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
        return;
    }
    // The box must not show the commands as they were while the command ran.
    updateCommands();
    reportFailedDownload();
}

void DirectoryBrowserWindow::reportFailedDownload() {
    // The crawler goes on without a page that did not come; the user learns
    // why the tree or the sites stayed as they were.
    if (!crawler_->lastFailure().empty())
        lang().showError(text(texts::directory::kPageNotDownloaded) + "\n" +
                         crawler_->lastFailure());
    reportStoreFailure();
}

void DirectoryBrowserWindow::reportStoreFailure() {
    if (crawler_->lastStoreFailure().empty())
        return;
    lang().showError(text(texts::directory::kStoreStepFailed) + "\n" +
                     crawler_->lastStoreFailure());
    crawler_->clearFailure();
}

void DirectoryBrowserWindow::writeTreeFile() {
    if (crawler_->directory())
        crawler_->writeTreeFile();
}

void DirectoryBrowserWindow::chooseDirectory(int index) {
    if (index < 0 || index >= static_cast<int>(directories_.size()))
        return;
    cmbDirectories->setCurrentIndex(index);
    try {
        if (!crawler_->chooseDirectory(directories_[index].directoryId) &&
            lang().ask(text(texts::directory::kDownloadNowQuestion))) {
            crawler_->tree().clear();
            longCommand([this] { crawler_->loadDirectory(); }, true);
        }
    } catch (const std::exception& e) {
        lang().showError(e.what());
    }
    lbDirectory->setText(
        q(text(texts::directory::kDirectory) + " " + directories_[index].directoryName));
    showTree();
    if (QTreeWidgetItem* first = tvCategories->topLevelItem(0))
        first->setExpanded(true);
    updateCommands();
    refreshCounters();
}

void DirectoryBrowserWindow::showTree() {
    const QSignalBlocker blocker(tvCategories);
    tvCategories->clear();
    QTreeWidgetItem* selectedItem = nullptr;
    const DirectoryTree::Node* selected = crawler_->tree().selected();
    std::function<void(QTreeWidgetItem*, const DirectoryTree::Node&)> add =
        [&](QTreeWidgetItem* parent, const DirectoryTree::Node& n) {
            auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tvCategories);
            item->setText(0, q(n.text));
            item->setData(0, kNodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(&n)));
            if (&n == selected)
                selectedItem = item;
            for (const auto& child : n.children)
                add(item, *child);
        };
    for (const auto& root : crawler_->tree().roots())
        add(nullptr, *root);
    if (selectedItem) {
        tvCategories->setCurrentItem(selectedItem);
        for (QTreeWidgetItem* p = selectedItem; p; p = p->parent())
            p->setExpanded(true);
    }
    showSites();
}

void DirectoryBrowserWindow::showSites() {
    dbgLinks->setRowCount(0);
    std::vector<DirectoryLink> links;
    if (crawler_->tree().selected()) {
        links = crawler_->linksOfSelected();
        if (!busy_)
            reportStoreFailure(); // a long command says it when it is over
    }
    dbgLinks->setRowCount(static_cast<int>(links.size()));
    for (int i = 0; i < static_cast<int>(links.size()); ++i) {
        dbgLinks->setItem(i, 0, new QTableWidgetItem(q(links[i].cUrl)));
        dbgLinks->setItem(i, 1, new QTableWidgetItem(q(links[i].cDescription)));
    }
    if (!links.empty())
        dbgLinks->setCurrentCell(0, 0);
    refreshCounters();
}

void DirectoryBrowserWindow::onNodeChosen(QTreeWidgetItem* item) {
    if (busy_ || !item)
        return;
    crawler_->selectNode(nodeOf(item));
    showSites();
    pcLinks->setCurrentWidget(tsCategory);
    updateCommands();
}

bool DirectoryBrowserWindow::selectNodePath(const std::vector<std::string>& path) {
    QTreeWidgetItem* item = tvCategories->topLevelItem(0);
    for (const std::string& t : path) {
        QTreeWidgetItem* found = nullptr;
        for (int i = 0; item && i < item->childCount() && !found; ++i)
            if (item->child(i)->text(0).toStdString() == t)
                found = item->child(i);
        item = found;
    }
    if (!item)
        return false;
    if (tvCategories->currentItem() == item)
        onNodeChosen(item);
    else
        tvCategories->setCurrentItem(item);
    return true;
}

std::vector<std::string> DirectoryBrowserWindow::selection() const {
    std::vector<std::string> lines;
    for (int i = 0; i < lbxSelected->count(); ++i)
        lines.push_back(lbxSelected->item(i)->text().toStdString());
    return lines;
}

std::vector<std::string> DirectoryBrowserWindow::shownAddresses() const {
    std::vector<std::string> out;
    for (int i = 0; i < dbgLinks->rowCount(); ++i)
        out.push_back(dbgLinks->item(i, 0)->text().toStdString());
    return out;
}

void DirectoryBrowserWindow::addLinksOfCategory() {
    const std::vector<std::string> shown = shownAddresses();
    longCommand(
        [&] {
            progress_->start(text(texts::directory::kSearchDirectories),
                             text(texts::directory::kAddingLinks), static_cast<int>(shown.size()),
                             false, "...");
            std::vector<std::string> lines = selection();
            const size_t before = lines.size();
            appendNewAddresses(lines, shown);
            for (size_t i = before; i < lines.size(); ++i)
                lbxSelected->addItem(q(lines[i]));
            for (size_t i = 0; i < shown.size(); ++i)
                progress_->step();
        },
        false);
    pcLinks->setCurrentWidget(tsSelected);
}

void DirectoryBrowserWindow::addLinksWithSubItems() {
    DirectoryTree::Node* start = crawler_->tree().selected();
    if (!start)
        return;
    longCommand(
        [&] {
            progress_->start(text(texts::directory::kSearchDirectories),
                             text(texts::directory::kAddingLinks), 1, true, "...");
            progress_->setTexts(text(texts::directory::kAddingSubItemLinks), "");
            progress_->setMaximum(static_cast<int>(start->children.size()));
            std::vector<std::string> lines = selection();
            // The walk ends where the subtree ends: at the first node that is
            // not below the starting one.
            auto below = [start](const DirectoryTree::Node* n) {
                for (; n; n = n->parent)
                    if (n == start)
                        return true;
                return false;
            };
            for (DirectoryTree::Node* n = start; n && below(n) && !crawler_->stopRequested();
                 n = DirectoryTree::next(n)) {
                progress_->setTexts("", n->text);
                crawler_->selectNode(n);
                showSites();
                const size_t before = lines.size();
                appendNewAddresses(lines, shownAddresses());
                for (size_t i = before; i < lines.size(); ++i)
                    lbxSelected->addItem(q(lines[i]));
                if (n->parent == start)
                    progress_->step();
                QCoreApplication::processEvents();
            }
        },
        false);
    // A stop ends this walk only.
    crawler_->clearStop();
    crawler_->selectNode(start);
    showSites();
    pcLinks->setCurrentWidget(tsSelected);
}

void DirectoryBrowserWindow::createResearch() {
    pcLinks->setCurrentWidget(tsSelected);
    const std::vector<std::string> lines = selection();
    if (lines.empty()) {
        lang().showError(text(texts::directory::kNoLinksForResearch));
        return;
    }
    if (!lang().ask(text(texts::directory::kCreateResearchQuestion)))
        return;
    if (hooks_.createResearch)
        hooks_.createResearch(selectionToText(lines), this);
    close();
}

void DirectoryBrowserWindow::exportList() {
    pcLinks->setCurrentWidget(tsSelected);
    const std::vector<std::string> lines = selection();
    if (lines.empty()) {
        lang().showError(text(texts::directory::kNoLinksToExport));
        return;
    }
    if (!lang().ask(text(texts::directory::kExportLinksQuestion)))
        return;
    std::optional<std::string> name;
    if (hooks_.chooseSaveFile) {
        name = hooks_.chooseSaveFile();
    } else if (!nonInteractive()) {
        const QString chosen =
            QFileDialog::getSaveFileName(this, QString(), QString(), QStringLiteral("*.*;;*.txt"));
        if (!chosen.isEmpty())
            name = chosen.toStdString();
    }
    if (!name || name->empty())
        return;
    writeFileAtomically(*name, selectionToText(lines));
    lang().prompt().information(text(texts::dialogs::kInformationCaption),
                                text(texts::directory::kLinksExported));
}

void DirectoryBrowserWindow::loadSelection() {
    std::optional<std::string> name;
    if (hooks_.chooseOpenFile) {
        name = hooks_.chooseOpenFile();
    } else if (!nonInteractive()) {
        const QString chosen =
            QFileDialog::getOpenFileName(this, QString(), QString(), QStringLiteral("txt (*.txt)"));
        if (!chosen.isEmpty())
            name = chosen.toStdString();
    }
    if (!name || name->empty())
        return;
    const std::vector<std::string> lines = selectionFromText(readWholeFile(*name));
    lbxSelected->clear();
    for (const std::string& l : lines)
        lbxSelected->addItem(q(l));
}

void DirectoryBrowserWindow::deleteSelectedLines() {
    const QList<QListWidgetItem*> highlighted = lbxSelected->selectedItems();
    if (lbxSelected->count() == 0 || highlighted.isEmpty()) {
        lang().showError(text(texts::directory::kSelectLinesToDelete));
        return;
    }
    if (!lang().ask(text(texts::directory::kDeleteLinesQuestion)))
        return;
    for (QListWidgetItem* item : highlighted)
        delete item;
}

void DirectoryBrowserWindow::deleteCategory() {
    const DirectoryTree::Node* selected = crawler_->tree().selected();
    if (!selected)
        return;
    if (!selected->parent) {
        lang().showError(text(texts::directory::kRootNotDeletable));
        return;
    }
    if (!lang().ask(text(texts::directory::kDeleteCategoryQuestion)))
        return;
    longCommand([this] { crawler_->deleteCategory(); }, true);
}

void DirectoryBrowserWindow::askStop() {
    if (lang().ask(text(texts::directory::kStopQuestion)))
        crawler_->stop();
}

DirectoryBrowserWindow* openDirectoryBrowser(MainController& controller, Language& lang,
                                             ProgressReporter& mainProgress,
                                             DirectoryBrowserWindow::Hooks hooks, QWidget* parent) {
    if (!hooks.openAddress)
        hooks.openAddress = [](const std::string& address) {
            // Without a person at the screen no browser is started.
            if (nonInteractive())
                return;
            if (const auto page = webAddressToOpen(address))
                QDesktopServices::openUrl(QUrl(QString::fromStdString(*page)));
        };
    try {
        auto fetcher =
            std::make_unique<CurlDirectoryFetcher>(directoryFetchSettings(controller.settings()));
        auto* window = new DirectoryBrowserWindow(controller, lang, mainProgress, std::move(hooks),
                                                  std::move(fetcher), parent);
        window->showMaximized();
        return window;
    } catch (const std::exception& e) {
        lang.showError(e.what());
        return nullptr;
    }
}

} // namespace varnel
