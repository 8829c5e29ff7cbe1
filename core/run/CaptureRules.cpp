#include "core/run/CaptureRules.h"

#include "base/Error.h"
#include "base/Language.h"
#include "base/Texts.h"
#include "core/engines/SearchEngines.h"
#include "core/research/Research.h"

namespace varnel {

std::unique_ptr<SearchEngine> CaptureRules::engineFor(const std::string& address) const {
    if (const SearchEngine* found = engineIdentifiedIn(engines, address))
        return std::make_unique<SearchEngine>(*found);
    return nullptr;
}

bool CaptureRules::settingsChanged(Language& lang) const {
    std::shared_ptr<const void> now;
    ignoreFailure("an unreadable config.ini counts as changed",
                  [&] { now = lang.config().ini().asRead(); });
    return now != configRead || extractor.listsChanged();
}

std::shared_ptr<const CaptureRules> captureRulesOf(const Research& r, SearchEngines& engines,
                                                   Language& lang) {
    auto v = std::make_shared<CaptureRules>();
    v->filter.siteMustHave = r.siteMustHave();
    v->filter.siteMustNotHave = r.siteMustNotHave();
    v->filter.emailMustHave = r.emailMustHave();
    v->filter.emailMustNotHave = r.emailMustNotHave();
    v->filter.urlMustHave = r.urlMustHave();
    v->filter.urlMustNotHave = r.urlMustNotHave();
    v->filter.domains = r.domains();
    v->filter.binaryFiles = r.binaryFiles();
    v->filter.requireValidDomains = r.requireValidDomains();
    v->filter.emailsInValidDomains = r.dropFalseEmails();
    v->emailOptions.revealHidden = r.revealHiddenEmails();
    v->emailOptions.dropFalse = r.dropFalseEmails();
    v->captureList = r.captureList();
    v->followIndoor = r.followIndoorLinks();
    v->followExternal = r.followExternalLinks();
    v->maxLinks = r.maxLinks();
    v->stopAtEmail = r.stopAtEmail();
    v->siteList = r.researchType() == Research::SiteList;
    v->enginesGeneration = engines.generation();
    namespace c = texts::capture;
    v->texts = {lang.getText(c::kFetchingPage),   lang.getText(c::kReceivingData),
                lang.getText(c::kExtractingData), lang.getText(c::kFilteringData),
                lang.getText(c::kStoringData),    lang.getText(c::kFinished),
                lang.getText(c::kPageFetched)};
    v->logAccessErrors = false;
    ignoreFailure("an unreadable setting logs nothing", [&] {
        v->logAccessErrors = lang.config().readFlag("LOG", "SITE_ACCESS_ERROR", true);
    });
    v->filterLog = FilterLogFlags::read(lang);
    v->extractor = ExtractorSettings::read(lang);
    // Read last: a setting written back by the reads above is in it.
    ignoreFailure("an unreadable config.ini is read again on the next look",
                  [&] { v->configRead = lang.config().ini().asRead(); });
    if (!v->siteList)
        ignoreFailure("no engines: result pages give no links",
                      [&] { v->engines = engines.allEngines(); });
    return v;
}

} // namespace varnel
