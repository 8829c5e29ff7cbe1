#pragma once
#include "core/engines/SearchQuery.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace varnel {

// One row of tbSearchEngines: how a query address is built from a keyword and
// how the result links are cut out of a result page. A plain record: it holds
// the values and nothing else. Texts are stored uncut; the repository cuts them
// to their column widths when it writes.
class SearchEngine {
public:
    SearchEngine() = default;
    SearchEngine(int32_t id, std::string mustNotHave, std::string linkTag,
                 std::string identificationText, std::string endSearchText,
                 std::string beginSearchText, std::string quoteStatement,
                 std::string unionStatement, std::string searchEngineName, int16_t keywordFormat);

    // id_search_engines: the key, from the shared id generator.
    int32_t idSearchEngines() const { return idSearchEngines_; }
    void setIdSearchEngines(int32_t v) { idSearchEngines_ = v; }

    // search_engine_name (64): shown in lists and in the research editor.
    const std::string& searchEngineName() const { return searchEngineName_; }
    void setSearchEngineName(std::string v) { searchEngineName_ = std::move(v); }

    // union_statement (8): replaces every blank of a keyword in a query address.
    const std::string& unionStatement() const { return unionStatement_; }
    void setUnionStatement(std::string v) { unionStatement_ = std::move(v); }

    // quote_statement (8): replaces every double quote of a keyword.
    const std::string& quoteStatement() const { return quoteStatement_; }
    void setQuoteStatement(std::string v) { quoteStatement_ = std::move(v); }

    // begin_search_text (128): result links are read from its first occurrence
    // on; matched exactly, line breaks included.
    const std::string& beginSearchText() const { return beginSearchText_; }
    void setBeginSearchText(std::string v) { beginSearchText_ = std::move(v); }

    // end_search_text (128): result links are read up to its first occurrence.
    const std::string& endSearchText() const { return endSearchText_; }
    void setEndSearchText(std::string v) { endSearchText_ = std::move(v); }

    // must_not_have (memo, one entry per line): a result link holding any entry
    // is dropped.
    const std::string& mustNotHave() const { return mustNotHave_; }
    void setMustNotHave(std::string v) { mustNotHave_ = std::move(v); }

    // tag_busca_link (32): the marker before each result link, any letter case.
    const std::string& linkTag() const { return linkTag_; }
    void setLinkTag(std::string v) { linkTag_ = std::move(v); }

    // texto_identificacao (32): identifies the engine inside an address.
    const std::string& identificationText() const { return identificationText_; }
    void setIdentificationText(std::string v) { identificationText_ = std::move(v); }

    // tipo_keyword_format: 0 as typed, 1 UTF-8 percent escapes, 2 Latin-1 escapes.
    int16_t keywordFormat() const { return keywordFormat_; }
    void setKeywordFormat(int16_t v) { keywordFormat_ = v; }

    // The engine's query templates, in table order: filled when the engine is
    // read by id, empty for a new engine, absent when the engine was found by
    // its identification text.
    bool hasQueries() const { return queries_.has_value(); }
    const std::vector<SearchQuery>& queries() const { return queries_.value(); }
    std::vector<SearchQuery>& queries() {
        if (!queries_)
            queries_.emplace();
        return *queries_;
    }
    void setQueries(std::optional<std::vector<SearchQuery>> v) { queries_ = std::move(v); }

private:
    int32_t idSearchEngines_ = 0;
    std::string searchEngineName_;
    std::string unionStatement_;
    std::string quoteStatement_;
    std::string beginSearchText_;
    std::string endSearchText_;
    std::string mustNotHave_;
    std::string linkTag_;
    std::string identificationText_;
    int16_t keywordFormat_ = 0;
    std::optional<std::vector<SearchQuery>> queries_ = std::vector<SearchQuery>{};
};

} // namespace varnel
