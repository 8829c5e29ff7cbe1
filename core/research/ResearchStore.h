#pragma once
#include "core/research/Research.h"
#include "core/store/TableConnection.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace varnel {

class Language;
class FrontierFiles;
class ProgressReporter;
class TableStore;

// The repository of researches over tbResearch. Each operation takes a fresh
// table from the connection, binds it to the file of tbResearch, works and
// writes it back. Rows are selected with the filter "id_Research = <id>".
// Window thread only.
class ResearchStore {
public:
    // Every reference must outlive this object.
    ResearchStore(Language& lang, TableStore& tables, FrontierFiles& frontierFiles,
                  ProgressReporter& progress);

    // Appends a row with every column of the record. False on any error;
    // updateError() then says why.
    bool insertResearch(const Research& research);
    // Rewrites every column but id_research of the row with the record's id.
    // True when a row was found and written. The flag has no effect. On
    // false, updateError() says why (the table file and the reason, e.g. a
    // full disk), so a research state that was not saved is never silent.
    bool updateResearch(const Research& research, bool flag);
    const std::string& updateError() const { return updateError_; }
    // The row with that id, without its frontier; nullptr when there is none or
    // the table cannot be read.
    std::unique_ptr<Research> getResearch(int id);
    // Every research in the order of the index active on the table object
    // tbResearch (stored order when none is). A table error is shown in the
    // error box and the list read so far is returned.
    std::vector<Research> listResearches();
    // Deletes the rows of the ids (texts) and, once the table is written, their
    // frontier files; advances the progress window with text
    // texts::researchList::kDeletingResearch after each id. An id that fails is reported in the
    // error box and the next one is tried. True when at least one row was deleted.
    bool deleteResearches(const std::vector<std::string>& ids);
    // Whether a row has exactly this short_name (case-sensitive). Throws
    // varnel::Error with the table's reason when the table cannot be read.
    bool researchNameExists(const std::string& name);

    static Research fromRow(const Table& table, int row);

private:
    std::unique_ptr<Table> openResearch(const TableFilter& filter) const;
    static bool flagOrOff(const Table& t, int row, std::string_view field);

    Language& lang_;
    TableStore& tables_;
    FrontierFiles& frontierFiles_;
    ProgressReporter& progress_;
    TableConnection connection_;
    std::string updateError_;
};

} // namespace varnel
