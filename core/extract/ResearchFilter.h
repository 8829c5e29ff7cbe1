#pragma once
#include "base/TextKey.h"

#include <string>
#include <string_view>
#include <vector>

namespace varnel {

class Language;
class LoggedAddresses;
class ProcessingLogSink;

// The word lists of a research that the filters apply: memo texts, one word
// or phrase per line (CR, LF or CR LF).
struct ResearchFilterFields {
    std::string siteMustHave;
    std::string siteMustNotHave;
    std::string emailMustHave;
    std::string emailMustNotHave;
    std::string urlMustHave;
    std::string urlMustNotHave;
    std::string domains;
    std::string binaryFiles;
    bool requireValidDomains = false;
    // E-mail addresses, too, must be in a listed domain when valid domains
    // are required (a research that leaves out false addresses).
    bool emailsInValidDomains = false;
};

// Which of the filters' verdicts the LOG settings let into the log.
struct FilterLogFlags {
    bool contentPositive = true, contentNegative = true; // CONTENT_POSITIVE, CONTENT_NEGATIVE
    bool emailPositive = true, emailNegative = true;     // EMAIL_POSITIVE, EMAIL_NEGATIVE
    bool urlPositive = true, urlNegative = true;         // URL_POSITIVE, URL_NEGATIVE

    // As config.ini stands; a setting that cannot be read logs nothing.
    static FilterLogFlags read(Language& lang);
};

// Applies a research's word lists to a page address before it is fetched, to
// a fetched page's text, and to every e-mail address found. Each test that
// decides by a word may log its verdict (texts::capture) through the
// sink, as the LOG settings allow: read once by the caller (setLogFlags),
// or afresh for every verdict. An address or e-mail address is logged at most once per program
// run, through the shared LoggedAddresses.
//
// One filter serves one frontier entry on one capture thread; the shared
// LoggedAddresses and the sink take care of the other threads.
class ResearchFilter {
public:
    // None is owned; all must outlive the filter. sink may be null (nothing logged).
    ResearchFilter(Language& lang, LoggedAddresses& logged, ProcessingLogSink* sink);

    void setResearch(const ResearchFilterFields& fields);
    // The LOG settings read once (not owned; they outlive the filter's
    // verdicts); null: each verdict reads its setting afresh.
    void setLogFlags(const FilterLogFlags* flags) { logFlags_ = flags; }
    void setContent(std::string text) { content_ = std::move(text); }
    // Releases the research's lists and the content.
    void clear();

    // Tests the content text: empty when no word decided, "#OK# ..." when the
    // page holds a word of site_must_have (and none of site_must_not_have),
    // otherwise the refusal. The page is kept when the verdict is empty or
    // contains "#OK#".
    std::string filterContent();
    // The same for this text (setContent's copy is not made).
    std::string filterContent(std::string_view content);
    // Whether the e-mail address is kept. With emailsInValidDomains and valid
    // domains required, an address outside the listed domains is refused
    // (texts::capture::kEmailRefusedDomain) after the word lists have passed it.
    bool filterEmail(const std::string& email);
    // Whether the page address is fetched. A refusal leaves its reason (the
    // log's text, on one line) for urlRefusal().
    bool filterUrl(const std::string& url);
    const std::string& urlRefusal() const { return urlRefusal_; }
    // The last refusal came from the valid-domains rule.
    bool refusedForDomain() const { return refusedForDomain_; }
    // The lines of text that pass filterEmail, lower-cased, each once, joined
    // by CR LF.
    std::string filterEmailList(const std::string& text);
    std::vector<std::string> filterEmailList(const std::vector<std::string>& emails);

    // The content as the content test sees it: lower-cased, the named
    // references of the accented letters replaced by the letters, then
    // "&amp;" by "&".
    static std::string prepareContent(std::string_view text);

private:
    struct WordList {
        std::string field;              // as written
        std::vector<std::string> lines; // non-empty lines as written
        std::vector<std::string> lower; // the same, lower-cased
        void set(const std::string& text);
        bool has() const { return !lines.empty(); }
        // Index of the first line whose lower-cased form occurs in hay; -1 when none.
        int firstIn(std::string_view hay) const;
    };

    std::string text(TextKey key);
    // The verdict's LOG setting, the positive or the negative one by kind.
    bool logAllowed(int kind, bool FilterLogFlags::*positive, bool FilterLogFlags::*negative);
    void log(int kind, const std::string& message, const std::string& detail,
             const std::string& caption);

    Language& lang_;
    LoggedAddresses& logged_;
    ProcessingLogSink* sink_;
    const FilterLogFlags* logFlags_ = nullptr;
    bool requireValidDomains_ = false;
    bool emailsInValidDomains_ = false;
    WordList siteMustHave_, siteMustNotHave_, emailMustHave_, emailMustNotHave_;
    WordList urlMustHave_, urlMustNotHave_, domains_, binaryFiles_;
    std::string content_;
    std::string urlRefusal_;
    bool refusedForDomain_ = false;
};

} // namespace varnel
