#include "core/store/TableDefinitions.h"

#include "base/Error.h"
#include "base/StrUtil.h"

namespace varnel {

namespace {

FieldDef integer(std::string name, bool required = false) {
    return {std::move(name), FieldType::Integer, 0, required, {}};
}
FieldDef smallint(std::string name) {
    return {std::move(name), FieldType::SmallInt, 0, false, {}};
}
FieldDef boolean(std::string name, bool required = false) {
    return {std::move(name), FieldType::Boolean, 0, required, {}};
}
FieldDef dateTime(std::string name) {
    return {std::move(name), FieldType::DateTime, 0, false, {}};
}
FieldDef string(std::string name, int width, std::string label = {}) {
    return {std::move(name), FieldType::String, width, false, std::move(label)};
}
FieldDef memo(std::string name) {
    return {std::move(name), FieldType::Memo, 0, false, {}};
}

std::vector<TableDefinition> build() {
    std::vector<TableDefinition> t;
    t.push_back({"tbResearch",
                 "tbResearch.xml",
                 {integer("id_research", true),
                  smallint("research_type"),
                  memo("search_site_list"),
                  memo("keywords"),
                  memo("capture_list"),
                  smallint("follow_indoor_links"),
                  smallint("follow_external_links"),
                  memo("url_must_have"),
                  memo("url_must_not_have"),
                  memo("email_must_not_have"),
                  memo("site_must_have"),
                  memo("site_must_not_have"),
                  memo("domains"),
                  string("short_name", 64),
                  string("research_description", 255),
                  memo("research_list_sites"),
                  dateTime("creation_date"),
                  dateTime("begin_date"),
                  dateTime("end_date"),
                  smallint("research_step"),
                  memo("email_must_have"),
                  memo("research_summary"),
                  memo("binary_files"),
                  integer("qtd_quebra"),
                  string("tipo_arquivo", 5),
                  boolean("exigir_valid_domains"),
                  boolean("parar_email"),
                  integer("maximo_links"),
                  boolean("reveal_hidden_emails"),
                  boolean("drop_false_emails")},
                 {{"research_step", "research_step", false},
                  {"research_stepDesc", "research_step", true},
                  {"creation_date", "creation_date", false},
                  {"creation_dateDesc", "creation_date", true},
                  {"short_name", "short_name", false},
                  {"short_nameDesc", "short_name", true},
                  {"research_type", "research_type", false},
                  {"research_typeDesc", "research_type", true},
                  {"end_date", "end_date", false},
                  {"end_dateDesc", "end_date", true}}});
    t.push_back({"tbGenerator", "tbGenerator.xml", {integer("index")}, {}});
    t.push_back({"tbSearchEngines",
                 "tbSearchEngines.xml",
                 {integer("id_search_engines", true), string("search_engine_name", 64),
                  string("union_statement", 8), string("quote_statement", 8),
                  string("begin_search_text", 128), string("end_search_text", 128),
                  memo("must_not_have"), string("tag_busca_link", 32),
                  string("texto_identificacao", 32), smallint("tipo_keyword_format")},
                 {}});
    t.push_back({"tbData",
                 "tbData.xml",
                 {integer("id_data", true), memo("url_internal"), memo("url_external"), memo("url"),
                  memo("email"), string("title", 255, "Título"), memo("meta_tag_description"),
                  memo("meta_tag_keywords"), integer("id_research")},
                 {}});
    t.push_back({"tbSearchQuery",
                 "tbSearchQuery.xml",
                 {integer("id_search_query"), memo("search_query"), integer("id_search_engines"),
                  string("query_search_name", 32), boolean("ativo", true)},
                 {}});
    FieldDef lack = memo("lack_sites");
    lack.label = "URL para capturar";
    FieldDef level = integer("nivel");
    level.label = "Nível";
    FieldDef type = integer("tipo_lack_site");
    type.label = "Tipo";
    t.push_back({"tbLackSites",
                 "tbLackSites.xml",
                 {integer("id_lack_sites"), lack, integer("id_research", true), level, type},
                 {}});
    return t;
}

} // namespace

const std::vector<TableDefinition>& storedTables() {
    static const std::vector<TableDefinition> tables = build();
    return tables;
}

const TableDefinition& storedTable(std::string_view name) {
    for (const TableDefinition& t : storedTables())
        if (iequals(t.name, name))
            return t;
    throw Error("There is no table named " + std::string(name));
}

TableDefinition dataExportTable() {
    TableDefinition t;
    t.name = "tbDataExport";
    t.fields = {string("url", 1500, "URL"),
                string("email", 128, "E-mail"),
                string("title", 512, "Título"),
                string("meta_tag_description", 1024, "Meta description"),
                string("meta_tag_keywords", 1024, "Meta Keywords"),
                string("fone", 255, "Fone"),
                string("fax", 255, "Fax"),
                integer("id_data_export"),
                memo("url_base"),
                integer("id_research")};
    for (const char* f :
         {"url", "email", "title", "meta_tag_description", "meta_tag_keywords", "fone", "fax"}) {
        t.indexes.push_back({f, f, false});
        t.indexes.push_back({std::string(f) + "_desc", f, true});
    }
    return t;
}

} // namespace varnel
