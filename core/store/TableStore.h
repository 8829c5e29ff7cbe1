#pragma once
#include "core/store/Table.h"
#include "core/store/TableDefinitions.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace varnel {

class Language;
class ProgressReporter;

// The table store: one table object per stored table, bound to its file
// in the program folder and carrying its fields and indexes, never left open
// by this class. Repositories take their file names and index definitions from
// here; it also creates the store, and backs the tables up and restores them.
// Window thread only.
class TableStore {
public:
    // programDir ends with "/"; lang must outlive this object.
    TableStore(std::string programDir, Language& lang);
    ~TableStore();

    // Gives every table its file and creates the store when tbResearch.xml is
    // missing. On failure shows the error box (texts::tables::kCannotOpen when the tables cannot
    // be given their files, texts::tables::kCannotCreate when the store cannot be created) and
    // returns false.
    bool openStore();
    // Writes the six tables empty, in creation order, over any existing files.
    // Throws varnel::Error.
    void createStore();

    // The table object of a stored table ("tbResearch", ...); throws
    // varnel::Error for another name.
    Table& table(std::string_view name);
    Table& tbResearch() { return table("tbResearch"); }
    Table& tbGenerator() { return table("tbGenerator"); }
    Table& tbSearchEngines() { return table("tbSearchEngines"); }
    Table& tbData() { return table("tbData"); }
    Table& tbSearchQuery() { return table("tbSearchQuery"); }
    Table& tbLackSites() { return table("tbLackSites"); }

    // programDir + the table's file name.
    std::string fileName(std::string_view table) const;
    const std::string& programDir() const { return programDir_; }

    // Copies the six table files into backup/ (created when missing) under the
    // progress window (texts::tables::kBackingUp). beforeCopy, when given, runs
    // first under the shown window (the program compacts the directory
    // database there); what it throws is ignored.
    // A copy that fails is skipped, and a table file that does not read as a
    // table is not copied, so a good backup is never replaced by a damaged
    // file. The progress window is hidden in every case. Returns the number of
    // files copied.
    int backupTables(ProgressReporter& progress, const std::function<void()>& beforeCopy = {});
    // Copies the files of backup/ over the tables under the progress window
    // (texts::tables::kRestoringBackup), with the same rules. Returns the number of files copied.
    int restoreTables(ProgressReporter& progress);

    // The order in which backup and restore copy the files.
    static const std::vector<std::string>& backupOrder();

private:
    int copyTables(ProgressReporter& progress, const std::string& caption, bool toBackup,
                   const std::function<void()>& beforeCopy);

    std::string programDir_;
    Language& lang_;
    std::vector<std::unique_ptr<Table>> tables_; // in storedTables() order
};

} // namespace varnel
