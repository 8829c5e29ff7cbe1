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

    // Gives every table its file. With none of the six files there (a first
    // run) the store is created. Otherwise nothing that exists and reads is
    // touched, and each table file that is missing or cannot be read is
    // named with the reason (an error box): the newest backup copy that reads
    // is offered (headless: taken), and a damaged file is first kept beside
    // as "<file>.damaged-<time>"; a missing table without a usable copy (or
    // whose copy was declined) is created empty alone, a damaged one without a
    // copy is kept beside and replaced by an empty table, and a damaged one
    // whose copy was declined is left as it is. On failure shows the error box
    // (texts::tables::kCannotOpen when the tables cannot be given their
    // files, texts::tables::kCannotCreate when a table cannot be created) and
    // returns false.
    bool openStore();
    // The table files created, restored or found damaged by openStore while
    // a backup copy that reads was there: the exit backup leaves their copies
    // as they are.
    const std::vector<std::string>& notBackedUp() const { return notBackedUp_; }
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
    // table, or that is among notBackedUp(), is not copied, so a good backup
    // is never replaced by a damaged or reset file.
    // A copy that changes keeps the one before in backup/previous-1/, and so on
    // back to kBackupGenerations. The progress window is hidden in every case.
    // Returns the number of files copied (or found the same as their copy).
    int backupTables(ProgressReporter& progress, const std::function<void()>& beforeCopy = {});
    // Copies the files of backup/ over the tables under the progress window
    // (texts::tables::kRestoringBackup), with the same rules. Returns the number of files copied.
    int restoreTables(ProgressReporter& progress);

    // The order in which backup and restore copy the files.
    static const std::vector<std::string>& backupOrder();
    // Older backup copies kept besides backup/ itself.
    static constexpr int kBackupGenerations = 3;
    // The backup copies of a table file, newest first: backup/<file>, then
    // backup/previous-1/<file>, ... (whether they exist or not).
    std::vector<std::string> backupCopies(const std::string& file) const;

private:
    // Checks and mends one table file at start (see openStore); throws
    // varnel::Error when a table cannot be created.
    void checkTable(const TableDefinition& def);
    void createTable(const TableDefinition& def);
    // The newest backup copy of the table that reads as it; empty when none.
    std::string readableCopy(const TableDefinition& def) const;
    // Moves the backup copies of a file one generation back before a new copy.
    void keepOlderCopies(const std::string& file);

    int copyTables(ProgressReporter& progress, const std::string& caption, bool toBackup,
                   const std::function<void()>& beforeCopy);

    std::string programDir_;
    Language& lang_;
    std::vector<std::unique_ptr<Table>> tables_; // in storedTables() order
    std::vector<std::string> notBackedUp_;       // file names, as backupOrder() has them
};

} // namespace varnel
