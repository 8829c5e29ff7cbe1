#include "core/directory/DirectoryDefinitionFile.h"

#include "base/IniFile.h"
#include "base/StrUtil.h"
#include "core/directory/DirectoryDatabase.h"

#include <filesystem>
#include <map>
#include <tuple>

namespace varnel {

namespace {

// Every text of a definition but its name: what a changed section changes.
auto definitionTexts(const DirectoryDefinition& e) {
    return std::tie(e.directoryUrl, e.firstPageStart, e.firstPageEnd, e.firstPageLinkStart,
                    e.firstPageLinkEnd, e.otherPageStart, e.otherPageEnd, e.otherPageLinkStart,
                    e.otherPageLinkEnd, e.linkContentStart, e.linkContentEnd, e.linkStart,
                    e.linkEnd, e.descriptionStart, e.descriptionEnd, e.invalidUrls,
                    e.categorySeparator, e.stopText);
}

} // namespace

std::string directoryDefinitionsPath(const std::string& programDir) {
    return programDir + "config/directories.ini";
}

std::vector<DirectoryDefinition> readDirectoryDefinitions(const std::string& iniPath) {
    std::error_code ec;
    if (!std::filesystem::exists(iniPath, ec))
        return {};
    const IniFile ini(iniPath);
    std::vector<DirectoryDefinition> out;
    for (const std::string& name : ini.sections()) {
        const auto read = [&](const char* key) { return ini.readString(name, key, ""); };
        DirectoryDefinition e;
        e.directoryName = trim(name);
        e.directoryUrl = read("url_engenho");
        if (e.directoryName.empty() || e.directoryUrl.empty())
            continue;
        e.firstPageStart = read("primeira_pagina_inicio");
        e.firstPageEnd = read("primeira_pagina_fim");
        e.firstPageLinkStart = read("primeira_pagina_link_inicio");
        e.firstPageLinkEnd = read("primeira_pagina_link_fim");
        e.otherPageStart = read("outra_pagina_inicio");
        e.otherPageEnd = read("outra_pagina_fim");
        e.otherPageLinkStart = read("outra_pagina_link_inicio");
        e.otherPageLinkEnd = read("outra_pagina_link_fim");
        e.linkContentStart = read("link_conteudo_inicio");
        e.linkContentEnd = read("link_conteudo_fim");
        e.linkStart = read("link_inicio");
        e.linkEnd = read("link_fim");
        e.descriptionStart = read("descricao_inicio");
        e.descriptionEnd = read("descricao_fim");
        e.invalidUrls = replaceAll(read("urls_invalidas"), "|", "\r\n");
        e.categorySeparator = read("separador_categoria");
        e.stopText = read("texto_parar");
        out.push_back(std::move(e));
    }
    return out;
}

DirectoryDefinitionSync syncDirectoryDefinitions(DirectoryDatabase& db,
                                                 const std::string& iniPath) {
    DirectoryDefinitionSync done;
    std::error_code ec;
    if (!std::filesystem::exists(iniPath, ec))
        return done;
    const std::vector<DirectoryDefinition> defined = readDirectoryDefinitions(iniPath);
    std::map<std::string, const DirectoryDefinition*> byName;
    // The first section of a name wins, as in any INI file.
    for (const DirectoryDefinition& e : defined)
        byName.emplace(asciiUpper(e.directoryName), &e);

    DirectoryDatabase::Batch batch(db);
    for (const DirectoryDefinition& stored : db.directories()) {
        const auto it = byName.find(asciiUpper(stored.directoryName));
        if (it == byName.end() || !it->second) {
            // Not defined, or a second stored row of a name already matched.
            if (stored.available) {
                DirectoryDefinition retired = stored;
                retired.available = false;
                db.updateDirectory(retired);
                ++done.retired;
            }
            continue;
        }
        DirectoryDefinition wanted = *it->second;
        wanted.directoryId = stored.directoryId;
        wanted.directoryName = stored.directoryName; // the tree file is named after it
        if (!stored.available || definitionTexts(stored) != definitionTexts(wanted)) {
            db.updateDirectory(wanted);
            ++done.updated;
        }
        it->second = nullptr;
    }
    // New directories join in the file's order.
    for (const DirectoryDefinition& e : defined) {
        const auto it = byName.find(asciiUpper(e.directoryName));
        if (it->second != &e)
            continue;
        db.insertDirectory(e);
        it->second = nullptr;
        ++done.added;
    }
    return done;
}

} // namespace varnel
