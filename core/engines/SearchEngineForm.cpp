#include "core/engines/SearchEngineForm.h"

#include "base/FieldChecks.h"
#include "base/Language.h"
#include "base/StrUtil.h"
#include "base/Texts.h"

namespace varnel {

TextKey engineEditorLabelKey(EngineEditorField field) {
    namespace t = texts::engines;
    switch (field) {
    case EngineEditorField::Name:
        return t::kNameLabel;
    case EngineEditorField::Union:
        return t::kUnionLabel;
    case EngineEditorField::Quote:
        return t::kQuoteLabel;
    case EngineEditorField::Begin:
        return t::kResultsBeginLabel;
    case EngineEditorField::End:
        return t::kResultsEndLabel;
    case EngineEditorField::Identification:
        return t::kIdentificationLabel;
    case EngineEditorField::LinkTag:
        return t::kLinkTagLabel;
    case EngineEditorField::MustNotHave:
        return t::kLinksMustNotContainLabel;
    }
    return {t::kNameLabel.section, 0}; // not a field: no label
}

std::optional<EngineEditorFailure> checkEngineEditor(Language& lang,
                                                     const SearchEngineEditorValues& v) {
    struct Check {
        EngineEditorField field;
        const std::string& text;
        bool emptyAllowed;
    };
    const Check checks[] = {
        {EngineEditorField::Name, v.name, false},
        {EngineEditorField::Begin, v.beginSearchText, true},
        {EngineEditorField::Union, v.unionStatement, false},
        {EngineEditorField::Quote, v.quoteStatement, false},
        {EngineEditorField::Identification, v.identification, false},
        {EngineEditorField::End, v.endSearchText, true},
        {EngineEditorField::MustNotHave, v.mustNotHave, true},
        {EngineEditorField::LinkTag, v.linkTag, false},
    };
    for (const Check& c : checks) {
        const std::string label = lang.getText(engineEditorLabelKey(c.field));
        if (auto message = checkTextRule(lang, c.text, c.emptyAllowed, label))
            return EngineEditorFailure{c.field, *message};
    }
    return std::nullopt;
}

std::string memoStoredText(const std::string& memoText) {
    // Markers are matched exactly as stored: a line break the user did not
    // type would make a one-line marker match nothing.
    std::string out;
    out.reserve(memoText.size() + memoText.size() / 16);
    for (size_t i = 0; i < memoText.size(); ++i) {
        const char c = memoText[i];
        if (c == '\r' || c == '\n') {
            out += "\r\n";
            if (c == '\r' && i + 1 < memoText.size() && memoText[i + 1] == '\n')
                ++i;
        } else {
            out += c;
        }
    }
    return out;
}

std::string memoShownText(const std::string& stored) {
    return replaceAll(stored, "\r\n", "\n");
}

std::string keywordFormatExample(int format) {
    switch (format) {
    case 0:
        return "\xC3\xA1 = \xC3\xA1";
    case 1:
        return "\xC3\xA1 = %C3%A1";
    case 2:
        return "\xC3\xA1 = %E1";
    default:
        return {};
    }
}

bool templateHasPlaceholder(const std::string& queryTemplate, const std::string& placeholder) {
    return asciiUpper(queryTemplate).find(asciiUpper(placeholder)) != std::string::npos;
}

std::string placeholderMissingMessage(Language& lang, const std::string& placeholder) {
    return lang.getText(texts::engines::kQueryLacksSearchKey) + " " + placeholder;
}

void applyEditorToEngine(const SearchEngineEditorValues& v, SearchEngine& e) {
    e.setSearchEngineName(v.name);
    e.setUnionStatement(v.unionStatement);
    e.setQuoteStatement(v.quoteStatement);
    e.setBeginSearchText(v.beginSearchText);
    e.setEndSearchText(v.endSearchText);
    e.setIdentificationText(v.identification);
    e.setLinkTag(v.linkTag);
    e.setMustNotHave(v.mustNotHave);
    e.setKeywordFormat(static_cast<int16_t>(v.keywordFormat));
}

SearchEngine engineFromEditor(const SearchEngineEditorValues& values, int32_t id) {
    SearchEngine e;
    e.setIdSearchEngines(id);
    applyEditorToEngine(values, e);
    e.setQueries(std::vector<SearchQuery>{});
    return e;
}

SearchEngineEditorValues editorFromEngine(const SearchEngine& e) {
    SearchEngineEditorValues v;
    v.name = e.searchEngineName();
    v.unionStatement = e.unionStatement();
    v.quoteStatement = e.quoteStatement();
    v.beginSearchText = e.beginSearchText();
    v.endSearchText = e.endSearchText();
    v.identification = e.identificationText();
    v.linkTag = e.linkTag();
    v.mustNotHave = e.mustNotHave();
    v.keywordFormat = e.keywordFormat();
    return v;
}

std::array<std::string, 6> engineRowCells(const SearchEngine& e) {
    return {e.searchEngineName(), e.unionStatement(), e.quoteStatement(),
            e.beginSearchText(),  e.endSearchText(),  std::to_string(e.idSearchEngines())};
}

std::array<std::string, 4> queryRowCells(const SearchQuery& q) {
    return {q.querySearchName(), q.searchQuery(), std::to_string(q.idSearchQuery()),
            q.active() ? "1" : "0"};
}

bool queryEditsDiffer(bool querySelected, const std::string& editDescription,
                      const std::string& editTemplate, const std::string& queryDescription,
                      const std::string& queryTemplate) {
    if (!querySelected)
        return true;
    return editDescription != queryDescription || editTemplate != queryTemplate;
}

SearchQuery newQuery(int32_t id, int32_t engineId, const std::string& description,
                     const std::string& queryTemplate) {
    return SearchQuery(id, true, description, queryTemplate, engineId);
}

} // namespace varnel
