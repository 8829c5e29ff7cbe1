#include "app/CLFacade.h"

#include "base/CLLang.h"
#include "core/capture/CLLogEnvio.h"
#include "core/capture/ThCapture.h"
#include "core/engines/NegSearchEngine.h"
#include "core/engines/RepSearchEngine.h"
#include "core/harvest/NegData.h"
#include "core/harvest/RepData.h"
#include "core/research/CLConnection.h"
#include "core/research/NegGenerator.h"
#include "core/research/NegResearch.h"
#include "core/research/TdtmInitialTables.h"

namespace varnel {

CLFacade::CLFacade(const std::string& programDir, UserPrompt& prompt, TdtmInitialTables* tables)
    : lang_(std::make_unique<CLLang>(programDir, prompt)), dataLog_(std::make_unique<CLLogEnvio>()),
      frontierLog_(std::make_unique<CLLogEnvio>()), processedLog_(std::make_unique<CLLogEnvio>()) {
    if (!tables)
        return;
    engine_ = std::make_unique<NegSearchEngine>(
        std::make_unique<RepSearchEngine>(tables->tbSearchEngines(), tables->tbSearchQuery(), *lang_));
    generator_ = std::make_unique<NegGenerator>(*tables);
    connection_ = std::make_unique<CLConnection>();
    research_ = std::make_unique<NegResearch>(programDir, *lang_, *tables, *engine_, *frontierLog_, *processedLog_);
    research2_ = std::make_unique<NegResearch2>();
    repData_ = std::make_unique<RepData>();
    data_ = std::make_unique<NegData>(*repData_, *lang_);
}

CLFacade::~CLFacade() {
    // The research object first: it stops its capture threads, which use the rest.
    research_.reset();
}

} // namespace varnel
