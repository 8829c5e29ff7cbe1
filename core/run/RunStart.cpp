#include "core/run/RunStart.h"

#include "base/Language.h"
#include "base/Texts.h"
#include "core/harvest/HarvestedData.h"
#include "core/research/Research.h"
#include "core/run/ProcessingWindowPort.h"
#include "core/run/ResearchRun.h"
#include "core/store/JournalWriter.h"

namespace varnel {

RunStart::RunStart(Language& lang, RunParts parts, RunOrigin origin)
    : lang_(lang), parts_(parts), origin_(origin) {}

RunStart::~RunStart() = default;

void RunStart::resetFlags() {
    if (origin_ == RunOrigin::List)
        parts_.research.resetRunFlags();
    else
        parts_.research.run().setStopRequested(false);
}

bool RunStart::prepare(int id, ProcessingWindowPort& window) {
    failure_.clear();
    research_ = parts_.research.getResearch(id);
    // Typically a resume for a research deleted meanwhile: said once, and no
    // restart is armed, so nothing starts again.
    if (!research_)
        return refuse(lang_.getText(texts::processing::kNoResearchWithId));
    // A new research is refused before anything is made for it.
    if (origin_ == RunOrigin::NewResearch && refuseFinished())
        return false;
    // Without its folder and data file a run would harvest into nothing: it
    // does not start, and the research stays as it was.
    if (std::string why = makeDataFile(); !why.empty())
        return refuse(std::move(why));
    window.dataFileOpened();
    return !refuseFinished();
}

bool RunStart::refuse(std::string why) {
    failure_ = std::move(why);
    research_.reset();
    return false;
}

bool RunStart::refuseFinished() {
    if (research_->researchStep() != Research::Finished)
        return false;
    refuse(lang_.getText(texts::processing::kResearchIsFinished));
    return true;
}

std::string RunStart::makeDataFile() {
    const Research& r = *research_;
    HarvestedData& data = parts_.data;
    if (!data.createResearchFolder(r.shortName(), r.researchDescription(), r.idResearch()))
        return data.folderError();
    try {
        if (!parts_.dataLog.open(
                HarvestedData::nextDataFileName(data.dataFileBase(r.shortName()), "csv")))
            return parts_.dataLog.lastError();
    } catch (const std::exception& e) {
        return lang_.getText(texts::processing::kDataFileNotCreated) + e.what();
    }
    return {};
}

void RunStart::handOver(const RunWindow& window) {
    ResearchRunServices services;
    services.window = window.port;
    services.sink = window.sink;
    services.data = &parts_.data;
    services.dataLog = &parts_.dataLog;
    services.logged = &parts_.logged;
    services.settings = parts_.settings;
    parts_.research.setRunServices(services);
    parts_.research.setProgress(window.progress);
    parts_.research.setFrontierEvents(window.events);
}

void RunStart::start() {
    parts_.research.startResearch(std::move(research_));
}

void detachRunWindow(ResearchRun& research) {
    research.setFrontierEvents(nullptr);
    ResearchRunServices none = research.runServices();
    none.window = nullptr;
    none.sink = nullptr;
    research.setRunServices(none);
}

} // namespace varnel
