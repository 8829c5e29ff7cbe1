#pragma once
#include "core/research/CLTable.h"

#include <memory>

namespace varnel {

// Hands out table objects: each request gets a new, empty, unbound table that
// the caller binds to a file, filters, opens, closes and frees.
class CLConnection {
public:
    std::unique_ptr<CLTable> newTable() const { return std::make_unique<CLTable>(); }
};

} // namespace varnel
