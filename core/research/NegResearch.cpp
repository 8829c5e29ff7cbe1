#include "core/research/NegResearch.h"

#include "core/capture/ThCapture.h"

#include "base/CLLang.h"
#include "base/Error.h"
#include "base/StrUtil.h"
#include "base/Texts.h"
#include "core/engines/NegSearchEngine.h"
#include "core/research/QueryAddress.h"


namespace varnel {

NegResearch::NegResearch(std::string programDir, CLLang& lang, TdtmInitialTables& tables,
                         NegSearchEngine& engines, CLLogEnvio& frontierLog,
                         CLLogEnvio& processedLog, ProgressReporter* progress)
    : programDir_(std::move(programDir)), lang_(lang), engines_(engines) {
    progress_.setTarget(progress);
    frontier_ = std::make_unique<ResearchFrontier>(programDir_, frontierLog, processedLog, progress_);
    rep_ = std::make_unique<RepResearch>(lang_, tables, frontier_->files(), progress_);
}

void NegResearch::setFrontierEvents(FrontierEvents* events) { frontier_->setEvents(events); }

bool NegResearch::updateResearch(const EntResearch& research, bool flag) {
    if (research.researchStep() == EntResearch::InProgress && !saving_)
        return false;
    return rep_->updateResearch(research, flag);
}

bool NegResearch::saveFrontier(const EntResearch& research) {
    try {
        frontier_->save(research);
        return true;
    } catch (...) {
        return false;
    }
}

std::unique_ptr<EntResearch> NegResearch::loadWithFrontier(int id) {
    auto research = rep_->getResearch(id);
    if (research)
        frontier_->load(*research);
    return research;
}

std::unique_ptr<EntResearch> NegResearch::getResearchWithFrontier(int id) {
    try {
        return loadWithFrontier(id);
    } catch (...) {
        return nullptr;
    }
}

std::string NegResearch::message() const {
    std::lock_guard lock(messageLock_);
    return message_;
}

void NegResearch::setMessage(std::string text) {
    std::lock_guard lock(messageLock_);
    message_ = std::move(text);
}

void NegResearch::entryRefused(const EntLackSites& entry, const std::string& reason, bool forValidDomains) {
    frontier_->entryRefused(entry);
    std::lock_guard lock(messageLock_);
    refusal_ = reason;
    refusedForDomains_ = refusedForDomains_ || forValidDomains;
}

std::string NegResearch::refusalMessage() {
    const size_t refused = frontier_->refusedCount();
    if (refused == 0)
        return {};
    std::lock_guard lock(messageLock_);
    std::string text = lang_.getText(texts::processing::kStartAddressesRefused) + " " +
                       std::to_string(refused) + ": " + refusal_;
    if (refusedForDomains_)
        text += " " + lang_.getText(texts::processing::kValidDomainsRefuseHosts);
    return text;
}

void NegResearch::buildQueryPages(EntResearch& research) {
    try {
        const std::vector<std::string> keywords = splitLines(research.keywords());
        std::string templateText;
        for (const std::string& line : splitLines(research.searchSiteList())) {
            if (trim(line).empty())
                continue;
            const auto id = parseInt32(line);
            if (!id)
                throw Error("'" + line + "' is not a search engine id");
            auto engine = engines_.getEngine(*id);
            if (!engine || !engine->hasQueries())
                continue;
            // A query the user switched off in the registry is not sent.
            for (const EntSearchQuery& query : engine->queries())
                if (query.ativo())
                    templateText += query.searchQuery() + "\r\n";
        }
        research.setResearchListSites("");
        if (templateText.empty() && !keywords.empty()) {
            // Said at once: otherwise the run would fetch nothing and say nothing.
            const std::string why = lang_.getText(texts::processing::kNoActiveQuery);
            lang_.showError(why);
            run_.setStopRequested(true);
            setMessage(why);
            return;
        }
        const std::string searchKeyName = lang_.getConfig("Search_Key_Name");
        for (const std::string& queryTemplate : splitLines(templateText)) {
            std::unique_ptr<EntSearchEngine> engine;
            try {
                engine = engines_.findEngineByIdentification(queryTemplate);
            } catch (const std::exception& e) {
                lang_.showError(e.what());
                run_.setStopRequested(true);
                setMessage(lang_.getText(texts::processing::kQueryMatchesNoEngine));
                continue;
            }
            for (const std::string& keyword : keywords) {
                const std::string encoded = encodeKeyword(keyword, engine->tipoKeywordFormat());
                addQueryPage(research, buildQueryAddress(queryTemplate, encoded, *engine, searchKeyName));
            }
        }
    } catch (...) {
        // Building ends here; the entries added so far stay.
    }
}

} // namespace varnel
