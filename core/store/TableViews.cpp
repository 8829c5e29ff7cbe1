#include "core/store/TableViews.h"

#include "base/Language.h"
#include "base/Texts.h"
#include "core/store/TableDefinitions.h"

namespace varnel {

TableViews::TableViews(std::string programDir, Language& lang) {
    const TableDefinition& data = storedTable("tbData");
    tbData_.setFields(data.fields);
    tbData_.setIndexDefs({{"title", "title", false}, {"titleDesc", "title", true}});
    tbData_.setFileName(programDir + data.file);
    tbData_.addCalcField("calcUrl", 255, "URL",
                         [](const Table& t, int row) { return t.asString(row, "url"); });

    const TableDefinition& lack = storedTable("tbLackSites");
    tbLackSites_.setFields(lack.fields);
    tbLackSites_.setFileName(programDir + lack.file);
    tbLackSites_.addCalcField("calcURL", 255, "URL para capturar", [](const Table& t, int row) {
        return t.asString(row, "lack_sites");
    });
    tbLackSites_.addCalcField("calcTipo", 16, "Tipo do Link", [&lang](const Table& t, int row) {
        return t.asInt(row, "tipo_lack_site") == 1 ? lang.getText(texts::frontierViewer::kExternal)
                                                   : lang.getText(texts::frontierViewer::kInternal);
    });
}

} // namespace varnel
