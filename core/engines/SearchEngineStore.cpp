#include "core/engines/SearchEngineStore.h"

#include "base/Error.h"
#include "base/Language.h"
#include "base/StrUtil.h"
#include "base/Texts.h"

#include <map>

namespace varnel {

namespace {

const char* const kEngineId = "id_search_engines";
const char* const kQueryId = "id_search_query";

TableFilter byId(const char* field, int32_t id) {
    return TableFilter::equals(field, static_cast<long long>(id));
}

SearchEngine engineFromRow(const Table& t, int row) {
    SearchEngine e;
    e.setIdSearchEngines(t.asInt(row, kEngineId));
    e.setSearchEngineName(t.asString(row, "search_engine_name"));
    e.setUnionStatement(t.asString(row, "union_statement"));
    e.setQuoteStatement(t.asString(row, "quote_statement"));
    e.setBeginSearchText(t.asString(row, "begin_search_text"));
    e.setEndSearchText(t.asString(row, "end_search_text"));
    e.setMustNotHave(t.asString(row, "must_not_have"));
    e.setLinkTag(t.asString(row, "tag_busca_link"));
    e.setIdentificationText(t.asString(row, "texto_identificacao"));
    e.setKeywordFormat(static_cast<int16_t>(t.asInt(row, "tipo_keyword_format")));
    return e;
}

TableRecord engineRecord(const SearchEngine& e) {
    TableRecord r;
    r.set(kEngineId, e.idSearchEngines())
        .set("search_engine_name", e.searchEngineName())
        .set("union_statement", e.unionStatement())
        .set("quote_statement", e.quoteStatement())
        .set("begin_search_text", e.beginSearchText())
        .set("end_search_text", e.endSearchText())
        .set("must_not_have", e.mustNotHave())
        .set("tag_busca_link", e.linkTag())
        .set("texto_identificacao", e.identificationText())
        .set("tipo_keyword_format", static_cast<int>(e.keywordFormat()));
    return r;
}

SearchQuery queryFromRow(const Table& t, int row) {
    return SearchQuery(t.asInt(row, kQueryId), t.asBool(row, "ativo"),
                       t.asString(row, "query_search_name"), t.asString(row, "search_query"),
                       t.asInt(row, kEngineId));
}

TableRecord queryRecord(const SearchQuery& q) {
    TableRecord r;
    r.set(kQueryId, q.idSearchQuery())
        .set("search_query", q.searchQuery())
        .set(kEngineId, q.idSearchEngines())
        .set("query_search_name", q.querySearchName())
        .set("ativo", q.active());
    return r;
}

} // namespace

SearchEngineStore::SearchEngineStore(Table& tbSearchEngines, Table& tbSearchQuery, Language& lang)
    : tbSearchEngines_(tbSearchEngines), tbSearchQuery_(tbSearchQuery), lang_(lang) {}

std::unique_ptr<Table> SearchEngineStore::openEngines(const TableFilter& filter) const {
    auto t = connection_.newTable();
    t->setFileName(tbSearchEngines_.fileName());
    t->setFilter(filter);
    t->open();
    return t;
}

std::unique_ptr<Table> SearchEngineStore::openQueries(const TableFilter& filter) const {
    auto t = connection_.newTable();
    t->setFileName(tbSearchQuery_.fileName());
    t->setFilter(filter);
    t->open();
    return t;
}

std::unique_ptr<SearchEngine> SearchEngineStore::getEngine(int32_t id) {
    std::vector<SearchQuery> queries;
    try {
        auto q = openQueries(byId(kEngineId, id));
        for (int i = 0; i < q->recordCount(); ++i)
            queries.push_back(queryFromRow(*q, i));
        q->close();
    } catch (const std::exception& e) {
        lang_.showError(e.what());
    }
    auto engine = std::make_unique<SearchEngine>();
    try {
        auto t = openEngines(byId(kEngineId, id));
        if (t->recordCount() > 0)
            *engine = engineFromRow(*t, 0);
        t->close();
    } catch (const std::exception& e) {
        lang_.showError(e.what());
        return nullptr;
    }
    engine->setQueries(std::move(queries));
    return engine;
}

const SearchEngine* engineIdentifiedIn(const std::vector<SearchEngine>& engines,
                                       const std::string& address) {
    const std::string lowered = asciiLower(address);
    for (const SearchEngine& engine : engines) {
        const std::string ident = asciiLower(engine.identificationText());
        if (!ident.empty() && lowered.find(ident) != std::string::npos)
            return &engine;
    }
    return nullptr;
}

std::vector<SearchEngine> SearchEngineStore::allEngines() {
    std::vector<SearchEngine> out;
    auto t = openEngines({});
    out.reserve(static_cast<size_t>(t->recordCount()));
    for (int i = 0; i < t->recordCount(); ++i) {
        out.push_back(engineFromRow(*t, i));
        out.back().setQueries(std::nullopt);
    }
    return out;
}

std::unique_ptr<SearchEngine>
SearchEngineStore::findEngineByIdentification(const std::string& address) {
    const std::vector<SearchEngine> engines = allEngines();
    if (const SearchEngine* found = engineIdentifiedIn(engines, address))
        return std::make_unique<SearchEngine>(*found);
    throw Error(lang_.getText(texts::engines::kNoEngineMatches) + address +
                lang_.getText(texts::engines::kCheckIdentificationTexts));
}

std::vector<SearchEngine> SearchEngineStore::listEngines(int first, int count) {
    std::vector<SearchEngine> out;
    try {
        // Both tables are read once; each engine gets its queries as getEngine gives them.
        std::map<int32_t, std::vector<SearchQuery>> queries;
        auto q = openQueries({});
        for (int i = 0; i < q->recordCount(); ++i) {
            SearchQuery query = queryFromRow(*q, i);
            queries[query.idSearchEngines()].push_back(std::move(query));
        }
        q->close();
        auto t = openEngines({});
        for (int i = std::max(first, 1) - 1;
             i < t->recordCount() && static_cast<int>(out.size()) < count; ++i) {
            SearchEngine engine = engineFromRow(*t, i);
            auto it = queries.find(engine.idSearchEngines());
            engine.setQueries(it != queries.end() ? it->second : std::vector<SearchQuery>{});
            out.push_back(std::move(engine));
        }
        t->close();
    } catch (const std::exception& e) {
        lang_.showError(e.what());
    }
    return out;
}

void SearchEngineStore::insertEngine(const SearchEngine& engine) {
    ++generation_;
    try {
        auto t = openEngines(byId(kEngineId, -1));
        t->append(engineRecord(engine));
        t->close();
    } catch (const std::exception& e) {
        lang_.showError(e.what());
    }
    if (!engine.hasQueries())
        return;
    for (const SearchQuery& query : engine.queries()) {
        SearchQuery q = query;
        q.setIdSearchEngines(engine.idSearchEngines());
        try {
            insertQuery(q);
        } catch (const std::exception& e) {
            lang_.showError(e.what());
        }
    }
}

bool SearchEngineStore::updateEngine(const SearchEngine& engine) {
    ++generation_;
    try {
        auto t = openEngines(byId(kEngineId, engine.idSearchEngines()));
        if (t->recordCount() == 0)
            return false;
        t->edit(0, engineRecord(engine));
        t->close();
        return true;
    } catch (const std::exception& e) {
        lang_.showError(e.what());
        return false;
    }
}

void SearchEngineStore::saveEngine(const SearchEngine& engine) {
    deleteEngine(engine.idSearchEngines());
    insertEngine(engine);
}

bool SearchEngineStore::deleteEngine(int32_t id) {
    // The id given is the one deleted: an id without an engine row must not
    // reach the rows of engine 0.
    if (id < 0)
        return true;
    ++generation_;
    try {
        auto q = openQueries(byId(kEngineId, id));
        while (q->recordCount() > 0)
            q->remove(0);
        q->close();
    } catch (const std::exception& e) {
        lang_.showError(e.what());
    }
    try {
        auto t = openEngines(byId(kEngineId, id));
        if (t->recordCount() > 0)
            t->remove(0);
        t->close();
    } catch (const std::exception& e) {
        lang_.showError(e.what());
    }
    return true;
}

SearchQuery SearchEngineStore::getQuery(int32_t id) {
    auto q = openQueries(byId(kQueryId, id));
    if (q->recordCount() == 0)
        throw Error(lang_.getText(texts::engines::kQueryNotFound));
    SearchQuery query = queryFromRow(*q, 0);
    q->close();
    return query;
}

void SearchEngineStore::insertQuery(const SearchQuery& query) {
    auto q = openQueries(byId(kQueryId, -1));
    q->append(queryRecord(query));
    q->close();
}

bool SearchEngineStore::updateQuery(const SearchQuery& query) {
    try {
        auto q = openQueries(byId(kQueryId, query.idSearchQuery()));
        if (q->recordCount() > 0)
            q->remove(0);
        q->close();
        insertQuery(query);
        return true;
    } catch (const std::exception& e) {
        lang_.showError(e.what());
        return false;
    }
}

bool SearchEngineStore::deleteQuery(int32_t id) {
    try {
        auto q = openQueries(byId(kQueryId, id));
        if (q->recordCount() == 0)
            return false;
        q->remove(0);
        q->close();
        return true;
    } catch (const std::exception& e) {
        lang_.showError(e.what());
        return false;
    }
}

bool SearchEngineStore::setQueryActive(int32_t id, int mode) {
    try {
        auto q = openQueries(byId(kQueryId, id));
        if (q->recordCount() == 0)
            return false;
        const bool active = mode == -1 ? !q->asBool(0, "ativo") : mode != 0;
        q->edit(0, TableRecord().set("ativo", active));
        q->close();
        return true;
    } catch (const std::exception& e) {
        lang_.showError(e.what());
        return false;
    }
}

} // namespace varnel
