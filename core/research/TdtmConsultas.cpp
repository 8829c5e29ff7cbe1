#include "core/research/TdtmConsultas.h"

#include "base/CLLang.h"
#include "base/Texts.h"
#include "core/research/TableDefinitions.h"

namespace varnel {

TdtmConsultas::TdtmConsultas(std::string programDir, CLLang& lang) {
    const TableDefinition& data = storedTable("tbData");
    tbData_.setFields(data.fields);
    tbData_.setIndexDefs({{"title", "title", false}, {"titleDesc", "title", true}});
    tbData_.setFileName(programDir + data.file);
    tbData_.addCalcField("calcUrl", 255, "URL", [](const CLTable& t, int row) {
        return t.asString(row, "url");
    });

    const TableDefinition& lack = storedTable("tbLackSites");
    tbLackSites_.setFields(lack.fields);
    tbLackSites_.setFileName(programDir + lack.file);
    tbLackSites_.addCalcField("calcURL", 255, "URL para capturar", [](const CLTable& t, int row) {
        return t.asString(row, "lack_sites");
    });
    tbLackSites_.addCalcField("calcTipo", 16, "Tipo do Link", [&lang](const CLTable& t, int row) {
        return t.asInt(row, "tipo_lack_site") == 1 ? lang.getText(texts::lackSites::kExternal)
                                                   : lang.getText(texts::lackSites::kInternal);
    });
}

} // namespace varnel
