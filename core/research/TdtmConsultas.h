#pragma once
#include "core/research/CLTable.h"

#include <string>

namespace varnel {

class CLLang;

// The query data module: the browsing views of tbData and tbLackSites, each
// bound to the file of its table, with labels and calculated fields. Callers
// set a filter, open the view, read it and close it again.
//   tbData:      calcUrl  = url cut to 255 characters ("URL");
//                indexes title and titleDesc.
//   tbLackSites: calcURL  = lack_sites cut to 255 characters ("URL para capturar"),
//                calcTipo = texts::lackSites::kExternal for type 1, texts::lackSites::kInternal
//                otherwise ("Tipo do Link").
class TdtmConsultas {
public:
    // lang must outlive this object.
    TdtmConsultas(std::string programDir, CLLang& lang);

    CLTable& tbData() { return tbData_; }
    CLTable& tbLackSites() { return tbLackSites_; }

private:
    CLTable tbData_;
    CLTable tbLackSites_;
};

} // namespace varnel
