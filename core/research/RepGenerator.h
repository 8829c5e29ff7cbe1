#pragma once
#include "core/research/CLConnection.h"

namespace varnel {

class TdtmInitialTables;

// The id generator over tbGenerator: one row whose `index` is the next id.
// One generator serves research, search engine and search query ids.
class RepGenerator {
public:
    explicit RepGenerator(TdtmInitialTables& tables);

    // The next id (0 from a new store, then 1, 2, ...); -1 on any error.
    int nextId();

private:
    TdtmInitialTables& tables_;
    CLConnection connection_;
};

} // namespace varnel
