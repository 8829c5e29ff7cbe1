#include "core/engines/RepSearchEngine.h"

#include "base/CLLang.h"
#include "base/Error.h"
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

EntSearchEngine engineFromRow(const CLTable& t, int row) {
    EntSearchEngine e;
    e.setIdSearchEngines(t.asInt(row, kEngineId));
    e.setSearchEngineName(t.asString(row, "search_engine_name"));
    e.setUnionStatement(t.asString(row, "union_statement"));
    e.setQuoteStatement(t.asString(row, "quote_statement"));
    e.setBeginSearchText(t.asString(row, "begin_search_text"));
    e.setEndSearchText(t.asString(row, "end_search_text"));
    e.setMustNotHave(t.asString(row, "must_not_have"));
    e.setTagBuscaLink(t.asString(row, "tag_busca_link"));
    e.setTextoIdentificacao(t.asString(row, "texto_identificacao"));
    e.setTipoKeywordFormat(static_cast<int16_t>(t.asInt(row, "tipo_keyword_format")));
    return e;
}

TableRecord engineRecord(const EntSearchEngine& e) {
    TableRecord r;
    r.set(kEngineId, e.idSearchEngines())
        .set("search_engine_name", e.searchEngineName())
        .set("union_statement", e.unionStatement())
        .set("quote_statement", e.quoteStatement())
        .set("begin_search_text", e.beginSearchText())
        .set("end_search_text", e.endSearchText())
        .set("must_not_have", e.mustNotHave())
        .set("tag_busca_link", e.tagBuscaLink())
        .set("texto_identificacao", e.textoIdentificacao())
        .set("tipo_keyword_format", static_cast<int>(e.tipoKeywordFormat()));
    return r;
}

EntSearchQuery queryFromRow(const CLTable& t, int row) {
    return EntSearchQuery(t.asInt(row, kQueryId), t.asBool(row, "ativo"),
                          t.asString(row, "query_search_name"), t.asString(row, "search_query"),
                          t.asInt(row, kEngineId));
}

TableRecord queryRecord(const EntSearchQuery& q) {
    TableRecord r;
    r.set(kQueryId, q.idSearchQuery())
        .set("search_query", q.searchQuery())
        .set(kEngineId, q.idSearchEngines())
        .set("query_search_name", q.querySearchName())
        .set("ativo", q.ativo());
    return r;
}

} // namespace

RepSearchEngine::RepSearchEngine(CLTable& tbSearchEngines, CLTable& tbSearchQuery, CLLang& lang)
    : tbSearchEngines_(tbSearchEngines), tbSearchQuery_(tbSearchQuery), lang_(lang) {}

std::unique_ptr<CLTable> RepSearchEngine::openEngines(const TableFilter& filter) const {
    auto t = connection_.newTable();
    t->setFileName(tbSearchEngines_.fileName());
    t->setFilter(filter);
    t->open();
    return t;
}

std::unique_ptr<CLTable> RepSearchEngine::openQueries(const TableFilter& filter) const {
    auto t = connection_.newTable();
    t->setFileName(tbSearchQuery_.fileName());
    t->setFilter(filter);
    t->open();
    return t;
}

