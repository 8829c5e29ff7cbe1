#pragma once
#include "core/store/TableTypes.h"

#include <string>
#include <utility>
#include <vector>

namespace varnel {

// The values of one row to append, or the changes to one row to edit, by field
// name. Fields that are not named keep their value (edit) or are null (append).
class TableRecord {
public:
    TableRecord& set(std::string field, int value) {
        return put(std::move(field), (long long)value);
    }
    TableRecord& set(std::string field, long long value) { return put(std::move(field), value); }
    TableRecord& set(std::string field, bool value) { return put(std::move(field), value); }
    TableRecord& set(std::string field, std::string value) {
        return put(std::move(field), std::move(value));
    }
    TableRecord& set(std::string field, const char* value) {
        return put(std::move(field), std::string(value));
    }
    TableRecord& set(std::string field, QDateTime value) {
        return put(std::move(field), std::move(value));
    }
    TableRecord& setNull(std::string field) { return put(std::move(field), std::monostate{}); }

    const std::vector<std::pair<std::string, FieldValue>>& values() const { return values_; }

private:
    TableRecord& put(std::string field, FieldValue value);

    std::vector<std::pair<std::string, FieldValue>> values_;
};

} // namespace varnel
