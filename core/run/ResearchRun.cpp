#include "core/run/ResearchRun.h"

#include "core/run/CaptureThread.h"

#include "base/Error.h"
#include "base/Language.h"
#include "base/StrUtil.h"
#include "base/Texts.h"
#include "core/engines/QueryAddress.h"
#include "core/engines/SearchEngines.h"

namespace varnel {

ResearchRun::ResearchRun(std::string programDir, Language& lang, TableStore& tables,
                         SearchEngines& engines, JournalWriter& frontierLog,
                         JournalWriter& processedLog, ProgressReporter* progress)
    : programDir_(std::move(programDir)), lang_(lang), engines_(engines) {
    progress_.setTarget(progress);
    frontier_ =
        std::make_unique<ResearchFrontier>(programDir_, frontierLog, processedLog, progress_);
    rep_ = std::make_unique<ResearchStore>(lang_, tables, frontier_->files(), progress_);
}

void ResearchRun::setFrontierEvents(FrontierEvents* events) {
    frontier_->setEvents(events);
}

bool ResearchRun::updateResearch(const Research& research, bool flag) {
    if (research.researchStep() == Research::InProgress && !saving_)
        return false;
    return rep_->updateResearch(research, flag);
}

void ResearchRun::saveFrontier(const Research& research) {
    frontier_->save(research);
}

std::unique_ptr<Research> ResearchRun::loadWithFrontier(int id) {
    auto research = rep_->getResearch(id);
    if (research)
        frontier_->load(*research);
    return research;
}

std::unique_ptr<Research> ResearchRun::getResearchWithFrontier(int id) {
    std::unique_ptr<Research> research;
    ignoreFailure("the quiet form of loadWithFrontier: a frontier that cannot be read gives none",
                  [&] { research = loadWithFrontier(id); });
    return research;
}

std::string ResearchRun::message() const {
    std::lock_guard lock(messageLock_);
    return message_;
}

void ResearchRun::setMessage(std::string text) {
    std::lock_guard lock(messageLock_);
    message_ = std::move(text);
}

void ResearchRun::entryRefused(const FrontierEntry& entry, const std::string& reason,
                               bool forValidDomains) {
    frontier_->entryRefused(entry);
    std::lock_guard lock(messageLock_);
    refusal_ = reason;
    refusedForDomains_ = refusedForDomains_ || forValidDomains;
}

std::string ResearchRun::refusalMessage() {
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

void ResearchRun::buildQueryPages(Research& research) {
    const std::vector<std::string> keywords = splitLines(research.keywords());
    std::string templateText;
    for (const std::string& line : splitLines(research.searchSiteList())) {
        if (trim(line).empty())
            continue;
        const auto id = parseInt32(line);
        if (!id)
            throw Error(lang_.getText(texts::processing::kNotAnEngineId) + line);
        auto engine = engines_.getEngine(*id);
        if (!engine || !engine->hasQueries())
            continue;
        // A query the user switched off in the registry is not sent.
        for (const SearchQuery& query : engine->queries())
            if (query.active())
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
        std::unique_ptr<SearchEngine> engine;
        try {
            engine = engines_.findEngineByIdentification(queryTemplate);
        } catch (const std::exception& e) {
            lang_.showError(e.what());
            run_.setStopRequested(true);
            setMessage(lang_.getText(texts::processing::kQueryMatchesNoEngine));
            continue;
        }
        for (const std::string& keyword : keywords) {
            const std::string encoded = encodeKeyword(keyword, engine->keywordFormat());
            addQueryPage(research,
                         buildQueryAddress(queryTemplate, encoded, *engine, searchKeyName));
        }
    }
}

} // namespace varnel
