// The scans written out plainly, as the rules read: delete the text through
// the second character after each occurrence and search again. Quadratic, so
// only for small pages; the extractor's linear scans must find the same.
#include "base/IniFile.h"
#include "base/Language.h"
#include "base/StrUtil.h"
#include "core/extract/PageExtractor.h"
#include "support/RecordingPrompt.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace varnel {
namespace {

using Strings = std::vector<std::string>;

bool delimiterStartsAt(const std::string& t, size_t i) {
    if (std::string_view(" )([]{}%$#!|\\/<>:;,*+\"'&?`\r\n").find(t[i]) != std::string_view::npos)
        return true;
    const std::string two = t.substr(i, 2);
    return two == "\xC3\x87" || two == "\xC3\xA7" || two == "\xC2\xB4";
}
bool delimiterEndsAt(const std::string& t, size_t i) {
    return std::string_view(" )([]{}%$#!|\\/<>:;,*+\"'&?`\r\n").find(t[i]) !=
               std::string_view::npos ||
           (i >= 1 && delimiterStartsAt(t, i - 1) && !delimiterStartsAt(t, i) &&
            static_cast<unsigned char>(t[i - 1]) >= 0xC2);
}

void addUnlessThere(Strings& list, const std::string& item) {
    for (const std::string& s : list)
        if (iequals(s, item))
            return;
    list.push_back(item);
}

Strings plainEmails(std::string t, bool dropRepeats) {
    Strings out;
    for (size_t a; (a = t.find('@')) != std::string::npos; t.erase(0, std::min(a + 3, t.size()))) {
        size_t r = a + 1;
        while (r < t.size() - 1 && !delimiterStartsAt(t, r))
            ++r;
        size_t l = a;
        while (l > 0 && !delimiterEndsAt(t, l - 1))
            --l;
        std::string candidate = t.substr(l, std::max(r, a + 1) - l);
        if (candidate.size() > PageExtractor::kMaxEmailCandidate)
            continue;
        if (candidate.find('=') != std::string::npos)
            candidate.erase(0, 1);
        if (!PageExtractor::checkEmail(candidate) || candidate.empty())
            continue;
        if (dropRepeats)
            addUnlessThere(out, candidate);
        else
            out.push_back(candidate);
    }
    if (dropRepeats)
        std::sort(out.begin(), out.end(), [](const std::string& x, const std::string& y) {
            return asciiLower(x) < asciiLower(y);
        });
    return out;
}

std::string collectPlain(const std::string& window, size_t from, std::string_view stops) {
    std::string out;
    int doubles = 0, singles = 0;
    for (size_t i = from; i < window.size(); ++i) {
        const char c = window[i];
        if (stops.find(c) != std::string_view::npos || i == window.size() - 1)
            break;
        out += c;
        doubles += c == '"';
        singles += c == '\'';
        if (i + 1 < window.size() &&
            ((window[i + 1] == '"' && doubles == 1) || (window[i + 1] == '\'' && singles == 1)))
            break;
    }
    return out;
}

void plainLinks(const std::string& page, const std::string& url, bool refreshPass, Strings& in,
                Strings& out) {
    std::string t = page, u = asciiUpper(page);
    const std::string word = u.find("<FRAME") != std::string::npos ? "SRC"
                             : !refreshPass && u.find("EQUIV=\"REFRESH\"") != std::string::npos
                                 ? "URL"
                                 : "HREF";
    const std::string root = PageExtractor::rootOfAddress(url);
    for (size_t p; (p = u.find(word)) != std::string::npos; t.erase(0, p + 3), u.erase(0, p + 3)) {
        const std::string window = t.substr(p, PageExtractor::kLinkWindow);
        const size_t eq = window.find('=');
        if (eq == std::string::npos)
            continue;
        std::string link = PageExtractor::cleanLink(collectPlain(window, eq, ">\r\n"));
        if (link.empty())
            continue;
        if (PageExtractor::isExternalLink(root, link)) {
            addUnlessThere(out, link);
            continue;
        }
        if (ifind(link, "http") == std::string::npos)
            link =
                link[0] == '/' ? root + link.substr(1) : PageExtractor::folderOfAddress(url) + link;
        addUnlessThere(in, link);
    }
    if (word == "URL")
        plainLinks(page, url, true, in, out);
}

Strings plainResultLinks(const std::string& page, const SearchEngine& e) {
    std::string t = page;
    if (!e.beginSearchText().empty())
        if (size_t h = t.find(e.beginSearchText()); h != std::string::npos)
            t = t.substr(h > 0 ? h - 1 : 0);
    if (!e.endSearchText().empty()) {
        const size_t h = t.find(e.endSearchText());
        t = t.substr(0, h != std::string::npos ? h + e.endSearchText().size() + 1
                                               : e.endSearchText().size());
    }
    Strings out;
    const std::string tag = asciiUpper(e.linkTag());
    if (t.empty() || tag.empty())
        return out;
    std::string u = asciiUpper(t);
    for (size_t p; (p = u.find(tag)) != std::string::npos; t.erase(0, p + 3), u.erase(0, p + 3)) {
        const std::string window = t.substr(p, PageExtractor::kLinkWindow);
        std::string raw =
            tag.size() < window.size() ? collectPlain(window, tag.size(), ">\r\n< ") : "";
        for (const std::string& w : splitLines(e.mustNotHave()))
            if (!w.empty() && raw.find(w) != std::string::npos)
                raw.clear();
        std::string link = PageExtractor::cleanLink(raw);
        if (link.size() >= 3 && asciiUpper(link.substr(0, 3)) == "WWW")
            link = "http://" + link;
        if (!link.empty())
            addUnlessThere(out, link);
    }
    return out;
}

// Lines joined by CR LF, with a CR LF after the last one.
std::string plainListText(const std::string& text) {
    std::string out;
    for (const std::string& line : splitLines(text))
        out += line + "\r\n";
    return out;
}

std::string plainTitle(const std::string& page) {
    const size_t p = asciiUpper(page).find("<TITLE>");
    if (p == std::string::npos || page.empty())
        return "";
    const size_t to = std::min(page.find('<', p + 7), page.size() - 1);
    return to > p + 7 ? plainListText(page.substr(p + 7, to - (p + 7))) : "";
}

// The description and keywords: each <META tag up to its ">" that holds
// DESCRIPTION (else KEYWORDS) gives the value after its CONTENT= (else
// CONTENT =), less the tag's last characters; a tag without one gives the
// value the previous tag gave.
std::pair<std::string, std::string> plainMeta(const std::string& page) {
    const std::string u = asciiUpper(page);
    std::string last, description, keywords;
    bool haveDescription = false, haveKeywords = false;
    auto content = [&](size_t start, const std::string& tag) {
        for (const auto& [word, skip, tail] :
             {std::tuple<std::string, size_t, size_t>{"CONTENT=", 9, 11}, {"CONTENT =", 10, 12}}) {
            const size_t q = tag.find(word);
            if (q == std::string::npos)
                continue;
            last = tag.size() > q + tail && q + skip < tag.size()
                       ? page.substr(start + q + skip,
                                     std::min(tag.size() - q - tail, tag.size() - q - skip))
                       : "";
            break;
        }
        return last;
    };
    for (size_t m = 0; (m = u.find("<META", m)) != std::string::npos; m += 5) {
        const size_t close = u.find('>', m);
        if (close == std::string::npos)
            continue;
        const std::string tag = u.substr(m, close - m + 1);
        if (tag.find("DESCRIPTION") != std::string::npos) {
            description = content(m, tag);
            haveDescription = true;
        } else if (tag.find("KEYWORDS") != std::string::npos) {
            keywords = content(m, tag);
            haveKeywords = true;
        }
    }
    return {haveDescription ? plainListText(description) : "",
            haveKeywords ? plainListText(keywords) : ""};
}

class ExtractorPlainScansTest : public ::testing::Test {
protected:
    std::string randomPage(std::mt19937& rng) {
        static const Strings tokens = {
            "<a href=\"",
            "HREF",
            "href=",
            "=",
            "==",
            "\"",
            "'",
            ">",
            "<",
            "\r\n",
            "\n",
            "\r",
            " ",
            "x.html",
            "http://a.com/",
            "HTTP://B.ORG/p",
            "https://a.com/q",
            "mailto:",
            "#",
            "../",
            "/",
            "//",
            "@",
            "@@",
            "joe",
            ".com",
            "a.b",
            ".",
            "<FRAME",
            "EQUIV=\"REFRESH\"",
            "URL=",
            "src=",
            "\xC3\x87",
            "\xC3\xA7",
            "\xC2\xB4",
            ",",
            "=x",
            "&amp;",
            "target",
            ";",
            "www.",
            "res>",
            std::string(60, 'a'),
            std::string(130, '='),
        };
        std::uniform_int_distribution<size_t> pick(0, tokens.size() - 1);
        std::string page;
        for (int k = std::uniform_int_distribution<int>(0, 120)(rng); k > 0; --k)
            page += tokens[pick(rng)];
        return page;
    }

