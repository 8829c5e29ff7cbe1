#pragma once
#include "core/research/FrontierList.h"
#include "core/store/TableTypes.h"

#include <QDateTime>

#include <cstdint>
#include <optional>
#include <string>

namespace varnel {

// A research: what to look for, what to capture, how to filter, how far to
// follow links and how to split the output. One field per column of
// tbResearch, plus the frontier and the thread count, which live in memory
// only. A new record has every number 0, every text empty, the dates at the
// date 0 and no frontier list.
//   research_type: 0 keywords sent to search engines, 1 a list of sites
//   research_step: 0 new, 2 in progress, 3 finished
class Research {
public:
    enum Type { Keywords = 0, SiteList = 1 };
    enum Step { New = 0, InProgress = 2, Finished = 3 };

    int32_t idResearch() const { return idResearch_; }
    void setIdResearch(int32_t v) { idResearch_ = v; }
    int16_t researchType() const { return researchType_; }
    void setResearchType(int16_t v) { researchType_ = v; }
    const std::string& searchSiteList() const { return searchSiteList_; }
    void setSearchSiteList(std::string v) { searchSiteList_ = std::move(v); }
    const std::string& keywords() const { return keywords_; }
    void setKeywords(std::string v) { keywords_ = std::move(v); }
    const std::string& captureList() const { return captureList_; }
    void setCaptureList(std::string v) { captureList_ = std::move(v); }
    const std::string& binaryFiles() const { return binaryFiles_; }
    void setBinaryFiles(std::string v) { binaryFiles_ = std::move(v); }
    int16_t followIndoorLinks() const { return followIndoorLinks_; }
    void setFollowIndoorLinks(int16_t v) { followIndoorLinks_ = v; }
    int16_t followExternalLinks() const { return followExternalLinks_; }
    void setFollowExternalLinks(int16_t v) { followExternalLinks_ = v; }
    const std::string& urlMustHave() const { return urlMustHave_; }
    void setUrlMustHave(std::string v) { urlMustHave_ = std::move(v); }
    const std::string& urlMustNotHave() const { return urlMustNotHave_; }
    void setUrlMustNotHave(std::string v) { urlMustNotHave_ = std::move(v); }
    const std::string& emailMustHave() const { return emailMustHave_; }
    void setEmailMustHave(std::string v) { emailMustHave_ = std::move(v); }
    const std::string& emailMustNotHave() const { return emailMustNotHave_; }
    void setEmailMustNotHave(std::string v) { emailMustNotHave_ = std::move(v); }
    const std::string& siteMustHave() const { return siteMustHave_; }
    void setSiteMustHave(std::string v) { siteMustHave_ = std::move(v); }
    const std::string& siteMustNotHave() const { return siteMustNotHave_; }
    void setSiteMustNotHave(std::string v) { siteMustNotHave_ = std::move(v); }
    const std::string& domains() const { return domains_; }
    void setDomains(std::string v) { domains_ = std::move(v); }
    const QDateTime& creationDate() const { return creationDate_; }
    void setCreationDate(QDateTime v) { creationDate_ = std::move(v); }
    const std::string& shortName() const { return shortName_; }
    void setShortName(std::string v) { shortName_ = std::move(v); }
    const std::string& researchDescription() const { return researchDescription_; }
    void setResearchDescription(std::string v) { researchDescription_ = std::move(v); }
    int16_t researchStep() const { return researchStep_; }
    void setResearchStep(int16_t v) { researchStep_ = v; }
    const std::string& researchListSites() const { return researchListSites_; }
    void setResearchListSites(std::string v) { researchListSites_ = std::move(v); }
    const QDateTime& beginDate() const { return beginDate_; }
    void setBeginDate(QDateTime v) { beginDate_ = std::move(v); }
    const QDateTime& endDate() const { return endDate_; }
    void setEndDate(QDateTime v) { endDate_ = std::move(v); }
    const std::string& researchSummary() const { return researchSummary_; }
    void setResearchSummary(std::string v) { researchSummary_ = std::move(v); }
    int32_t splitCount() const { return splitCount_; }
    void setSplitCount(int32_t v) { splitCount_ = v; }
    const std::string& fileType() const { return fileType_; }
    void setFileType(std::string v) { fileType_ = std::move(v); }
    bool requireValidDomains() const { return requireValidDomains_; }
    void setRequireValidDomains(bool v) { requireValidDomains_ = v; }
    bool stopAtEmail() const { return stopAtEmail_; }
    void setStopAtEmail(bool v) { stopAtEmail_ = v; }
    int32_t maxLinks() const { return maxLinks_; }
    void setMaxLinks(int32_t v) { maxLinks_ = v; }
    // The e-mail scan's options; off for a research stored before they existed.
    bool revealHiddenEmails() const { return revealHiddenEmails_; }
    void setRevealHiddenEmails(bool v) { revealHiddenEmails_ = v; }
    bool dropFalseEmails() const { return dropFalseEmails_; }
    void setDropFalseEmails(bool v) { dropFalseEmails_ = v; }

    // The frontier (absent until first filled). Guarded by the research
    // object's frontierLock while a research runs.
    bool hasFrontier() const { return frontier_.has_value(); }
    FrontierList& frontier() { return frontier_.value(); }
    const FrontierList& frontier() const { return frontier_.value(); }
    // Creates an empty frontier list when there is none, and returns it.
    FrontierList& ensureFrontier() {
        if (!frontier_)
            frontier_.emplace();
        return *frontier_;
    }
    void setFrontier(std::optional<FrontierList> list) { frontier_ = std::move(list); }

    // Capture threads started for this research.
    int threadCount() const { return threadCount_; }
    void setThreadCount(int v) { threadCount_ = v; }

private:
    int32_t idResearch_ = 0;
    int16_t researchType_ = 0;
    std::string searchSiteList_;
    std::string keywords_;
    std::string captureList_;
    std::string binaryFiles_;
    int16_t followIndoorLinks_ = 0;
    int16_t followExternalLinks_ = 0;
    std::string urlMustHave_;
    std::string urlMustNotHave_;
    std::string emailMustHave_;
    std::string emailMustNotHave_;
    std::string siteMustHave_;
    std::string siteMustNotHave_;
    std::string domains_;
    QDateTime creationDate_ = zeroDateTime();
    std::string shortName_;
    std::string researchDescription_;
    int16_t researchStep_ = 0;
    std::string researchListSites_;
    QDateTime beginDate_ = zeroDateTime();
    QDateTime endDate_ = zeroDateTime();
    std::string researchSummary_;
    int32_t splitCount_ = 0;
    std::string fileType_;
    bool requireValidDomains_ = false;
    bool stopAtEmail_ = false;
    int32_t maxLinks_ = 0;
    bool revealHiddenEmails_ = false;
    bool dropFalseEmails_ = false;
    std::optional<FrontierList> frontier_;
    int threadCount_ = 0;
};

} // namespace varnel
