#include "core/extract/PageExtractor.h"

#include "base/AppPaths.h"
#include "base/Error.h"
#include "base/IniFile.h"
#include "base/Language.h"
#include "base/StrUtil.h"
#include "base/UrlText.h"
#include "core/extract/EmailDelimiters.h"
#include "core/extract/FalseEmails.h"
#include "core/extract/HiddenEmails.h"
#include "core/extract/ScanCursors.h"
#include "core/extract/TextSearch.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace varnel {

namespace {

// The three-byte UTF-8 blanks: OGHAM SPACE MARK, EN QUAD to ZERO WIDTH SPACE,
// the line and paragraph separators, NARROW NO-BREAK SPACE, MEDIUM
// MATHEMATICAL SPACE, IDEOGRAPHIC SPACE and ZERO WIDTH NO-BREAK SPACE.
inline bool isBlank3(unsigned char a, unsigned char b, unsigned char c) {
    return (a == 0xE1 && b == 0x9A && c == 0x80) ||
           (a == 0xE2 && b == 0x80 && (c <= 0x8B || c == 0xA8 || c == 0xA9 || c == 0xAF)) ||
           (a == 0xE2 && b == 0x81 && c == 0x9F) || (a == 0xE3 && b == 0x80 && c == 0x80) ||
           (a == 0xEF && b == 0xBB && c == 0xBF);
}

// Whether an e-mail candidate holds what no address holds: a control
// character (C0, DEL, C1), a blank (Unicode spaces too) or U+FFFD, which the
// charset conversion leaves for bytes that were not text.
bool holdsJunk(std::string_view e) {
    for (size_t i = 0; i < e.size(); ++i) {
        const auto c = static_cast<unsigned char>(e[i]);
        if (c <= 0x20 || c == 0x7F)
            return true;
        const auto next = [&](size_t k) {
            return i + k < e.size() ? static_cast<unsigned char>(e[i + k]) : 0;
        };
        if (c == 0xC2 && next(1) >= 0x80 && next(1) <= 0xA0) // C1 controls, NO-BREAK SPACE
            return true;
        if (isBlank3(c, next(1), next(2)))
            return true;
        if (c == 0xEF && next(1) == 0xBF && next(2) == 0xBD) // REPLACEMENT CHARACTER
            return true;
    }
    return false;
}

constexpr size_t npos = std::string::npos;

// The e-mail delimiters: 29 ASCII characters (EmailDelimiters.h) plus
// C cedilla (both cases) and the acute accent, which are two bytes each in UTF-8.
constexpr const std::array<bool, 128>& kAsciiDelimiter = kAsciiEmailDelimiter;

// The wider delimiters, all non-ASCII: the no-break space, guillemets,
// typographic quotes and the Unicode blanks. Their UTF-8 sequences, by length.
inline bool wideDelimiter2(unsigned char a, unsigned char b) {
    return a == 0xC2 && (b == 0xA0 || b == 0xAB || b == 0xBB); // NO-BREAK SPACE, « »
}
inline bool wideDelimiter3(unsigned char a, unsigned char b, unsigned char c) {
    // the quotes from U+2018 to U+201F, single guillemets, corner brackets
    return isBlank3(a, b, c) ||
           (a == 0xE2 && b == 0x80 && ((c >= 0x98 && c <= 0x9F) || c == 0xB9 || c == 0xBA)) ||
           (a == 0xE3 && b == 0x80 && c >= 0x8C && c <= 0x8F);
}

// Length of the delimiter that starts at i (0 when none); wide adds the wider
// delimiters.
inline size_t delimiterAt(std::string_view s, size_t i, bool wide) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80)
        return kAsciiDelimiter[c] ? 1 : 0;
    if (i + 1 < s.size()) {
        const auto d = static_cast<unsigned char>(s[i + 1]);
        if ((c == 0xC3 && (d == 0x87 || d == 0xA7)) || (c == 0xC2 && d == 0xB4))
            return 2;
        if (wide && wideDelimiter2(c, d))
            return 2;
        if (wide && i + 2 < s.size() && wideDelimiter3(c, d, static_cast<unsigned char>(s[i + 2])))
            return 3;
    }
    return 0;
}

