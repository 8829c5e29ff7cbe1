#include "core/extract/PageExtractor.h"
#include "base/AppPaths.h"
#include "base/IniFile.h"
#include "base/Language.h"
#include "base/StrUtil.h"
#include "support/RecordingPrompt.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace varnel {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using Strings = std::vector<std::string>;

class PageExtractorTest : public ::testing::Test {
protected:
    void SetUp() override {
        sandbox.write("config/phones.txt", "Phone\r\nTel:\r\n");
        sandbox.write("config/fax.txt", "Fax\r\n");
        setRepeatedEmails("1");
    }

    void setRepeatedEmails(const std::string& value) {
        lang.config().writeText("SYS CONFIG", "Repeated_emails", value);
        IniFile::clearCache();
    }

    struct Want {
        bool emails = false, title = false, links = false, meta = false, phones = false;
    };
    static Want all() { return {true, true, true, true, true}; }

    std::unique_ptr<PageData> extract(const std::string& page, Want w,
                                      const std::string& url = "http://example.com/dir/page.html") {
        PageExtractor extractor(lang);
        extractor.setPageText(page);
        return extractor.extract(url, w.emails, w.title, w.links, w.meta, w.phones);
    }
    Strings emailsOf(const std::string& page) { return extract(page, {.emails = true})->emails(); }

    test::Sandbox sandbox;
    test::RecordingPrompt prompt;
    Language lang{sandbox.dir(), prompt};
};

TEST_F(PageExtractorTest, PageTextIsLinesJoinedByCrLf) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"abc", "abc\r\n"},
        {"a\nb\rc\r\nd", "a\r\nb\r\nc\r\nd\r\n"},
        {"a\n\n", "a\r\n\r\n"},
        {"\n", "\r\n"},
    };
    for (const auto& [in, out] : cases) {
        PageExtractor extractor(lang);
        extractor.setPageText(in);
        EXPECT_EQ(extractor.pageText(), out) << in;
    }
}

TEST_F(PageExtractorTest, PageTextIsItsLinesJoinedByCrLfOnLongTexts) {
    // The text is copied by blocks: breaks at every offset against them, a CR
    // LF split between two blocks, and texts of lone breaks only, whose copy
    // doubles in size.
    auto plain = [](const std::string& text) {
        std::string out;
        for (const std::string& line : splitLines(text))
            out += line + "\r\n";
        return out;
    };
    std::mt19937 rng(8);
    std::vector<std::string> texts = {std::string(100000, '\n'), std::string(100000, '\r'),
                                      std::string(17, 'x') + "\r\n" + std::string(14, 'y'),
                                      std::string(15, 'x') + "\r\n"};
    for (int n = 0; n < 2000; ++n) {
        std::string text(rng() % 200, 'x');
        for (char& c : text)
            c = "\r\nxy\0"[rng() % 5];
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        PageExtractor extractor(lang);
        extractor.setPageText(text);
        ASSERT_EQ(extractor.pageText(), plain(text)) << text;
    }
}

TEST_F(PageExtractorTest, EmptyPageYieldsEmptyRecord) {
    auto page = extract("", all(), "http://example.com/");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->url(), "http://example.com/");
    EXPECT_THAT(page->emails(), IsEmpty());
    EXPECT_THAT(page->internalLinks(), IsEmpty());
    EXPECT_THAT(page->externalLinks(), IsEmpty());
    EXPECT_THAT(page->phones(), IsEmpty());
    EXPECT_EQ(page->title(), "");
    EXPECT_EQ(page->description(), "");
}

