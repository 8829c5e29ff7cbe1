#include "windows/research/FrontierViewerDialog.h"

#include "base/Error.h"
#include "base/Language.h"
#include "base/StrUtil.h"
#include "base/Texts.h"
#include "base/UrlText.h"
#include "base/UserPrompt.h"
#include "core/research/FrontierView.h"
#include "core/store/Table.h"
#include "windows/common/HelpWindow.h"
#include "windows/common/WindowTranslator.h"

#include <QAbstractTableModel>
#include <QAction>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace varnel {

// The grid's columns over the view: address, level and type as the view gives them.
class FrontierViewerDialog::Model : public QAbstractTableModel {
public:
    Model(Table& view, QObject* parent) : QAbstractTableModel(parent), view_(view) {}

    static constexpr std::array<const char*, 3> kFields{"calcURL", "nivel", "calcTipo"};

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() || !view_.active() ? 0 : view_.recordCount();
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(kFields.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount())
            return {};
        try {
            return QString::fromStdString(
                view_.asString(index.row(), kFields[static_cast<size_t>(index.column())]));
        } catch (const Error&) {
            return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
            section < titles_.size())
            return titles_[section];
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    void setTitles(QStringList titles) {
        titles_ = std::move(titles);
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
    }
    void reload() {
        beginResetModel();
        endResetModel();
    }

private:
    Table& view_;
    QStringList titles_{QStringLiteral("URL para capturar"), QStringLiteral("Nível"),
                        QStringLiteral("Tipo do Link")};
};

namespace {

QAction* addTool(QToolBar* bar, const char* name, int tag, const char* caption) {
    auto* a = new QAction(QString::fromUtf8(caption), bar->parentWidget());
    a->setObjectName(QString::fromLatin1(name));
    setTag(a, tag);
    bar->addAction(a);
    return a;
}

} // namespace

FrontierViewerDialog::FrontierViewerDialog(Language& lang, Table& view, QWidget* parent)
    : QDialog(parent), lang_(lang), view_(view) {
    setObjectName(QStringLiteral("frmResearchLackSites"));
    setTag(this, kSection);
    setModal(true);
    setWindowTitle(QStringLiteral("Sites a visitar"));
    resize(760, 480);

    auto* layout = new QVBoxLayout(this);
    buildToolBar();
    buildGrid();
    buildStatusBar();
    layout->addWidget(toolBar_);
    layout->addWidget(dbgLackSites, 1);
    layout->addWidget(stbLackSites);
    if (model_->rowCount() > 0)
        setCurrentRow(0);
    updateStatus();
}

// The search field and the commands.
void FrontierViewerDialog::buildToolBar() {
    toolBar_ = new QToolBar(this);
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // No tag: the translation would replace what the user types.
    edtFind = new QLineEdit(this);
    edtFind->setObjectName(QStringLiteral("edtLocalizar"));
    edtFind->setMaximumWidth(260);
    toolBar_->addWidget(edtFind);
    QAction* find = addTool(toolBar_, "tlbOk", 8, "&Localizar");
    toolBar_->addSeparator();
    QAction* open = addTool(toolBar_, "tlbAbrirSite", 4, "Abrir site");
    QAction* remove = addTool(toolBar_, "ToolButton4", 5, "&Excluir");
    QAction* exit = addTool(toolBar_, "ToolButton6", 6, "&Sair");
    connect(find, &QAction::triggered, this, &FrontierViewerDialog::findNext);
    connect(edtFind, &QLineEdit::returnPressed, this, &FrontierViewerDialog::findNext);
    connect(open, &QAction::triggered, this, &FrontierViewerDialog::openCurrentAddress);
    connect(remove, &QAction::triggered, this, &FrontierViewerDialog::deleteSelectedRows);
    connect(exit, &QAction::triggered, this, &QWidget::close);
}

void FrontierViewerDialog::buildGrid() {
    model_ = new Model(view_, this);
    dbgLackSites = new QTableView(this);
    dbgLackSites->setObjectName(QStringLiteral("dbgLackSites"));
    dbgLackSites->setModel(model_);
    dbgLackSites->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgLackSites->setSelectionMode(QAbstractItemView::ExtendedSelection);
    dbgLackSites->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgLackSites->verticalHeader()->setVisible(false);
    dbgLackSites->horizontalHeader()->setStretchLastSection(false);
    dbgLackSites->setColumnWidth(0, 480);
    // Clicks and keys in the grid move the current row; the status follows it.
    connect(dbgLackSites->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { updateStatus(); });
}

