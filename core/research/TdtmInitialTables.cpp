#include "core/research/TdtmInitialTables.h"

#include "base/AppPaths.h"
#include "base/CLLang.h"
#include "base/Error.h"
#include "base/ProgressReporter.h"
#include "base/Texts.h"
#include "core/research/DirectoryDbCompaction.h"

#include <filesystem>

namespace varnel {

namespace {

// Whether a file reads as a table (a damaged copy must not replace a good one).
bool readsAsTable(const std::string& path) {
    try {
        CLTable probe;
        probe.setFileName(path);
        probe.open();
        probe.cancel();
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

TdtmInitialTables::TdtmInitialTables(std::string programDir, CLLang& lang)
    : programDir_(std::move(programDir)), lang_(lang) {
    for (const TableDefinition& def : storedTables()) {
        auto t = std::make_unique<CLTable>();
        t->setFields(def.fields);
        t->setIndexDefs(def.indexes);
        tables_.push_back(std::move(t));
    }
}

TdtmInitialTables::~TdtmInitialTables() = default;

CLTable& TdtmInitialTables::table(std::string_view name) {
    const TableDefinition& def = storedTable(name); // throws for an unknown name
    return *tables_[static_cast<size_t>(&def - storedTables().data())];
}

std::string TdtmInitialTables::fileName(std::string_view table) const {
    return programDir_ + storedTable(table).file;
}

bool TdtmInitialTables::openStore() {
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

void TdtmInitialTables::createStore() {
    for (const TableDefinition& def : storedTables()) {
        CLTable t;
        t.setFields(def.fields);
        t.setIndexDefs(def.indexes);
        t.setFileName(programDir_ + def.file);
        t.createDataSet();
        t.saveToFile();
        t.cancel();
    }
}

const std::vector<std::string>& TdtmInitialTables::backupOrder() {
    static const std::vector<std::string> order = {"tbData.xml",      "tbGenerator.xml",
                                                   "tbLackSites.xml", "tbResearch.xml",
                                                   "tbSearchEngines.xml", "tbSearchQuery.xml"};
    return order;
}

int TdtmInitialTables::copyTables(ProgressReporter& progress, const std::string& caption,
                                  bool toBackup) {
    const std::string backup = programDir_ + "backup/";
    int copied = 0;
    try {
        progress.resetAndShow(static_cast<int>(backupOrder().size()), 0);
        progress.setTotal(0, caption);
        if (toBackup) {
            ignoreFailure("a failed compaction must not keep the tables from being saved",
                          [&] { compactDirectoryDatabase(programDir_); });
        }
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

int TdtmInitialTables::backupTables(ProgressReporter& progress) {
    std::error_code ec;
    std::filesystem::create_directories(programDir_ + "backup", ec);
    return copyTables(progress, lang_.getText(texts::tables::kBackingUp), true);
}

int TdtmInitialTables::restoreTables(ProgressReporter& progress) {
    return copyTables(progress, lang_.getText(texts::tables::kRestoringBackup), false);
}

} // namespace varnel
