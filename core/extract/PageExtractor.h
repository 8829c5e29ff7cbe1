#pragma once
#include "core/engines/SearchEngine.h"
#include "core/extract/CaseFoldedList.h"
#include "core/extract/PageData.h"
#include "core/extract/PhoneScan.h"

#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace varnel {

class Language;

// What the e-mail scan does beyond plain and mailto: addresses. A research
// stored before these options existed has both off and keeps the plain scan.
struct EmailScanOptions {
    // Also decode the forms pages hide addresses in (see HiddenEmails.h).
    bool revealHidden = false;
    // Leave out what only looks like an address (see FalseEmails.h), and end
    // an address at typographic quotes, guillemets and Unicode blanks (the
    // no-break space among them) as at the other delimiters.
    bool dropFalse = false;
};

// The settings an extraction reads: Repeated_emails, and the phone and fax
// labels (phones.txt and fax.txt in the language folder of Text_Path).
// Reading them costs a look at config.ini and at each list, so a capture
// run reads them once into its rules and gives them to every extractor.
struct ExtractorSettings {
    bool dropRepeatedEmails = false; // Repeated_emails is "0"
    // Null when a list could not be read: a page that wants phones then
    // fails, with phoneLabelsError as the reason.
    std::shared_ptr<const PhoneLabels> phoneLabels;
    // Phone_Region: the region of a page's national numbers when neither its
    // address nor its language tells (two letters).
    std::string phoneRegion = kDefaultPhoneRegion;
    std::string phoneLabelsError;
    // The lists as read (null when missing), to tell when they change.
    std::string phonesFile, faxFile;
    std::shared_ptr<const std::string> phonesRead, faxRead;

    // As the files stand now. Never throws: a setting that cannot be read
    // keeps repeated e-mails, a list that cannot be read leaves the labels out.
    static ExtractorSettings read(Language& lang);
    // Whether a label list is not as read any more (its folder comes from
    // config.ini, whose changes the caller watches).
    bool listsChanged() const;
};

// Turns the text of one fetched page into an PageData: e-mail addresses,
// title, meta description and keywords, phone and fax numbers, and the links
// inside and outside the page's site (or, on a search engine's result page,
// the result links cut out with the engine's markers).
//
// Nothing here parses HTML: every rule is a substring search over the page
// text. Case-insensitive searches fold ASCII letters only and run on the text
// itself (FoldedFinder, TextSearch.h), so their offsets are the text's. Each scan visits every
// occurrence once, in page order, resuming at the third character after the
// occurrence it handled; the scans are linear in the page size.
//
// One extractor serves one page and one thread at a time; every capture
// thread extracts its own pages with its own extractor.
class PageExtractor {
public:
    // Longest raw e-mail candidate (left part, "@" and right part) that is
    // checked at all; no address is that long, and the cap keeps the time
    // and the number of bytes kept linear on text full of "@".
    static constexpr size_t kMaxEmailCandidate = 256;
    // Attribute values are read from windows of this many characters.
    static constexpr size_t kLinkWindow = 500;

    // Without setSettings, lang supplies the settings Repeated_emails and
    // Text_Path (the folder of phones.txt and fax.txt), read afresh for each
    // page. Not owned; must outlive the extractor.
    explicit PageExtractor(Language& lang);
    ~PageExtractor();
    PageExtractor(const PageExtractor&) = delete;
    PageExtractor& operator=(const PageExtractor&) = delete;

    // Gives back the page's buffers when they hold more than keepBytes: an
    // extractor kept for the next page then holds no large page meanwhile.
    void releaseLargeBuffers(size_t keepBytes);

    // The page: kept as lines joined by CR LF with a CR LF after the last line,
    // so a lone CR or LF becomes CR LF and a non-empty text ends in LF.
    void setPageText(std::string_view text);
    const std::string& pageText() const { return page_; }

    void setSearchEngineMode(bool on) { searchEngineMode_ = on; }
    bool searchEngineMode() const { return searchEngineMode_; }
    // The engine whose markers cut the result links; owned from here on. May be
    // null (the result-link scan then finds nothing).
    void setEngine(std::unique_ptr<SearchEngine> engine) { engine_ = std::move(engine); }
    const SearchEngine* engine() const { return engine_.get(); }

    // The settings read once by the caller (not owned; they outlive the
    // extractions); null: read from the language for each page.
    void setSettings(const ExtractorSettings* settings) { settings_ = settings; }

    void setEmailOptions(EmailScanOptions options) { emailOptions_ = options; }
    EmailScanOptions emailOptions() const { return emailOptions_; }

    // The run's cancel flag, read before every occurrence a scan handles; a set
    // flag ends the scan and keeps what it found. Not owned; may be null.
    void setCancelled(const std::atomic<bool>* cancelled) { cancelled_ = cancelled; }

    // Extracts what the flags ask for. Returns null when the extraction failed:
    // with wantPhones, a missing phones.txt or fax.txt fails the whole page.
    std::unique_ptr<PageData> extract(const std::string& url, bool wantEmails, bool wantTitle,
                                      bool wantLinks, bool wantMeta, bool wantPhones);

    // The text rules, each a pure function.
    // Cleans a collected attribute value into a link; empty when nothing is left.
    static std::string cleanLink(std::string_view link);
    // Where an unquoted value runs into a following target= or class=
    // attribute (a blank, the name in any letter case, blanks, "="); npos when
    // it does not. "/classes/" or "target.html" inside an address is no attribute.
    static size_t trailingAttributeAt(std::string_view value);
    // Cleans an e-mail candidate in place and tells whether it is accepted.
    // Control characters and blanks at its ends are cut; one that still holds
    // a control character, a blank (Unicode spaces included) or the
    // replacement character U+FFFD (left by bytes that were not text) is refused.
    static bool checkEmail(std::string& candidate);
    // Scheme, host and "/" in lower case; empty when the address has no
    // "http://" or "https://".
    static std::string rootOfAddress(std::string_view address);
    // The folder of a page address, ending in "/".
    static std::string folderOfAddress(std::string_view address);
    // Whether the link is absolute and on another site than pageRoot.
    static bool isExternalLink(std::string_view pageRoot, std::string_view link);

private:
    struct Range {
        size_t pos = 0;
        size_t len = 0;
    };

    bool isCancelled() const { return cancelled_ && cancelled_->load(std::memory_order_relaxed); }

    void extractEmails();
    void extractLinks(const std::string& url, bool refreshPass);
    void extractResultLinks(const SearchEngine* engine);
    void extractTitle();
    void extractMetaTags();
    void extractPhones(const std::string& url);
    void addEmail(std::string email, bool dropRepeats);

    Language& lang_;
    const ExtractorSettings* settings_ = nullptr;
    const std::atomic<bool>* cancelled_ = nullptr;
    bool searchEngineMode_ = false;
    EmailScanOptions emailOptions_;
    std::unique_ptr<SearchEngine> engine_;

    std::string page_;
    std::string revealed_; // the page with its hidden e-mails revealed, for the e-mail scan

    std::vector<std::string> emails_; // page order, repeats kept
    CaseFoldedList uniqueEmails_;     // when repeats are dropped
    CaseFoldedList internal_;
    CaseFoldedList external_;
    std::string title_;
    std::string description_;
    std::string keywords_;
    std::string phonesText_;
    std::string faxesText_;
};

} // namespace varnel
