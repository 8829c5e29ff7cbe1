#pragma once
#include "core/store/TableTypes.h"

#include <string>
#include <string_view>
#include <vector>

namespace varnel {

struct TableDefinition {
    std::string name; // "tbResearch"
    std::string file; // "tbResearch.xml"
    std::vector<FieldDef> fields;
    std::vector<IndexDef> indexes;
};

// The six stored tables in the order in which a new store creates them:
// tbResearch, tbGenerator, tbSearchEngines, tbData, tbSearchQuery, tbLackSites.
const std::vector<TableDefinition>& storedTables();
// One of the six by name (compared without regard to case); throws
// varnel::Error for any other name.
const TableDefinition& storedTable(std::string_view name);

// The browser's working table, which has no file of its own.
TableDefinition dataExportTable();

} // namespace varnel
