#pragma once
// The research table of a sandbox program folder, reached the way the
// program reaches it (its own facade over the folder's tables), for tests
// and benchmarks that run the real programs on a stored research.
#include "research/EntResearch.h"
#include "support/Sandbox.h"

#include <memory>

namespace varnel::test {

// Stores the research under its own id; false when it could not be stored.
bool storeResearch(const Sandbox& box, const EntResearch& research);
// The research as stored; nullptr when there is none.
std::unique_ptr<EntResearch> readResearch(const Sandbox& box, int id);
// The stored research_step of the research; -1 when there is none.
int storedStep(const Sandbox& box, int id);

} // namespace varnel::test
