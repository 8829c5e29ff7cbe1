#include "app/Facade.h"

#include "base/Language.h"
#include "core/engines/SearchEngineStore.h"
#include "core/engines/SearchEngines.h"
#include "core/harvest/HarvestStore.h"
#include "core/harvest/HarvestedData.h"
#include "core/run/CaptureThread.h"
#include "core/run/ResearchRun.h"
#include "core/store/IdGenerator.h"
#include "core/store/JournalWriter.h"
#include "core/store/TableConnection.h"
#include "core/store/TableStore.h"

namespace varnel {

Facade::Facade(const std::string& programDir, UserPrompt& prompt, TableStore* tables)
    : lang_(std::make_unique<Language>(programDir, prompt)),
      dataLog_(std::make_unique<JournalWriter>()), frontierLog_(std::make_unique<JournalWriter>()),
      processedLog_(std::make_unique<JournalWriter>()) {
    if (!tables)
        return;
    engine_ = std::make_unique<SearchEngines>(std::make_unique<SearchEngineStore>(
        tables->tbSearchEngines(), tables->tbSearchQuery(), *lang_));
    generator_ = std::make_unique<IdGenerator>(*tables);
    connection_ = std::make_unique<TableConnection>();
    research_ = std::make_unique<ResearchRun>(programDir, *lang_, *tables, *engine_, *frontierLog_,
                                              *processedLog_);
    harvestStore_ = std::make_unique<HarvestStore>();
    data_ = std::make_unique<HarvestedData>(*harvestStore_, *lang_);
}

Facade::~Facade() {
    // The research object first: it stops its capture threads, which use the rest.
    research_.reset();
}

} // namespace varnel
