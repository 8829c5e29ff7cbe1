#include "core/store/TableRecord.h"

namespace varnel {

TableRecord& TableRecord::put(std::string field, FieldValue value) {
    values_.emplace_back(std::move(field), std::move(value));
    return *this;
}

} // namespace varnel
