#include "research/NegResearch.h"

#include "capture/ThCapture.h"

#include "capture/CLLogEnvio.h"
#include "engines/NegSearchEngine.h"
#include "research/FrontierEvents.h"
#include "research/QueryAddress.h"
#include "shell/CLLang.h"
#include "shell/Error.h"
#include "shell/StrUtil.h"

#include <cstdio>

namespace varnel {

namespace {

std::string journalLine(const std::string& trimmedAddress, int level, int type) {
    return FrontierFiles::formatLine(EntLackSites(0, trimmedAddress, level, type));
}

} // namespace

NegResearch::NegResearch(std::string programDir, CLLang& lang, TdtmInitialTables& tables,
                         NegSearchEngine& engines, CLLogEnvio& frontierLog,
                         CLLogEnvio& processedLog, ProgressReporter* progress)
    : programDir_(std::move(programDir)), lang_(lang), engines_(engines), frontierLog_(frontierLog),
      processedLog_(processedLog) {
    progress_.setTarget(progress);
    frontierFiles_ = std::make_unique<FrontierFiles>(programDir_, processedLog_, progress_);
    rep_ = std::make_unique<RepResearch>(lang_, tables, *frontierFiles_, progress_);
}



void NegResearch::setFrontierEvents(FrontierEvents* events) {
    events_ = events;
    frontierFiles_->setEvents(events);
}

bool NegResearch::updateResearch(const EntResearch& research, bool flag) {
    if (research.researchStep() == EntResearch::InProgress && !saving_)
        return false;
    return rep_->updateResearch(research, flag);
}

bool NegResearch::saveFrontier(const EntResearch& research) {
    std::lock_guard lock(frontierLock_);
    return rep_->saveFrontier(research);
}

std::string NegResearch::message() const {
    std::lock_guard lock(messageLock_);
    return message_;
}

void NegResearch::setMessage(std::string text) {
    std::lock_guard lock(messageLock_);
    message_ = std::move(text);
}

void NegResearch::addQueryPage(EntResearch& research, const std::string& address) {
    std::lock_guard lock(frontierLock_);
    LackSiteList& list = research.ensureLackSites();
    if (list.containsAddress(address))
        return;
    list.add(address, EntLackSites(research.idResearch(), address, -1, EntLackSites::ResultPage));
}

void NegResearch::addSiteList(EntResearch& research, const std::string& text) {
    std::lock_guard lock(frontierLock_);
    LackSiteList& list = research.ensureLackSites();
    for (const std::string& line : splitLines(text)) {
        const std::string trimmed = trim(line);
        // A blank line would give an entry with an empty address, which ends
        // the capture thread that takes it.
        if (trimmed.empty())
            continue;
        list.add(line, EntLackSites(research.idResearch(), line, 0, EntLackSites::InsideLink));
        frontierLog_.append(journalLine(trimmed, 0, EntLackSites::InsideLink));
    }
}

bool NegResearch::alreadySeenLocked(const std::string& address, LinkKind kind) {
    return (kind == LinkKind::Internal ? seenInternal_ : seenExternal_).check(address);
}

bool NegResearch::alreadySeen(const std::string& address, LinkKind kind) {
    std::lock_guard lock(frontierLock_);
    return alreadySeenLocked(address, kind);
}

std::vector<std::string> NegResearch::recordFoundLinks(EntResearch& research, const EntLackSites& page,
                                                       const std::vector<std::string>& internalLinks,
                                                       const std::vector<std::string>& externalLinks) {
    std::vector<std::string> errors;
    std::lock_guard lock(frontierLock_);
    const int level = page.nivel() + 1;
    const auto record = [&](const std::vector<std::string>& links, LinkKind kind, int type) {
        for (const std::string& link : links) {
            if (alreadySeenLocked(link, kind))
                continue;
            const std::string trimmed = trim(link);
            if (trimmed.empty())
                continue;
            try {
                research.ensureLackSites().add(link, EntLackSites(research.idResearch(), link, level, type));
                frontierLog_.append(journalLine(trimmed, level, type));
            } catch (const std::exception& e) {
                if (kind == LinkKind::External)
                    errors.push_back(std::string("Erro 01") + e.what());
            }
        }
    };
    if (page.nivel() < research.followIndoorLinks())
        record(internalLinks, LinkKind::Internal, EntLackSites::InsideLink);
    if (page.nivel() < research.followExternalLinks())
        record(externalLinks, LinkKind::External, EntLackSites::OtherSiteLink);
    return errors;
}

void NegResearch::movePendingPages(EntResearch& research) {
    std::lock_guard lock(frontierLock_);
    pendingPages_.clear();
    if (!research.hasLackSites())
        return;
    auto pages = research.lackSites().extractIf([](const LackSiteList::Item& item) {
        return item.second.tipoLackSite() == EntLackSites::ResultPage;
    });
    for (auto& item : pages) {
        std::string key = trim(item.second.lackSites());
        pendingPages_.add(std::move(key), std::move(item.second));
    }
}

int NegResearch::remainingLocked(const EntResearch& research) const {
    const size_t n = (research.hasLackSites() ? research.lackSites().size() : 0) + pendingPages_.size();
    return static_cast<int>(n);
}

int NegResearch::remaining(const EntResearch& research) {
    std::lock_guard lock(frontierLock_);
    return remainingLocked(research);
}

EntLackSites NegResearch::takeNextEntry(EntResearch& research) {
    EntLackSites entry;
    bool emptied = false;
    int left = 0;
    {
        std::lock_guard lock(frontierLock_);
        LackSiteList* from = nullptr;
        if (!pendingPages_.empty())
            from = &pendingPages_;
        else if (research.hasLackSites() && !research.lackSites().empty())
            from = &research.lackSites();
        if (from) {
            emptied = from->size() == 1;
            entry = from->takeLast().second;
        }
        left = remainingLocked(research);
    }
    if (events_) {
        events_->remainingChanged(left);
        if (emptied)
            events_->lastFrontierAddress(entry.lackSites());
    }
    return entry;
}

void NegResearch::mergePendingPages(EntResearch& research) {
    std::lock_guard lock(frontierLock_);
    LackSiteList& list = research.ensureLackSites();
    for (const auto& item : pendingPages_.items()) {
        std::string key = trim(item.second.lackSites());
        if (!list.containsAddress(key))
            list.add(std::move(key), item.second);
    }
}

size_t NegResearch::removeLackSites(EntResearch& research,
                                    const std::function<bool(const EntLackSites&)>& pred) {
    std::lock_guard lock(frontierLock_);
    if (!research.hasLackSites())
        return 0;
    return research.lackSites()
        .extractIf([&](const LackSiteList::Item& item) {
            try {
                return pred(item.second);
            } catch (...) {
                return false; // an entry that cannot be judged stays
            }
        })
        .size();
}

void NegResearch::loadFrontier(EntResearch& research) { frontierFiles_->load(research); }

void NegResearch::closeFrontierFiles(EntResearch& research) {
    frontierLog_.finish();
    processedLog_.finish();
    // A finished research keeps no frontier: saving it would bring back the
    // file the finish removed, and the research would look unfinished.
    if (research.researchStep() == EntResearch::Finished)
        std::remove(frontierFiles_->frontierPath(research.idResearch()).c_str());
    else
        saveFrontier(research);
    std::remove(frontierFiles_->visitedPath(research.idResearch()).c_str());
}

std::vector<LackSiteList::Item> NegResearch::pendingPages() {
    std::lock_guard lock(frontierLock_);
    return pendingPages_.items();
}

std::vector<std::string> NegResearch::seenAddresses(LinkKind kind) {
    std::lock_guard lock(frontierLock_);
    return (kind == LinkKind::Internal ? seenInternal_ : seenExternal_).addresses();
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
            const std::string why = lang_.getText(5000, 1201);
            lang_.showError(why);
            stopRequested_ = true;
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
                stopRequested_ = true;
                setMessage(lang_.getText(5000, 47));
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
