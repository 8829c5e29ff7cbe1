#pragma once
#include "core/engines/SearchEngine.h"
#include "core/engines/SearchQuery.h"
#include "core/store/TableConnection.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace varnel {

class Language;

// The first engine of the list whose identification text, lower-cased and not
// empty, occurs in the lower-cased address; null for none.
const SearchEngine* engineIdentifiedIn(const std::vector<SearchEngine>& engines,
                                       const std::string& address);

// The repository of search engines and their query templates over
// tbSearchEngines and tbSearchQuery. Every operation opens a fresh view of the
// table file, changes it and writes it back; nothing is cached between
// operations. Texts longer than a column are cut to its width when stored.
// Window thread only.
class SearchEngineStore {
public:
    // The two table objects of the table store give the file names; they
    // and lang must outlive this object.
    SearchEngineStore(Table& tbSearchEngines, Table& tbSearchQuery, Language& lang);

    // The engine with that id and its queries in table order. An id without a
    // row gives an engine of empty texts and zeros (id included). Errors on
    // the query table are shown and the engine is still read; nullptr when
    // reading the engine row failed (the error is shown).
    std::unique_ptr<SearchEngine> getEngine(int32_t id);
    // The first engine in table order whose identification text, lower-cased
    // and not empty, occurs in the lower-cased address; returned without its
    // queries. Throws varnel::Error with texts::engines::kNoEngineMatches + address +
    // texts::engines::kCheckIdentificationTexts when none matches, or the table's own error when it
    // cannot be read.
    std::unique_ptr<SearchEngine> findEngineByIdentification(const std::string& address);
    // Every engine in table order, without queries: what a run looks engines
    // up in while its threads work. Throws the table's error.
    std::vector<SearchEngine> allEngines();
    // Raised by every change to the engines table: a copy taken earlier is out of date.
    uint64_t generation() const { return generation_; }
    // At most count engines from position first (1-based) in table order, each
    // with its queries. A table error is shown; what was read so far is returned.
    std::vector<SearchEngine> listEngines(int first, int count);
    // Appends the engine row, then one query row per query in list order under
    // the engine's id. An error on either table is shown and the other is still done.
    void insertEngine(const SearchEngine& engine);
    // Rewrites the engine's row (queries untouched). False when no row has its
    // id (nothing is shown) or on an error (the error is shown, nothing is written).
    bool updateEngine(const SearchEngine& engine);
    // deleteEngine of its id, then insertEngine: the engine moves to the end
    // of the table with its current queries.
    void saveEngine(const SearchEngine& engine);
    // Deletes every query row of the id, then the engine row. Errors are
    // shown; the result is true all the same.
    bool deleteEngine(int32_t id);

    // Throws varnel::Error with texts::engines::kQueryNotFound when no row has the id.
    SearchQuery getQuery(int32_t id);
    // Appends one query row. Throws varnel::Error.
    void insertQuery(const SearchQuery& query);
    // Deletes the row with the query's id (when there is one) and appends the
    // query again: the id stays, the row moves to the end. False on an error,
    // which is shown.
    bool updateQuery(const SearchQuery& query);
    // True when a row was deleted.
    bool deleteQuery(int32_t id);
    // Mode -1 switches the flag, any other non-zero mode sets it, 0 clears it.
    // True when the row exists and was written.
    bool setQueryActive(int32_t id, int mode);

private:
    std::unique_ptr<Table> openEngines(const TableFilter& filter) const;
    std::unique_ptr<Table> openQueries(const TableFilter& filter) const;

    Table& tbSearchEngines_;
    Table& tbSearchQuery_;
    Language& lang_;
    TableConnection connection_;
    uint64_t generation_ = 0;
};

} // namespace varnel
