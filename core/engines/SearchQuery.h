#pragma once
#include <cstdint>
#include <string>

namespace varnel {

// One row of tbSearchQuery: a query template of an engine. The template is a
// complete result-page address holding the search-key placeholder (the setting
// Search_Key_Name) where the keyword goes.
class SearchQuery {
public:
    SearchQuery() = default;
    SearchQuery(int32_t id, bool active, std::string querySearchName, std::string searchQuery,
                int32_t idSearchEngines)
        : idSearchQuery_(id), idSearchEngines_(idSearchEngines),
          querySearchName_(std::move(querySearchName)), searchQuery_(std::move(searchQuery)),
          active_(active) {}

    // id_search_query: the key, from the shared id generator.
    int32_t idSearchQuery() const { return idSearchQuery_; }
    void setIdSearchQuery(int32_t v) { idSearchQuery_ = v; }
    // id_search_engines: the engine the query belongs to.
    int32_t idSearchEngines() const { return idSearchEngines_; }
    void setIdSearchEngines(int32_t v) { idSearchEngines_ = v; }
    // query_search_name (32): description shown in the registry window.
    const std::string& querySearchName() const { return querySearchName_; }
    void setQuerySearchName(std::string v) { querySearchName_ = std::move(v); }
    // search_query (memo): the template.
    const std::string& searchQuery() const { return searchQuery_; }
    void setSearchQuery(std::string v) { searchQuery_ = std::move(v); }
    // ativo (required): shown and switched in the registry window.
    bool active() const { return active_; }
    void setActive(bool v) { active_ = v; }

    bool operator==(const SearchQuery&) const = default;

private:
    int32_t idSearchQuery_ = 0;
    int32_t idSearchEngines_ = 0;
    std::string querySearchName_;
    std::string searchQuery_;
    bool active_ = false;
};

} // namespace varnel
