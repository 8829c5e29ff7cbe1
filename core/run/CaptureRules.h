#pragma once
#include "core/engines/SearchEngine.h"
#include "core/extract/PageExtractor.h"
#include "core/extract/ResearchFilter.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace varnel {

class Language;
class Research;
class SearchEngines;

// What a capture thread reads of the research and of the search engines while
// it handles a page. It is taken whole on the window thread and never changed:
// when the research or the engines change, a new one replaces it whole, so a
// thread never reads a research the window is writing.
struct CaptureRules {
    ResearchFilterFields filter;
    EmailScanOptions emailOptions;
    std::string captureList;
    int followIndoor = 0;
    int followExternal = 0;
    int maxLinks = 0;
    bool stopAtEmail = false;
    bool siteList = false; // level-0 entries are the research's start addresses
    // A keyword research's engines, which cut the links out of its result
    // pages (table order, without queries); empty for a list of sites.
    std::vector<SearchEngine> engines;
    uint64_t enginesGeneration = 0;

    // The texts of a page's steps and the LOG settings a page reads, as the
    // language and config files stood (reading them costs a look at the file
    // each time; the windows publish new rules when they change either).
    struct StepTexts {
        std::string fetchingPage, receivingData, extractingData, filteringData, storingData,
            finished, pageFetched;
    };
    StepTexts texts;
    bool logAccessErrors = true; // LOG SITE_ACCESS_ERROR
    // The filters' LOG settings; a fetched page is logged as urlPositive
    // says, a page refused by robots.txt as urlNegative.
    FilterLogFlags filterLog;
    ExtractorSettings extractor;
    // config.ini as read for these rules (see settingsChanged).
    std::shared_ptr<const void> configRead;

    // Whether config.ini or the label lists changed since these rules were
    // read (a look at each file); the window thread then publishes new ones.
    bool settingsChanged(Language& lang) const;

    // The engine whose identification text the result page's address holds;
    // null for none (the result-link scan then finds nothing).
    std::unique_ptr<SearchEngine> engineFor(const std::string& address) const;
};

// Window thread: the rules of the research as it stands, with the engines of a
// keyword research, the step texts and the LOG settings. An engines table that
// cannot be read leaves the engines out (result pages then give no links), as
// a failed lookup always did; an unreadable LOG setting logs nothing.
std::shared_ptr<const CaptureRules> captureRulesOf(const Research& research, SearchEngines& engines,
                                                   Language& lang);

// The rules the threads of a run read, replaced whole by the window thread.
class PublishedRules {
public:
    std::shared_ptr<const CaptureRules> get() const {
        std::lock_guard lock(m_);
        return rules_;
    }
    void set(std::shared_ptr<const CaptureRules> rules) {
        std::lock_guard lock(m_);
        rules_ = std::move(rules);
    }

private:
    mutable std::mutex m_;
    std::shared_ptr<const CaptureRules> rules_;
};

} // namespace varnel
