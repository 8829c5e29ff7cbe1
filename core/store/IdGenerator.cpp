#include "core/store/IdGenerator.h"

#include "core/store/TableStore.h"

namespace varnel {

IdGenerator::IdGenerator(TableStore& tables) : tables_(tables) {}

int IdGenerator::nextId() {
    auto t = connection_.newTable();
    t->setFileName(tables_.fileName("tbGenerator"));
    t->open();
    // An empty table starts a new row, whose index reads 0.
    const int value = t->recordCount() > 0 ? t->asInt(0, "index") : 0;
    TableRecord next;
    next.set("index", static_cast<long long>(value) + 1);
    if (t->recordCount() > 0)
        t->edit(0, next);
    else
        t->append(next);
    t->close();
    return value;
}

} // namespace varnel
