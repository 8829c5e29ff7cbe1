#pragma once
#include "core/research/RepGenerator.h"

namespace varnel {

class TdtmInitialTables;

// Business side of the id generator; forwards to its repository.
class NegGenerator {
public:
    explicit NegGenerator(TdtmInitialTables& tables) : rep_(tables) {}

    // The next id; -1 on error (the caller stores its record with it).
    int nextId() { return rep_.nextId(); }

private:
    RepGenerator rep_;
};

} // namespace varnel
