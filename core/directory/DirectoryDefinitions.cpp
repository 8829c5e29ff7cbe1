#include "core/directory/DirectoryDefinitions.h"

#include "base/IniFile.h"
#include "base/StrUtil.h"
#include "core/directory/RepDirectory.h"

#include <filesystem>
#include <map>
#include <tuple>

namespace varnel {

namespace {

// Every text of a definition but its name: what a changed section changes.
auto definitionTexts(const EntEngenho& e) {
    return std::tie(
        e.urlEngenho, e.primeiraPaginaInicio, e.primeiraPaginaFim, e.primeiraPaginaLinkInicio,
        e.primeiraPaginaLinkFim, e.outraPaginaInicio, e.outraPaginaFim, e.outraPaginaLinkInicio,
        e.outraPaginaLinkFim, e.linkConteudoInicio, e.linkConteudoFim, e.linkInicio, e.linkFim,
        e.descricaoInicio, e.descricaoFim, e.urlsInvalidas, e.separadorCategoria, e.textoParar);
}

} // namespace

std::string directoryDefinitionsPath(const std::string& programDir) {
    return programDir + "config/directories.ini";
}

std::vector<EntEngenho> readDirectoryDefinitions(const std::string& iniPath) {
    std::error_code ec;
    if (!std::filesystem::exists(iniPath, ec))
        return {};
    const IniFile ini(iniPath);
    std::vector<EntEngenho> out;
    for (const std::string& name : ini.sections()) {
        const auto read = [&](const char* key) { return ini.readString(name, key, ""); };
        EntEngenho e;
        e.nomeEngenho = trim(name);
        e.urlEngenho = read("url_engenho");
        if (e.nomeEngenho.empty() || e.urlEngenho.empty())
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
        out.push_back(std::move(e));
    }
    return out;
}

DirectoryDefinitionSync syncDirectoryDefinitions(RepDirectory& db, const std::string& iniPath) {
    DirectoryDefinitionSync done;
    std::error_code ec;
    if (!std::filesystem::exists(iniPath, ec))
        return done;
    const std::vector<EntEngenho> defined = readDirectoryDefinitions(iniPath);
    std::map<std::string, const EntEngenho*> byName;
    // The first section of a name wins, as in any INI file.
    for (const EntEngenho& e : defined)
        byName.emplace(asciiUpper(e.nomeEngenho), &e);

    RepDirectory::Batch batch(db);
    for (const EntEngenho& stored : db.engenhos()) {
        const auto it = byName.find(asciiUpper(stored.nomeEngenho));
        if (it == byName.end() || !it->second) {
            // Not defined, or a second stored row of a name already matched.
            if (stored.disponivel) {
                EntEngenho retired = stored;
                retired.disponivel = false;
                db.updateEngenho(retired);
                ++done.retired;
            }
            continue;
        }
        EntEngenho wanted = *it->second;
        wanted.idEngenhos = stored.idEngenhos;
        wanted.nomeEngenho = stored.nomeEngenho; // the tree file is named after it
        if (!stored.disponivel || definitionTexts(stored) != definitionTexts(wanted)) {
            db.updateEngenho(wanted);
            ++done.updated;
        }
        it->second = nullptr;
    }
    // New directories join in the file's order.
    for (const EntEngenho& e : defined) {
        const auto it = byName.find(asciiUpper(e.nomeEngenho));
        if (it->second != &e)
            continue;
        db.insertEngenho(e);
        it->second = nullptr;
        ++done.added;
    }
    return done;
}

} // namespace varnel
