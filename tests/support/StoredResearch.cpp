#include "support/StoredResearch.h"

#include "research/NegResearch.h"
#include "research/TdtmInitialTables.h"
#include "shell/CLFacade.h"
#include "shell/CLLang.h"
#include "support/RecordingPrompt.h"

namespace varnel::test {

namespace {

// Runs f with the research object of a facade over the folder's tables.
template <typename F>
auto withResearch(const Sandbox& box, F f) {
    RecordingPrompt prompt;
    CLLang lang(box.dir(), prompt);
    TdtmInitialTables tables(box.dir(), lang);
    tables.openStore();
    CLFacade facade(box.dir(), prompt, &tables);
    return f(*facade.research());
}

} // namespace

bool storeResearch(const Sandbox& box, const EntResearch& research) {
    return withResearch(box, [&](NegResearch& r) { return r.insertResearch(research); });
}

std::unique_ptr<EntResearch> readResearch(const Sandbox& box, int id) {
    return withResearch(box, [&](NegResearch& r) { return r.getResearch(id); });
}

int storedStep(const Sandbox& box, int id) {
    auto r = readResearch(box, id);
    return r ? r->researchStep() : -1;
}

} // namespace varnel::test