// Whether a delimiter ends at i, not starting before lo.
inline bool delimiterEndsAt(std::string_view s, size_t i, size_t lo, bool wide) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80)
        return kAsciiDelimiter[c];
    if (i == lo)
        return false;
    const auto b = static_cast<unsigned char>(s[i - 1]);
    if ((b == 0xC3 && (c == 0x87 || c == 0xA7)) || (b == 0xC2 && c == 0xB4))
        return true;
    if (!wide)
        return false;
    return wideDelimiter2(b, c) ||
           (i - 1 > lo && wideDelimiter3(static_cast<unsigned char>(s[i - 2]), b, c));
}

// The characters a phone number is written with; "+" starts the
// international ones ("+55 11 5555-1234").
// The text of a string list after its Text was assigned: lines joined by
// CR LF, with a CR LF after the last one; an empty text stays empty.
std::string listText(std::string_view text) {
    std::string out;
    for (const std::string& line : splitLines(text)) {
        out += line;
        out += "\r\n";
    }
    return out;
}

std::vector<std::string> listOf(std::string_view text) {
    return splitLines(text);
}

// The words the link rules look for in any letter case, each finder made once.
struct LinkWords {
    FoldedFinder http{"http"};
    FoldedFinder httpScheme{"http://"};
    FoldedFinder httpsScheme{"https://"};
    FoldedFinder mailto{"mailto"};
    FoldedFinder amp{"&amp;"};
    FoldedFinder pct3A{"%3A"};
    FoldedFinder pct2F{"%2F"};
    ByteSetFinder blanks{" \t"};
    ByteSetFinder blanksAndQuotes{" \"'"};
};
const LinkWords& linkWords() {
    static const LinkWords words;
    return words;
}

// Where the host of an address starts and which scheme it has, as the root of
// the address is read; npos when it has neither "http://" nor "https://".
size_t hostOf(std::string_view address, std::string_view& scheme) {
    scheme = "http://";
    size_t at = linkWords().httpScheme.find(address);
    if (at == npos) {
        scheme = "https://";
        at = linkWords().httpsScheme.find(address);
    }
    return at == npos ? npos : at + scheme.size();
}

} // namespace

// ---------------------------------------------------------------------------
// Pure rules

std::string PageExtractor::rootOfAddress(std::string_view address) {
    // As siteRoot, without lower-casing more than the host.
    std::string_view scheme;
    const size_t at = hostOf(address, scheme);
    if (at == npos)
        return std::string();
    const std::string_view rest = address.substr(at);
    const std::string_view host = rest.substr(0, rest.find('/'));
    std::string root;
    root.reserve(scheme.size() + host.size() + 1);
    root += scheme;
    for (char c : host)
        root += asciiLowerChar(c);
    root += '/';
    return root;
}

std::string PageExtractor::folderOfAddress(std::string_view address) {
    return urlFolder(address);
}

bool PageExtractor::isExternalLink(std::string_view pageRoot, std::string_view link) {
    if (linkWords().http.find(link) == npos)
        return false; // neither "http://" nor "https://": relative
    // The link's root compared with pageRoot piece by piece, without making it.
    std::string_view scheme;
    const size_t at = hostOf(link, scheme);
    if (at == npos)
        return false;
    const std::string_view rest = link.substr(at);
    const std::string_view host = rest.substr(0, rest.find('/'));
    if (pageRoot.size() != scheme.size() + host.size() + 1 || !pageRoot.starts_with(scheme) ||
        pageRoot.back() != '/')
        return true;
    for (size_t i = 0; i < host.size(); ++i)
        if (pageRoot[scheme.size() + i] != asciiLowerChar(host[i]))
            return true;
    return false;
}

size_t PageExtractor::trailingAttributeAt(std::string_view value) {
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    for (size_t i = linkWords().blanks.find(value, 0); i < value.size(); ++i) {
        if (!blank(value[i]))
            continue;
        size_t j = i;
        while (j < value.size() && blank(value[j]))
            ++j;
        for (std::string_view name : {std::string_view("target"), std::string_view("class")}) {
            if (value.size() - j < name.size() || !iequals(value.substr(j, name.size()), name))
                continue;
            size_t k = j + name.size();
            while (k < value.size() && blank(value[k]))
                ++k;
            if (k < value.size() && value[k] == '=')
                return i;
        }
        i = j - 1;
    }
    return npos;
}

