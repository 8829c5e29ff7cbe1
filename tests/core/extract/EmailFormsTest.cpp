// Every form of address a page may hold, one snippet each, through the page
// extractor with the research's e-mail options on and off. Off is the scan a
// research stored before the options existed keeps.
#include "EmailScanFixture.h"

#include "base/Charset.h"

#include <gmock/gmock.h>

namespace varnel {
namespace {

using Strings = std::vector<std::string>;
using test::kOptionsOff;
using test::kOptionsOn;

struct FormCase {
    const char* name;
    std::string page;
    Strings on;  // both options on
    Strings off; // both off
};

class EmailFormsTest : public test::EmailScanFixture {
protected:
    void expectForms(const std::vector<FormCase>& cases) {
        for (const FormCase& c : cases) {
            EXPECT_EQ(emailsOf(c.page, kOptionsOn), c.on) << c.name << " (options on)";
            EXPECT_EQ(emailsOf(c.page, kOptionsOff), c.off) << c.name << " (options off)";
        }
    }
};

TEST_F(EmailFormsTest, HiddenForms) {
    const std::vector<FormCase> cases = {
        {"[at] and [dot] between blanks",
         "Mail: anna [at] muster-firma [dot] de.",
         {"anna@muster-firma.de"},
         {}},
        {"(at) and (dot) without blanks", "bob(at)bakery(dot)co(dot)uk", {"bob@bakery.co.uk"}, {}},
        {"{at} with a plain dot", "carl {at} studio-nine.com", {"carl@studio-nine.com"}, {}},
        {"blanks inside the brackets, capitals",
         "dan [ AT ] dan-bikes [ DOT ] com",
         {"dan@dan-bikes.com"},
         {}},
        {"bracketed @ and .", "eve[@]mail-box[.]org", {"eve@mail-box.org"}, {}},
        {"capital words",
         "Write to DORA AT LABS.NORTHFIELD DOT EDU today",
         {"DORA@LABS.NORTHFIELD.EDU"},
         {}},
        {"capital AT without a DOT is prose", "WE ARE AT YOUR SERVICE AT ALL TIMES", {}, {}},
        {"lower-case words are prose", "meet me at noon dot com", {}, {}},
        {"decimal reference", "fay&#64;shop-fay.com", {"fay@shop-fay.com"}, {}},
        {"padded decimal reference", "gil&#064;gil-wood.com", {"gil@gil-wood.com"}, {}},
        {"hex references",
         "hal&#x40;hal-design.com ian&#X40;ian-tools.net",
         {"hal@hal-design.com", "ian@ian-tools.net"},
         {}},
        {"named references", "gus&commat;gus-tools&period;net", {"gus@gus-tools.net"}, {}},
        {"every character a reference",
         "&#106;&#111;&#64;&#106;&#111;&#45;&#97;&#114;&#116;&#46;&#99;&#111;&#109;",
         {"jo@jo-art.com"},
         {}},
        {"a reference for a letter next to a plain @",
         "&#105;vy@ivy-garden.com",
         {"ivy@ivy-garden.com"},
         {"vy@ivy-garden.com"}},
        {"a reference that is no address character stays",
         "kay&#58;kay@kay-net.com",
         {"kay@kay-net.com"},
         {"kay@kay-net.com"}},
        {"%40 in a mailto: link",
         "<a href=\"mailto:jay%40jay-photo.com\">Jay</a>",
         {"jay@jay-photo.com"},
         {}},
        {"escapes of a blank and a dot in a mailto: link",
         "<a href=\"mailto:%20kim%2Elee@corp-mail.com\">",
         {"kim.lee@corp-mail.com"},
         {"2Elee@corp-mail.com"}},
        {"MAILTO in capitals with its subject",
         "<A HREF=\"MAILTO:Liz%40Liz-Law.com?subject=Hi%20there\">",
         {"Liz@Liz-Law.com"},
         {}},
        {"%40 outside a mailto: link stays",
         "<a href=\"https://social.site/%40moe\">@moe</a>",
         {},
         {}},
        {"data-cfemail attribute",
         "<span class=\"__cf_email__\" data-cfemail=\"2a5a584f59596a5c4f464b0748454b5e5904494547\">"
         "[email&#160;protected]</span>",
         {"press@vela-boats.com"},
         {}},
        {"email-protection link",
         "<a href=\"/cdn-cgi/l/email-protection#b1c4c5d4f1d3d4c3d6d3ddd8d2da9cd0dddc9fd0c5\">",
         {"ute@bergblick-alm.at"},
         {}},
        {"a damaged encoding is left alone",
         "<span data-cfemail=\"2a5a584f59596a5c4f464b0748454b5e590449454\">x</span>"
         "<a href=\"/cdn-cgi/l/email-protection#zz5a584f\">y</a>",
         {},
         {}},
        {"a span around the @",
         "ken<span class=\"at\">@</span>ken-audio.com",
         {"ken@ken-audio.com"},
         {}},
        {"a span inside the domain",
         "lou@<span class=\"x\">lou-art</span>.com",
         {"lou@lou-art.com"},
         {}},
        {"every part in its own span",
         "<span>max</span><span>@</span><span>max-mail.com</span>",
         {"max@max-mail.com"},
         {}},
        {"a comment inside the name",
         "ne<!-- no spam -->d@ned-net.com",
         {"ned@ned-net.com"},
         {"d@ned-net.com"}},
        {"comments around a reference",
         "<span>oz</span><!-- -->&#64;<!-- -->oz-farm.com",
         {"oz@oz-farm.com"},
         {}},
        {"a span after a blank is no split",
         "E-mail: <span>pat@pat-home.com</span> Tel",
         {"pat@pat-home.com"},
         {"pat@pat-home.com"}},
    };
    expectForms(cases);
}

TEST_F(EmailFormsTest, FalseForms) {
    const std::vector<FormCase> cases = {
        {"image names",
         "logo@2x.png icon@3x.webp hero@1.5x.JPG",
         {},
         {"logo@2x.png", "icon@3x.webp", "hero@1.5x.JPG"}},
        {"image names in srcset",
         "<img src=\"/i/a.jpg\" srcset=\"/i/a.jpg 1x, /i/a@2x.jpg 2x, /i/a@3x.jpg 3x\">",
         {},
         {"a@2x.jpg", "a@3x.jpg"}},
        {"assets in style and script",
         "url(/img/bg@2x.svg) <script src=\"/js/jquery@3.7.0.min.js\">",
         {},
         {"bg@2x.svg", "jquery@3.7.0.min.js"}},
        {"package versions",
         "npm i lodash@4.17.21 react@18.2.0 core@1.0.0-beta",
         {},
         {"lodash@4.17.21", "react@18.2.0", "core@1.0.0-beta"}},
        {"package versions in CDN addresses",
         "https://cdn.jsdelivr.net/npm/bootstrap@5.3.0/dist/x.css",
         {},
         {"bootstrap@5.3.0"}},
        {"reserved example domains",
         "you@example.com me@mail.example.org x@host.test y@z.invalid a@b.localhost c@shop.example",
         {},
         {"you@example.com", "me@mail.example.org", "x@host.test", "y@z.invalid", "a@b.localhost",
          "c@shop.example"}},
        {"local names and numeric hosts",
         "admin@build.local ops@db.internal root@192.168.0.10",
         {},
         {"admin@build.local", "ops@db.internal", "root@192.168.0.10"}},
        {"user@localhost is no address either way", "user@localhost", {}, {}},
        {"real domains that look like those",
         "sales@163.com info@example-shop.com hi@examples.org bo@xn--mnchen-3ya.de",
         {"sales@163.com", "info@example-shop.com", "hi@examples.org", "bo@xn--mnchen-3ya.de"},
         {"sales@163.com", "info@example-shop.com", "hi@examples.org", "bo@xn--mnchen-3ya.de"}},
    };
    expectForms(cases);
}

TEST_F(EmailFormsTest, QuotesAndNoBreakSpacesEndAnAddress) {
    const std::vector<FormCase> cases = {
        {"German quotes",
         "\xE2\x80\x9E"
         "ann@firma.de\xE2\x80\x9C",
         {"ann@firma.de"},
         {"\xE2\x80\x9E"
          "ann@firma.de\xE2\x80\x9C"}},
        {"English double quotes",
         "\xE2\x80\x9C"
         "bo@firma.de\xE2\x80\x9D.",
         {"bo@firma.de"},
         {"\xE2\x80\x9C"
          "bo@firma.de\xE2\x80\x9D"}},
        {"single quotes",
         "\xE2\x80\x98"
         "cy@firma.de\xE2\x80\x99",
         {"cy@firma.de"},
         {"\xE2\x80\x98"
          "cy@firma.de\xE2\x80\x99"}},
        {"guillemets",
         "\xC2\xAB"
         "di@firma.fr\xC2\xBB \xE2\x80\xB9"
         "ed@firma.ch\xE2\x80\xBA",
         {"di@firma.fr", "ed@firma.ch"},
         {"\xC2\xAB"
          "di@firma.fr\xC2\xBB",
          "\xE2\x80\xB9"
          "ed@firma.ch\xE2\x80\xBA"}},
        // A blank inside a candidate refused it whole before.
        {"no-break spaces",
         "Mail:\xC2\xA0"
         "fe@firma.de\xC2\xA0Tel",
         {"fe@firma.de"},
         {}},
        {"narrow no-break space", "gi@firma.de\xE2\x80\xAF:)", {"gi@firma.de"}, {}},
        {"&nbsp; and quote references always ended it",
         "&laquo;&nbsp;hu@firma.fr&nbsp;&raquo;",
         {"hu@firma.fr"},
         {"hu@firma.fr"}},
    };
    expectForms(cases);
}

// Windows-1252 pages reach the scan through the client's charset conversion:
// their quote, guillemet and no-break space bytes become the UTF-8 characters.
TEST_F(EmailFormsTest, Windows1252PagesAfterConversion) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string contentType;
        Strings on;
    };
    const std::vector<Case> cases = {
        {"declared by the header",
         "Fale: \x93sac@loja.com.br\x94 ou \xABvendas@loja.com.br\xBB",
         "text/html; charset=windows-1252",
         {"sac@loja.com.br", "vendas@loja.com.br"}},
        {"declared as ISO-8859-1 in a meta tag",
         "<meta charset=\"iso-8859-1\">\x91sav@maison.fr\x92 \x84kontakt@firma.de\x93",
         "text/html",
         {"sav@maison.fr", "kontakt@firma.de"}},
        {"found from the bytes",
         "Mail:\xA0info@caf\xE9-paris.fr\xA0 (t\xE9l.)",
         "text/html",
         {"info@caf\xC3\xA9-paris.fr"}},
        {"a hidden form beside accented text",
         "Op\xE7\xF5"
         "es: rh [at] loja [dot] com [dot] br",
         "text/html",
         {"rh@loja.com.br"}},
    };
    for (const Case& c : cases) {
        const DecodedPage page = decodePage(c.bytes, c.contentType);
        EXPECT_EQ(page.charset, "windows-1252") << c.name;
        EXPECT_EQ(emailsOf(page.text, kOptionsOn), c.on) << c.name;
    }
}

// Each option works alone: revealing keeps false forms, dropping false forms
// reveals nothing.
TEST_F(EmailFormsTest, EachOptionAlone) {
    const std::string page = "ann [at] firma [dot] de logo@2x.png \xE2\x80\x9C"
                             "bo@firma.de\xE2\x80\x9D";
    EXPECT_THAT(emailsOf(page, {.revealHidden = true}),
                ::testing::ElementsAre("ann@firma.de", "logo@2x.png",
                                       "\xE2\x80\x9C"
                                       "bo@firma.de\xE2\x80\x9D"));
    EXPECT_THAT(emailsOf(page, {.dropFalse = true}), ::testing::ElementsAre("bo@firma.de"));
}

} // namespace
} // namespace varnel
