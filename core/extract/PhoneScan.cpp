#include "core/extract/PhoneScan.h"

#include "base/StrUtil.h"
#include "core/extract/HiddenEmailForms.h"
#include "core/extract/TextSearch.h"

#include <phonenumbers/phonenumberutil.h>

#include <algorithm>
#include <array>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace varnel {

namespace {

using i18n::phonenumbers::PhoneNumber;
using i18n::phonenumbers::PhoneNumberUtil;

void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x110000) {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The named entities a contact block uses: blanks, ampersand, the accented
// letters of the labels' languages. Others stay as written.
uint32_t namedEntity(std::string_view name) {
    static const std::pair<std::string_view, uint32_t> kNames[] = {
        {"nbsp", 0x20},   {"amp", '&'},     {"lt", '<'},      {"gt", '>'},      {"quot", '"'},
        {"apos", '\''},   {"ndash", '-'},   {"mdash", '-'},   {"eacute", 0xE9}, {"Eacute", 0xC9},
        {"egrave", 0xE8}, {"Egrave", 0xC8}, {"ecirc", 0xEA},  {"Ecirc", 0xCA},  {"aacute", 0xE1},
        {"Aacute", 0xC1}, {"agrave", 0xE0}, {"acirc", 0xE2},  {"atilde", 0xE3}, {"auml", 0xE4},
        {"iacute", 0xED}, {"Iacute", 0xCD}, {"oacute", 0xF3}, {"Oacute", 0xD3}, {"ocirc", 0xF4},
        {"otilde", 0xF5}, {"ouml", 0xF6},   {"Ouml", 0xD6},   {"uacute", 0xFA}, {"Uacute", 0xDA},
        {"uuml", 0xFC},   {"Uuml", 0xDC},   {"ccedil", 0xE7}, {"Ccedil", 0xC7}, {"ntilde", 0xF1},
        {"Ntilde", 0xD1}, {"ordm", 0xBA},   {"deg", 0xB0},    {"szlig", 0xDF},
    };
    for (const auto& [n, cp] : kNames)
        if (n == name)
            return cp;
    return 0;
}

// How far after its label a number may begin (characters of visible text).
constexpr size_t kNumberWithin = 40;
// Distinct candidates checked by the library on one page; once they are
// spent, the rest of the page's labels are not read.
constexpr size_t kMaxChecks = 200;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

// The base letter of a Latin-1 or Latin Extended-A letter, lower-case; 0 when none.
char baseLetter(uint32_t cp) {
    static const char* kLatin1 = // U+00C0 .. U+00FF
        "aaaaaaaceeeeiiii"       // C0-CF
        "dnooooo\0ouuuuy\0s"     // D0-DF
        "aaaaaaaceeeeiiii"       // E0-EF
        "dnooooo\0ouuuuy\0y";    // F0-FF
    if (cp >= 0xC0 && cp <= 0xFF)
        return kLatin1[cp - 0xC0];
    return 0;
}

// Whether the folded character at i is a letter or digit (a word goes on).
bool wordChar(const std::string& folded, size_t i) {
    const unsigned char c = static_cast<unsigned char>(folded[i]);
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c >= 0x80;
}

// Countries' domains that sites use as generic ones.
bool genericCountryDomain(std::string_view tld) {
    static const std::array<std::string_view, 14> kGeneric = {
        "io", "co", "tv", "me", "ai", "ly", "fm", "am", "gg", "to", "ws", "cc", "eu", "su"};
    return std::find(kGeneric.begin(), kGeneric.end(), tld) != kGeneric.end();
}

std::string hostOf(std::string_view url) {
    size_t from = url.find("://");
    from = from == std::string_view::npos ? 0 : from + 3;
    size_t end = url.find_first_of("/?#", from);
    std::string_view host = url.substr(from, end == std::string_view::npos ? url.npos : end - from);
    if (const size_t at = host.rfind('@'); at != std::string_view::npos)
        host = host.substr(at + 1);
    if (const size_t colon = host.find(':'); colon != std::string_view::npos)
        host = host.substr(0, colon);
    return asciiLower(host);
}

// The region a language tag names: its region part ("pt-BR"), else the
// country most of the language's speakers on the web are taken to be in.
std::string regionOfLanguage(std::string_view tag) {
    std::string t = asciiLower(trim(tag));
    std::replace(t.begin(), t.end(), '_', '-');
    const size_t dash = t.find('-');
    if (dash != std::string::npos && t.size() - dash - 1 == 2)
        return asciiUpper(t.substr(dash + 1));
    const std::string language = t.substr(0, dash);
    static const std::pair<std::string_view, std::string_view> kLanguages[] = {
        {"de", "DE"}, {"fr", "FR"}, {"it", "IT"}, {"es", "ES"}, {"pt", "BR"}, {"nl", "NL"},
        {"pl", "PL"}, {"sv", "SE"}, {"da", "DK"}, {"fi", "FI"}, {"cs", "CZ"}, {"ja", "JP"},
    };
    for (const auto& [l, r] : kLanguages)
        if (l == language)
            return std::string(r);
    return {};
}

// The run of number characters at `from` of the visible text: digits, blanks,
// "+", "(", ")", "-", "." ; at most kMaxRun characters, trailing separators cut.
std::string numberRun(const std::string& text, size_t from) {
    constexpr size_t kMaxRun = 32;
    size_t i = from;
    while (i < text.size() && i - from < kMaxRun) {
        const char c = text[i];
        if (!((c >= '0' && c <= '9') || c == ' ' || c == '+' || c == '(' || c == ')' || c == '-' ||
              c == '.'))
            break;
        ++i;
    }
    std::string run = text.substr(from, i - from);
    while (!run.empty() && (run.back() == ' ' || run.back() == '-' || run.back() == '.' ||
                            run.back() == '(' || run.back() == '+'))
        run.pop_back();
    return run;
}

// The number's E.164 form when it is a possible number for region; empty when not.
std::string checkNumber(const std::string& run, const std::string& region);

// checkNumber, remembered across pages: a site's pages repeat the numbers of
// its header and footer, and a check costs the library some microseconds.
std::string possibleNumber(const std::string& run, const std::string& region) {
    constexpr size_t kRemembered = 8192;
    static std::mutex m;
    static std::unordered_map<std::string, std::string> remembered;
    std::string key = region + '|' + run;
    {
        std::lock_guard lock(m);
        if (const auto it = remembered.find(key); it != remembered.end())
            return it->second;
    }
    std::string e164 = checkNumber(run, region);
    std::lock_guard lock(m);
    if (remembered.size() >= kRemembered)
        remembered.clear();
    remembered.emplace(std::move(key), e164);
    return e164;
}

std::string checkNumber(const std::string& run, const std::string& region) {
    const int digits = static_cast<int>(
        std::count_if(run.begin(), run.end(), [](char c) { return c >= '0' && c <= '9'; }));
    if (digits < 6 || digits > 17)
        return {};
    const PhoneNumberUtil& util = *PhoneNumberUtil::GetInstance();
    PhoneNumber number;
    if (util.Parse(run, region, &number) != PhoneNumberUtil::NO_PARSING_ERROR)
        return {};
    if (!util.IsPossibleNumber(number))
        return {};
    std::string e164;
    util.Format(number, PhoneNumberUtil::E164, &e164);
    return e164;
}

// The stretches of the raw page that may hold a labelled number: from
// kLabelReach bytes before a run of at least six digits (digits no more than
// kDigitGap bytes apart: blanks, dashes, entities, a tag) to just after it;
// stretches that meet are joined.
std::vector<std::pair<size_t, size_t>> numberStretches(std::string_view page) {
    // A stretch grows to about kLongest bytes before a new one begins, so
    // that a page of thousands of numbers is read in pieces the scan can
    // stop after.
    constexpr size_t kDigitGap = 8, kLabelReach = 600, kAfter = 16, kLongest = 64 * 1024;
    std::vector<std::pair<size_t, size_t>> out;
    const size_t n = page.size();
    size_t runStart = 0, runLast = 0, digits = 0;
    const auto close = [&] {
        if (digits >= 6) {
            const size_t from = runStart > kLabelReach ? runStart - kLabelReach : 0;
            const size_t to = std::min(n, runLast + kAfter);
            if (!out.empty() && from <= out.back().second &&
                out.back().second - out.back().first < kLongest)
                out.back().second = to;
            else
                out.emplace_back(from, to);
        }
        digits = 0;
    };
    const char* const s = page.data();
    const auto digit = [&](size_t i) {
        if (digits > 0 && i - runLast > kDigitGap)
            close();
        if (digits == 0)
            runStart = i;
        runLast = i;
        ++digits;
    };
    size_t i = 0;
#if defined(__SSE2__)
    // Sixteen bytes at a time: most of a page holds no digit.
    const __m128i below = _mm_set1_epi8('0' - 1), above = _mm_set1_epi8('9' + 1);
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        auto mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpgt_epi8(v, below), _mm_cmplt_epi8(v, above))));
        while (mask != 0) {
            digit(i + static_cast<size_t>(__builtin_ctz(mask)));
            mask &= mask - 1;
        }
    }