std::string PageExtractor::cleanLink(std::string_view link) {
    // The passes are applied to buf[b, e). Most steps only cut the text at one
    // end; a pattern known to be absent stays absent under such cuts, so its
    // search is not repeated until a step rewrites the text. This keeps the
    // repeated passes cheap on long runs of dots or equals signs.
    enum Pattern {
        SpaceQuote,
        Amp,
        Http,
        DoubleSlash,
        Hash,
        Semicolon,
        DotDotSlash,
        Pct3A,
        Pct2F,
        Mailto,
        HttpSlash,
        PatternCount
    };
    // An unquoted value runs on into the attributes after it; the target and
    // class attributes are cut off before the blanks go and glue them on.
    // The steps rewrite it in place: every replacement is shorter than what it
    // replaces, so the text written never overtakes the text still to read.
    std::string buf(link.substr(0, trailingAttributeAt(link)));
    size_t b = 0;
    size_t e = buf.size();
    // absentFrom[k]: the pattern does not occur in buf at or after this index
    // (up to e); npos when unknown.
    std::array<size_t, PatternCount> absentFrom;
    absentFrom.fill(npos);

    auto view = [&] { return std::string_view(buf).substr(b, e - b); };
    auto known = [&](Pattern k, size_t from) {
        return absentFrom[k] != npos && from >= absentFrom[k];
    };
    // One look at which bytes the text holds rules out, at once, every
    // pattern that needs a byte it lacks (most links hold no "&", "%", ";"...).
    // The look gathers one bit per byte that some pattern needs (a letter's
    // two cases share one); SpaceQuote needs any of its bytes, the others all.
    static constexpr std::string_view kNeededBytes = " \"'&amp;http/#;./%3a%2fmailtohtp:/";
    static constexpr std::array<uint32_t, 256> kBitOf = [] {
        std::array<uint32_t, 256> bits{};
        int next = 0;
        for (char c : kNeededBytes) {
            const auto lower = static_cast<unsigned char>(c);
            if (bits[lower] == 0) {
                bits[lower] = uint32_t(1) << next++;
                if (lower >= 'a' && lower <= 'z')
                    bits[lower - 0x20] = bits[lower];
            }
        }
        return bits;
    }();
    auto bitsOf = [](std::string_view bytes) {
        uint32_t bits = 0;
        for (char c : bytes)
            bits |= kBitOf[static_cast<unsigned char>(c)];
        return bits;
    };
    static constexpr std::array<uint32_t, PatternCount> kNeeds = {
        bitsOf(" \"'"), bitsOf("&amp;"),  bitsOf("http"), bitsOf("/"),
        bitsOf("#"),    bitsOf(";"),      bitsOf("./"),   bitsOf("%3a"),
        bitsOf("%2f"),  bitsOf("mailto"), bitsOf("htp:/")};
    auto prime = [&] {
        const uint32_t has = bitsOf(view());
        if ((has & kNeeds[SpaceQuote]) == 0)
            absentFrom[SpaceQuote] = b;
        for (size_t k = SpaceQuote + 1; k < PatternCount; ++k)
            if ((has & kNeeds[k]) != kNeeds[k])
                absentFrom[k] = b;
    };
    // The text rewritten has been written to buf[0, end).
    auto rewritten = [&](size_t end) {
        buf.resize(end);
        b = 0;
        e = end;
        absentFrom.fill(npos);
        prime();
    };
    prime();
    // Replaces every occurrence of from (in any letter case when folded is
    // its finder); true when the text changed.
    auto replace = [&](Pattern k, std::string_view from, std::string_view to,
                       const FoldedFinder* folded) {
        if (known(k, b))
            return false;
        const std::string_view v = view();
        size_t hit = folded ? folded->find(v) : v.find(from);
        if (hit == npos) {
            absentFrom[k] = b;
            return false;
        }
        char* const out = buf.data();
        size_t w = 0, pos = 0;
        while (hit != npos) {
            std::memmove(out + w, v.data() + pos, hit - pos);
            w += hit - pos;
            std::memcpy(out + w, to.data(), to.size());
            w += to.size();
            pos = hit + from.size();
            hit = folded ? folded->find(v, pos) : v.find(from, pos);
        }
        std::memmove(out + w, v.data() + pos, v.size() - pos);
        rewritten(w + v.size() - pos);
        return true;
    };
    // Cuts the text before the first occurrence of what; true when cut.
    auto cutAt = [&](Pattern k, std::string_view what) {
        if (known(k, b))
            return false;
        const size_t hit = view().find(what);
        if (hit == npos) {
            absentFrom[k] = b;
            return false;
        }
        e = b + hit;
        return true;
    };

    ignoreFailure("the text reached so far stands", [&] {
        bool again = true;
        while (again) {
            again = false;
            // 1. No blanks or quotes; "&amp;" is "&".
            if (!known(SpaceQuote, b)) {
                const std::string_view v = view();
                if (linkWords().blanksAndQuotes.find(v, 0) < v.size()) {
                    char* const out = buf.data();
                    size_t w = 0;
                    for (char c : v)
                        if (c != ' ' && c != '"' && c != '\'')
                            out[w++] = c;
                    rewritten(w);
                }
                absentFrom[SpaceQuote] = b;
            }
            if (replace(Amp, "&amp;", "&", &linkWords().amp))
                absentFrom[SpaceQuote] = 0;
            // 2. An absolute address starts at "http"; otherwise "//" is "/".
            if (!known(Http, b)) {
                const size_t hit = linkWords().http.find(view());
                if (hit == npos)
                    absentFrom[Http] = b;
                else
                    b += hit;
            }
            if (known(Http, b))
                replace(DoubleSlash, "//", "/", nullptr);
            // 3. A dot before the last character drops the last one.
            if (e - b >= 2 && buf[e - 2] == '.') {
                --e;
                again = true;
            }
            // 4. No fragment.
            if (cutAt(Hash, "#"))
                again = true;
            // 5. No leading "=".
            if (e > b && buf[b] == '=') {
                ++b;
                again = true;
            }
            // 6. Nothing from the first ";".
            cutAt(Semicolon, ";");
            // 7.
            replace(DotDotSlash, "../", "/", nullptr);
            // 8.
            replace(Pct3A, "%3A", ":", &linkWords().pct3A);
            replace(Pct2F, "%2F", "/", &linkWords().pct2F);
            // 9. Mail addresses are the e-mail scan's business.
            if (!known(Mailto, b)) {
                if (linkWords().mailto.find(view()) != npos) {
                    e = b;
                    again = true;
                } else {
                    absentFrom[Mailto] = b;
                }
            }
            // 10. A link that carries another absolute address after its start
            // becomes that address.
            if (e - b > 5 && !known(HttpSlash, b + 5)) {
                const std::string_view t = view().substr(5);
                const size_t j = linkWords().httpScheme.find(t);
                if (j == npos) {
                    absentFrom[HttpSlash] = b + 5;
                } else {
                    b += 5 + (j > 0 ? j - 1 : 0);
                    again = true;
                }
            }
        }
    });
    buf.resize(e);
    buf.erase(0, b);
    return buf;
}

