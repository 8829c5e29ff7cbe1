#include "shell/CLFacade.h"

#include "shell/CLLang.h"

namespace varnel {

CLFacade::CLFacade(const std::string& programDir, UserPrompt& prompt)
    : lang_(std::make_unique<CLLang>(programDir, prompt)) {}

CLFacade::~CLFacade() = default;

} // namespace varnel
