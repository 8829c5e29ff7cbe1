#pragma once
#include <QAbstractTableModel>

#include <functional>
#include <map>
#include <set>
#include <string>

namespace varnel {

class Table;

// An editable table model over a Table: one row per row of the table's view
// (filter and index applied), one column per field that is not hidden. An
// edit is posted to the table at once; a value the table refuses goes to the
// error callback and the cell keeps its old value. While suspended the model
// shows nothing, so the table may change under it. Window thread only.
class BrowseTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit BrowseTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    void setTable(Table* table);
    Table* table() const { return table_; }
    void setFieldVisible(int field, bool visible);
    void setTitle(int column, const std::string& title);
    void setErrorHandler(std::function<void(const std::string&)> onError) {
        onError_ = std::move(onError);
    }

    void suspend();
    void resume();
    bool suspended() const { return suspended_; }
    // Reads the table again.
    void reload();
    // The table field shown in a column, or -1.
    int fieldOfColumn(int column) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    bool readable() const;

    Table* table_ = nullptr;
    std::set<int> hidden_;
    std::map<int, std::string> titles_;
    std::function<void(const std::string&)> onError_;
    bool suspended_ = false;
};

} // namespace varnel
