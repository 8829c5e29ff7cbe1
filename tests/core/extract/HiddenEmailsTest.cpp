#include "EmailScanFixture.h"

#include "base/AppPaths.h"
#include "core/extract/HiddenEmails.h"

#include <gmock/gmock.h>

#include <random>

namespace varnel {
namespace {

// The hex of an address encoded as the front-ends do, written here the other
// way round from the decoder.
std::string encodeProtected(const std::string& address, unsigned key) {
    static const char* digits = "0123456789abcdef";
    std::string hex;
    auto put = [&](unsigned b) {
        hex += digits[b >> 4];
        hex += digits[b & 15];
    };
    put(key);
    for (char c : address)
        put(static_cast<unsigned char>(c) ^ key);
    return hex;
}

TEST(ProtectedEmail, Decoding) {
    struct Case {
        const char* name;
        std::string hex;
        std::string address;
    };
    const std::vector<Case> cases = {
        {"lower-case hex", "2a5a584f59596a5c4f464b0748454b5e5904494547", "press@vela-boats.com"},
        {"upper-case hex", "2A5A584F59596A5C4F464B0748454B5E5904494547", "press@vela-boats.com"},
        {"key 0", encodeProtected("a@b.cd", 0), "a@b.cd"},
        {"key 255", encodeProtected("a@b.cd", 255), "a@b.cd"},
        {"UTF-8 bytes pass", encodeProtected("jos\xC3\xA9@caf\xC3\xA9.fr", 0x42),
         "jos\xC3\xA9@caf\xC3\xA9.fr"},
        {"odd length", "2a5a584f5", ""},
        {"not hex", "2a5a584g", ""},
        {"key alone", "2a", ""},
        {"empty", "", ""},
        {"no @ inside", encodeProtected("press.vela-boats.com", 7), ""},
        {"a blank inside", encodeProtected("pr ess@vela.com", 7), ""},
        {"markup inside", encodeProtected("a@b.cd\"><script>", 7), ""},
        {"too long", encodeProtected(std::string(300, 'a') + "@b.cd", 7), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeProtectedEmail(c.hex), c.address) << c.name;
}

TEST(HiddenEmails, RevealWritesEachFormPlain) {
    struct Case {
        const char* name;
        std::string page;
        std::string revealed;
    };
    const std::vector<Case> cases = {
        {"bracket words take their blanks", "a [at] b [dot] c", "a@b.c"},
        {"no words around: kept", "x: [at] (dot) y", "x: [at] (dot) y"},
        {"capital words", "A AT B DOT C", "A@B.C"},
        {"capital AT without DOT: kept", "A AT B C", "A AT B C"},
        {"references for address characters only", "a&#64;b&#46;c &#60;&lt;&#x2B;&lowbar;",
         "a@b.c &#60;&lt;+_"},
        {"a reference without its semicolon: kept", "a&#64b.c", "a&#64b.c"},
        {"percent escapes in a mailto: value only", "mailto:a%40b.c?x=%25 %40 \"mailto:%0A\"",
         "mailto:a@b.c?x=% %40 \"mailto:%0A\""},
        {"splitting tags inside a word", "a<span class=\"q\">b</SPAN>c<!-- -->d", "abcd"},
        {"splitting tags beside a blank: kept", "a <span>b</span> c", "a <span>b</span> c"},
        {"other tags: kept", "a<b>b</b>c<spanx>d", "a<b>b</b>c<spanx>d"},
        {"an unclosed comment: kept", "a<!--b", "a<!--b"},
        {"a comment holding an @: kept", "a<!-- old@b.cd -->b", "a<!-- old@b.cd -->b"},
        {"a span tag read on, for its attributes",
         "<span data-cfemail=\"" + encodeProtected("a@b.cd", 9) + "\">",
         "<span data-cfemail=\" a@b.cd \">"},
        {"cfemail attribute", "data-cfemail=\"" + encodeProtected("a@b.cd", 9) + "\"",
         "data-cfemail=\" a@b.cd \""},
        {"email-protection link",
         "/cdn-cgi/l/email-protection#" + encodeProtected("a@b.cd", 9) + "\"",
         "/cdn-cgi/l/email-protection# a@b.cd \""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(revealHiddenEmails(c.page), c.revealed) << c.name;
}

TEST(HiddenEmails, SpansFindEveryForm) {
    const std::vector<std::string> hiding = {
        "a [at] b.cd",
        "a(AT)b.cd",
        "a{ at }b.cd",
        "a[@]b.cd",
        "A AT B DOT CD",
        "a&#64;b.cd",
        "a&#x40;b.cd",
        "a&commat;b.cd",
        "&#97;@b.cd",
        "a@b&#46;cd",
        "a@b [dot] cd",
        "a@b(dot)cd",
        "<a href=\"mailto:a%40b.cd\">",
        "<a href=\"MAILTO:%20a@b.cd\">",
        "data-cfemail=\"00\"",
        "/cdn-cgi/l/email-protection#00",
        "a<span>@</span>b.cd",
        "a@<span class=\"x\">b</span>.cd",
        "x<!-- -->a@b.cd",
        "a@b.cd<span>x",
        "a</span><span>@b.cd",
    };
    for (const std::string& page : hiding)
        EXPECT_FALSE(hiddenEmailSpans(page).empty()) << page;
    const std::vector<std::string> plain = {
        "",
        "joe@shop.com and <a href=\"mailto:ann@shop.com\">ann@shop.com</a>",
        "<td><span>joe@shop.com</span></td>",
        "<span class=\"nd\">@property</span> def f(x): pass",
        "&copy; 2024 &#8212; (c) [1] {x}",
        "WE ARE AT YOUR SERVICE AT ALL TIMES",
        "https://social.site/@name?q=%20",
    };
    for (const std::string& page : plain)
        EXPECT_TRUE(hiddenEmailSpans(page).empty()) << page;
}

// Only the spans around hidden forms are revealed: the scan must find what
// it finds on the page revealed whole. Pages are made of address words, the
// glue of every form, markup and noise.
class RevealSpansTest : public test::EmailScanFixture {};

TEST_F(RevealSpansTest, TheSpansFindWhatTheWholePageFinds) {
    // Mostly address words and the glue between them; the forms that make a
    // span wherever they stand are rarer, or every page would have spans.
    const std::vector<std::string> words = {"joe", "shop", "x", "cd", "com", "de", "a1", "-", "_"};
    const std::vector<std::string> joints = {"@", ".", "@", "."};
    const std::vector<std::string> glue = {
        " ",
        "  ",
        "\r\n",
        "[dot]",
        " (dot) ",
        "{.}",
        " AT ",
        "AT",
        "&#46;",
        "&period;",
        "&#106;",
        "&#x6A;",
        "&amp;",
        "&nbsp;",
        "&#8217;",
        "&#58;",
        "<span>",
        "</span>",
        "<span class=\"a\">",
        "<SPAN>",
        "<!-- -->",
        "<!--",
        "-->",
        "<b>",
        "</a>",
        "mailto:",
        "MailTo:",
        "%20",
        "%2E",
        "\"",
        "'",
        ">",
        "<",
        ";",
        ":",
        "?",
        "=",
        "(",
        ")",
        "[",
        "]",
        "\xC2\xA0",
        "\xE2\x80\x9C",
        "\xC3\xA7",
    };
    const std::vector<std::string> anywhere = {
        "[at]",
        " [ at ] ",
        "(AT)",
        "[@]",
        " DOT ",
        "&#64;",
        "&#x40;",
        "&commat;",
        "%40",
        "data-cfemail=\"",
        "email-protection#",
        "0a4a6a",
    };
    // Pages where spans once went wrong: a comment holding an "@" that starts
    // before the stretch, a mailto: value in the middle of a word, the blanks
    // after a bracket word, a tag beside a reference.
    const std::vector<std::string> found = {
        "a1<!--@mailto:joe@shop<!-- -->.&period;",
        "<!--shopx@ mailto:.<!-- -->de@joe{.} AT joecd",
        "shop<!--@AT</span><!-- -->.comx_)@&#58;.x",
        "@a1<!--%20@a1 (dot) joecom-->;.<SPAN> ",
        "xa1.mailto:%20?-@deshop&#x6A;x%2Ecdx",
        "?&#58;&#x6A;<!--[at]xshopcom[dot]_-->comjoe&#8217;",
        "-@x-@MailTo:x%20a1[at]xjoeshop.joe",
        "(?</span>_@joe=comcd_<SPAN>._",
        "<x<!--@com.-->x",
        "dede@comcd&#46;shop",
        "Mail: anna [at] muster-firma [dot] de.",
    };
    for (const std::string& page : found)
        EXPECT_EQ(emailsOf(revealHiddenEmails(page, hiddenEmailSpans(page)), test::kOptionsOff),
                  emailsOf(revealHiddenEmails(page), test::kOptionsOff))
            << "page: " << page;

    std::mt19937 rng(15);
    auto pick = [&](const std::vector<std::string>& from) { return from[rng() % from.size()]; };
    int pages = 0, withoutSpans = 0;
    for (int round = 0; round < 40000; ++round) {
        std::string page;
        const int n = 2 + static_cast<int>(rng() % 14);
        for (int k = 0; k < n; ++k) {
            const unsigned r = rng() % 100;
            page += r < 45   ? pick(words)
                    : r < 60 ? pick(joints)
                    : r < 97 ? pick(glue)
                             : pick(anywhere);
        }
        ++pages;
        const std::vector<TextSpan> spans = hiddenEmailSpans(page);
        withoutSpans += spans.empty();
        ASSERT_EQ(emailsOf(revealHiddenEmails(page, spans), test::kOptionsOff),
                  emailsOf(revealHiddenEmails(page), test::kOptionsOff))
            << "page: " << page;
    }
    // Pages with spans and without are both common, so both ways are tried.
    EXPECT_GT(withoutSpans, pages / 10);
    EXPECT_LT(withoutSpans, pages * 9 / 10);
}

// An ordinary page with plain addresses (a real bug list) has no spans.
TEST(HiddenEmails, OrdinaryPageIsNotRevealed) {
    const std::string text = readWholeFile(std::string(VARNEL_SOURCE_DIR) +
                                           "/tests/core/extract/data/libxslt-bugs.html");
    ASSERT_FALSE(text.empty());
    EXPECT_TRUE(hiddenEmailSpans(text).empty());
}

} // namespace
} // namespace varnel