bool PageExtractor::checkEmail(std::string& e) {
    const size_t eq = e.find('=');
    if (eq != npos)
        e.erase(0, eq + 1);
    std::erase_if(e, [](char c) { return c == '=' || c == '"' || c == '\'' || c == ' '; });
    // A TAB or a line's indentation before an address is not part of it.
    e = trim(e);
    const size_t firstDot = e.find('.');
    if (!e.empty() && firstDot == e.size() - 1)
        e.pop_back();
    if (!e.empty() && (e.back() == '.' || e.back() == ':' || e.back() == ';'))
        e.pop_back();
    if (holdsJunk(e))
        return false;

    if (e.find("@.") != npos || e == "@" || e.find("..") != npos || e.find(".@") != npos)
        return false;
    if (!e.empty() && (e.front() == '.' || e.front() == '@'))
        return false;
    if (e.find("@@") != npos || e.find('\x7F') != npos)
        return false;
    const size_t at = e.find('@');
    if (at != npos && at == e.size() - 1)
        return false;
    if (e.find('.') == npos)
        return false;
    const std::string_view domain =
        at == npos ? std::string_view(e) : std::string_view(e).substr(at + 1);
    if (domain.find('.') == npos)
        return false;
    return e.size() >= 5;
}

// ---------------------------------------------------------------------------
// The extractor

PageExtractor::PageExtractor(Language& lang) : lang_(lang) {}
PageExtractor::~PageExtractor() = default;

