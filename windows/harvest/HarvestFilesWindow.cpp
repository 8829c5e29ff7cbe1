#include "windows/harvest/HarvestFilesWindow.h"

#include "base/Error.h"
#include "base/Language.h"
#include "base/ListOrder.h"
#include "base/Texts.h"
#include "windows/common/WidgetHelpers.h"
#include "windows/common/WindowTranslator.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace varnel {

namespace {

// Files compare through the list comparison, on the window's sort state. The
// size column compares the byte counts: its text carries thousands separators,
// which the text comparison would not read as a number.
class FileItem : public QTreeWidgetItem {
public:
    FileItem(QTreeWidget* list, const int& column, const bool& descending)
        : QTreeWidgetItem(list), column_(column), descending_(descending) {}
    bool operator<(const QTreeWidgetItem& other) const override {
        int c;
        if (column_ == 2) {
            const qlonglong a = data(0, HarvestFilesWindow::kBytesRole).toLongLong();
            const qlonglong b = other.data(0, HarvestFilesWindow::kBytesRole).toLongLong();
            c = a < b ? -1 : (a > b ? 1 : 0);
            if (descending_)
                c = -c;
        } else {
            c = compareListTexts(text(column_).toStdString(), other.text(column_).toStdString(),
                                 descending_);
        }
        return c < 0;
    }

private:
    const int& column_;
    const bool& descending_;
};

QIcon kindIcon(DataFileKind kind) {
    QStyle* style = QApplication::style();
    switch (kind) {
    case DataFileKind::Text:
        return style->standardIcon(QStyle::SP_FileIcon);
    case DataFileKind::Csv:
        return style->standardIcon(QStyle::SP_FileDialogDetailedView);
    case DataFileKind::Xml:
        return style->standardIcon(QStyle::SP_FileDialogContentsView);
    case DataFileKind::JsonLines:
        return style->standardIcon(QStyle::SP_FileDialogListView);
    case DataFileKind::None:
        break;
    }
    return {};
}

} // namespace

HarvestFilesWindow::HarvestFilesWindow(Language& lang, QWidget* parent)
    : TranslatedWindow(lang, kSection, parent, Qt::Window | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmDadosExportadosArquivos"));
    auto* layout = new QVBoxLayout(this);
    auto* toolBar = new QToolBar(this);
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    actLoad = new QAction(QStringLiteral("&Visualizar"), this);
    actLoad->setObjectName(QStringLiteral("ToolButton4"));
    setTag(actLoad, 3);
    actExit = new QAction(QStringLiteral("&Sair"), this);
    actExit->setObjectName(QStringLiteral("ToolButton6"));
    setTag(actExit, 4);
    toolBar->addAction(actLoad);
    toolBar->addAction(actExit);

    lbEditorTitle = titleLabel(this);
    lbEditorTitle->setText(QStringLiteral("lbTituloCadastro"));
    setTag(lbEditorTitle, 2);
    Label1 = new QLabel(QStringLiteral("Texto"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    setTag(Label1, 5);
    lstFiles = new QTreeWidget(this);
    lstFiles->setObjectName(QStringLiteral("lstFiles"));
    lstFiles->setRootIsDecorated(false);
    lstFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lstFiles->header()->setSectionsClickable(true);
    layout->addWidget(toolBar);
    layout->addWidget(lbEditorTitle);
    layout->addWidget(Label1);
    layout->addWidget(lstFiles, 1);
    resize(620, 380);

    connect(actLoad, &QAction::triggered, this, [this] {
        try {
            loadChosenFiles();
        } catch (const std::exception& e) {
            this->lang().showError(e.what());
        }
    });
    connect(lstFiles, &QTreeWidget::itemDoubleClicked, actLoad, &QAction::trigger);
    connect(actExit, &QAction::triggered, this, &QWidget::close);
    connect(lstFiles->header(), &QHeaderView::sectionClicked, this,
            &HarvestFilesWindow::sortByColumn);
    buildColumns();
}

void HarvestFilesWindow::buildColumns() {
    const std::pair<std::string, int> columns[] = {
        {lang().getText(texts::dataFiles::kFileNameColumn), 250},
        {lang().getText(texts::dataFiles::kTypeColumn), 60},
        {lang().getText(texts::dataFiles::kSizeColumn), 100},
        {lang().getText(texts::dataFiles::kDateColumn), 150}};
    lstFiles->setColumnCount(4);
    QStringList headers;
    for (const auto& [caption, width] : columns)
        headers << QString::fromStdString(caption);
    lstFiles->setHeaderLabels(headers);
    for (int i = 0; i < 4; ++i)
        lstFiles->setColumnWidth(i, columns[i].second);
}

void HarvestFilesWindow::clearList() {
    lstFiles->clear();
}

void HarvestFilesWindow::addFile(const DataFileRow& row, const std::string& path) {
    auto* item = new FileItem(lstFiles, sortColumn_, sortDescending_);
    item->setText(0, QString::fromStdString(row.name));
    item->setText(1, QString::fromStdString(row.extension));
    item->setText(2, QString::fromStdString(row.size));
    item->setText(3, QString::fromStdString(row.date));
    item->setIcon(0, kindIcon(row.kind));
    item->setData(0, kKindRole, static_cast<int>(row.kind));
    item->setData(0, kBytesRole, static_cast<qlonglong>(row.bytes));
    // The bytes as found: a name that is not valid UTF-8 would not survive a
    // trip through QString, and could then not be opened.
    item->setData(0, kPathRole, QByteArray::fromStdString(path));
}

std::vector<std::string> HarvestFilesWindow::selectedNames() const {
    std::vector<std::string> names;
    for (int i = 0; i < lstFiles->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* item = lstFiles->topLevelItem(i); item->isSelected())
            names.push_back(item->text(0).toStdString());
    return names;
}

std::vector<std::string> HarvestFilesWindow::selectedPaths() const {
    std::vector<std::string> paths;
    for (int i = 0; i < lstFiles->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* item = lstFiles->topLevelItem(i); item->isSelected())
            paths.push_back(item->data(0, kPathRole).toByteArray().toStdString());
    return paths;
}

void HarvestFilesWindow::sortByColumn(int column) {
    sortColumn_ = column;
    sortDescending_ = !sortDescending_;
    // The items carry the direction themselves; Qt only ever sorts them "ascending".
    lstFiles->sortItems(column, Qt::AscendingOrder);
}

void HarvestFilesWindow::loadChosenFiles() {
    requireSelection(lstFiles, lang());
    if (load_)
        load_();
}

void HarvestFilesWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    TranslatedWindow::keyPressEvent(event);
}

} // namespace varnel
