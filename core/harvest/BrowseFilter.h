#pragma once
#include "base/Texts.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace varnel {

class Language;
class Table;

// The comparisons of the custom filter. The codes are internal: they live in
// the condition lists between dialogs and are never written to a file.
struct FilterOperator {
    TextKey textKey;  // names it on screen
    const char* code; // its stored form
};
inline constexpr std::array<FilterOperator, 8> kFilterOperators{{
    {texts::customFilter::kContains, "like"},
    {texts::customFilter::kDoesNotContain, "not like"},
    {texts::customFilter::kEqualTo, "="},
    {texts::customFilter::kDifferentFrom, "<>"},
    {texts::customFilter::kBeginsWith, "begin with"},
    {texts::customFilter::kDoesNotBeginWith, "don\xC2\xB4t begin with"},
    {texts::customFilter::kEndsWith, "end with"},
    {texts::customFilter::kDoesNotEndWith, "don\xC2\xB4t end with"},
}};

// Whether a field value passes one comparison. Both texts are taken in small
// letters (ASCII). "like" never finds an empty value; "begin/end with" an
// empty value always holds. An unknown code (a display text left in the lists
// by a cancelled dialog, for instance) matches nothing.
bool filterOperatorMatches(std::string_view code, std::string_view fieldValue,
                           std::string_view value);

// The custom filter's conditions: four parallel lists, each condition a
// connective ("", "and", "or"), a field, a comparison and a value. The lists
// hold the stored form (field names and codes) while the filter is applied,
// and the display form (texts and labels) while the dialog shows them.
struct FilterConditions {
    std::vector<std::string> connectives;
    std::vector<std::string> fields;
    std::vector<std::string> operators;
    std::vector<std::string> values;

    int size() const { return static_cast<int>(fields.size()); }
    bool empty() const { return fields.empty(); }
    void clear();
    // Adds a condition when a field is given (the blank field adds nothing);
    // returns whether one was added.
    bool add(const std::string& connective, const std::string& field, const std::string& op,
             const std::string& value);
    // Removes condition i; nothing happens when i is not one.
    void remove(int i);
    // The dialog's line: connective, field, comparison, then the value in double quotes.
    std::string line(int i) const;
};

// Evaluates the conditions on one record, valueOf giving a field's text (""
// for a field the table does not have). Conditions are taken in order: a
// match makes the result true, except that "and" after a false result ends
// the evaluation false; a miss makes it false unless its connective is "or".
// No condition at all shows no record.
bool evaluateConditions(const FilterConditions& conditions,
                        const std::function<std::string(const std::string& field)>& valueOf);

// The texts and labels the conditions are shown with.
struct FilterTexts {
    std::string andText, orText;          // texts::customFilter::kAnd, kOr
    std::array<std::string, 8> operators; // in the order of kFilterOperators
    // The data fields: name and display label (fields whose label differs from
    // their name; the seven data columns under the grid's titles).
    std::vector<std::pair<std::string, std::string>> fields;

    static FilterTexts from(Language& lang, const Table& table);
};

// Stored form to display form: "and"/"or" to their texts, codes to their
// texts, field names to their labels in capitals. Anything else stays.
void conditionsToDisplay(FilterConditions& conditions, const FilterTexts& texts);
// Display form to stored form: connective and comparison compared cut of
// blanks, field labels without regard to case. Anything else stays.
void conditionsToStored(FilterConditions& conditions, const FilterTexts& texts);

// The quick filters of the filter menu, each "this field is not empty".
inline constexpr std::array<const char*, 6> kQuickFilterFields{
    {"email", "title", "meta_tag_description", "meta_tag_keywords", "fax", "fone"}};

// The filter state of the browsing table: the quick filter's field (its
// expression) and the custom filter, which hold together. The custom filter
// evaluates a copy of the conditions taken when it was applied.
class BrowseFilter {
public:
    // Expression "field is not empty", filtering on; an active custom filter stays.
    void applyQuick(Table& table, const std::string& field);
    // The conditions (stored form) become the record filter; the expression is emptied.
    void applyCustom(Table& table, const FilterConditions& conditions);
    // No expression, no custom filter, and the conditions emptied.
    void removeAll(Table& table, FilterConditions& conditions);
    // Filtering off (a loader switched it off): neither part applies until a
    // filter is chosen again.
    void switchOff(Table& table);

    const std::string& quickField() const { return quickField_; }
    bool customActive() const { return custom_.has_value(); }

private:
    void install(Table& table);

    std::string quickField_;
    std::optional<FilterConditions> custom_;
    bool on_ = false;
};

// The index a click on a field's column title selects: the field's ascending
// index, or its "_desc" index when the ascending one is the current index.
std::string nextSortIndex(const std::string& currentIndex, const std::string& field);

} // namespace varnel
