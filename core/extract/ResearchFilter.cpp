#include "core/extract/ResearchFilter.h"

#include "base/Error.h"
#include "base/Language.h"
#include "base/StrUtil.h"
#include "base/Texts.h"
#include "base/UrlText.h"
#include "core/extract/FalseEmails.h"
#include "core/extract/LoggedAddresses.h"
#include "core/extract/ProcessingLogSink.h"
#include "core/extract/TextSearch.h"

#include <utility>

#include <algorithm>
#include <array>
#include <unordered_set>

namespace varnel {

namespace {

constexpr std::string_view kClose = "\")";
constexpr std::string_view kCut = "...\")";

// The first n characters (UTF-8 code points) of s.
std::string firstChars(std::string_view s, size_t n) {
    size_t i = 0;
    for (size_t count = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            if (count == n)
                break;
            ++count;
        }
    }
    return std::string(s.substr(0, i));
}

// The last n characters (UTF-8 code points) of s.
std::string_view lastChars(std::string_view s, size_t n) {
    size_t i = s.size();
    for (size_t count = 0; i > 0 && count < n;) {
        --i;
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80)
            ++count;
    }
    return s.substr(i);
}

size_t charCount(std::string_view s) {
    size_t count = 0;
    for (char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    return count;
}

struct Reference {
    std::string_view name; // between "&" and ";"
    std::string_view letter;
};

constexpr std::array<Reference, 23> kReferences{{
    {"aacute", "\xC3\xA1"}, {"eacute", "\xC3\xA9"}, {"iacute", "\xC3\xAD"}, {"oacute", "\xC3\xB3"},
    {"uacute", "\xC3\xBA"}, {"auml", "\xC3\xA4"},   {"euml", "\xC3\xAB"},   {"iuml", "\xC3\xAF"},
    {"ouml", "\xC3\xB6"},   {"uuml", "\xC3\xBC"},   {"agrave", "\xC3\xA0"}, {"egrave", "\xC3\xA8"},
    {"igrave", "\xC3\xAC"}, {"ograve", "\xC3\xB2"}, {"ugrave", "\xC3\xB9"}, {"acirc", "\xC3\xA2"},
    {"ecirc", "\xC3\xAA"},  {"icirc", "\xC3\xAE"},  {"ocirc", "\xC3\xB4"},  {"ucirc", "\xC3\xBB"},
    {"atilde", "\xC3\xA3"}, {"otilde", "\xC3\xB5"}, {"ccedil", "\xC3\xA7"},
}};

// Whether s at i holds name followed by ";".
bool referenceAt(std::string_view s, size_t i, std::string_view name) {
    return s.size() - i > name.size() && s.compare(i, name.size(), name) == 0 &&
           s[i + name.size()] == ';';
}

} // namespace

void ResearchFilter::WordList::set(const std::string& text) {
    field = text;
    lines.clear();
    lower.clear();
    for (std::string& line : splitLines(text)) {
        if (line.empty())
            continue; // an empty word is never found
        lower.push_back(asciiLower(line));
        lines.push_back(std::move(line));
    }
}

int ResearchFilter::WordList::firstIn(std::string_view hay) const {
    for (size_t i = 0; i < lower.size(); ++i)
        if (findIn(hay, lower[i]) != std::string_view::npos)
            return static_cast<int>(i);
    return -1;
}

ResearchFilter::ResearchFilter(Language& lang, LoggedAddresses& logged, ProcessingLogSink* sink)
    : lang_(lang), logged_(logged), sink_(sink) {}

void ResearchFilter::setResearch(const ResearchFilterFields& f) {
    siteMustHave_.set(f.siteMustHave);
    siteMustNotHave_.set(f.siteMustNotHave);
    emailMustHave_.set(f.emailMustHave);
    emailMustNotHave_.set(f.emailMustNotHave);
    urlMustHave_.set(f.urlMustHave);
    urlMustNotHave_.set(f.urlMustNotHave);
    domains_.set(f.domains);
    binaryFiles_.set(f.binaryFiles);
    requireValidDomains_ = f.requireValidDomains;
    emailsInValidDomains_ = f.emailsInValidDomains;
}

void ResearchFilter::clear() {
    setResearch(ResearchFilterFields());
    content_.clear();
    content_.shrink_to_fit();
}

std::string ResearchFilter::text(TextKey key) {
    return lang_.getText(key);
}

