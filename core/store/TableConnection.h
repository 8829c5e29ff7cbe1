#pragma once
#include "core/store/Table.h"

#include <memory>

namespace varnel {

// Hands out table objects: each request gets a new, empty, unbound table that
// the caller binds to a file, filters, opens, closes and frees.
class TableConnection {
public:
    std::unique_ptr<Table> newTable() const { return std::make_unique<Table>(); }
};

} // namespace varnel