TEST_F(PageExtractorTest, Emails) {
    struct Case {
        std::string page;
        Strings emails;
    };
    const std::vector<Case> cases = {
        {"Write to joe@example.com.", {"joe@example.com"}},
        {"<a href=\"mailto:Joe@Example.com\">us</a>", {"Joe@Example.com"}},
        {"(sales@example.com), [info@example.org]", {"sales@example.com", "info@example.org"}},
        {"a@b.com,c@d.com;e@f.com", {"a@b.com", "c@d.com", "e@f.com"}},
        {"?email=joe@example.com&x=1", {"joe@example.com"}},
        {"a@b=example.com", {"example.com"}},
        // the left part reaches back only to the third character after the last "@"
        {"a@b.cd@e.com", {"a@b.cd@e.com", "cd@e.com"}},
        // C cedilla and the acute accent are delimiters, in their UTF-8 form
        {"jo\xC3\xA7x@example.com y@example.com\xC2\xB4s", {"x@example.com", "y@example.com"}},
        // tilde, caret and TAB are not
        {"~joe@example.com ^a@b.cd", {"~joe@example.com", "^a@b.cd"}},
        {"x@y and joe@.com and @example.com and a@@b.com", {}},
        {"name@host\r\n.com", {}},
        {"a@b.c", {"a@b.c"}},
        // An address on a line of its own, indented by TABs, is found.
        {"<td>\n\t\tsales@example.com\n</td>", {"sales@example.com"}},
        // Text that was not text (decoded as U+FFFD) or held NUL bytes is not an address.
        {std::string("caf\xEF\xBF\xBDsales@example.com x\0y@example.com", 39), {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(emailsOf(c.page), c.emails) << c.page;
}

TEST_F(PageExtractorTest, RepeatedEmailsSetting) {
    const std::string page = "B@x.com a@x.com b@X.com B@x.com";
    setRepeatedEmails("0");
    EXPECT_THAT(emailsOf(page), ElementsAre("a@x.com", "B@x.com")); // unique, sorted
    setRepeatedEmails("1");
    EXPECT_THAT(emailsOf(page),
                ElementsAre("B@x.com", "a@x.com", "b@X.com", "B@x.com")); // page order
}

TEST_F(PageExtractorTest, OverlongEmailCandidateIsRefused) {
    const std::string local(PageExtractor::kMaxEmailCandidate, 'a');
    EXPECT_THAT(emailsOf(local + "@example.com " + "ok@example.com"),
                ElementsAre("ok@example.com"));
}

struct LinkCase {
    std::string url;
    std::string page;
    Strings internal;
    Strings external;
};

TEST_F(PageExtractorTest, Links) {
    const std::string dirPage = "http://example.com/dir/page.html";
    const std::vector<LinkCase> cases = {
        {dirPage, "<a href=\"img/x.gif\">", {"http://example.com/dir/img/x.gif"}, {}},
        {"http://example.com/dir",
         "<a href=\"img/x.gif\">",
         {"http://example.com/dir/img/x.gif"},
         {}},
        {dirPage, "<a href='/top.html'>", {"http://example.com/top.html"}, {}},
        {dirPage, "<A HREF=\"../up.html\">", {"http://example.com/up.html"}, {}},
        {dirPage, "<a href=\"file.c\">", {"http://example.com/dir/file."}, {}},
        {dirPage,
         "<a href=\"a.html#x\"><a href=\"#top\"><a href=\"b.jsp;sid=1\">",
         {"http://example.com/dir/a.html", "http://example.com/dir/b.jsp"},
         {}},
        {dirPage, "<a href=\"q.php?a=1&amp;b=2\">", {"http://example.com/dir/q.php?a=1&b=2"}, {}},
        // regression: addresses holding "class" or "target" were cut to the site root
        {dirPage,
         "<a href=\"http://example.com/classes/x.html\"><a href=\"http://example.com/target.htm\">",
         {"http://example.com/classes/x.html", "http://example.com/target.htm"},
         {}},
        // an unquoted value ends before the attributes after it
        {dirPage,
         "<a href=/classic/a.html class=nav target=_blank>",
         {"http://example.com/classic/a.html"},
         {}},
        {dirPage, "<a href=\"MAILTO:joe@example.com\"><a href=\"mailto:x@y.com\">", {}, {}},
        {dirPage,
         "<a href=\"http://example.com/go?u=http://example.org/x\">",
         {},
         {"http://example.org/x"}},
        {"http://www.example.com/",
         "<a href=\"http://WWW.EXAMPLE.COM/A\"><a href=\"http://example.com/x\">",
         {"http://WWW.EXAMPLE.COM/A"},
         {"http://example.com/x"}},
        // regression: an absolute link with its scheme in capitals was glued to the page's folder
        {"http://www.example.com/",
         "<a href=\"HTTP://WWW.EXAMPLE.COM/A\">",
         {"HTTP://WWW.EXAMPLE.COM/A"},
         {}},
        // repeats count once, without regard to case
        {dirPage,
         "<a href=\"A.html\"><a href=\"a.HTML\"><a href=\"http://o.org/\"><a "
         "href=\"HTTP://O.ORG/\">",
         {"http://example.com/dir/A.html"},
         {"http://o.org/"}},
        // a frameset gives only SRC values, images and scripts included
        {dirPage,
         "<frameset><frame src=\"f.html\"></frameset><img src=\"i.gif\"><a href=\"no.html\">",
         {"http://example.com/dir/f.html", "http://example.com/dir/i.gif"},
         {}},
        // a meta refresh gives its URL target, then the ordinary links
        {dirPage,
         "<meta http-equiv=\"refresh\" content=\"0; URL=next.html\"><a href=\"b.html\">",
         {"http://example.com/dir/next.html", "http://example.com/dir/b.html"},
         {}},
        // the value ends at ">" or a line break when it is not quoted
        {dirPage, "<a href=c.html>x</a>\n<a href=\nd.html>", {"http://example.com/dir/c.html"}, {}},
        // no "=" inside the window: skipped, the scan goes on
        {dirPage,
         "href" + std::string(600, 'x') + " <a href=\"e.html\">",
         {"http://example.com/dir/e.html"},
         {}},
    };
    for (const LinkCase& c : cases) {
        auto page = extract(c.page, {.links = true}, c.url);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->internalLinks(), c.internal) << c.page;
        EXPECT_EQ(page->externalLinks(), c.external) << c.page;
    }
}

TEST_F(PageExtractorTest, LinkValueIsCutAtItsWindow) {
    const std::string value(2000, 'v');
    auto page = extract("<a href=\"" + value + "\">", {.links = true}, "http://example.com/");
    ASSERT_EQ(page->internalLinks().size(), 1u);
    // The window starts at HREF; the value starts at the quote after "=" and
    // stops before the window's last character.
    const size_t kept = PageExtractor::kLinkWindow - std::string("href=\"").size() - 1;
    EXPECT_EQ(page->internalLinks()[0], "http://example.com/" + std::string(kept, 'v'));
}

TEST_F(PageExtractorTest, TitleAndMeta) {
    struct Case {
        std::string page;
        std::string title, description, keywords;
    };
    const std::vector<Case> cases = {
        {"<html><TITLE>Big Shop</TITLE>", "Big Shop\r\n", "", ""},
        {"<title>Unclosed", "Unclosed\r\n", "", ""},
        {"<title></title>", "", "", ""},
        {"<meta name=\"description\" content=\"Fine goods\">", "", "Fine goods\r\n", ""},
        {"<META NAME=\"KEYWORDS\" CONTENT=\"a,b\">", "", "", "a,b\r\n"},
        // the value always leaves off two characters before the tag's end
        {"<meta name=\"keywords\" content=\"a,b\" />", "", "", "a,b\" \r\n"},
        {"<meta name=\"description\" content =\"Spaced\">", "", "Spaced\r\n", ""},
        // the test is on the whole tag: a description word in keywords counts
        {"<meta name=\"keywords\" content=\"description\">", "", "description\r\n", ""},
        // a later tag wins
        {"<meta name=\"description\" content=\"One\"><meta name=\"description\" content=\"Two\">",
         "", "Two\r\n", ""},
        // a tag without content leaves the value of the last matched tag
        {"<meta name=\"description\" content=\"D\"><meta name=\"keywords\">", "", "D\r\n", "D\r\n"},
        {"<meta name=\"description\" content=\"Unclosed", "", "", ""},
        {"<meta content=>description", "", "", ""},
    };
    for (const Case& c : cases) {
        auto page = extract(c.page, {.title = true, .meta = true});
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->title(), c.title) << c.page;
        EXPECT_EQ(page->description(), c.description) << c.page;
        EXPECT_EQ(page->keywords(), c.keywords) << c.page;
    }
}

// The extractor's side of the phone scan (PhoneScanTest has its rules): the
// numbers of each kind on one line, "label: number" each, " / " between.
TEST_F(PageExtractorTest, Phones) {
    struct Case {
        std::string page;
        Strings phones, faxes;
    };
    const std::vector<Case> cases = {
        {"Phone: (212) 555-1234", {"Phone: (212) 555-1234"}, {}},
        {"phone: 12 34", {}, {}},
        {"Fax: +1 212 555 9999", {}, {"Fax: +1 212 555 9999"}},
        // One ": " after a label that ends in a colon (it used to read "TEL:: ").
        {"Phone: 212 555 1234 and Tel: +44 20 7946 0958",
         {"Phone: 212 555 1234 / Tel: +44 20 7946 0958"},
         {}},
        {"Phone 555-12ab34", {}, {}}, // a run too short to be a number
        {"Phone: +", {}, {}},
    };
    for (const Case& c : cases) {
        auto page = extract(c.page, {.phones = true});
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->phones(), c.phones) << c.page;
        EXPECT_EQ(page->faxes(), c.faxes) << c.page;
    }
}

