#include "core/extract/PageData.h"
#include "core/harvest/HarvestedData.h"
#include "core/harvest/RowIntake.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnel {
namespace {

struct Page {
    std::string url, title, description, keywords;
    std::vector<std::string> emails, phones, faxes, externalLinks;
};

PageData pageRecord(const Page& p) {
    PageData page;
    page.setUrl(p.url);
    page.setTitle(p.title);
    page.setDescription(p.description);
    page.setKeywords(p.keywords);
    page.setEmails(p.emails);
    page.setPhones(p.phones);
    page.setFaxes(p.faxes);
    page.setExternalLinks(p.externalLinks);
    page.setInternalLinks({"http://site.test/inner.html"}); // never a row
    return page;
}

// url, email, title, description, keywords, phone, fax
using Row = std::array<std::string, 7>;

Row rowOf(const HarvestedRow& d) {
    return {d.url, d.email, d.title, d.meta_tag_description, d.meta_tag_keywords, d.phone, d.fax};
}

TEST(RowsFromPageTest, RowsFollowTheEMailsOrThePageAndItsLinks) {
    const std::string u = "http://site.test/a.html";
    struct Case {
        const char* name;
        Page page;
        std::vector<Row> rows;
    };
    const std::vector<Case> cases = {
        {"three e-mails and a title give three rows",
         {u, "Shop\r\n", "", "", {"a@x.test", "b@x.test", "c@x.test"}, {}, {}, {"http://o.test/"}},
         {{u, "a@x.test", "Shop", "", "", "", ""},
          {u, "b@x.test", "Shop", "", "", "", ""},
          {u, "c@x.test", "Shop", "", "", "", ""}}},
        {"only an address and two external links give three rows",
         {u, "", "", "", {}, {}, {}, {"http://o.test/", "http://p.test/x"}},
         {{u, "", "", "", "", "", ""},
          {"http://o.test/", "", "", "", "", "", ""},
          {"http://p.test/x", "", "", "", "", "", ""}}},
        {"link rows carry the page's fax",
         {u, "", "", "", {}, {}, {"555-1", "555-2"}, {"http://o.test/"}},
         {{u, "", "", "", "", "", "555-1\r\n555-2"},
          {"http://o.test/", "", "", "", "", "", "555-1\r\n555-2"}}},
        {"a titled page without e-mail is one row, its links are not rows",
         {u, "  Title  ", "Desc\r\n", " kw ", {}, {}, {}, {"http://o.test/"}},
         {{u, "", "Title", "Desc", "kw", "", ""}}},
        {"a page with phones is one row",
         {u, "", "", "", {}, {" 555 0100", "555 0101\r\n"}, {}, {"http://o.test/"}},
         {{u, "", "", "", "", "555 0100\r\n555 0101", ""}}},
        {"a page that has nothing gives no row",
         {"", "  ", "", "\r\n", {}, {"555"}, {}, {"http://o.test/"}},
         {}},
        {"e-mails are taken as found (the intake cuts them)",
         {"", "", "", "", {" a@x.test "}, {}, {}, {}},
         {{"", " a@x.test ", "", "", "", "", ""}}},
    };
    for (const Case& c : cases) {
        std::vector<Row> got;
        for (const HarvestedRow& d : HarvestedData::rowsFromPage(pageRecord(c.page))) {
            EXPECT_EQ(d.id_data, 0) << c.name;
            EXPECT_EQ(d.id_research, 0) << c.name;
            got.push_back(rowOf(d));
        }
        EXPECT_EQ(got, c.rows) << c.name;
    }
}

TEST(DataLineTest, ValuesAreCleanedQuotedAndJoined) {
    struct Case {
        const char* name;
        std::string raw, cleaned;
    };
    const std::vector<Case> cases = {
        {"a semicolon and quotes go, one space stays", "Word; \"Second\"", "Word Second"},
        // A line break inside a value would split the row over two lines of
        // the data file, which the loaders then read as two records.
        {"CR LF inside becomes one space", "555 1\r\n555 2", "555 1 555 2"},
        {"a lone CR, a lone LF and a TAB each become a space", "a\rb\nc\td", "a b c d"},
        {"a title over several lines", "\r\n  Widgets\r\nWe sell\r\n", "Widgets We sell"},
        {"control characters at both ends are cut", "\t\x01 text \x1f\n", "text"},
        {"cut after the removals", "\"  inner  \"", "inner"},
        {"UTF-8 letters are kept", "Caf\xc3\xa9 \xc3\x81gua", "Caf\xc3\xa9 \xc3\x81gua"},
        {"nothing left", "\";\r\"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cleanDataValue(c.raw), c.cleaned) << c.name;

    HarvestedRow row(0, 0, "", "", " \tA@X.test\r\n", "My \"Shop\"; home", "d;1", "k",
                     "http://s.test/?a=1;b=2", "555\r\n556", "");
    const DataRowValues values = dataRowValues(row);
    EXPECT_EQ(
        dataLine(values),
        "\"http://s.test/?a=1b=2\";\"A@X.test\";\"My Shop home\";\"d1\";\"k\";\"555 556\";\"\"");
    EXPECT_EQ(dataLine(DataRowValues{}), "\"\";\"\";\"\";\"\";\"\";\"\";\"\"");
}

TEST(PanelTextTest, PortugueseOnlyForPtBr) {
    EXPECT_EQ(capturedPanelText("pt_br", 12), "Capturados:  12");
    EXPECT_EQ(capturedPanelText("en", 0), "Captured:  0");
    EXPECT_EQ(filesPanelText("pt_br", 2, 500), "Arquivos: 2 ,com cerca de 500 registros cada");
    EXPECT_EQ(filesPanelText("en", 3, 0), "files: 3 ,with about of 0 records each");
}

} // namespace
} // namespace varnel