void FrontierViewerDialog::buildStatusBar() {
    stbLackSites = new QStatusBar(this);
    stbLackSites->setObjectName(QStringLiteral("stbLackSites"));
    stbLackSites->setSizeGripEnabled(false);
    for (QLabel*& panel : panels_) {
        panel = new QLabel(stbLackSites);
        stbLackSites->addWidget(panel, 1);
    }
}

FrontierViewerDialog::~FrontierViewerDialog() = default;

QAction* FrontierViewerDialog::action(const char* name) const {
    return findChild<QAction*>(QString::fromLatin1(name));
}

void FrontierViewerDialog::showEvent(QShowEvent* event) {
    translateWindow(this, lang_);
    model_->setTitles(
        {QString::fromStdString(lang_.getText(texts::frontierViewer::kUrlColumn)),
         QString::fromStdString(lang_.getText(texts::frontierViewer::kLevelColumn)),
         QString::fromStdString(lang_.getText(texts::frontierViewer::kLinkTypeColumn))});
    updateStatus();
    QDialog::showEvent(event);
}

int FrontierViewerDialog::currentRow() const {
    const QModelIndex current = dbgLackSites->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void FrontierViewerDialog::setCurrentRow(int row) {
    if (row < 0 || row >= model_->rowCount())
        return;
    const QModelIndex index = model_->index(row, 0);
    dbgLackSites->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                               QItemSelectionModel::Rows);
    dbgLackSites->scrollTo(index);
}

std::string FrontierViewerDialog::statusText(int panel) const {
    if (panel < 0 || panel > 1)
        return {};
    return panels_[panel]->text().toStdString();
}

void FrontierViewerDialog::updateStatus() {
    if (!view_.active()) {
        panels_[0]->clear();
        panels_[1]->clear();
        return;
    }
    panels_[0]->setText(QString::fromStdString(frontierCountPanel(lang_, view_)));
    panels_[1]->setText(QString::fromStdString(frontierRowPanel(lang_, currentRow())));
}

void FrontierViewerDialog::findNext() {
    if (!view_.active())
        return;
    const FrontierFind hit =
        findFrontierAddress(view_, currentRow(), edtFind->text().toStdString());
    setCurrentRow(hit.row);
    updateStatus();
    if (!hit.found)
        lang_.showInformation(lang_.getText(texts::frontierViewer::kNoMatchingAddress));
}

void FrontierViewerDialog::deleteSelectedRows() {
    if (!view_.active())
        return;
    std::vector<int> rows;
    for (const QModelIndex& index : dbgLackSites->selectionModel()->selectedRows())
        rows.push_back(index.row());
    const int before = currentRow();
    if (!deleteFrontierRows(lang_, view_, rows))
        return;
    model_->reload();
    if (model_->rowCount() > 0)
        setCurrentRow(std::clamp(before, 0, model_->rowCount() - 1));
    updateStatus();
}

void FrontierViewerDialog::openCurrentAddress() {
    const int row = currentRow();
    if (!view_.active() || row < 0)
        return;
    const std::string address = trim(view_.asString(row, "calcURL"));
    if (address.empty())
        return;
    if (opener_) {
        opener_(address);
        return;
    }
    // Without a person at the screen no browser is started.
    if (nonInteractive())
        return;
    if (const auto page = webAddressToOpen(address))
        openWithDesktop(lang_, *page, false);
}

void FrontierViewerDialog::done(int result) {
    if (view_.active()) {
        try {
            closeFrontierView(view_);
        } catch (const Error& e) {
            lang_.showError(e.what());
        }
        model_->reload();
    }
    QDialog::done(result);
}

void showFrontierViewer(Language& lang, Table& view, int researchId, QWidget* parent,
                        FrontierViewerDialog::AddressOpener opener) {
    try {
        openFrontierView(view, researchId);
    } catch (const Error& e) {
        lang.showError(e.what());
        return;
    }
    // The parent may close while the viewer is up, taking the viewer with it;
    // the guard frees it only if it still exists.
    QPointer<FrontierViewerDialog> viewer = new FrontierViewerDialog(lang, view, parent);
    struct Free {
        QPointer<FrontierViewerDialog>& v;
        ~Free() { delete v.data(); }
    } free{viewer};
    if (opener)
        viewer->setAddressOpener(std::move(opener));
    viewer->exec();
    if (view.active()) {
        try {
            closeFrontierView(view);
        } catch (const Error& e) {
            lang.showError(e.what());
        }
    }
}

} // namespace varnel
