#include "core/store/TableStore.h"

#include "base/AppPaths.h"
#include "base/Error.h"
#include "base/Language.h"
#include "base/ProgressReporter.h"
#include "base/Texts.h"

#include <algorithm>
#include <ctime>
#include <filesystem>

namespace varnel {

namespace {

// Why a file does not read as the table def describes; empty when it does.
// A file of another table (its key field missing or of another type) does
// not read as this one.
std::string whyNotATable(const std::string& path, const TableDefinition* def = nullptr) {
    std::string why;
    try {
        Table probe;
        probe.setFileName(path);
        probe.open();
        if (def && !def->fields.empty()) {
            const FieldDef& key = def->fields.front();
            const auto& fields = probe.fields();
            const bool keyThere = std::any_of(fields.begin(), fields.end(), [&](const FieldDef& f) {
                return f.name == key.name && f.type == key.type;
            });
            if (!keyThere)
                why = "The table file " + path + " holds no field '" + key.name +
                      "': it is not the table " + def->name;
        }
        probe.cancel();
    } catch (const std::exception& e) {
        why = e.what();
        if (why.empty())
            why = "The table file " + path + " cannot be read";
    }
    return why;
}

// Whether a file reads as a table (a damaged copy must not replace a good one).
bool readsAsTable(const std::string& path) {
    return whyNotATable(path).empty();
}

bool sameBytes(const std::string& a, const std::string& b) {
    bool same = false;
    ignoreFailure("a copy that cannot be read is not the same",
                  [&] { same = readWholeFile(a) == readWholeFile(b); });
    return same;
}

std::string timeStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

} // namespace

TableStore::TableStore(std::string programDir, Language& lang)
    : programDir_(std::move(programDir)), lang_(lang) {
    for (const TableDefinition& def : storedTables()) {
        auto t = std::make_unique<Table>();
        t->setFields(def.fields);
        t->setIndexDefs(def.indexes);
        tables_.push_back(std::move(t));
    }
}

TableStore::~TableStore() = default;

Table& TableStore::table(std::string_view name) {
    const TableDefinition& def = storedTable(name); // throws for an unknown name
    return *tables_[static_cast<size_t>(&def - storedTables().data())];
}

std::string TableStore::fileName(std::string_view table) const {
    return programDir_ + storedTable(table).file;
}

bool TableStore::openStore() {
    try {
        if (programDir_.empty() || !dirExists(programDir_))
            throw Error("The program folder " + programDir_ + " does not exist");
        const auto& defs = storedTables();
        for (size_t i = 0; i < defs.size(); ++i)
            tables_[i]->setFileName(programDir_ + defs[i].file);
    } catch (const std::exception& e) {
        lang_.showError(lang_.getText(texts::tables::kCannotOpen) + "\n" + e.what());
        return false;
    }
    notBackedUp_.clear();
    const auto& defs = storedTables();
    const bool firstRun = std::none_of(defs.begin(), defs.end(), [&](const TableDefinition& d) {
        return fileExists(programDir_ + d.file);
    });
    try {
        if (firstRun) {
            createStore();
            // Copies left from an earlier store are not replaced by the new tables.
            for (const TableDefinition& def : defs)
                if (!readableCopy(def).empty())
                    notBackedUp_.push_back(def.file);
            return true;
        }
        for (const TableDefinition& def : defs)
            checkTable(def);
    } catch (const std::exception& e) {
        lang_.showError(lang_.getText(texts::tables::kCannotCreate) + "\n" + e.what());
        return false;
    }
    return true;
}

void TableStore::checkTable(const TableDefinition& def) {
    namespace t = texts::tables;
    const std::string path = programDir_ + def.file;
    // Something else in the table's place (a folder) counts as missing: it is
    // not moved away, and creating the table there fails with the reason.
    const bool missing = !fileExists(path);
    std::string problem;
    if (missing) {
        problem = lang_.getText(t::kTableMissing, "This table file is missing: ") + path;
    } else {
        const std::string why = whyNotATable(path, &def);
        if (why.empty())
            return; // it reads: never touched
        problem =
            lang_.getText(t::kTableDamaged, "This table file cannot be read: ") + path + "\n" + why;
    }
    const std::string copy = readableCopy(def);
    if (!copy.empty())
        notBackedUp_.push_back(def.file); // that copy stays as it is at exit
    const bool restore =
        !copy.empty() &&
        lang_.ask(problem + "\n" +
                  lang_.getText(t::kRestoreQuestion, "Restore it from its backup copy? ") + copy);
    std::string done;
    if (!missing && (restore || copy.empty())) {
        // The damaged file stays beside the table, under a name of its own.
        const std::string kept = path + ".damaged-" + timeStamp();
        std::filesystem::rename(path, kept);
        done = lang_.getText(t::kDamagedKeptAs, "The damaged file is kept beside it as: ") + kept +
               "\n";
    }
    if (restore) {
        copyFile(copy, path, true);
        done += lang_.getText(t::kRestored, "It was restored from its backup copy: ") + copy;
    } else if (missing || copy.empty()) {
        createTable(def);
        done += lang_.getText(t::kCreatedEmpty, "There is no backup copy that can be read: the "
                                                "table was created empty.");
    } else {
        done = lang_.getText(t::kLeftDamaged, "The file was left as it is: its lists stay empty "
                                              "until it is restored or mended.");
    }
    lang_.showError(problem + "\n" + done);
}

void TableStore::createTable(const TableDefinition& def) {
    Table t;
    t.setFields(def.fields);
    t.setIndexDefs(def.indexes);
    t.setFileName(programDir_ + def.file);
    t.createDataSet();
    t.saveToFile();
    t.cancel();
}

std::string TableStore::readableCopy(const TableDefinition& def) const {
    for (const std::string& candidate : backupCopies(def.file))
        if (fileExists(candidate) && whyNotATable(candidate, &def).empty())
            return candidate;
    return {};
}

std::vector<std::string> TableStore::backupCopies(const std::string& file) const {
    std::vector<std::string> out{programDir_ + "backup/" + file};
    for (int g = 1; g <= kBackupGenerations; ++g)
        out.push_back(programDir_ + "backup/previous-" + std::to_string(g) + "/" + file);
    return out;
}

void TableStore::createStore() {
    for (const TableDefinition& def : storedTables())
        createTable(def);
}

const std::vector<std::string>& TableStore::backupOrder() {
    static const std::vector<std::string> order = {"tbData.xml",          "tbGenerator.xml",
                                                   "tbLackSites.xml",     "tbResearch.xml",
                                                   "tbSearchEngines.xml", "tbSearchQuery.xml"};
    return order;
}

int TableStore::copyTables(ProgressReporter& progress, const std::string& caption, bool toBackup,
                           const std::function<void()>& beforeCopy) {
    const std::string backup = programDir_ + "backup/";
    int copied = 0;
    try {
        progress.resetAndShow(static_cast<int>(backupOrder().size()), 0);
        progress.setTotal(0, caption);
        if (beforeCopy)
            ignoreFailure("a failed preparation must not keep the tables from being saved",
                          beforeCopy);
        for (const std::string& file : backupOrder()) {
            const std::string from = toBackup ? programDir_ + file : backup + file;
            const std::string to = toBackup ? backup + file : programDir_ + file;
            ignoreFailure("this file is skipped; the others are still copied", [&] {
                if (!readsAsTable(from))
                    return;
                if (toBackup) {
                    if (std::find(notBackedUp_.begin(), notBackedUp_.end(), file) !=
                        notBackedUp_.end())
                        return; // created, restored or damaged at start: a good copy stays
                    if (sameBytes(from, to)) {
                        ++copied;
                        return;
                    }
                    keepOlderCopies(file);
                }
                copyFile(from, to, true);
                ++copied;
            });
            progress.stepTotal("");
        }
    } catch (...) {
        progress.hide();
        throw;
    }
    progress.hide();
    return copied;
}

void TableStore::keepOlderCopies(const std::string& file) {
    // previous-(n-1) -> previous-n, ..., backup/ -> previous-1; the oldest goes.
    const std::vector<std::string> copies = backupCopies(file);
    for (size_t g = copies.size() - 1; g > 0; --g) {
        if (!std::filesystem::exists(copies[g - 1]))
            continue;
        std::filesystem::create_directories(std::filesystem::path(copies[g]).parent_path());
        if (g == 1)
            copyFile(copies[0], copies[1], true); // backup/ keeps its copy until replaced whole
        else
            std::filesystem::rename(copies[g - 1], copies[g]);
    }
}

int TableStore::backupTables(ProgressReporter& progress, const std::function<void()>& beforeCopy) {
    std::error_code ec;
    std::filesystem::create_directories(programDir_ + "backup", ec);
    return copyTables(progress, lang_.getText(texts::tables::kBackingUp), true, beforeCopy);
}

int TableStore::restoreTables(ProgressReporter& progress) {
    return copyTables(progress, lang_.getText(texts::tables::kRestoringBackup), false, {});
}

} // namespace varnel