    test::Sandbox sandbox;
    test::RecordingPrompt prompt;
    Language lang{sandbox.dir(), prompt};
};

TEST_F(ExtractorPlainScansTest, LinearScansFindWhatThePlainScansFind) {
    std::mt19937 rng(4242);
    for (int n = 0; n < 3000; ++n) {
        const bool dropRepeats = n < 1500;
        if (n == 0 || n == 1500) {
            lang.config().writeText("SYS CONFIG", "Repeated_emails", dropRepeats ? "0" : "1");
            IniFile::clearCache();
        }
        PageExtractor extractor(lang);
        extractor.setPageText(randomPage(rng));
        const std::string& text = extractor.pageText();
        const std::string url = n % 3 ? "http://a.com/dir/p.html" : "https://B.org";
        auto page = extractor.extract(url, true, false, true, false, false);
        ASSERT_NE(page, nullptr);
        Strings in, out;
        plainLinks(text, url, false, in, out);
        ASSERT_EQ(page->emails(), plainEmails(text, dropRepeats)) << text;
        ASSERT_EQ(page->internalLinks(), in) << text;
        ASSERT_EQ(page->externalLinks(), out) << text;
    }
}

TEST_F(ExtractorPlainScansTest, ResultLinksFindWhatThePlainScanFinds) {
    std::mt19937 rng(99);
    const Strings tags = {"href", "HREF=", "a", "=", "", "\""};
    const Strings markers = {"", "res>", "\r\n", "#", "<", "nothere"};
    for (int n = 0; n < 3000; ++n) {
        SearchEngine engine;
        engine.setLinkTag(tags[rng() % tags.size()]);
        engine.setBeginSearchText(markers[rng() % markers.size()]);
        engine.setEndSearchText(markers[rng() % markers.size()]);
        engine.setMustNotHave(n % 4 ? "" : "b.org\r\n\r\njoe");
        PageExtractor extractor(lang);
        extractor.setPageText(randomPage(rng));
        extractor.setSearchEngineMode(true);
        extractor.setEngine(std::make_unique<SearchEngine>(engine));
        auto page = extractor.extract("http://engine.example/", false, false, true, false, false);
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(page->internalLinks(), plainResultLinks(extractor.pageText(), engine))
            << extractor.pageText();
    }
}

// Phones are scanned too (PhoneScanTest has their rules): on these pages the
// scan must end and find only numbers that follow a label.
TEST_F(ExtractorPlainScansTest, TitleAndMetaFindWhatThePlainScansFind) {
    // The markers in every letter case, next to bytes that differ from their
    // letters by the case bit alone, multibyte characters and NUL bytes.
    const std::string phoneList = "Phone\r\nPhone number\r\nTel:\r\nT\r\n\r\nCel.\r\n";
    const std::string faxList = "Fax\r\n  facsimile \r\n";
    sandbox.write("config/phones.txt", phoneList);
    sandbox.write("config/fax.txt", faxList);
    const Strings tokens = {
        "<title>",
        "<TiTlE>",
        "</title>",
        "<META",
        "<meta name=\"description\" content=\"",
        "<Meta Name=KeyWords CONTENT =",
        "description",
        "DESCRIPTION",
        "keywords",
        "content=",
        "CONTENT =",
        "cOnTeNt=",
        ">",
        "<",
        "\"",
        "Phone:",
        "pHoNe NuMbEr ",
        "tel:",
        "TEL:",
        "Cel.",
        "fax ",
        "FACSIMILE",
        "t",
        "(11) ",
        "5555-1234",
        "+55 ",
        "12",
        " ",
        "\r\n",
        "\n",
        "\xC3\x87",
        "\xC3\xA7",
        std::string(1, '\0'),
        "@",
        "`",
        "[",
        "{",
        "abc",
        std::string(40, 'x'),
        std::string(90, ' '),
    };
    std::mt19937 rng(31337);
    for (int n = 0; n < 2000; ++n) {
        std::string text;
        for (int k = int(rng() % 90); k > 0; --k)
            text += tokens[rng() % tokens.size()];
        PageExtractor extractor(lang);
        extractor.setPageText(text);
        const std::string& page = extractor.pageText();
        auto got = extractor.extract("http://a.com/", false, true, false, true, true);
        ASSERT_NE(got, nullptr);
        ASSERT_EQ(got->title(), plainTitle(page)) << page;
        const auto [description, keywords] = plainMeta(page);
        ASSERT_EQ(got->description(), description) << page;
        ASSERT_EQ(got->keywords(), keywords) << page;
        for (const Strings* numbers : {&got->phones(), &got->faxes()})
            for (const std::string& n : *numbers)
                ASSERT_NE(n.find(": "), std::string::npos) << n;
    }
}

} // namespace
} // namespace varnel