void PageExtractor::setPageText(std::string_view text) {
    // CR LF stays, a lone CR gets an LF after it and a lone LF a CR before it:
    // the text is copied sixteen bytes at a time and each break starts the
    // next block. The copy writes whole blocks, so it keeps 16 bytes to spare.
    const char* const s = text.data();
    const size_t n = text.size();
    page_.clear();
    page_.resize(n + n / 16 + 18);
    char* o = page_.data();
    size_t w = 0, i = 0;
    auto lineBreak = [&] {
        o[w++] = '\r';
        o[w++] = '\n';
        i += s[i] == '\r' && i + 1 < n && s[i + 1] == '\n' ? 2 : 1;
    };
    auto room = [&] {
        if (page_.size() - w < 18) {
            page_.resize(page_.size() * 2);
            o = page_.data();
        }
    };
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
    while (i + 16 <= n) {
        room();
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + w), v);
        const auto breaks = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf))));
        if (breaks == 0) {
            i += 16;
            w += 16;
            continue;
        }
        const auto k = static_cast<size_t>(__builtin_ctz(breaks));
        i += k;
        w += k;
        lineBreak();
    }
#endif
    while (i < n) {
        room();
        if (s[i] == '\r' || s[i] == '\n')
            lineBreak();
        else
            o[w++] = s[i++];
    }
    if (n > 0 && s[n - 1] != '\r' && s[n - 1] != '\n') {
        room();
        o[w++] = '\r';
        o[w++] = '\n';
    }
    page_.resize(w);
}

void PageExtractor::releaseLargeBuffers(size_t keepBytes) {
    for (std::string* buffer : {&page_, &revealed_})
        if (buffer->capacity() > keepBytes)
            std::string().swap(*buffer);
}

std::unique_ptr<PageData> PageExtractor::extract(const std::string& url, bool wantEmails,
                                                 bool wantTitle, bool wantLinks, bool wantMeta,
                                                 bool wantPhones) {
    emails_.clear();
    uniqueEmails_.clear();
    internal_.clear();
    external_.clear();
    title_.clear();
    description_.clear();
    keywords_.clear();
    phonesText_.clear();
    faxesText_.clear();
    std::unique_ptr<PageData> extracted;
    // Pages come one after another: one that cannot be read gives no record
    // and the capture goes on.
    logAndContinue("page extraction", [&] {
        auto record = std::make_unique<PageData>();
        record->setUrl(url);
        if (wantEmails)
            extractEmails();
        if (wantLinks) {
            if (searchEngineMode_) {
                ignoreFailure("a result page whose links cannot be read gives none",
                              [&] { extractResultLinks(engine_.get()); });
            } else {
                extractLinks(url, false);
            }
        }
        if (wantTitle)
            extractTitle();
        if (wantMeta)
            extractMetaTags();
        if (wantPhones) {
            extractPhones(url);
            record->setPhones(listOf(phonesText_));
            record->setFaxes(listOf(faxesText_));
        }
        record->setInternalLinks(internal_.take());
        record->setExternalLinks(external_.take());
        record->setEmails(std::move(emails_));
        record->setDescription(description_);
        record->setKeywords(keywords_);
        record->setTitle(title_);
        extracted = std::move(record);
    });
    return extracted;
}

void PageExtractor::addEmail(std::string email, bool dropRepeats) {
    if (dropRepeats)
        uniqueEmails_.add(std::move(email));
    else
        emails_.push_back(std::move(email));
}

