#pragma once
#include "core/store/TableTypes.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnel {

// Which rows of a table are visible: terms "field op value" that must all hold.
// Field names compare without regard to case; a null field satisfies no term.
//
// Build filters from values (equals, where) rather than by pasting text: a
// value is bound as it is, so a text holding a single quote still compares as
// the whole text. parse() reads the filter texts of the classic form
// ("id_research = 5", "short_name = 'O''Neil'") for callers that hold one.
class TableFilter {
public:
    enum class Op { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };

    struct Term {
        std::string field;
        Op op = Op::Equal;
        FieldValue value;
    };

    // Matches every row.
    TableFilter() = default;

    static TableFilter equals(std::string field, FieldValue value);
    TableFilter& where(std::string field, Op op, FieldValue value);

    // Terms joined by AND; values are decimal numbers, TRUE/FALSE, or texts in
    // single quotes with a quote inside written twice. Throws varnel::Error on
    // any other text.
    static TableFilter parse(std::string_view text);

    bool empty() const { return terms_.empty(); }
    const std::vector<Term>& terms() const { return terms_; }

    // The filter as text, texts quoted so that parse() gives it back.
    std::string text() const;

private:
    std::vector<Term> terms_;
};

// A text between single quotes, quotes inside doubled.
std::string quoteFilterText(std::string_view text);

// A filter resolved against the fields of an open table.
class BoundFilter {
public:
    BoundFilter() = default;
    // Throws varnel::Error when a field is unknown or a value does not fit it.
    BoundFilter(const TableFilter& filter, const std::vector<FieldDef>& fields);

    bool matches(const std::vector<std::optional<std::string>>& row) const;

private:
    struct Term {
        size_t field = 0;
        FieldType type = FieldType::String;
        TableFilter::Op op = TableFilter::Op::Equal;
        std::optional<std::string> value; // nullopt: compares with null, never holds
    };
    std::vector<Term> terms_;
};

} // namespace varnel
