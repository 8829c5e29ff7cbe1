#include "windows/research/ResearchListWindow.h"

#include "app/MainController.h"
#include "base/AppPaths.h"
#include "base/Error.h"
#include "base/Language.h"
#include "base/ListOrder.h"
#include "base/Texts.h"
#include "core/research/ResearchListRows.h"
#include "core/run/ResearchRun.h"
#include "windows/common/WidgetHelpers.h"
#include "windows/common/WindowTranslator.h"

#include <QAction>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace varnel {

namespace {

// Rows compare through the shared list comparison, on the controller's sort state.
class ResearchItem : public QTreeWidgetItem {
public:
    ResearchItem(QTreeWidget* list, MainController& controller)
        : QTreeWidgetItem(list), controller_(controller) {}
    bool operator<(const QTreeWidgetItem& other) const override {
        const int column = controller_.sortColumn;
        return compareListTexts(text(column).toStdString(), other.text(column).toStdString(),
                                controller_.sortDescending) < 0;
    }

private:
    MainController& controller_;
};

// Cells after the first take the colours of their row's state; "0" is drawn blank.
class ResearchCellDelegate : public QStyledItemDelegate {
public:
    ResearchCellDelegate(Language& lang, QObject* parent)
        : QStyledItemDelegate(parent), lang_(lang) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (option->text == QStringLiteral("0"))
            option->text.clear();
        if (index.column() == 0)
            return;
        const std::string state = index.siblingAtColumn(2).data().toString().toStdString();
        switch (researchRowStyle(state, lang_)) {
        case ResearchRowStyle::Finished:
            option->backgroundBrush = QColor(243, 243, 243);
            break;
        case ResearchRowStyle::NotProcessed:
            option->palette.setColor(QPalette::Text, QColor(0, 0, 128));
            break;
        case ResearchRowStyle::Normal:
            break;
        }
    }

private:
    Language& lang_;
};

QAction* addTool(QToolBar* bar, const char* name, int tag, const char* caption) {
    auto* a = new QAction(QString::fromUtf8(caption), bar->parentWidget());
    a->setObjectName(QString::fromLatin1(name));
    setTag(a, tag);
    bar->addAction(a);
    return a;
}

} // namespace

ResearchListWindow::ResearchListWindow(MainController& controller, Language& lang,
                                       ResearchRun& research, ProgressReporter& progress,
                                       Commands commands, QWidget* parent)
    : ChildWindow(lang, 500, parent), controller_(controller), research_(research),
      progress_(progress), commands_(std::move(commands)) {
    setObjectName(QStringLiteral("frmResearchMain"));
    auto* layout = new QVBoxLayout(this);
    buildToolBar();
    buildResearchList();
    layout->addWidget(toolBar_);
    layout->addWidget(lbWindowDescription);
    layout->addWidget(lvResearch, 1);
    buildColumns();
}

void ResearchListWindow::buildToolBar() {
    toolBar_ = new QToolBar(this);
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    buildNewButton();
    QAction* change = addTool(toolBar_, "ToolButton3", 3, "&Alterar");
    QAction* remove = addTool(toolBar_, "ToolButton4", 4, "&Excluir");
    QAction* process = addTool(toolBar_, "ToolButton7", 5, "Processar Pesquisa");
    QAction* data = addTool(toolBar_, "tlbArquivosDados", 9, "Dados");
    QAction* lack = addTool(toolBar_, "tlbShowLackSites", 7, "Sites");
    QAction* exit = addTool(toolBar_, "ToolButton6", 6, "&Sair");
    QAction* help = addTool(toolBar_, "ToolButton2", 0, "?");
    lack->setVisible(false);
    data->setEnabled(static_cast<bool>(commands_.openData));
    connect(change, &QAction::triggered, this, &ResearchListWindow::changeSelected);
    connect(remove, &QAction::triggered, this, &ResearchListWindow::deleteSelected);
    connect(data, &QAction::triggered, this, &ResearchListWindow::openDataOfSelected);
    connect(process, &QAction::triggered, this, &ResearchListWindow::processSelected);
    connect(exit, &QAction::triggered, this, &QWidget::close);
    connect(help, &QAction::triggered, this, [this] {
        if (commands_.help)
            commands_.help(controller_.language() == "pt_br" ? "Executando_o_Varnel"
                                                             : "Executing_Varnel");
    });
}

// The new-research button and its menu: a new research, or one from the selected.
void ResearchListWindow::buildNewButton() {
    auto* newMenu = new QMenu(this);
    newMenu->setObjectName(QStringLiteral("NewResearch"));
    auto* newResearch = new QAction(QStringLiteral("Nova pesquisa"), this);
    newResearch->setObjectName(QStringLiteral("Novapesquisa1"));
    setTag(newResearch, 10);
    auto* newFromSelected =
        new QAction(QStringLiteral("&Nova pesquisa a partir da selecionada"), this);
    newFromSelected->setObjectName(QStringLiteral("Novapesquisaapartirdaselecionada1"));
    setTag(newFromSelected, 11);
    newMenu->addAction(newResearch);
    newMenu->addAction(newFromSelected);
    auto* newButton = new QToolButton(toolBar_);
    newButton->setObjectName(QStringLiteral("ToolButton1"));
    setTag(newButton, 2);
    newButton->setText(QStringLiteral("Nova Pesquisa"));
    newButton->setMenu(newMenu);
    newButton->setPopupMode(QToolButton::InstantPopup);
    toolBar_->addWidget(newButton);
    connect(newResearch, &QAction::triggered, this, &ResearchListWindow::newResearch);
    connect(newFromSelected, &QAction::triggered, this, &ResearchListWindow::newFromSelected);
}