TEST_F(PageExtractorTest, FaxLabelIsALabelHoldingAFaxWord) {
    sandbox.write("config/phones.txt", "Phone/Fax\r\n");
    sandbox.write("config/fax.txt", "  fax \r\n\r\n");
    auto page = extract("Phone/Fax: 212-555-1234", {.phones = true});
    ASSERT_NE(page, nullptr);
    EXPECT_THAT(page->phones(), IsEmpty());
    EXPECT_THAT(page->faxes(), ElementsAre("Phone/Fax: 212-555-1234"));
}

TEST_F(PageExtractorTest, MissingLabelFileFailsOnlyWhenPhonesAreWanted) {
    sandbox.remove("config/fax.txt");
    EXPECT_EQ(extract("Phone: 212 555 1234 joe@example.com", all()), nullptr);
    auto page = extract("Phone: 555-1234 joe@example.com", {.emails = true});
    ASSERT_NE(page, nullptr);
    EXPECT_THAT(page->emails(), ElementsAre("joe@example.com"));
}

class ResultLinksTest : public PageExtractorTest {
protected:
    std::unique_ptr<PageData> results(const std::string& page,
                                      std::unique_ptr<SearchEngine> engine) {
        PageExtractor extractor(lang);
        extractor.setPageText(page);
        extractor.setSearchEngineMode(true);
        extractor.setEngine(std::move(engine));
        return extractor.extract("http://engine.example/search?q=x", false, false, true, false,
                                 false);
    }
    static std::unique_ptr<SearchEngine> engine(std::string begin, std::string end, std::string tag,
                                                std::string mustNotHave) {
        auto e = std::make_unique<SearchEngine>();
        e->setBeginSearchText(std::move(begin));
        e->setEndSearchText(std::move(end));
        e->setLinkTag(std::move(tag));
        e->setMustNotHave(std::move(mustNotHave));
        return e;
    }
    const std::string page =
        "<a href=\"http://nav.example/home\">Home</a>\n"
        "<div id=res>\n"
        "<a href=\"http://one.example/a\">1</a> <a HREF='www.two.example/b'>2</a>\n"
        "<a href=\"http://engine.example/ads?x\">ad</a> <a href=\"http://ONE.example/a\">\n"
        "</div>\n"
        "<a href=\"http://after.example/\">after</a>\n";
};