void PageExtractor::extractEmails() {
    bool dropRepeats = false;
    ignoreFailure("the e-mails found so far stand", [&] {
        dropRepeats = settings_ ? settings_->dropRepeatedEmails
                                : trim(lang_.getConfig("Repeated_emails")) == "0";
        // Only the parts around hidden forms are revealed; most pages have none
        // and are scanned as they are. The revealed text reuses the memory of
        // the previous page's.
        std::string_view t(page_);
        if (emailOptions_.revealHidden) {
            const std::vector<TextSpan> spans = hiddenEmailSpans(page_);
            if (!spans.empty()) {
                revealHiddenEmails(page_, spans, revealed_);
                t = revealed_;
            }
        }
        const bool wide = emailOptions_.dropFalse;
        const size_t n = t.size();
        size_t start = 0; // the text before start counts as deleted
        // The first delimiter at or after delimFrom is delimHit; reused while
        // the "@" positions stay before it, so the right parts cost one pass.
        size_t delimFrom = npos, delimHit = 0;
        for (size_t at; (at = t.find('@', start)) != npos;) {
            if (isCancelled())
                break;
            size_t leftStart = at;
            bool tooLong = false;
            while (leftStart > start && !delimiterEndsAt(t, leftStart - 1, start, wide)) {
                --leftStart;
                if (at - leftStart > kMaxEmailCandidate) {
                    tooLong = true;
                    break;
                }
            }
            if (!(delimFrom <= at + 1 && delimHit >= at + 1)) {
                delimFrom = at + 1;
                delimHit = at + 1;
                while (delimHit < n && delimiterAt(t, delimHit, wide) == 0)
                    ++delimHit;
            }
            const size_t rightEnd = std::max(at + 1, std::min(delimHit, n - 1));
            start = std::min(at + 3, n);
            if (tooLong || rightEnd - leftStart > kMaxEmailCandidate)
                continue;

            std::string candidate(t.substr(leftStart, rightEnd - leftStart));
            if (candidate.find('=') != npos)
                candidate.erase(0, 1);
            if (checkEmail(candidate) && !candidate.empty() && !(wide && isFalseEmail(candidate)))
                addEmail(std::move(candidate), dropRepeats);
        }
    });
    if (dropRepeats) {
        // Kept sorted without regard to case; no two items compare equal.
        std::vector<std::pair<std::string, std::string>> keyed;
        for (std::string& e : uniqueEmails_.take())
            keyed.emplace_back(asciiLower(e), std::move(e));
        std::sort(keyed.begin(), keyed.end());
        emails_.clear();
        for (auto& [key, email] : keyed)
            emails_.push_back(std::move(email));
    }
}

void PageExtractor::extractLinks(const std::string& url, bool refreshPass) {
    std::string word;
    bool scanned = false;
    // The links found before a failure stay; the capture goes on.
    logAndContinue("link scan", [&] {
        const std::string_view t(page_);
        if (FoldedFinder("<FRAME").find(t) != npos)
            word = "SRC";
        else if (!refreshPass && FoldedFinder("EQUIV=\"REFRESH\"").find(t) != npos)
            word = "URL";
        else
            word = "HREF";

        const std::string pageRoot = rootOfAddress(url);
        const std::string folder = folderOfAddress(url);
        // Pages repeat the same value under many attributes (and hostile pages
        // repeat it thousands of times): the last raw value is not cleaned twice.
        std::string_view lastRaw; // into the page, which does not change meanwhile
        bool haveLast = false;
        scan::NextByte equals(t, "=");
        scan::ValueEnd valueEnd(t, ">\r\n");

        const FoldedFinder wordFinder(word);
        for (size_t from = 0, p; (p = wordFinder.find(t, from)) != npos; from = p + 3) {
            if (isCancelled())
                break;
            const size_t windowEnd = std::min(p + kLinkWindow, t.size());
            const size_t eq = equals.next(p);
            if (eq >= windowEnd)
                continue; // no value inside the window: nothing to collect
            const std::string_view raw = t.substr(eq, valueEnd.end(eq, windowEnd) - eq);
            if (haveLast && raw == lastRaw)
                continue;
            lastRaw = raw;
            haveLast = true;

            std::string link = cleanLink(raw);
            if (link.empty())
                continue;
            if (isExternalLink(pageRoot, link)) {
                external_.add(std::move(link));
                continue;
            }
            // cleanLink has cut everything before a "http", so this asks
            // whether the link is absolute; the scheme may be in capitals.
            if (linkWords().http.find(link) == npos)
                link.replace(0, link.front() == '/' ? 1 : 0,
                             link.front() == '/' ? pageRoot : folder);
            internal_.add(std::move(link));
        }
        scanned = true;
    });
    if (!scanned)
        return;
    // A refresh target is followed by the page's ordinary links.
    if (word == "URL")
        extractLinks(url, true);
}

