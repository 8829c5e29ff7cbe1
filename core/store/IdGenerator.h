#pragma once
#include "core/store/TableConnection.h"

namespace varnel {

class TableStore;

// The id generator over tbGenerator: one row whose `index` is the next id.
// One generator serves research, search engine and search query ids.
class IdGenerator {
public:
    explicit IdGenerator(TableStore& tables);

    // The next id (0 from a new store, then 1, 2, ...); -1 on any error.
    int nextId();

private:
    TableStore& tables_;
    TableConnection connection_;
};

} // namespace varnel