// The window's description over the list of researches, which opens one with
// a double click and sorts by the column whose title is clicked.
void ResearchListWindow::buildResearchList() {
    lbWindowDescription = new QLabel(this);
    setTag(lbWindowDescription, 8);
    lvResearch = new QTreeWidget(this);
    lvResearch->setObjectName(QStringLiteral("lvResearch"));
    lvResearch->setRootIsDecorated(false);
    lvResearch->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lvResearch->setItemDelegate(new ResearchCellDelegate(lang(), lvResearch));
    connect(lvResearch, &QTreeWidget::itemDoubleClicked, this, [this] { changeSelected(); });
    connect(lvResearch->header(), &QHeaderView::sectionClicked, this,
            &ResearchListWindow::sortByColumn);
}

QAction* ResearchListWindow::action(const char* name) const {
    return findChild<QAction*>(QString::fromLatin1(name));
}

void ResearchListWindow::buildColumns() {
    const std::pair<std::string, int> columns[] = {
        {lang().getText(texts::researchList::kCreatedColumn), 130},
        {lang().getText(texts::researchList::kNameColumn), 200},
        {lang().getText(texts::researchList::kStateColumn), 80},
        {lang().getText(texts::researchList::kKindColumn), 100},
        {lang().getText(texts::researchList::kDescriptionColumn), 0},
        {"id", 0}};
    lvResearch->setColumnCount(6);
    QStringList headers;
    for (const auto& [caption, width] : columns)
        headers << QString::fromStdString(caption);
    lvResearch->setHeaderLabels(headers);
    for (int i = 0; i < 6; ++i) {
        lvResearch->setColumnWidth(i, columns[i].second);
        lvResearch->setColumnHidden(i, columns[i].second == 0);
    }
    fitColumns(lvResearch);
}

void ResearchListWindow::loadList() {
    lvResearch->clear();
    const auto researches = research_.listResearches();
    for (const Research& r : researches) {
        auto* item = new ResearchItem(lvResearch, controller_);
        const auto row = researchListRow(r, lang());
        for (int i = 0; i < 6; ++i)
            item->setText(i, QString::fromStdString(row[i]));
    }
    fitColumns(lvResearch);
    const std::string marker = lang().programDir() + "firstExecute.dat";
    if (!researches.empty() && !fileExists(marker)) {
        ignoreFailure("without the marker the first-run wizard is offered again",
                      [&] { writeFileAtomically(marker, "ok\r\n"); });
        // Deferred: the wizard's first dialog is modal and the list may still be being built.
        if (commands_.firstRunWizard)
            QTimer::singleShot(0, this, [wizard = commands_.firstRunWizard] { wizard(); });
    }
}

void ResearchListWindow::sortByColumn(int column) {
    controller_.sortColumn = column;
    controller_.sortDescending = !controller_.sortDescending;
    lvResearch->sortItems(column, Qt::AscendingOrder);
}

int ResearchListWindow::selectedId() {
    requireSelection(lvResearch, lang());
    QTreeWidgetItem* item = lvResearch->currentItem();
    if (!item)
        item = lvResearch->selectedItems().first();
    return item->text(5).toInt();
}

void ResearchListWindow::newResearch() {
    if (commands_.newResearch)
        commands_.newResearch();
    loadList();
}

void ResearchListWindow::newFromSelected() {
    const int id = selectedId();
    if (commands_.newFromSelected)
        commands_.newFromSelected(id);
    loadList();
}

void ResearchListWindow::changeSelected() {
    const int id = selectedId();
    if (commands_.change)
        commands_.change(id);
    loadList();
}

void ResearchListWindow::openDataOfSelected() {
    const int id = selectedId();
    if (commands_.openData)
        commands_.openData(id);
}

void ResearchListWindow::deleteSelected() {
    requireSelection(lvResearch, lang());
    const auto selected = lvResearch->selectedItems();
    if (!lang().ask(lang().getText(texts::researchList::kDeleteQuestion)))
        return;
    std::vector<std::string> ids;
    for (QTreeWidgetItem* item : selected)
        ids.push_back(item->text(5).toStdString());
    progress_.resetAndShow(static_cast<int>(ids.size()), static_cast<int>(ids.size()));
    try {
        research_.deleteResearches(ids);
    } catch (...) {
        progress_.hide();
        throw;
    }
    progress_.hide();
    loadList();
}

void ResearchListWindow::processSelected() {
    if (!lang().ask(lang().getText(texts::research::kStartProcessingQuestion)))
        return;
    const int id = selectedId();
    // One research at a time: a run in progress is only brought to the front,
    // before anything clears its flags.
    if (activateOpenWindow("frmProcessResearch"))
        return;
    if (commands_.process)
        commands_.process(id);
}

void ResearchListWindow::showEvent(QShowEvent* event) {
    ChildWindow::showEvent(event);
    buildColumns();
    loadList();
    if (QScreen* screen = this->screen())
        setGeometry(0, geometry().y(), screen->availableGeometry().width() - 3, height());
    // Started to resume a research: process it at once, then leave.
    if (!resumeHandled_ && controller_.resumeId() != 0) {
        resumeHandled_ = true;
        const int id = controller_.resumeId();
        controller_.setResumeId(0);
        QTimer::singleShot(0, this, [this, id] {
            if (commands_.process)
                commands_.process(id);
            close();
        });
    }
}

} // namespace varnel
