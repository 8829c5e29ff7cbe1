#pragma once
#include "core/store/TableFilter.h"
#include "core/store/TableRecord.h"
#include "core/store/TableTypes.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnel {

// One table held in memory and stored whole in one file, an XML data packet:
//
//   <DATAPACKET Version="2.0"><METADATA><FIELDS><FIELD .../></FIELDS>
//   <PARAMS><INDEX name=".." field=".." descending="true"/></PARAMS></METADATA>
//   <ROWDATA><ROW field="value" .../></ROWDATA></DATAPACKET>
//
// A null value is an absent attribute; rows keep their stored order. The file
// is replaced atomically, and a file that does not read as a table is never
// written over: open() fails and the file keeps its bytes.
//
// Rows are addressed by their position in the view: the rows that pass the
// filter, in the order of the active index (stored order when none is set).
// Not thread-safe; tables are used on the window thread.
class Table {
public:
    using CalcFunction = std::function<std::string(const Table& table, int row)>;
    // A test of a whole stored row: its values by field position, null as nullopt.
    using RecordFilter = std::function<bool(const Table& table,
                                            const std::vector<std::optional<std::string>>& values)>;

    Table() = default;
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // The definition used by createDataSet(); when a file is opened its own
    // fields are used and these only lend their labels.
    void setFields(std::vector<FieldDef> fields) { defFields_ = std::move(fields); }
    void setIndexDefs(std::vector<IndexDef> indexes) { defIndexes_ = std::move(indexes); }
    const std::vector<IndexDef>& indexDefs() const { return defIndexes_; }
    // A field computed from the row when read, cut to width characters.
    void addCalcField(std::string name, int width, std::string label, CalcFunction compute);

    void setFileName(std::string path) { fileName_ = std::move(path); }
    const std::string& fileName() const { return fileName_; }

    // Takes effect at once on an open table. Throws varnel::Error (open table
    // only) when the filter names an unknown field or a value does not fit.
    void setFilter(TableFilter filter);
    const TableFilter& filter() const { return filter_; }
    // A row test that holds together with the filter (both must pass); an
    // empty function lets every row pass. Takes effect at once on an open
    // table and stays across close and open, as the filter does.
    void setRecordFilter(RecordFilter filter);
    bool hasRecordFilter() const { return static_cast<bool>(recordFilter_); }
    // "" for stored order. Throws varnel::Error (open table only) when no index
    // of that name exists.
    void setIndexName(std::string name);
    const std::string& indexName() const { return indexName_; }

    // An empty table with the definition, open in memory.
    void createDataSet();
    // Reads the file. Throws varnel::Error naming the file when it is missing,
    // cannot be read or is not a table file.
    void open();
    // Adds to the open table each of these fields its file lacks (a file
    // written before the field existed), after the file's own fields and null
    // in every row. The table is not marked changed: the file gains the fields
    // when it is next written. Throws varnel::Error when the table is closed.
    void addMissingFields(const std::vector<FieldDef>& fields);
    // Writes the table when it was changed, then closes it. Throws
    // varnel::Error when writing fails (the table is closed all the same).
    void close();
    // Closes without writing.
    void cancel();
    // Writes the whole table to the file now.
    void saveToFile();
    // Writes the whole table (every row, whatever the filter) to another file;
    // the table keeps its own file and its changed state. textValue, when
    // given, is applied to every text and memo value on the way out.
    using TextTransform = std::function<std::string(std::string_view)>;
    void saveCopyTo(const std::string& path, const TextTransform& textValue = {}) const;
    bool active() const { return active_; }
    // Changed since it was opened or last written.
    bool modified() const { return modified_; }

    // The fields of the open table (or the definition when closed).
    const std::vector<FieldDef>& fields() const { return active_ ? fields_ : defFields_; }
    // Index of a field (names compare without regard to case), or -1.
    int fieldIndex(std::string_view name) const;
    // The field's display label (its name when it has none); calculated fields too.
    std::string fieldLabel(std::string_view name) const;
    // Every index of the open table: those of the file and those of the definition.
    const std::vector<IndexDef>& indexes() const { return active_ ? indexes_ : defIndexes_; }

    int recordCount() const { return static_cast<int>(view_.size()); }
    // Every row of the table, whatever the filter.
    int totalCount() const { return static_cast<int>(rows_.size()); }

    // Reading. A field name that is neither a field nor a calculated field
    // throws varnel::Error; so does a row out of range.
    bool isNull(int row, std::string_view field) const;
    // Null reads as "", numbers in decimal, flags as "True"/"False", dates as
    // "yyyy-MM-dd HH:mm:ss"; calculated fields as computed.
    std::string asString(int row, std::string_view field) const;
    // Null reads as 0.
    int asInt(int row, std::string_view field) const;
    bool asBool(int row, std::string_view field) const;
    // Null reads as the date 0.
    QDateTime asDateTime(int row, std::string_view field) const;

    // Changes. Each posts the row at once: a required field left null, an
    // unknown field or a value that does not fit its field throws
    // varnel::Error and changes nothing. Texts longer than a string field's
    // width are cut to the width. The view is rebuilt afterwards, so a row that
    // no longer passes the filter leaves it.
    void append(const TableRecord& record);
    void edit(int row, const TableRecord& changes);
    void remove(int row);
    // Many edits (a record) and removals (nullopt) at once, each at its row
    // of the view as it is now; the view is rebuilt once. A change the table
    // refuses is left out and the others are made. Returns how many were made.
    int applyChanges(const std::map<int, std::optional<TableRecord>>& changes);

private:
    using Row = std::vector<std::optional<std::string>>;
    struct Calc {
        std::string name;
        int width;
        std::string label;
        CalcFunction compute;
    };

    void requireActive() const;
    size_t storageRow(int row) const;
    const FieldDef& field(std::string_view name, size_t& index) const;
    const Calc* calc(std::string_view name) const;
    Row post(Row row, const TableRecord& record) const;
    void rebuildView();
    bool passes(const Row& row) const;
    void setOpenState(std::vector<FieldDef> fields, std::vector<IndexDef> indexes,
                      std::vector<Row> rows);
    std::string serialize(const TextTransform& textValue = {}) const;
    void resetOpenState();

    std::vector<FieldDef> defFields_;
    std::vector<IndexDef> defIndexes_;
    std::vector<Calc> calcs_;
    std::string fileName_;
    TableFilter filter_;
    RecordFilter recordFilter_;
    std::string indexName_;

    bool active_ = false;
    bool modified_ = false;
    std::vector<FieldDef> fields_;
    std::vector<IndexDef> indexes_;
    std::vector<Row> rows_;
    std::vector<size_t> view_;
    BoundFilter bound_;
};

} // namespace varnel