#endif
    for (; i < n; ++i)
        if (s[i] >= '0' && s[i] <= '9')
            digit(i);
    close();
    return out;
}

std::string percentDecoded(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            const int hi = emailforms::hexValue(s[i + 1]), lo = emailforms::hexValue(s[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

} // namespace

PhoneLabels PhoneLabels::fromLists(std::string_view phonesList, std::string_view faxList) {
    PhoneLabels out;
    std::vector<std::string> faxWords;
    for (const std::string& line : splitLines(faxList))
        if (std::string word = PhoneScanner::fold(trim(line)); !word.empty())
            faxWords.push_back(std::move(word));
    for (std::string_view list : {phonesList, faxList})
        for (const std::string& line : splitLines(list)) {
            std::string shown = trim(line);
            while (!shown.empty() &&
                   (shown.back() == ':' || shown.back() == '.' || isBlank(shown.back())))
                shown.pop_back();
            std::string folded = PhoneScanner::fold(shown);
            if (folded.empty() || std::any_of(out.labels.begin(), out.labels.end(),
                                              [&](const Label& l) { return l.folded == folded; }))
                continue; // the same label written with other accents or letter case
            const bool fax =
                std::any_of(faxWords.begin(), faxWords.end(), [&](const std::string& w) {
                    return folded.find(w) != std::string::npos;
                });
            out.labels.push_back({std::move(shown), std::move(folded), fax});
        }
    // The scan looks labels up by their first two bytes (a one-letter label
    // under every second byte).
    out.bucketOf.assign(256 * 256, 0);
    const auto file = [&](unsigned key, uint32_t k) {
        if (out.bucketOf[key] == 0) {
            out.buckets.emplace_back();
            out.bucketOf[key] = static_cast<uint16_t>(out.buckets.size());
        }
        out.buckets[out.bucketOf[key] - 1u].push_back(k);
    };
    for (size_t k = 0; k < out.labels.size(); ++k) {
        const std::string& l = out.labels[k].folded;
        const unsigned first = static_cast<unsigned char>(l[0]) * 256u;
        if (l.size() >= 2)
            file(first + static_cast<unsigned char>(l[1]), static_cast<uint32_t>(k));
        else
            for (unsigned second = 0; second < 256; ++second)
                file(first + second, static_cast<uint32_t>(k));
    }
    return out;
}

PhoneScanner::PhoneScanner(const PhoneLabels& labels, std::string region)
    : labels_(labels), region_(std::move(region)) {}

std::string PhoneScanner::fold(std::string_view text, std::vector<uint32_t>* at) {
    std::string out;
    out.reserve(text.size());
    if (at) {
        at->clear();
        at->reserve(text.size());
    }
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        size_t len = 1;
        char folded = 0;
        if (c < 0x80) {
            folded = asciiLowerChar(static_cast<char>(c));
        } else if ((c & 0xE0) == 0xC0 && i + 1 < text.size()) {
            len = 2;
            const uint32_t cp =
                ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
            folded = baseLetter(cp);
            if (!folded && cp == 0xA0)
                folded = ' ';
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
        }
        len = std::min(len, text.size() - i);
        if (folded) {
            out += folded;
            if (at)
                at->push_back(static_cast<uint32_t>(i));
        } else {
            // Kept as it is: not a letter a label is written with.
            for (size_t k = 0; k < len; ++k) {
                out += text[i + k];
                if (at)
                    at->push_back(static_cast<uint32_t>(i + k));
            }
        }
        i += len;
    }
    return out;
}

std::string PhoneScanner::visibleText(std::string_view html) {
    std::string out;
    out.reserve(html.size());
    const auto blank = [&] {
        if (!out.empty() && out.back() != ' ')
            out += ' ';
    };
    static const FoldedFinder scriptEnd("</script"), styleEnd("</style");
    const auto at = [&](size_t i, std::string_view word) {
        if (html.size() - i < word.size())
            return false;
        for (size_t k = 0; k < word.size(); ++k)
            if (asciiLowerChar(html[i + k]) != word[k])
                return false;
        return true;
    };
    for (size_t i = 0; i < html.size();) {
        const char c = html[i];
        if (c == '<') {
            if (at(i, "<!--")) {
                const size_t end = html.find("-->", i + 4);
                i = end == std::string::npos ? html.size() : end + 3;
            } else if (at(i, "<script") || at(i, "<style")) {
                const bool script = at(i, "<script");
                const size_t end = (script ? scriptEnd : styleEnd).find(html, i + 6);
                i = end == std::string::npos ? html.size() : end + 1;
                const size_t close = i < html.size() ? html.find('>', i) : std::string::npos;
                i = close == std::string::npos ? html.size() : close + 1;
            } else {
                const size_t close = html.find('>', i + 1);
                i = close == std::string::npos ? html.size() : close + 1;
            }
            blank();
            continue;
        }
        if (c == '&') {
            const size_t semi = html.find(';', i + 1);
            if (semi != std::string::npos && semi - i <= 10) {
                const std::string_view name = html.substr(i + 1, semi - i - 1);
                uint32_t cp = 0;
                if (!name.empty() && name[0] == '#') {
                    const bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
                    const std::string digits(name.substr(hex ? 2 : 1));
                    if (!digits.empty() && digits.size() <= 7 &&
                        digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") ==
                            std::string::npos)
                        cp = static_cast<uint32_t>(std::stoul(digits, nullptr, hex ? 16 : 10));
                } else {
                    cp = namedEntity(name);
                }
                if (cp != 0) {
                    if (cp == 0xA0 || cp == ' ')
                        blank();
                    else
                        appendUtf8(out, cp);
                    i = semi + 1;
                    continue;
                }
            }
        }
        if (isBlank(c)) {
            blank();
            ++i;
            continue;
        }
        // A no-break space written as UTF-8 is a blank too.
        if (static_cast<unsigned char>(c) == 0xC2 && i + 1 < html.size() &&
            static_cast<unsigned char>(html[i + 1]) == 0xA0) {
            blank();
            i += 2;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

std::string PhoneScanner::regionOf(std::string_view url, std::string_view page,
                                   const std::string& fallback) {
    const std::string host = hostOf(url);
    if (const size_t dot = host.rfind('.'); dot != std::string::npos) {
        const std::string tld = host.substr(dot + 1);
        if (tld.size() == 2 &&
            std::all_of(tld.begin(), tld.end(), [](char c) { return c >= 'a' && c <= 'z'; }) &&
            !genericCountryDomain(tld))
            return tld == "uk" ? "GB" : asciiUpper(tld);
    }
    // <html ... lang="..."> near the top of the page.
    const std::string head = asciiLower(page.substr(0, std::min<size_t>(page.size(), 4096)));
    if (const size_t tag = head.find("<html"); tag != std::string::npos) {
        const size_t close = head.find('>', tag);
        const size_t lang = head.find("lang=", tag);
        if (lang != std::string::npos && (close == std::string::npos || lang < close)) {
            size_t from = lang + 5;
            const char quote = from < head.size() ? head[from] : 0;
            if (quote == '"' || quote == '\'')
                ++from;
            size_t end = from;
            while (end < head.size() && head[end] != '"' && head[end] != '\'' && head[end] != ' ' &&
                   head[end] != '>')
                ++end;
            if (std::string region = regionOfLanguage(head.substr(from, end - from));
                !region.empty())
                return region;
        }
    }
    return fallback;
}

std::vector<FoundNumber> PhoneScanner::scan(std::string_view page, std::string_view url) const {
    std::vector<FoundNumber> found;
    // Most pages hold no candidate: the region is found for the first one.
    std::string region;
    bool regionKnown = false;
    std::unordered_set<std::string> seen; // "p+49..." / "f+49..."
    // A page repeats its numbers (a list of branches, a footer on every item).
    std::unordered_map<std::string, std::string> checked;
    bool checksSpent = false; // the rest of the page's labels are not read
    // The library takes some microseconds a check: a page of thousands of
    // numbers (a directory listing) has its first kMaxChecks checked.
    static const std::string none;
    const auto possible = [&](const std::string& run) -> const std::string& {
        auto it = checked.find(run);
        if (it == checked.end()) {
            if (checked.size() >= kMaxChecks) {
                checksSpent = true;
                return none;
            }
            if (!regionKnown) {
                region = regionOf(url, page, region_);
                regionKnown = true;
            }
            it = checked.emplace(run, possibleNumber(run, region)).first;
        }
        return it->second;
    };
    const auto add = [&](const std::string& label, const std::string& number,
                         const std::string& e164, bool fax) {
        if (seen.insert((fax ? "f" : "p") + e164).second)
            found.push_back({label, number, e164, fax});
    };

    // Only the stretches of the page around runs of digits can hold a
    // labelled number: each is read as text, with the labels before it.
    for (const auto& [segFrom, segTo] : labels_.labels.empty()
                                            ? std::vector<std::pair<size_t, size_t>>{}
                                            : numberStretches(page)) {
        if (checksSpent)
            break;
        const std::string text = visibleText(page.substr(segFrom, segTo - segFrom));
        std::vector<uint32_t> at;
        const std::string folded = fold(text, &at);
        // Every whole-word label match; at one place the longest label wins.
        struct Match {
            size_t pos, len, label;
        };
        // One pass: at each word's start, the labels that begin with its
        // first two bytes.
        std::vector<Match> matches;
        for (size_t p = 0; p + 1 < folded.size(); ++p) {
            if (p > 0 && wordChar(folded, p - 1))
                continue;
            const uint16_t b = labels_.bucketOf[static_cast<unsigned char>(folded[p]) * 256u +
                                                static_cast<unsigned char>(folded[p + 1])];
            if (b == 0)
                continue;
            for (const uint32_t k : labels_.buckets[b - 1u]) {
                const std::string& l = labels_.labels[k].folded;
                if (folded.compare(p, l.size(), l) != 0)
                    continue;
                const size_t end = p + l.size();
                if (end >= folded.size() || !wordChar(l, l.size() - 1) || !wordChar(folded, end))
                    matches.push_back({p, l.size(), k});
            }
        }
        std::sort(matches.begin(), matches.end(), [](const Match& a, const Match& b) {
            return a.pos != b.pos ? a.pos < b.pos : a.len > b.len;
        });
        // Drop the matches inside a longer label met before.
        std::vector<Match> kept;
        size_t coveredTo = 0;
        for (const Match& m : matches)
            if (m.pos >= coveredTo) {
                kept.push_back(m);
                coveredTo = m.pos + m.len;
            }
        for (size_t k = 0; k < kept.size(); ++k) {
            const Match& m = kept[k];
            // The label's number is the first run, within a short stretch and
            // before the next label, that is a possible number: a note such as
            // "(Mo-Fr 9-18)" or ": " may come between.
            const auto visible = [&](size_t foldedPos) {
                return foldedPos < at.size() ? at[foldedPos] : text.size();
            };
            const size_t from = visible(m.pos + m.len);
            size_t to = std::min(text.size(), from + kNumberWithin);
            if (k + 1 < kept.size())
                to = std::min(to, visible(kept[k + 1].pos));
            for (size_t i = from; i < to; ++i) {
                const char c = text[i];
                const bool starts = (c >= '0' && c <= '9') || c == '+' || c == '(';
                if (!starts || (i > from && text[i - 1] >= '0' && text[i - 1] <= '9'))
                    continue;
                const std::string run = numberRun(text, i);
                const std::string& e164 = possible(run);
                if (e164.empty())
                    continue;
                // The label as the page writes it, without its colon or dot.
                std::string shown = text.substr(visible(m.pos), from - visible(m.pos));
                while (!shown.empty() && (shown.back() == ':' || shown.back() == '.'))
                    shown.pop_back();
                add(shown, run, e164, labels_.labels[m.label].fax);
                break;
            }
        }
    }

    // tel: and fax: links, in the page's own words.
    static const FoldedFinder telScheme("tel:"), faxScheme("fax:");
    for (const auto& [finder, fax] : {std::pair<const FoldedFinder*, bool>{&telScheme, false},
                                      std::pair<const FoldedFinder*, bool>{&faxScheme, true}}) {
        for (size_t p = finder->find(page); p != std::string::npos; p = finder->find(page, p + 4)) {
            const size_t before =
                p == 0 ? std::string::npos : page.find_last_not_of(" \t\r\n", p - 1);
            if (before == std::string::npos ||
                (page[before] != '"' && page[before] != '\'' && page[before] != '='))
                continue; // not an attribute's value
            const size_t end = page.find_first_of("\"'> \t\r\n", p + 4);
            const std::string value = trim(
                percentDecoded(page.substr(p + 4, end == std::string::npos ? end : end - p - 4)));
            const std::string& e164 = possible(value);
            if (!e164.empty())
                add(fax ? "Fax" : "Tel", value, e164, fax);
        }
    }
    return found;
}

std::vector<std::string> e164Numbers(std::string_view stored, std::string_view url,
                                     const std::string& fallbackRegion) {
    std::vector<std::string> out;
    if (stored.find_first_of("0123456789") == std::string_view::npos)
        return out;
    const std::string region = PhoneScanner::regionOf(url, {}, fallbackRegion);
    size_t from = 0;
    while (from <= stored.size()) {
        size_t end = stored.find(" / ", from);
        if (end == std::string_view::npos)
            end = stored.size();
        std::string_view part = stored.substr(from, end - from);
        if (const size_t colon = part.find(": "); colon != std::string_view::npos)
            part = part.substr(colon + 2);
        if (std::string e164 = possibleNumber(trim(part), region);
            !e164.empty() && std::find(out.begin(), out.end(), e164) == out.end())
            out.push_back(std::move(e164));
        from = end + 3;
    }
    return out;
}

} // namespace varnel
