#pragma once
#include "base/TextKey.h"
#include "core/engines/SearchEngine.h"
#include "core/engines/SearchQuery.h"

#include <array>
#include <optional>
#include <string>

namespace varnel {

class Language;

// The rules of the search engine registry window and its engine editor, kept
// apart from the widgets so that they can be driven without a screen.

// What the engine editor shows, in the form its controls hold it. The three
// memo texts are kept as stored: lines separated by "\r\n".
struct SearchEngineEditorValues {
    std::string name;
    std::string unionStatement;
    std::string quoteStatement;
    std::string beginSearchText;
    std::string endSearchText;
    std::string identification;
    std::string linkTag = "HREF";
    std::string mustNotHave;
    int keywordFormat = 0;
};

// The editor's fields in the order they are checked on OK.
enum class EngineEditorField {
    Name,
    Begin,
    Union,
    Quote,
    Identification,
    End,
    MustNotHave,
    LinkTag
};

struct EngineEditorFailure {
    EngineEditorField field;
    std::string message; // "(" + label + ") " + texts::dialogs::kInvalidTextValue
};

// The label text of each editor field (texts::engines).
TextKey engineEditorLabelKey(EngineEditorField field);

// The checks of OK in their order; the first failure, or nullopt when every
// field passes. Name, union, quote, identification and link tag are required;
// none of the fields may read as a number.
std::optional<EngineEditorFailure> checkEngineEditor(Language& lang,
                                                     const SearchEngineEditorValues& values);

// A memo's text as the engine stores it: exactly as typed, with every line
// break (LF, CR or CR LF) written as "\r\n" and none added after the last
// line. A text already in that form is returned unchanged.
std::string memoStoredText(const std::string& memoText);
// The stored text as a memo shows it ("\n" between lines); stored and shown
// forms round-trip through memoStoredText.
std::string memoShownText(const std::string& stored);

// The example shown beside the keyword format choice; empty for an unknown format.
std::string keywordFormatExample(int format);

// A query template must hold the search-key placeholder, compared without
// regard to case.
bool templateHasPlaceholder(const std::string& queryTemplate, const std::string& placeholder);
// The refusal of a template without the placeholder: texts::engines::kQueryLacksSearchKey, a blank,
// the placeholder.
std::string placeholderMissingMessage(Language& lang, const std::string& placeholder);

// The editor's values as a new engine with this id and an empty query list.
SearchEngine engineFromEditor(const SearchEngineEditorValues& values, int32_t id);
// Copies the editor's values into an existing engine (id and queries kept).
void applyEditorToEngine(const SearchEngineEditorValues& values, SearchEngine& engine);
SearchEngineEditorValues editorFromEngine(const SearchEngine& engine);

// The engine list's cells: name, union, quote, begin, end, id.
std::array<std::string, 6> engineRowCells(const SearchEngine& engine);
// The query list's cells: description, template, id, active flag ("1" or "0").
std::array<std::string, 4> queryRowCells(const SearchQuery& query);

// List images: a query is drawn active or not, an engine with its own image.
constexpr int kImageQueryActive = 0;
constexpr int kImageQueryInactive = 1;
constexpr int kImageEngine = 2;
inline int queryImage(bool active) {
    return active ? kImageQueryActive : kImageQueryInactive;
}

// Clicks at or left of this horizontal position hit a query's image.
constexpr int kQueryImageEdge = 19;

// The insert and replace buttons are offered when the edits differ from the
// selected query (or when no query is selected).
bool queryEditsDiffer(bool querySelected, const std::string& editDescription,
                      const std::string& editTemplate, const std::string& queryDescription,
                      const std::string& queryTemplate);

// A new query of an engine: active, with the edits' description and template.
SearchQuery newQuery(int32_t id, int32_t engineId, const std::string& description,
                     const std::string& queryTemplate);

} // namespace varnel
