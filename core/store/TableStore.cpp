#include "core/store/TableStore.h"

#include "base/AppPaths.h"
#include "base/Error.h"
#include "base/Language.h"
#include "base/ProgressReporter.h"
#include "base/Texts.h"

#include <filesystem>

namespace varnel {

namespace {

// Whether a file reads as a table (a damaged copy must not replace a good one).
bool readsAsTable(const std::string& path) {
    bool reads = false;
    ignoreFailure("a file that does not open as a table is not one", [&] {
        Table probe;
        probe.setFileName(path);
        probe.open();
        probe.cancel();
        reads = true;
    });
    return reads;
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
    if (fileExists(fileName("tbResearch")))
        return true;
    try {
        createStore();
    } catch (const std::exception& e) {
        lang_.showError(lang_.getText(texts::tables::kCannotCreate) + "\n" + e.what());
        return false;
    }
    return true;
}

void TableStore::createStore() {
    for (const TableDefinition& def : storedTables()) {
        Table t;
        t.setFields(def.fields);
        t.setIndexDefs(def.indexes);
        t.setFileName(programDir_ + def.file);
        t.createDataSet();
        t.saveToFile();
        t.cancel();
    }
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
                if (readsAsTable(from)) {
                    copyFile(from, to, true);
                    ++copied;
                }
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

int TableStore::backupTables(ProgressReporter& progress, const std::function<void()>& beforeCopy) {
    std::error_code ec;
    std::filesystem::create_directories(programDir_ + "backup", ec);
    return copyTables(progress, lang_.getText(texts::tables::kBackingUp), true, beforeCopy);
}

int TableStore::restoreTables(ProgressReporter& progress) {
    return copyTables(progress, lang_.getText(texts::tables::kRestoringBackup), false, {});
}

} // namespace varnel
