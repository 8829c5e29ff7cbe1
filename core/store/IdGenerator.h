#pragma once
#include "core/store/TableConnection.h"

namespace varnel {

class TableStore;

// The id generator over tbGenerator: one row whose `index` is the next id.
// One generator serves research, search engine and search query ids.
class IdGenerator {
public:
    explicit IdGenerator(TableStore& tables);

    // The next id (0 from a new store, then 1, 2, ...). Throws varnel::Error
    // naming tbGenerator's file and the reason when no id can be handed out:
    // an id that was not counted must never be used.
    int nextId();

private:
    TableStore& tables_;
    TableConnection connection_;
};

} // namespace varnel