namespace {

// Each flag's key in the LOG section of config.ini.
constexpr std::pair<bool FilterLogFlags::*, const char*> kLogKeys[] = {
    {&FilterLogFlags::contentPositive, "CONTENT_POSITIVE"},
    {&FilterLogFlags::contentNegative, "CONTENT_NEGATIVE"},
    {&FilterLogFlags::emailPositive, "EMAIL_POSITIVE"},
    {&FilterLogFlags::emailNegative, "EMAIL_NEGATIVE"},
    {&FilterLogFlags::urlPositive, "URL_POSITIVE"},
    {&FilterLogFlags::urlNegative, "URL_NEGATIVE"},
};

// The flag as config.ini holds it now; a setting that cannot be read logs nothing.
bool readLogFlag(Language& lang, bool FilterLogFlags::*flag) {
    bool on = false;
    for (const auto& [member, key] : kLogKeys)
        if (member == flag)
            ignoreFailure("an unreadable setting logs nothing",
                          [&] { on = lang.config().readFlag("LOG", key, true); });
    return on;
}

} // namespace

bool ResearchFilter::logAllowed(int kind, bool FilterLogFlags::*positive,
                                bool FilterLogFlags::*negative) {
    const auto flag = kind == ProcessingLogSink::Positive ? positive : negative;
    // Without flags read once, read afresh: the log settings window may have
    // changed it a moment ago.
    return logFlags_ ? logFlags_->*flag : readLogFlag(lang_, flag);
}

FilterLogFlags FilterLogFlags::read(Language& lang) {
    FilterLogFlags f;
    for (const auto& [member, key] : kLogKeys)
        f.*member = readLogFlag(lang, member);
    return f;
}

void ResearchFilter::log(int kind, const std::string& message, const std::string& detail,
                         const std::string& caption) {
    if (!sink_)
        return;
    ignoreFailure("a lost log entry leaves the verdict as it is",
                  [&] { sink_->addEntry(kind, message, detail, caption); });
}

std::string ResearchFilter::prepareContent(std::string_view text) {
    const std::string lower = asciiLower(text);
    if (lower.find('&') == std::string::npos)
        return lower;
    // One left-to-right pass gives what replacing each reference over the
    // whole text in turn gives: the references cannot overlap, a letter put in
    // cannot form a new reference, and "&amp;" comes last, so the "&" it
    // leaves is not read again.
    std::string out;
    out.reserve(lower.size());
    const std::string_view s(lower);
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '&') {
            const size_t next = std::min(s.find('&', i), s.size());
            out.append(s.substr(i, next - i));
            i = next - 1;
            continue;
        }
        bool replaced = false;
        for (const Reference& r : kReferences) {
            if (referenceAt(s, i + 1, r.name)) {
                out += r.letter;
                i += r.name.size() + 1;
                replaced = true;
                break;
            }
        }
        if (replaced)
            continue;
        if (referenceAt(s, i + 1, "amp"))
            i += 4;
        out += '&';
    }
    return out;
}

std::string ResearchFilter::filterContent() {
    return filterContent(content_);
}

std::string ResearchFilter::filterContent(std::string_view content) {
    std::string verdict;
    if (!siteMustHave_.has() && !siteMustNotHave_.has())
        return verdict; // no word decides: the page's text need not be read
    int kind = ProcessingLogSink::Positive;
    bool judged = false;
    // Pages come one after another: one that cannot be judged is taken
    // without a verdict in the log, and the capture goes on.
    logAndContinue("content filter", [&] {
        const std::string c = prepareContent(content);
        bool refused = false;
        if (siteMustHave_.has()) {
            const int i = siteMustHave_.firstIn(c);
            if (i >= 0) {
                verdict = "#OK# " + text(texts::capture::kPageAccepted) + siteMustHave_.lines[i] +
                          std::string(kClose);
                kind = ProcessingLogSink::Positive;
            } else {
                verdict = text(texts::capture::kPageRefusedNoneOf) +
                          firstChars(siteMustHave_.field, 15) + std::string(kCut);
                kind = ProcessingLogSink::Negative;
                refused = true;
            }
        }
        if (!refused && siteMustNotHave_.has()) {
            const int i = siteMustNotHave_.firstIn(c);
            if (i >= 0) {
                verdict = text(texts::capture::kPageRefused) + siteMustNotHave_.lines[i] +
                          std::string(kClose);
                kind = ProcessingLogSink::Negative;
            }
        }
        judged = true;
    });
    if (!judged)
        return verdict;
    if (!verdict.empty() &&
        logAllowed(kind, &FilterLogFlags::contentPositive, &FilterLogFlags::contentNegative))
        log(kind, verdict, text(texts::capture::kPageContentTest),
            text(texts::capture::kContentFilter));
    return verdict;
}

