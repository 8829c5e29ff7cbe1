#include "windows/common/WidgetHelpers.h"

#include "base/Error.h"
#include "base/FieldChecks.h"
#include "base/Language.h"
#include "base/Texts.h"
#include "base/UserPrompt.h"
#include "windows/common/FolderPickerDialog.h"
#include "windows/common/TranslatedWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTreeWidget>

#include <algorithm>

namespace varnel {

QLabel* titleLabel(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(QStringLiteral("lbTituloCadastro"));
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

bool activateOpenWindow(const std::string& name) {
    const QString wanted = QString::fromStdString(name);
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        const bool based = qobject_cast<ChildWindow*>(w) || qobject_cast<EditorDialog*>(w) ||
                           qobject_cast<StandaloneWindow*>(w);
        if (!based || w->objectName() != wanted)
            continue;
        if (w->isMinimized())
            w->showNormal();
        w->show();
        w->raise();
        w->activateWindow();
        return true;
    }
    return false;
}

std::string pickFolder(Language& lang, const std::string& root) {
    if (nonInteractive())
        return "/";
    FolderPickerDialog dialog(lang, root);
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFolder().empty())
        return dialog.selectedFolder();
    return "/";
}

void checkText(QWidget* control, Language& lang, const std::string& text, bool emptyAllowed,
               const std::string& label) {
    if (auto msg = checkTextRule(lang, text, emptyAllowed, label)) {
        if (control)
            control->setFocus();
        throw Error(*msg);
    }
}

void checkNumber(QLineEdit* edit, Language& lang, const std::string& text, long long maximum,
                 const std::string& label, long long minimum) {
    if (auto msg = checkNumberRule(lang, text, maximum, label, minimum)) {
        if (edit)
            edit->setFocus();
        throw Error(*msg);
    }
}

void requireSelection(QTreeWidget* list, Language& lang) {
    if (list->selectedItems().isEmpty()) {
        list->setFocus();
        throw Error(lang.getText(texts::dialogs::kSelectItemFirst));
    }
}

namespace {
QPointer<QTreeWidget> g_currentList;
QTreeWidgetItem* g_currentItem = nullptr;
} // namespace

namespace {

template <typename View> void widenColumns(View* view, QHeaderView* header, int maxWidth) {
    for (int c = 0; c < header->count(); ++c) {
        if (view->isColumnHidden(c))
            continue;
        // Public on the base class only.
        const int content = static_cast<QAbstractItemView*>(view)->sizeHintForColumn(c);
        const int wanted = std::max(header->sectionSizeHint(c), std::min(content, maxWidth));
        if (wanted > view->columnWidth(c))
            view->setColumnWidth(c, wanted);
    }
}

} // namespace

void fitColumns(QTreeView* list, int maxWidth) {
    widenColumns(list, list->header(), maxWidth);
}

void fitColumns(QTableView* grid, int maxWidth) {
    widenColumns(grid, grid->horizontalHeader(), maxWidth);
}

void addListColumn(QTreeWidget* list, const std::string& caption, int width) {
    // A new tree already has one unnamed column: count the columns added here.
    const int n = list->property("addedColumns").toInt();
    list->setProperty("addedColumns", n + 1);
    list->setColumnCount(n + 1);
    list->headerItem()->setText(n, QString::fromStdString(caption));
    list->setColumnWidth(n, width);
}

void addListItem(QTreeWidget* list, const std::string& caption, int imageIndex) {
    auto* item = new QTreeWidgetItem(list);
    item->setText(0, QString::fromStdString(caption));
    item->setData(0, Qt::UserRole, imageIndex);
    g_currentList = list;
    g_currentItem = item;
}

void addListSubItem(const std::string& text) {
    // The item may be gone with its list; errors are ignored.
    if (!g_currentList || !g_currentItem)
        return;
    int column = g_currentItem->data(0, Qt::UserRole + 1).toInt() + 1;
    g_currentItem->setText(column, QString::fromStdString(text));
    g_currentItem->setData(0, Qt::UserRole + 1, column);
}

void zeroChecks(QLineEdit* edit, QCheckBox* check) {
    if (edit->text() == QStringLiteral("0"))
        check->setChecked(true);
}

void toggleZero(QLineEdit* edit) {
    edit->setText(QStringLiteral("0"));
    edit->setEnabled(!edit->isEnabled());
}

} // namespace varnel
