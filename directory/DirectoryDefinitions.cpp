#include "directory/DirectoryDefinitions.h"

#include "directory/RepDirectory.h"
#include "shell/IniFile.h"
#include "shell/StrUtil.h"

#include <filesystem>
#include <set>

namespace varnel {

int installDirectoryDefinitions(RepDirectory& db, const std::string& iniPath) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(iniPath, ec))
        return 0;
    const IniFile ini(iniPath);
    std::set<std::string> known;
    for (const EntEngenho& e : db.engenhos())
        known.insert(asciiUpper(e.nomeEngenho));
    int added = 0;
    for (const std::string& name : ini.sections()) {
        const auto read = [&](const char* key) { return ini.readString(name, key, ""); };
        EntEngenho e;
        e.nomeEngenho = name;
        e.urlEngenho = read("url_engenho");
        if (trim(name).empty() || e.urlEngenho.empty() || known.count(asciiUpper(name)))
            continue;
        e.primeiraPaginaInicio = read("primeira_pagina_inicio");
        e.primeiraPaginaFim = read("primeira_pagina_fim");
        e.primeiraPaginaLinkInicio = read("primeira_pagina_link_inicio");
        e.primeiraPaginaLinkFim = read("primeira_pagina_link_fim");
        e.outraPaginaInicio = read("outra_pagina_inicio");
        e.outraPaginaFim = read("outra_pagina_fim");
        e.outraPaginaLinkInicio = read("outra_pagina_link_inicio");
        e.outraPaginaLinkFim = read("outra_pagina_link_fim");
        e.linkConteudoInicio = read("link_conteudo_inicio");
        e.linkConteudoFim = read("link_conteudo_fim");
        e.linkInicio = read("link_inicio");
        e.linkFim = read("link_fim");
        e.descricaoInicio = read("descricao_inicio");
        e.descricaoFim = read("descricao_fim");
        e.urlsInvalidas = replaceAll(read("urls_invalidas"), "|", "\r\n");
        e.separadorCategoria = read("separador_categoria");
        e.textoParar = read("texto_parar");
        db.insertEngenho(e);
        known.insert(asciiUpper(name));
        ++added;
    }
    return added;
}

} // namespace varnel
