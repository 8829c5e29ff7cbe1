#pragma once
#include "core/directory/DirectoryDefinition.h"

#include <string>
#include <utility>

namespace varnel::test {

// A directory definition for the small directory sites of the tests: the
// category links between <!--cats--> (first page) or <!--subs--> (category
// pages), the sites between <!--sites--> as <li><a href="...">name</a> -
// description</li>.
inline DirectoryDefinition directoryMarkers(const std::string& name, const std::string& firstPage) {
    DirectoryDefinition d;
    d.directoryName = name;
    d.directoryUrl = firstPage;
    d.firstPageStart = "<!--cats-->";
    d.firstPageEnd = "<!--/cats-->";
    d.firstPageLinkStart = "<a href=\"";
    d.firstPageLinkEnd = "\">";
    d.otherPageStart = "<!--subs-->";
    d.otherPageEnd = "<!--/subs-->";
    d.otherPageLinkStart = "<a href=\"";
    d.otherPageLinkEnd = "\">";
    d.linkContentStart = "<!--sites-->";
    d.linkContentEnd = "<!--/sites-->";
    d.linkStart = "<li><a href=\"";
    d.linkEnd = "\">";
    d.descriptionStart = "</a> - ";
    d.descriptionEnd = "</li>";
    return d;
}

// A definition as a section of config/directories.ini, every value quoted so
// that blanks at either end stay.
inline std::string directoryIniSection(const DirectoryDefinition& d) {
    std::string out = "[" + d.directoryName + "]\n";
    const std::pair<const char*, const std::string*> keys[] = {
        {"url_engenho", &d.directoryUrl},
        {"primeira_pagina_inicio", &d.firstPageStart},
        {"primeira_pagina_fim", &d.firstPageEnd},
        {"primeira_pagina_link_inicio", &d.firstPageLinkStart},
        {"primeira_pagina_link_fim", &d.firstPageLinkEnd},
        {"outra_pagina_inicio", &d.otherPageStart},
        {"outra_pagina_fim", &d.otherPageEnd},
        {"outra_pagina_link_inicio", &d.otherPageLinkStart},
        {"outra_pagina_link_fim", &d.otherPageLinkEnd},
        {"link_conteudo_inicio", &d.linkContentStart},
        {"link_conteudo_fim", &d.linkContentEnd},
        {"link_inicio", &d.linkStart},
        {"link_fim", &d.linkEnd},
        {"descricao_inicio", &d.descriptionStart},
        {"descricao_fim", &d.descriptionEnd},
    };
    for (const auto& [key, value] : keys)
        out += std::string(key) + "=\"" + *value + "\"\n";
    return out;
}

} // namespace varnel::test
