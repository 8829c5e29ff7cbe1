// Phones and faxes as people write them: labels of several languages across
// markup, tel: and fax: links, each number checked by libphonenumber for the
// page's region, once per page. A corpus of contact pages with traps gives
// precision and recall; the rules have their own cases.
#include "core/extract/PhoneScan.h"
#include "base/AppPaths.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace varnel {
namespace {

using ::testing::ElementsAre;
using Strings = std::vector<std::string>;

// The delivered label lists.
const PhoneLabels& deliveredLabels() {
    static const PhoneLabels labels =
        PhoneLabels::fromLists(readWholeFile(VARNEL_DELIVERED_DIR "/config/phones.txt"),
                               readWholeFile(VARNEL_DELIVERED_DIR "/config/fax.txt"));
    return labels;
}

struct Page {
    const char* name;
    const char* url;
    std::string html;
    std::set<std::string> phones, faxes; // E.164
};

// Contact pages shaped as sites write them. Every digit run that is not a
// phone or fax (company and tax numbers, postcodes, dates, opening hours,
// prices, an ISBN, order numbers) is a trap.
std::vector<Page> corpus() {
    return {
        {"US footer with a tel: link",
         "https://www.acme-tools.com/contact",
         R"(<html lang="en"><body><footer><p>ACME Tools Inc., 1200 Market St, Suite 400,
            San Francisco, CA 94103 &middot; EIN 12-3456789</p>
            <p>Call us: <a href="tel:+14155550123">(415) 555-0123</a></p>
            <p>Toll-free&nbsp;1-800-555-0199 &bull; Fax (415) 555-0188</p>
            <p>Support line: 415.555.0177 (Mon&ndash;Fri 9am&ndash;5pm)</p>
            <p>Order #20231115-0042, ISBN 978-3-16-148410-0, $1,299.00</p></footer></body></html>)",
         {"+14155550123", "+18005550199", "+14155550177"},
         {"+14155550188"}},
        {"UK table cells",
         "https://www.harbour-books.co.uk/about",
         R"(<html><body><table>
            <tr><td>Telephone</td><td>+44 20 7946 0958</td></tr>
            <tr><td>Mobile</td><td>07700 900461</td></tr>
            <tr><td>Fax</td><td>020 7946 0959</td></tr>
            <tr><td>Company No.</td><td>01234567</td></tr>
            <tr><td>VAT</td><td>GB 123 4567 89</td></tr>
            <tr><td>Postcode</td><td>SW1A 1AA</td></tr></table>
            <p>Open 09:00-17:30, established 1998.</p></body></html>)",
         {"+442079460958", "+447700900461"},
         {"+442079460959"}},
        {"Brazilian contact block",
         "https://www.padariasaojoao.com.br/contato",
         R"(<html lang="pt-BR"><body><div class="contato">
            <h3>Fale conosco</h3>
            <p>Telefone: (11) 3456-7890<br>Celular/Whatsapp: (11) 98765-4321</p>
            <p>Fax: (11) 3456-7891</p>
            <p>CNPJ: 12.345.678/0001-90 &mdash; CEP 01310-100 &mdash; S&atilde;o Paulo</p>
            <p>Hor&aacute;rio: seg. a sex. das 8h &agrave;s 18h. Pre&ccedil;o: R$ 1.234,56</p>
            </div></body></html>)",
         {"+551134567890", "+5511987654321"},
         {"+551134567891"}},
        {"French footer with accents",
         "https://www.boulangerie-martin.fr/mentions-legales",
         R"(<html lang="fr"><body><footer>
            <p>T&eacute;l. : 01 23 45 67 89 &ndash; Portable : 06 12 34 56 78</p>
            <p>T&Eacute;L&Eacute;COPIE : 01 23 45 67 90</p>
            <p>SIRET 123 456 789 00012 &ndash; 75011 Paris &ndash; ouvert le 14/07/2024</p>
            </footer></body></html>)",
         {"+33123456789", "+33612345678"},
         {"+33123456790"}},
        {"German imprint",
         "https://www.mueller-baustoffe.de/impressum",
         R"(<html lang="de"><body><h1>Impressum</h1>
            <p>M&uuml;ller Baustoffe GmbH<br>Hauptstra&szlig;e 12<br>10115 Berlin</p>
            <table><tr><td>Telefon</td><td>+49 30 12345678</td></tr>
            <tr><td>Telefax</td><td>030 12345679</td></tr>
            <tr><td>Mobil</td><td>0151 23456789</td></tr></table>
            <p>Tel. (Mo-Fr 8-16 Uhr): 030 12345670</p>
            <p>Handelsregister HRB 123456 B, USt-IdNr. DE123456789, Stand 01.03.2024</p>
            </body></html>)",
         {"+493012345678", "+4915123456789", "+493012345670"},
         {"+493012345679"}},
        {"Spanish and Italian branches, tel: links repeating the text",
         "https://www.example-trading.com/contacto",
         R"(<html lang="es"><body>
            <p>Tel&eacute;fono: <a href="tel:+34912345678">+34 912 345 678</a></p>
            <p>M&oacute;vil: 612 34 56 78</p>
            <p>Sede di Roma &ndash; Telefono: +39 06 1234 5678, Cellulare: +39 347 123 4567</p>
            <p>NIF B12345678 &middot; CP 28001 &middot; Pedido n&ordm; 4711/2024</p>
            <a href="fax:+34912345679">fax</a></body></html>)",
         {"+34912345678", "+34612345678", "+390612345678", "+393471234567"},
         {"+34912345679"}},
    };
}

