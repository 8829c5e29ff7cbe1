#include "support/ProgramFixture.h"

#include "base/IniFile.h"
#include "core/engines/SearchEngines.h"
#include "support/TestHttpServer.h"

#include <stdexcept>

namespace varnel::test {

ProgramFixture::ProgramFixture(ProgramParts parts) : parts(parts), box(parts.delivered) {}

void ProgramFixture::SetUp() {
    // The program sets up its HTTP library once at start, before any window can fetch.
    initCurlOnce();
    if (parts.language)
        lang = std::make_unique<Language>(box.dir(), prompt);
    if (parts.tables) {
        if (!lang)
            throw std::logic_error("the table store needs the language texts");
        tables = std::make_unique<TableStore>(box.dir(), *lang);
        // Thrown, not asserted: a derived SetUp goes no further than a failed one here.
        if (!tables->openStore())
            throw std::runtime_error("cannot open the table store of " + box.dir());
        if (parts.emptyStore)
            tables->createStore();
    }
    if (parts.controller)
        controller = std::make_unique<MainController>(box.dir(), prompt, "",
                                                      MainController::Hooks{}, tables.get());
}

std::unique_ptr<SearchEngines> ProgramFixture::searchEngines() const {
    return std::make_unique<SearchEngines>(std::make_unique<SearchEngineStore>(
        tables->tbSearchEngines(), tables->tbSearchQuery(), *lang));
}

void ProgramFixture::setting(const std::string& key, const std::string& value) const {
    IniFile(box.path("config.ini")).writeString("SYS CONFIG", key, value);
}

} // namespace varnel::test
