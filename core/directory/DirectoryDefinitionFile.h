#pragma once
#include "core/directory/DirectoryDefinition.h"

#include <string>
#include <vector>

namespace varnel {

class DirectoryDatabase;

// The directory definitions of an INI file (normally config/directories.ini):
// one section per directory, named as the directory, with one key per column
// of tb_engenhos (url_engenho, primeira_pagina_inicio, ...; urls_invalidas
// lists its entries separated by "|"). A section without a name or without
// url_engenho defines nothing. A missing file defines nothing; a file that
// cannot be read throws varnel::Error.
std::vector<DirectoryDefinition> readDirectoryDefinitions(const std::string& iniPath);

// The directories config/directories.ini of the program folder defines.
std::string directoryDefinitionsPath(const std::string& programDir);

// What bringing the database in step with the file did.
struct DirectoryDefinitionSync {
    int added = 0;   // new directories
    int updated = 0; // stored directories whose definition changed (or that came back)
    int retired = 0; // stored directories the file no longer defines: now unavailable

    bool operator==(const DirectoryDefinitionSync&) const = default;
};

// Brings the stored definitions in step with the file. Directories are matched
// by name, without regard to ASCII case. A definition the database lacks is
// added; a stored one whose texts differ is rewritten in place (same id, so
// its categories, sites and tree file stay); a stored one the file no longer
// defines is marked unavailable and keeps its data, and is available again
// once the file defines it again. A missing file changes nothing, so a file
// that went astray does not retire every directory. Throws varnel::Error when
// the file cannot be read or the database cannot be written.
DirectoryDefinitionSync syncDirectoryDefinitions(DirectoryDatabase& db, const std::string& iniPath);

} // namespace varnel