void PageExtractor::extractResultLinks(const SearchEngine* engine) {
    if (!engine)
        return;
    const std::string_view page(page_);
    size_t begin = 0;
    size_t end = page.size();
    const std::string& beginText = engine->beginSearchText();
    if (!beginText.empty()) {
        const size_t hit = findIn(page, beginText);
        if (hit != npos)
            begin = hit > 0 ? hit - 1 : 0;
    }
    const std::string& endText = engine->endSearchText();
    if (!endText.empty()) {
        const size_t hit = findIn(page, endText, begin);
        // Ends one character after the end marker; without the marker only a
        // marker's length of text is left.
        const size_t keep = hit != npos ? hit - begin + endText.size() + 1 : endText.size();
        end = begin + std::min(keep, end - begin);
    }
    if (begin >= end)
        return;
    const FoldedFinder tag(engine->linkTag());
    if (tag.needle().empty())
        return;
    std::vector<std::string> mustNot;
    for (std::string& line : splitLines(engine->mustNotHave()))
        if (!line.empty())
            mustNot.push_back(std::move(line));

    const std::string_view o = page.substr(0, end);
    scan::ValueEnd valueEnd(o, ">\r\n< ");
    for (size_t from = begin, p; (p = tag.find(o, from)) != npos; from = p + 3) {
        if (isCancelled())
            break;
        const size_t windowEnd = std::min(p + kLinkWindow, o.size());
        const size_t valueStart = p + tag.needle().size();
        std::string_view raw;
        if (valueStart < windowEnd)
            raw = o.substr(valueStart, valueEnd.end(valueStart, windowEnd) - valueStart);
        bool dropped = false;
        for (const std::string& word : mustNot)
            if (findIn(raw, word) != npos) {
                dropped = true;
                break;
            }
        std::string link = cleanLink(dropped ? std::string_view() : raw);
        if (link.size() >= 3 && asciiUpper(link.substr(0, 3)) == "WWW")
            link.insert(0, "http://");
        if (!link.empty())
            internal_.add(std::move(link));
    }
}

void PageExtractor::extractTitle() {
    ignoreFailure("a title that cannot be read stays empty", [&] {
        if (page_.empty())
            return;
        const size_t p = FoldedFinder("<TITLE>").find(page_);
        if (p == npos)
            return;
        const size_t from = p + 7;
        const size_t last = page_.size() - 1;
        const size_t to = std::min(page_.find('<', from), last);
        if (to > from)
            title_ = listText(std::string_view(page_).substr(from, to - from));
    });
}

void PageExtractor::extractMetaTags() {
    ignoreFailure("meta tags that cannot be read stay empty", [&] {
        const std::string_view u(page_);
        scan::ForwardFinder gt(u, ">");
        scan::ForwardFinder description(u, "DESCRIPTION");
        scan::ForwardFinder keywords(u, "KEYWORDS");
        scan::ForwardFinder content(u, "CONTENT=");
        scan::ForwardFinder contentSpaced(u, "CONTENT =");
        // Values are kept as ranges of the page and copied once at the end, so
        // a run of unclosed tags costs no copies.
        Range last, descriptionValue, keywordsValue;
        bool haveDescription = false, haveKeywords = false;

        auto metaContent = [&](size_t tagStart, size_t tagLen) {
            const size_t tagEnd = tagStart + tagLen;
            auto valueAt = [&](size_t hit, size_t skip, size_t tail) {
                const size_t q = hit - tagStart;
                const size_t from = q + skip;
                Range r;
                if (tagLen > q + tail && from < tagLen) {
                    r.pos = tagStart + from;
                    r.len = std::min(tagLen - q - tail, tagLen - from);
                }
                return r;
            };
            if (content.within(tagStart, tagEnd))
                last = valueAt(content.next(tagStart), 9, 11);
            else if (contentSpaced.within(tagStart, tagEnd))
                last = valueAt(contentSpaced.next(tagStart), 10, 12);
            return last;
        };

        const FoldedFinder meta("<META");
        for (size_t from = 0, m; (m = meta.find(u, from)) != npos; from = m + 5) {
            const size_t close = gt.next(m);
            if (close == npos)
                continue;
            const size_t tagLen = close - m + 1;
            if (description.within(m, close + 1)) {
                descriptionValue = metaContent(m, tagLen);
                haveDescription = true;
            } else if (keywords.within(m, close + 1)) {
                keywordsValue = metaContent(m, tagLen);
                haveKeywords = true;
            }
        }
        if (haveDescription)
            description_ = listText(
                std::string_view(page_).substr(descriptionValue.pos, descriptionValue.len));
        if (haveKeywords)
            keywords_ =
                listText(std::string_view(page_).substr(keywordsValue.pos, keywordsValue.len));
    });
}

