#include "CleanLinkPlain.h"
#include "base/StrUtil.h"
#include "core/extract/PageExtractor.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace varnel {
namespace {

struct Case {
    std::string in;
    std::string out;
};

TEST(CleanLink, EachRule) {
    const std::vector<Case> cases = {
        // 1. blanks and quotes go, &amp; is &
        {"=\"a b.html\"", "ab.html"},
        {"' x'", "x"},
        {"a.php?x=1&AMP;y=2", "a.php?x=1&y=2"},
        // 2. an absolute address starts at "http"; otherwise "//" is "/"
        {"=\"http://example.com/", "http://example.com/"},
        {"a//b///c", "a/b//c"},
        {"http://example.com//x", "http://example.com//x"},
        // 3. a dot before the last character drops that character, repeatedly
        {"file.c", "file."},
        {"x....", "x."},
        {"a.b.c", "a.b."},
        // 4. no fragment
        {"page.html#top", "page.html"},
        {"#top", ""},
        // 5. no leading "="
        {"===a", "a"},
        // 6. nothing from ";"
        {"a.jsp;jsessionid=1", "a.jsp"},
        // 7.
        {"../up.html", "/up.html"},
        {"../../a.html", "//a.html"},
        // a target or class attribute after an unquoted value ends it...
        {"x.html target=_blank", "x.html"},
        {"=x.html\tCLASS = nav", "x.html"},
        {"=x.html  Target=\"_top\"", "x.html"},
        // ...but the words inside an address are no attributes (regression:
        // these were cut to the site root)
        {"http://example.com/classes/x.html", "http://example.com/classes/x.html"},
        {"http://example.com/target.htm", "http://example.com/target.htm"},
        {"http://example.com/classic/", "http://example.com/classic/"},
        {"page.php?class=5&target=top", "page.php?class=5&target=top"},
        {"x.html target", "x.htmltarget"},
        {"x.html classes=1", "x.htmlclasses=1"},
        // %3A and %2F
        {"http%3A%2F%2Fexample.org%2fx", "http://example.org/x"},
        // mail addresses never become links
        {"MailTo:joe@example.com", ""},
        {"http://x.com/?mailto", ""},
        // an address carried inside another becomes the link
        {"http://example.com/go?u=http://example.org/x", "http://example.org/x"},
        {"http://a.com/r?1=http://b.com/r?2=http://c.com/", "http://c.com/"},
        {"", ""},
        {"=", ""},
        {"=#", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PageExtractor::cleanLink(c.in), c.out) << c.in;
}

TEST(CleanLink, AgreesWithThePlainPassesOnGeneratedLinks) {
    const std::vector<std::string> pieces = {
        "http://", "HTTP", "ht",     "tp://", "https://", "=",     "==",    ".",
        "..",      "#",    ";",      "../",   "//",       "/",     "&amp;", "&AMP;amp;",
        "&am",     "p;",   "TARGET", "tar",   "get",      "class", "CL",    "ASS",
        "\t",      "%3A",  "%2f",    "%3",    "mailto",   "MAIL",  "to",    " ",
        "\"",      "'",    "a",      "b.",    "x",        "#QVD#", "www.",  "c.com",
    };
    std::mt19937 rng(20260415);
    std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> length(0, 24);
    for (int n = 0; n < 30000; ++n) {
        std::string link;
        for (int k = length(rng); k > 0; --k)
            link += pieces[pick(rng)];
        ASSERT_EQ(PageExtractor::cleanLink(link), test::cleanLinkPlain(link)) << link;
    }
}

struct EmailCase {
    std::string in;
    bool accepted;
    std::string out; // the cleaned candidate when accepted
};

TEST(CheckEmail, CleansThenJudges) {
    const std::vector<EmailCase> cases = {
        {"joe@example.com", true, "joe@example.com"},
        {"joe@example.com.", true, "joe@example.com"}, // trailing full stop
        {"joe@example.com;", true, "joe@example.com"},
        {"name=joe@example.com", true, "joe@example.com"},
        {"b=example.com", true, "example.com"}, // no "@" needed once cut
        {"\"joe\"@example.com", true, "joe@example.com"},
        {"a@b.c", true, "a@b.c"}, // five characters
        {"a@b.", false, ""},      // the dot goes, then no dot is left
        {"joe@example", false, ""},
        {"joe@.example.com", false, ""},
        {"joe..x@example.com", false, ""},
        {"joe.@example.com", false, ""},
        {".joe@example.com", false, ""},
        {"@example.com", false, ""},
        {"joe@@example.com", false, ""},
        {"jo\x7F@example.com", false, ""},
        {"joe.x@", false, ""},
        {"a.b@c", false, ""}, // no dot after the "@"
        {"@", false, ""},
        {"", false, ""},
        {"a@.b", false, ""},
        // Regression: junk left by invalid bytes or NUL bytes was stored as
        // an address. Blanks and controls at the ends are cut; inside, they
        // refuse the candidate, as does U+FFFD.
        {"\t\tjoe@example.com", true, "joe@example.com"},
        {"joe@example.com\x01", true, "joe@example.com"},
        {"jo\te@example.com", false, ""},
        {std::string("jo\0e@example.com", 16), false, ""},
        {"joe@exam\x1Fple.com", false, ""},
        {"jo\xEF\xBF\xBD@example.com", false, ""}, // U+FFFD
        {"\xEF\xBF\xBDjoe@example.com", false, ""},
        {"jo\xC2\xA0"
         "e@example.com",
         false, ""},                                // NO-BREAK SPACE
        {"joe@example\xE2\x80\x8B.com", false, ""}, // ZERO WIDTH SPACE
        {"jo\xE3\x80\x80"
         "e@example.com",
         false, ""}, // IDEOGRAPHIC SPACE
        {"jo\xC2\x85"
         "e@example.com",
         false, ""},                                                  // a C1 control (NEXT LINE)
        {"jos\xC3\xA9@example.com", true, "jos\xC3\xA9@example.com"}, // letters stay
        {"\xE2\x82\xAC@example.com", true, "\xE2\x82\xAC@example.com"},
    };
    for (const EmailCase& c : cases) {
        std::string e = c.in;
        EXPECT_EQ(PageExtractor::checkEmail(e), c.accepted) << c.in;
        if (c.accepted) {
            EXPECT_EQ(e, c.out) << c.in;
        }
    }
}

TEST(SiteRootAndLinks, ExternalTest) {
    EXPECT_EQ(PageExtractor::rootOfAddress("HTTP://WWW.Example.com/a"), "http://www.example.com/");
    EXPECT_EQ(PageExtractor::rootOfAddress("example.com/a"), "");
    const std::string root = "http://www.example.com/";
    EXPECT_FALSE(PageExtractor::isExternalLink(root, "HTTP://WWW.EXAMPLE.COM/A"));
    EXPECT_TRUE(PageExtractor::isExternalLink(root, "http://example.com/x"));
    EXPECT_TRUE(PageExtractor::isExternalLink(root, "https://www.example.com/"));
    EXPECT_FALSE(PageExtractor::isExternalLink(root, "/relative.html"));
    EXPECT_EQ(PageExtractor::folderOfAddress("http://example.com/dir/page.html"),
              "http://example.com/dir/");
}

} // namespace
} // namespace varnel