TEST(PhoneScanTest, TheCorpusIsReadWithPrecisionOneAndFullRecall) {
    PhoneScanner scanner(deliveredLabels(), "US");
    size_t expected[2] = {0, 0}, found[2] = {0, 0}, right[2] = {0, 0};
    for (const Page& page : corpus()) {
        SCOPED_TRACE(page.name);
        std::set<std::string> got[2];
        for (const FoundNumber& n : scanner.scan(page.html, page.url)) {
            EXPECT_TRUE(got[n.fax].insert(n.e164).second) << "twice: " << n.e164;
            EXPECT_EQ(n.label.find(':'), std::string::npos) << n.label;
        }
        const std::set<std::string>* want[2] = {&page.phones, &page.faxes};
        for (int kind = 0; kind < 2; ++kind) {
            EXPECT_EQ(got[kind], *want[kind]) << (kind ? "faxes" : "phones");
            expected[kind] += want[kind]->size();
            found[kind] += got[kind].size();
            for (const std::string& e : got[kind])
                right[kind] += want[kind]->count(e);
        }
    }
    for (int kind = 0; kind < 2; ++kind) {
        const double precision = found[kind] ? double(right[kind]) / double(found[kind]) : 1.0;
        const double recall = double(right[kind]) / double(expected[kind]);
        std::printf("%s: precision %.2f, recall %.2f (%zu of %zu)\n", kind ? "faxes" : "phones",
                    precision, recall, right[kind], expected[kind]);
        EXPECT_EQ(precision, 1.0);
        EXPECT_GE(recall, 0.95);
    }
}

TEST(PhoneScanTest, LabelsAreWholeWordsInAnyCaseWithOrWithoutAccents) {
    PhoneScanner scanner(deliveredLabels(), "FR");
    struct Case {
        const char* page;
        Strings numbers; // "label: number" as stored
    };
    const std::vector<Case> cases = {
        // The label as the page writes it, then one ": ".
        {"TÉLÉPHONE 01 23 45 67 89", {"TÉLÉPHONE: 01 23 45 67 89"}},
        {"telephone : 01 23 45 67 89", {"telephone: 01 23 45 67 89"}},
        {"T&Eacute;L. 01 23 45 67 89", {"TÉL: 01 23 45 67 89"}},
        {"Hotel 01 23 45 67 89", {}},        // "Tel" inside a word is no label
        {"Telefonzelle 01 23 45 67 89", {}}, // nor is "Telefon" inside a longer word
        {"Phone number: 01 23 45 67 89", {"Phone number: 01 23 45 67 89"}}, // the longest label
        {"Tel: 12.05.2024", {}}, // a date is no possible number here
        {"Tel: 75011", {}},      // nor a postcode
        {"Tel:\n\n<br/>\n 01 23 45 67 89", {"Tel: 01 23 45 67 89"}},
    };
    for (const Case& c : cases) {
        Strings got;
        for (const FoundNumber& n : scanner.scan(c.page, "http://example.com/"))
            got.push_back(n.label + ": " + n.number);
        EXPECT_EQ(got, c.numbers) << c.page;
    }
}

TEST(PhoneScanTest, ANumberInALinkAndItsTextIsOne) {
    PhoneScanner scanner(deliveredLabels(), "US");
    const auto found =
        scanner.scan("Phone: <a href=\"tel:+1-415-555-0123\">+1 (415) 555-0123</a> "
                     "<a href='tel:%2B14155550124'>call</a> <a href=\"fax:4155550188\">fax us</a>",
                     "http://shop.example.com/");
    std::vector<std::string> got;
    for (const FoundNumber& n : found)
        got.push_back(std::string(n.fax ? "fax " : "phone ") + n.label + ": " + n.number + " = " +
                      n.e164);
    EXPECT_THAT(got, ElementsAre("phone Phone: +1 (415) 555-0123 = +14155550123",
                                 "phone Tel: +14155550124 = +14155550124",
                                 "fax Fax: 4155550188 = +14155550188"));
}

