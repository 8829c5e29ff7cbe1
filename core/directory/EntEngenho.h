#pragma once
#include <string>

namespace varnel {

// One directory definition (a row of tb_engenhos): where its first page is and
// the text markers around its category links, listed sites and descriptions.
struct EntEngenho {
    int idEngenhos = 0;
    std::string nomeEngenho;
    std::string urlEngenho;
    // First page: the part holding the category links, and each link.
    std::string primeiraPaginaInicio;
    std::string primeiraPaginaFim;
    std::string primeiraPaginaLinkInicio;
    std::string primeiraPaginaLinkFim;
    // Category pages: the part holding the sub-category links, and each link.
    std::string outraPaginaInicio;
    std::string outraPaginaFim;
    std::string outraPaginaLinkInicio;
    std::string outraPaginaLinkFim;
    // Category pages: the part holding the listed sites, each site and its description.
    std::string linkConteudoInicio;
    std::string linkConteudoFim;
    std::string linkInicio;
    std::string linkFim;
    std::string descricaoInicio;
    std::string descricaoFim;
    // One entry per line; a link that contains any entry is never taken.
    std::string urlsInvalidas;
    // Kept with the definition; no rule reads them.
    std::string separadorCategoria;
    std::string textoParar;
    // false once its section has left config/directories.ini: it is no
    // longer offered, but its categories and sites are kept.
    bool disponivel = true;
};

// One category found (a row of tb_secoes).
struct EntSecao {
    int idSecoes = 0;
    std::string nomeSecao;
    std::string urlSecao;
    int idEngenhos = 0;
    int idSecoesMae = 0; // 0 for the categories of the first page
    int nivel = 0;       // 1 for the categories of the first page
    std::string nomeMae; // the directory name at depth 1
};

// One listed site of a category as the links query shows it: cUrl and
// cDescricao are url and descricao cut to 2048 and 4096 characters.
struct EntLink {
    std::string cUrl;
    std::string cDescricao;
};

} // namespace varnel
