#include "windows/harvest/BrowseTableModel.h"

#include "core/store/Table.h"
#include "core/store/TableRecord.h"

namespace varnel {

void BrowseTableModel::setTable(Table* table) {
    beginResetModel();
    table_ = table;
    endResetModel();
}

void BrowseTableModel::setFieldVisible(int field, bool visible) {
    beginResetModel();
    if (visible)
        hidden_.erase(field);
    else
        hidden_.insert(field);
    endResetModel();
}

void BrowseTableModel::setTitle(int column, const std::string& title) {
    titles_[column] = title;
    if (column < columnCount())
        emit headerDataChanged(Qt::Horizontal, column, column);
}

void BrowseTableModel::suspend() {
    if (suspended_)
        return;
    beginResetModel();
    suspended_ = true;
    endResetModel();
}

void BrowseTableModel::resume() {
    beginResetModel();
    suspended_ = false;
    endResetModel();
}

void BrowseTableModel::reload() {
    beginResetModel();
    endResetModel();
}

bool BrowseTableModel::readable() const {
    return table_ && !suspended_ && table_->active();
}

int BrowseTableModel::fieldOfColumn(int column) const {
    if (!readable() || column < 0)
        return -1;
    const int n = static_cast<int>(table_->fields().size());
    for (int f = 0, c = 0; f < n; ++f) {
        if (hidden_.count(f))
            continue;
        if (c++ == column)
            return f;
    }
    return -1;
}

int BrowseTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !readable() ? 0 : table_->recordCount();
}

int BrowseTableModel::columnCount(const QModelIndex& parent) const {
    if (parent.isValid() || !readable())
        return 0;
    int n = 0;
    for (int f = 0; f < static_cast<int>(table_->fields().size()); ++f)
        n += hidden_.count(f) ? 0 : 1;
    return n;
}

QVariant BrowseTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    const int f = fieldOfColumn(index.column());
    if (f < 0 || index.row() >= table_->recordCount())
        return {};
    return QString::fromStdString(
        table_->asString(index.row(), table_->fields()[static_cast<size_t>(f)].name));
}

QVariant BrowseTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    if (auto t = titles_.find(section); t != titles_.end())
        return QString::fromStdString(t->second);
    const int f = fieldOfColumn(section);
    if (f < 0)
        return {};
    return QString::fromStdString(
        table_->fieldLabel(table_->fields()[static_cast<size_t>(f)].name));
}

Qt::ItemFlags BrowseTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

bool BrowseTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid())
        return false;
    const int f = fieldOfColumn(index.column());
    if (f < 0 || index.row() >= table_->recordCount())
        return false;
    const int before = table_->recordCount();
    try {
        table_->edit(index.row(), TableRecord().set(table_->fields()[static_cast<size_t>(f)].name,
                                                    value.toString().toStdString()));
    } catch (const std::exception& e) {
        if (onError_)
            onError_(e.what());
        return false;
    }
    // The edit may move the row (index) or take it out of the view (filter).
    // Reset later: the view is still inside its editor's commit.
    if (table_->recordCount() != before)
        QMetaObject::invokeMethod(this, &BrowseTableModel::reload, Qt::QueuedConnection);
    else
        emit dataChanged(this->index(0, 0), this->index(rowCount() - 1, columnCount() - 1));
    return true;
}

} // namespace varnel