TEST(PhoneScanTest, ThePagesRegionComesFromItsDomainThenItsLanguage) {
    struct Case {
        const char* url;
        const char* page;
        const char* region;
    };
    const std::vector<Case> cases = {
        {"https://www.shop.de/x", "<html lang=\"fr\">", "DE"},
        {"https://www.shop.co.uk/", "", "GB"},
        {"https://startup.io/", "<html lang=\"pt-BR\">", "BR"}, // .io is used as a generic domain
        {"https://www.shop.com/", "<HTML LANG='de-AT'>", "AT"},
        {"https://www.shop.com/", "<html lang=\"it\">", "IT"},
        {"https://www.shop.com/", "<html>", "US"},
        {"https://www.shop.com/", "<html lang=\"xx\">", "US"},
        {"not an address", "", "US"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PhoneScanner::regionOf(c.url, c.page, "US"), c.region) << c.url << " " << c.page;

    // A national number reads as its page's region's.
    PhoneScanner scanner(deliveredLabels(), "US");
    const auto de = scanner.scan("Telefon: 030 12345678", "https://www.shop.de/");
    ASSERT_EQ(de.size(), 1u);
    EXPECT_EQ(de[0].e164, "+493012345678");
}

TEST(PhoneScanTest, TheVisibleTextAndItsFoldedForm) {
    EXPECT_EQ(PhoneScanner::visibleText("<td>Tel</td><td>+1&nbsp;415</td><!-- 555 -->"
                                        "<script>var t='555';</script>x&amp;y&#233;&#xE9;&bogus;"),
              "Tel +1 415 x&yéé&bogus;");
    std::vector<uint32_t> at;
    const std::string folded = PhoneScanner::fold("TÉL. Çà", &at);
    EXPECT_EQ(folded, "tel. ca");
    EXPECT_EQ(at, (std::vector<uint32_t>{0, 1, 3, 4, 5, 6, 8}));
}

TEST(PhoneScanTest, AStoredValueGivesItsNumbersInE164Form) {
    struct Case {
        const char* stored;
        const char* url;
        Strings e164;
    };
    const std::vector<Case> cases = {
        {"Tel: 030 12345678 / Mobil: +49 151 23456789",
         "https://a.de/",
         {"+493012345678", "+4915123456789"}},
        {"Phone: (415) 555-0123 / Tel: +1 415 555 0123", "https://a.com/", {"+14155550123"}},
        {"Fax: 01 23 45 67 90", "https://a.fr/x", {"+33123456790"}},
        {"Phone: call us / Tel: 12", "https://a.com/", {}},
        {"", "https://a.com/", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(e164Numbers(c.stored, c.url, "US"), c.e164) << c.stored;
}

// A long page of numbers is read in pieces: every number of a page of some
// hundred kilobytes is found, across the pieces' seams; a directory page of
// thousands of numbers has its first 200 distinct ones checked, then the
// scan stops.
TEST(PhoneScanTest, ALongPageIsReadInPiecesAndAListOfThousandsIsCut) {
    PhoneScanner scanner(deliveredLabels(), "US");
    const auto page = [](int numbers, int fillerPerNumber) {
        std::string html;
        for (int i = 0; i < numbers; ++i) {
            html += "<li>Branch " + std::to_string(i) + std::string(size_t(fillerPerNumber), ' ') +
                    "<span>Phone: (415) 555-" + std::to_string(1000 + i) + "</span></li>\n";
        }
        return html;
    };
    const std::string spread = page(150, 1500); // about 230 KB
    ASSERT_GT(spread.size(), 200000u);
    std::set<std::string> found;
    for (const FoundNumber& n : scanner.scan(spread, "http://shop.example.com/"))
        found.insert(n.e164);
    EXPECT_EQ(found.size(), 150u);
    EXPECT_TRUE(found.count("+14155551000") && found.count("+14155551149"));

    const auto many = scanner.scan(page(3000, 0), "http://shop.example.com/");
    EXPECT_EQ(many.size(), 200u);
}

TEST(PhoneScanTest, FaxLabelsAndTheListsAsTheUserEditsThem) {
    const PhoneLabels labels = PhoneLabels::fromLists(
        "Phone:\r\n\r\nPhone/Fax\r\n  Tel. \r\nTÉL\r\n", "Fax\r\nTélécopie\r\n");
    Strings shown;
    for (const auto& l : labels.labels)
        shown.push_back(l.shown + (l.fax ? " (fax)" : ""));
    EXPECT_EQ(shown, (Strings{"Phone", "Phone/Fax (fax)", "Tel", "Fax (fax)", "Télécopie (fax)"}));
}

} // namespace
} // namespace varnel
