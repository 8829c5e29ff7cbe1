#pragma once
#include "directory/EntEngenho.h"

#include <string>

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

} // namespace varnel::test