TEST_F(ResultLinksTest, CutBetweenMarkersAndFiltered) {
    auto got =
        results(page, engine("<div id=res>\r\n", "</div>\r\n", "href", "engine.example\r\n\r\n"));
    ASSERT_NE(got, nullptr);
    EXPECT_THAT(got->internalLinks(),
                ElementsAre("http://one.example/a", "http://www.two.example/b"));
    EXPECT_THAT(got->externalLinks(), IsEmpty());
}

TEST_F(ResultLinksTest, Markers) {
    // Without markers the whole page counts.
    auto whole = results(page, engine("", "", "HREF", ""));
    EXPECT_EQ(whole->internalLinks().size(), 5u);
    // A begin marker that is not there leaves the page whole.
    EXPECT_EQ(results(page, engine("<nothing>", "", "href", ""))->internalLinks().size(), 5u);
    // An end marker that is not there leaves only its own length of text.
    EXPECT_THAT(results(page, engine("", "</nothing>", "href", ""))->internalLinks(), IsEmpty());
    // No tag, or no engine: nothing, and no endless scan.
    EXPECT_THAT(results(page, engine("", "", "", ""))->internalLinks(), IsEmpty());
    EXPECT_THAT(results(page, nullptr)->internalLinks(), IsEmpty());
    // The value stops at a blank.
    EXPECT_THAT(
        results("<img alt=http://x.example/a b>", engine("", "", "alt", ""))->internalLinks(),
        ElementsAre("http://x.example/a"));
}

TEST_F(PageExtractorTest, RealPageGivesWhatAReaderSees) {
    const std::string text = readWholeFile(std::string(VARNEL_SOURCE_DIR) +
                                           "/tests/core/extract/data/libxslt-bugs.html");
    setRepeatedEmails("0");
    auto page = extract(text, all(), "http://xmlsoft.org/XSLT/bugs.html");
    ASSERT_NE(page, nullptr);
    EXPECT_THAT(page->emails(), ElementsAre("xslt@gnome.org"));
    EXPECT_EQ(page->title(), "Reporting bugs and getting help\r\n");
    EXPECT_EQ(page->description(), "");
    const Strings& in = page->internalLinks();
    const Strings& out = page->externalLinks();
    for (const char* link :
         {"http://xmlsoft.org/XSLT/index.html", "http://xmlsoft.org/XSLT/bugs.html",
          "http://xmlsoft.org/XSLT/html/libxslt-lib.html",
          "http://xmlsoft.org/XSLT/tutorial/libxslttutorial.html",
          "http://xmlsoft.org/XSLT/EXSLT/index.html"})
        EXPECT_THAT(in, ::testing::Contains(link));
    for (const char* link :
         {"http://www.gnome.org/", "https://gitlab.gnome.org/GNOME/libxslt/issues",
          "http://mail.gnome.org/archives/xslt/",
          "http://www.zend.com/php5/articles/php5-xmlphp.php"})
        EXPECT_THAT(out, ::testing::Contains(link));
    for (const Strings* list : {&in, &out})
        for (const std::string& link : *list)
            EXPECT_EQ(ifind(link, "mailto"), std::string::npos) << link;
    EXPECT_EQ(std::count(in.begin(), in.end(), "http://xmlsoft.org/XSLT/bugs.html"), 1);
}

} // namespace
} // namespace varnel