bool ResearchFilter::filterEmail(const std::string& email) {
    bool accepted = false; // by a word of email_must_have
    bool passed = true;
    std::string verdict;
    int kind = ProcessingLogSink::Positive;
    std::string e;
    bool dropped = false;
    bool judged = false;
    // An address that cannot be judged goes by what was decided before the
    // failure; the next address is judged afresh.
    logAndContinue("e-mail filter", [&] {
        e = asciiLower(email);
        if (emailMustHave_.has()) {
            const int i = emailMustHave_.firstIn(e);
            if (i < 0) {
                dropped = true; // without a word
                return;
            }
            verdict = e + text(texts::capture::kEmailAccepted) + emailMustHave_.lower[i] +
                      std::string(kClose);
            accepted = true;
        }
        if (emailMustNotHave_.has()) {
            const int i = emailMustNotHave_.firstIn(e);
            if (i >= 0) {
                passed = false;
                verdict =
                    e + " (\"" + firstChars(emailMustNotHave_.lower[i], 15) + std::string(kClose);
                kind = ProcessingLogSink::Negative;
            }
        }
        if (passed && emailsInValidDomains_ && requireValidDomains_ && domains_.has() &&
            !emailDomainListed(e, domains_.lower)) {
            passed = false;
            verdict = e + text(texts::capture::kEmailRefusedDomain) +
                      firstChars(domains_.field, 10) + std::string(kCut);
            kind = ProcessingLogSink::Negative;
        }
        judged = true;
    });
    if (dropped)
        return false;
    if (!judged)
        return accepted && passed;
    ignoreFailure("a verdict that cannot be logged still stands", [&] {
        if (!verdict.empty() &&
            logAllowed(kind, &FilterLogFlags::emailPositive, &FilterLogFlags::emailNegative) &&
            logged_.addEmailIfNew(e))
            log(kind, verdict, e, text(texts::capture::kEmailFilter));
    });
    return passed;
}

bool ResearchFilter::filterUrl(const std::string& url) {
    bool accepted = false;
    bool passed = true;
    std::string verdict;
    urlRefusal_.clear();
    refusedForDomain_ = false;
    int kind = ProcessingLogSink::Positive;
    bool judged = false;
    // As for the e-mail filter: what was decided before the failure stands.
    logAndContinue("address filter", [&] {
        const std::string u = asciiLower(url);
        auto refuse = [&](std::string why) {
            passed = false;
            verdict = std::move(why);
            kind = ProcessingLogSink::Negative;
        };
        do {
            if (urlMustHave_.has()) {
                const int i = urlMustHave_.firstIn(u);
                if (i < 0) {
                    refuse(text(texts::capture::kUrlRefusedNoneOf) +
                           firstChars(urlMustHave_.field, 15) + std::string(kCut));
                    break;
                }
                verdict = text(texts::capture::kUrlAccepted) + urlMustHave_.lower[i] +
                          std::string(kClose);
                accepted = true;
            }
            if (urlMustNotHave_.has()) {
                const int i = urlMustNotHave_.firstIn(u);
                if (i >= 0) {
                    refuse(text(texts::capture::kUrlRefused) + urlMustNotHave_.lower[i] +
                           std::string(kClose));
                    break;
                }
            }
            if (requireValidDomains_ && domains_.has()) {
                if (domains_.firstIn(u) < 0) {
                    refuse(text(texts::capture::kUrlRefusedDomain) +
                           firstChars(domains_.field, 10) + std::string(kCut));
                    refusedForDomain_ = true;
                    break;
                }
                verdict.clear(); // a valid domain is not worth a log entry
            }
            const std::string_view ending = lastChars(u, 4);
            for (const std::string& line : binaryFiles_.lower) {
                if (charCount(line) == 4 && ending == line) {
                    refuse(text(texts::capture::kUrlRefusedBinary) + line + std::string(kClose));
                    break;
                }
            }
        } while (false);
        judged = true;
    });
    if (!judged)
        return accepted && passed;
    if (!passed)
        urlRefusal_ = flattenText(verdict);
    ignoreFailure("a verdict that cannot be logged still stands", [&] {
        if (!verdict.empty() &&
            logAllowed(kind, &FilterLogFlags::urlPositive, &FilterLogFlags::urlNegative) &&
            logged_.addUrlIfNew(url))
            log(kind, flattenText(verdict), flattenText(url), text(texts::capture::kUrlFilter));
    });
    return passed;
}

std::vector<std::string> ResearchFilter::filterEmailList(const std::vector<std::string>& emails) {
    std::vector<std::string> kept;
    std::unordered_set<std::string> seen;
    for (const std::string& email : emails) {
        std::string e = asciiLower(email);
        if (seen.count(e) || !filterEmail(e))
            continue;
        seen.insert(e);
        kept.push_back(std::move(e));
    }
    return kept;
}

std::string ResearchFilter::filterEmailList(const std::string& text) {
    return joinLines(filterEmailList(splitLines(asciiLower(text))), "\r\n");
}

} // namespace varnel
