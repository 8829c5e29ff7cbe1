#pragma once
#include "core/directory/EntEngenho.h"

#include <string>
#include <utility>

namespace varnel::test {

// A directory definition for the small directory sites of the tests: the
// category links between <!--cats--> (first page) or <!--subs--> (category
// pages), the sites between <!--sites--> as <li><a href="...">name</a> -
// description</li>.
inline EntEngenho directoryMarkers(const std::string& name, const std::string& firstPage) {
    EntEngenho d;
    d.nomeEngenho = name;
    d.urlEngenho = firstPage;
    d.primeiraPaginaInicio = "<!--cats-->";
    d.primeiraPaginaFim = "<!--/cats-->";
    d.primeiraPaginaLinkInicio = "<a href=\"";
    d.primeiraPaginaLinkFim = "\">";
    d.outraPaginaInicio = "<!--subs-->";
    d.outraPaginaFim = "<!--/subs-->";
    d.outraPaginaLinkInicio = "<a href=\"";
    d.outraPaginaLinkFim = "\">";
    d.linkConteudoInicio = "<!--sites-->";
    d.linkConteudoFim = "<!--/sites-->";
    d.linkInicio = "<li><a href=\"";
    d.linkFim = "\">";
    d.descricaoInicio = "</a> - ";
    d.descricaoFim = "</li>";
    return d;
}

// A definition as a section of config/directories.ini, every value quoted so
// that blanks at either end stay.
inline std::string directoryIniSection(const EntEngenho& d) {
    std::string out = "[" + d.nomeEngenho + "]\n";
    const std::pair<const char*, const std::string*> keys[] = {
        {"url_engenho", &d.urlEngenho},
        {"primeira_pagina_inicio", &d.primeiraPaginaInicio},
        {"primeira_pagina_fim", &d.primeiraPaginaFim},
        {"primeira_pagina_link_inicio", &d.primeiraPaginaLinkInicio},
        {"primeira_pagina_link_fim", &d.primeiraPaginaLinkFim},
        {"outra_pagina_inicio", &d.outraPaginaInicio},
        {"outra_pagina_fim", &d.outraPaginaFim},
        {"outra_pagina_link_inicio", &d.outraPaginaLinkInicio},
        {"outra_pagina_link_fim", &d.outraPaginaLinkFim},
        {"link_conteudo_inicio", &d.linkConteudoInicio},
        {"link_conteudo_fim", &d.linkConteudoFim},
        {"link_inicio", &d.linkInicio},
        {"link_fim", &d.linkFim},
        {"descricao_inicio", &d.descricaoInicio},
        {"descricao_fim", &d.descricaoFim},
    };
    for (const auto& [key, value] : keys)
        out += std::string(key) + "=\"" + *value + "\"\n";
    return out;
}

} // namespace varnel::test
