#include "core/harvest/BrowseFilter.h"

#include "base/Language.h"
#include "base/StrUtil.h"
#include "base/Texts.h"
#include "core/harvest/DataCleanup.h"
#include "core/store/Table.h"
#include "core/store/TableFilter.h"

namespace varnel {

bool filterOperatorMatches(std::string_view code, std::string_view fieldValue,
                           std::string_view value) {
    const std::string f = asciiLower(fieldValue);
    const std::string v = asciiLower(value);
    // Byte prefixes and suffixes of valid UTF-8 equal to v are whole characters.
    const auto begins = [&] { return f.compare(0, v.size(), v) == 0; };
    const auto ends = [&] {
        return f.size() >= v.size() ? f.compare(f.size() - v.size(), v.size(), v) == 0 : f == v;
    };
    const auto contains = [&] { return !v.empty() && f.find(v) != std::string::npos; };
    if (code == kFilterOperators[0].code)
        return contains();
    if (code == kFilterOperators[1].code)
        return !contains();
    if (code == kFilterOperators[2].code)
        return f == v;
    if (code == kFilterOperators[3].code)
        return f != v;
    if (code == kFilterOperators[4].code)
        return begins();
    if (code == kFilterOperators[5].code)
        return !begins();
    if (code == kFilterOperators[6].code)
        return ends();
    if (code == kFilterOperators[7].code)
        return !ends();
    return false;
}

void FilterConditions::clear() {
    connectives.clear();
    fields.clear();
    operators.clear();
    values.clear();
}

bool FilterConditions::add(const std::string& connective, const std::string& field,
                           const std::string& op, const std::string& value) {
    if (trim(field).empty())
        return false;
    connectives.push_back(connective);
    fields.push_back(field);
    operators.push_back(op);
    values.push_back(value);
    return true;
}

void FilterConditions::remove(int i) {
    if (i < 0 || i >= size())
        return;
    const auto at = [i](std::vector<std::string>& v) { v.erase(v.begin() + i); };
    at(connectives);
    at(fields);
    at(operators);
    at(values);
}

std::string FilterConditions::line(int i) const {
    const auto n = static_cast<size_t>(i);
    return connectives[n] + " " + fields[n] + " " + operators[n] + " \"" + values[n] + "\"";
}

bool evaluateConditions(const FilterConditions& conditions,
                        const std::function<std::string(const std::string& field)>& valueOf) {
    bool result = false;
    for (int i = 0; i < conditions.size(); ++i) {
        const auto n = static_cast<size_t>(i);
        const std::string c = trim(conditions.connectives[n]);
        const bool match = filterOperatorMatches(
            conditions.operators[n], valueOf(conditions.fields[n]), conditions.values[n]);
        if (match) {
            if (c == "and" && !result)
                return false;
            result = true;
        } else if (c != "or") {
            result = false;
        }
    }
    return result;
}

FilterTexts FilterTexts::from(Language& lang, const Table& table) {
    FilterTexts t;
    t.andText = lang.getText(texts::customFilter::kAnd);
    t.orText = lang.getText(texts::customFilter::kOr);
    for (size_t i = 0; i < kFilterOperators.size(); ++i)
        t.operators[i] = lang.getText(kFilterOperators[i].textKey);
    for (const FieldDef& f : table.fields()) {
        std::string label = table.fieldLabel(f.name);
        if (label == f.name)
            continue;
        // The seven data columns are shown under the grid's own titles.
        for (const DataColumn& c : dataColumns())
            if (f.name == c.field)
                label = dataColumnLabel(lang, c);
        t.fields.emplace_back(f.name, label);
    }
    return t;
}

void conditionsToDisplay(FilterConditions& conditions, const FilterTexts& texts) {
    for (int i = 0; i < conditions.size(); ++i) {
        const auto n = static_cast<size_t>(i);
        std::string& c = conditions.connectives[n];
        if (c == "and")
            c = texts.andText;
        else if (c == "or")
            c = texts.orText;
        std::string& op = conditions.operators[n];
        for (size_t k = 0; k < kFilterOperators.size(); ++k)
            if (op == kFilterOperators[k].code) {
                op = texts.operators[k];
                break;
            }
        std::string& field = conditions.fields[n];
        for (const auto& [name, label] : texts.fields)
            if (field == name) {
                field = asciiUpper(label);
                break;
            }
    }
}

void conditionsToStored(FilterConditions& conditions, const FilterTexts& texts) {
    for (int i = 0; i < conditions.size(); ++i) {
        const auto n = static_cast<size_t>(i);
        std::string& c = conditions.connectives[n];
        if (trim(c) == trim(texts.andText))
            c = "and";
        else if (trim(c) == trim(texts.orText))
            c = "or";
        std::string& op = conditions.operators[n];
        for (size_t k = 0; k < kFilterOperators.size(); ++k)
            if (trim(op) == trim(texts.operators[k])) {
                op = kFilterOperators[k].code;
                break;
            }
        std::string& field = conditions.fields[n];
        for (const auto& [name, label] : texts.fields)
            if (asciiUpper(field) == asciiUpper(label)) {
                field = name;
                break;
            }
    }
}

void BrowseFilter::install(Table& table) {
    TableFilter expression;
    if (on_ && !quickField_.empty())
        expression.where(quickField_, TableFilter::Op::NotEqual, std::string());
    table.setFilter(expression);
    if (on_ && custom_) {
        table.setRecordFilter([conditions =
                                   *custom_](const Table& t,
                                             const std::vector<std::optional<std::string>>& row) {
            return evaluateConditions(conditions, [&](const std::string& field) -> std::string {
                const int f = t.fieldIndex(field);
                if (f < 0 || static_cast<size_t>(f) >= row.size() || !row[static_cast<size_t>(f)])
                    return {};
                return *row[static_cast<size_t>(f)];
            });
        });
    } else {
        table.setRecordFilter({});
    }
}

void BrowseFilter::applyQuick(Table& table, const std::string& field) {
    quickField_ = field;
    on_ = true;
    install(table);
}

void BrowseFilter::applyCustom(Table& table, const FilterConditions& conditions) {
    custom_ = conditions;
    quickField_.clear();
    on_ = true;
    install(table);
}

void BrowseFilter::removeAll(Table& table, FilterConditions& conditions) {
    conditions.clear();
    quickField_.clear();
    custom_.reset();
    on_ = false;
    install(table);
}

void BrowseFilter::switchOff(Table& table) {
    on_ = false;
    install(table);
}

std::string nextSortIndex(const std::string& currentIndex, const std::string& field) {
    return iequals(currentIndex, field) ? field + "_desc" : field;
}

} // namespace varnel