std::unique_ptr<EntSearchEngine> RepSearchEngine::getEngine(int32_t id) {
    std::vector<EntSearchQuery> queries;
    try {
        auto q = openQueries(byId(kEngineId, id));
        for (int i = 0; i < q->recordCount(); ++i)
            queries.push_back(queryFromRow(*q, i));
        q->close();
    } catch (const std::exception& e) {
        lang_.showError(e.what());
    }
    auto engine = std::make_unique<EntSearchEngine>();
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

std::unique_ptr<EntSearchEngine> RepSearchEngine::findEngineByIdentification(const std::string& address) {
    const std::string lowered = asciiLower(address);
    auto t = openEngines({});
    for (int i = 0; i < t->recordCount(); ++i) {
        const std::string ident = asciiLower(t->asString(i, "texto_identificacao"));
        if (!ident.empty() && lowered.find(ident) != std::string::npos) {
            auto engine = std::make_unique<EntSearchEngine>(engineFromRow(*t, i));
            engine->setQueries(std::nullopt);
            return engine;
        }
    }
    throw Error(lang_.getText(texts::engines::kNoEngineMatches) + address +
                lang_.getText(texts::engines::kCheckIdentificationTexts));
}

std::vector<EntSearchEngine> RepSearchEngine::listEngines(int first, int count) {
    std::vector<EntSearchEngine> out;
    try {
        // Both tables are read once; each engine gets its queries as getEngine gives them.
        std::map<int32_t, std::vector<EntSearchQuery>> queries;
        auto q = openQueries({});
        for (int i = 0; i < q->recordCount(); ++i) {
            EntSearchQuery query = queryFromRow(*q, i);
            queries[query.idSearchEngines()].push_back(std::move(query));
        }
        q->close();
        auto t = openEngines({});
        for (int i = std::max(first, 1) - 1; i < t->recordCount() && static_cast<int>(out.size()) < count;
             ++i) {
            EntSearchEngine engine = engineFromRow(*t, i);
            auto it = queries.find(engine.idSearchEngines());
            engine.setQueries(it != queries.end() ? it->second : std::vector<EntSearchQuery>{});
            out.push_back(std::move(engine));
        }
        t->close();
    } catch (const std::exception& e) {
        lang_.showError(e.what());
    }
    return out;
}

void RepSearchEngine::insertEngine(const EntSearchEngine& engine) {
    try {
        auto t = openEngines(byId(kEngineId, -1));
        t->append(engineRecord(engine));
        t->close();
    } catch (const std::exception& e) {
        lang_.showError(e.what());
    }
    if (!engine.hasQueries())
        return;
    for (const EntSearchQuery& query : engine.queries()) {
        EntSearchQuery q = query;
        q.setIdSearchEngines(engine.idSearchEngines());
        try {
            insertQuery(q);
        } catch (const std::exception& e) {
            lang_.showError(e.what());
        }
    }
}

bool RepSearchEngine::updateEngine(const EntSearchEngine& engine) {
    try {
        auto t = openEngines(byId(kEngineId, engine.idSearchEngines()));
        if (t->recordCount() == 0)
            return false;
        t->edit(0, engineRecord(engine));
        t->close();
        return true;
    } catch (...) {
        return false;
    }
}

void RepSearchEngine::saveEngine(const EntSearchEngine& engine) {
    deleteEngine(engine.idSearchEngines());
    insertEngine(engine);
}

bool RepSearchEngine::deleteEngine(int32_t id) {
    // The id given is the one deleted: an id without an engine row must not
    // reach the rows of engine 0.
    if (id < 0)
        return true;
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

EntSearchQuery RepSearchEngine::getQuery(int32_t id) {
    auto q = openQueries(byId(kQueryId, id));
    if (q->recordCount() == 0)
        throw Error(lang_.getText(texts::engines::kQueryNotFound));
    EntSearchQuery query = queryFromRow(*q, 0);
    q->close();
    return query;
}

void RepSearchEngine::insertQuery(const EntSearchQuery& query) {
    auto q = openQueries(byId(kQueryId, -1));
    q->append(queryRecord(query));
    q->close();
}

bool RepSearchEngine::updateQuery(const EntSearchQuery& query) {
    try {
        auto q = openQueries(byId(kQueryId, query.idSearchQuery()));
        if (q->recordCount() > 0)
            q->remove(0);
        q->close();
    } catch (...) {
        return false;
    }
    try {
        insertQuery(query);
    } catch (...) {
        return false;
    }
    return true;
}

bool RepSearchEngine::deleteQuery(int32_t id) {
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

bool RepSearchEngine::setQueryActive(int32_t id, int mode) {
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
