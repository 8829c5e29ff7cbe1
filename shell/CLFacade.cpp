#include "shell/CLFacade.h"

#include "capture/CLLogEnvio.h"
#include "capture/ThCapture.h"
#include "engines/NegSearchEngine.h"
#include "engines/RepSearchEngine.h"
#include "harvest/NegData.h"
#include "harvest/RepData.h"
#include "research/CLConnection.h"
#include "research/NegGenerator.h"
#include "research/NegResearch.h"
#include "research/TdtmInitialTables.h"
#include "shell/CLLang.h"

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