namespace {

std::string labelFolder(Language& lang) {
    return languageFolder(resolveTextPath(lang.getConfig("Text_Path"), lang.programDir()));
}

std::shared_ptr<const PhoneLabels> phoneLabelsOf(const std::string& phonesText,
                                                 const std::string& faxText) {
    return std::make_shared<const PhoneLabels>(PhoneLabels::fromLists(phonesText, faxText));
}

// Phone_Region: two letters, else kDefaultPhoneRegion. Read without writing a missing key
// back: a config.ini of an older version simply lacks it.
std::string phoneRegionSetting(Language& lang) {
    std::string region = asciiUpper(
        trim(lang.config().ini().readString("SYS CONFIG", "Phone_Region", kDefaultPhoneRegion)));
    if (region.size() != 2 || !std::isalpha(static_cast<unsigned char>(region[0])) ||
        !std::isalpha(static_cast<unsigned char>(region[1])))
        region = kDefaultPhoneRegion;
    return region;
}

// Throws when a list cannot be read.
std::shared_ptr<const PhoneLabels> readPhoneLabels(Language& lang) {
    const std::string folder = labelFolder(lang);
    const auto phones = readFileCached(folder + "phones.txt");
    const auto fax = readFileCached(folder + "fax.txt");
    // Made again only when a list changed (the cache gives the same bytes).
    static std::mutex m;
    static std::shared_ptr<const std::string> lastPhones, lastFax;
    static std::shared_ptr<const PhoneLabels> last;
    std::lock_guard lock(m);
    if (phones != lastPhones || fax != lastFax) {
        last = phoneLabelsOf(*phones, *fax);
        lastPhones = phones;
        lastFax = fax;
    }
    return last;
}

std::shared_ptr<const std::string> readOrNull(const std::string& path) {
    std::shared_ptr<const std::string> bytes;
    ignoreFailure("a missing list reads as none", [&] { bytes = readFileCached(path); });
    return bytes;
}

} // namespace

ExtractorSettings ExtractorSettings::read(Language& lang) {
    ExtractorSettings s;
    ignoreFailure("repeated e-mails are kept",
                  [&] { s.dropRepeatedEmails = trim(lang.getConfig("Repeated_emails")) == "0"; });
    ignoreFailure("national numbers are read as the delivered region's",
                  [&] { s.phoneRegion = phoneRegionSetting(lang); });
    try {
        const std::string folder = labelFolder(lang);
        s.phonesFile = folder + "phones.txt";
        s.faxFile = folder + "fax.txt";
        // readFileCached's reason names a missing file.
        s.phonesRead = readFileCached(s.phonesFile);
        s.faxRead = readFileCached(s.faxFile);
        s.phoneLabels = phoneLabelsOf(*s.phonesRead, *s.faxRead);
    } catch (const std::exception& e) {
        s.phoneLabels = nullptr;
        s.phoneLabelsError = e.what();
        s.phonesRead = readOrNull(s.phonesFile);
        s.faxRead = readOrNull(s.faxFile);
    }
    return s;
}

bool ExtractorSettings::listsChanged() const {
    return readOrNull(phonesFile) != phonesRead || readOrNull(faxFile) != faxRead;
}

void PageExtractor::extractPhones(const std::string& url) {
    // A missing list is an error that fails the whole page.
    std::shared_ptr<const PhoneLabels> read;
    std::string region;
    if (!settings_) {
        read = readPhoneLabels(lang_);
        region = phoneRegionSetting(lang_);
    } else if (!settings_->phoneLabels) {
        throw Error(settings_->phoneLabelsError);
    } else {
        region = settings_->phoneRegion;
    }
    const PhoneLabels& labels = read ? *read : *settings_->phoneLabels;
    for (const FoundNumber& n : PhoneScanner(labels, region).scan(page_, url)) {
        if (isCancelled())
            break;
        std::string& target = n.fax ? faxesText_ : phonesText_;
        if (!target.empty())
            target += " / ";
        target += n.label;
        target += ": ";
        target += n.number;
    }
}

} // namespace varnel
