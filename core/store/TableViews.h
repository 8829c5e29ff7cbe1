#pragma once
#include "core/store/Table.h"

#include <string>

namespace varnel {

class Language;

// The read-only views: the browsing views of tbData and tbLackSites, each
// bound to the file of its table, with labels and calculated fields. Callers
// set a filter, open the view, read it and close it again.
//   tbData:      calcUrl  = url cut to 255 characters ("URL");
//                indexes title and titleDesc.
//   tbLackSites: calcURL  = lack_sites cut to 255 characters ("URL para capturar"),
//                calcTipo = texts::frontierViewer::kExternal for type 1,
//                texts::frontierViewer::kInternal otherwise ("Tipo do Link").
class TableViews {
public:
    // lang must outlive this object.
    TableViews(std::string programDir, Language& lang);

    Table& tbData() { return tbData_; }
    Table& tbLackSites() { return tbLackSites_; }

private:
    Table tbData_;
    Table tbLackSites_;
};

} // namespace varnel
