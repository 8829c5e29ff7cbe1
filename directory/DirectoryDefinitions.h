#pragma once
#include <string>

namespace varnel {

class RepDirectory;

// Adds the directory definitions of an INI file to the directory database:
// one section per directory, named as the directory, with one key per
// column of tb_engenhos (url_engenho, primeira_pagina_inicio, ...;
// urls_invalidas lists its entries separated by "|"). A directory whose name
// is already stored is left as it is, so the user's file can grow and the
// stored trees keep their directory. A section without url_engenho is
// skipped; a missing file adds nothing. Returns how many were added; throws
// varnel::Error when the database cannot be written.
int installDirectoryDefinitions(RepDirectory& db, const std::string& iniPath);

} // namespace varnel
