#include "core/engines/SearchEngines.h"
#include "core/extract/PageExtractor.h"
#include "core/store/IdGenerator.h"
#include "core/store/TableDefinitions.h"
#include "core/store/TableStore.h"

#include "base/Language.h"
#include "support/ProgramFixture.h"

#include <gtest/gtest.h>

#include <set>

namespace varnel {
namespace {

using test::ProgramFixture;

TEST(DeliveredTables, EveryFileIsATableOfItsDefinition) {
    for (const TableDefinition& def : storedTables()) {
        Table t;
        t.setFileName(std::string(VARNEL_DELIVERED_DIR) + "/" + def.file);
        ASSERT_NO_THROW(t.open()) << def.file;
        ASSERT_EQ(t.fields().size(), def.fields.size()) << def.file;
        for (size_t i = 0; i < def.fields.size(); ++i) {
            EXPECT_EQ(t.fields()[i].name, def.fields[i].name) << def.file;
            EXPECT_EQ(t.fields()[i].type, def.fields[i].type)
                << def.file << " " << def.fields[i].name;
            EXPECT_EQ(t.fields()[i].width, def.fields[i].width)
                << def.file << " " << def.fields[i].name;
            EXPECT_EQ(t.fields()[i].required, def.fields[i].required)
                << def.file << " " << def.fields[i].name;
        }
        EXPECT_EQ(t.indexes().size(), def.indexes.size()) << def.file;
    }
}

class DeliveredEngines : public ProgramFixture {
protected:
    std::unique_ptr<SearchEngines> engines;

    // The delivered files, tables included.
    DeliveredEngines() : ProgramFixture({.controller = false}) {}
    void SetUp() override {
        ProgramFixture::SetUp();
        engines = searchEngines();
    }

    // The result links an engine's markers cut out of a page.
    std::vector<std::string> resultLinks(const std::string& pageAddress, const std::string& page) {
        PageExtractor extractor(*lang);
        extractor.setSearchEngineMode(true);
        extractor.setEngine(engines->findEngineByIdentification(pageAddress));
        extractor.setPageText(page);
        auto data = extractor.extract(pageAddress, false, false, true, false, false);
        return data ? data->internalLinks() : std::vector<std::string>{};
    }
};

TEST_F(DeliveredEngines, SurviveTheFirstStartAndIdentifyTheirOwnTemplates) {
    EXPECT_TRUE(prompt.boxes().empty());
    const auto list = engines->listEngines(1, 100000);
    ASSERT_GE(list.size(), 3u);
    const std::string key = lang->getConfig("Search_Key_Name");
    ASSERT_EQ(key, "[keyword]");
    std::set<int> ids;
    for (const SearchEngine& e : list) {
        ids.insert(e.idSearchEngines());
        EXPECT_FALSE(e.queries().empty()) << e.searchEngineName();
        EXPECT_EQ(e.keywordFormat(), 1) << e.searchEngineName();
        for (const SearchQuery& q : e.queries()) {
            ids.insert(q.idSearchQuery());
            EXPECT_NE(q.searchQuery().find(key), std::string::npos) << q.searchQuery();
            EXPECT_EQ(engines->findEngineByIdentification(q.searchQuery())->idSearchEngines(),
                      e.idSearchEngines())
                << q.searchQuery();
        }
    }
    // New ids never collide with the delivered ones.
    EXPECT_GT(IdGenerator(*tables).nextId(), *ids.rbegin());
}

struct PageCase {
    const char* name;
    const char* address;
    std::string page;
    std::vector<std::string> links;
};

TEST_F(DeliveredEngines, MarkersCutTheResultsOutOfPagesOfTheirShape) {
    const std::vector<PageCase> cases = {
        {"Mojeek",
         "https://www.mojeek.com/search?q=red+shoes",
         "<html><head><link rel=\"stylesheet\" href=\"/css/site.css\"></head><body>\n"
         "<a href=\"/\">Mojeek</a><a href=\"https://blog.mojeek.com/\">Blog</a>\n"
         "<ul class=\"results-standard\">\n"
         "<li><a class=\"ob\" href=\"https://shoes.example.com/red\"><p "
         "class=\"i\">shoes.example.com</p></a>"
         "<h2><a class=\"title\" href=\"https://shoes.example.com/red\">Red shoes</a></h2><p "
         "class=\"s\">...</p></li>\n"
         "<li><a class=\"ob\" href=\"https://www.store.example.org/\"><p class=\"i\">store</p></a>"
         "<h2><a class=\"title\" href=\"https://www.store.example.org/\">Store</a></h2>"
         "<a href=\"/search?q=site:store.example.org\">more</a></li>\n"
         "</ul>\n"
         "<div class=\"pagination\"><a href=\"/search?q=red+shoes&amp;s=11\">2</a></div>"
         "<a href=\"https://outside.example.net/\">footer</a></body></html>",
         {"https://shoes.example.com/red", "https://www.store.example.org/"}},
        {"Marginalia",
         "https://marginalia-search.com/search?query=red+shoes",
         "<html><head><link href=\"/static/main.css\" rel=\"stylesheet\"></head><body>"
         "<nav><a href=\"https://about.marginalia-search.com/\">About</a></nav>\n<main "
         "class=\"flex\">\n"
         "<div><div><h2><a href=\"https://shoes.example.com/red\">Red shoes</a></h2>"
         "<a class=\"text-liteblue\" "
         "href=\"https://shoes.example.com/red\">shoes.example.com/red</a>"
         "<a href=\"/site/shoes.example.com\">info</a><p class=\"leading-relaxed\">...</p></div>\n"
         "<div><h2><a href=\"http://old.example.net/page.html\">Old</a></h2>"
         "<a href=\"?query=red+shoes&amp;page=2\">next</a></div></div>\n"
         "</main><footer><a href=\"https://outside.example.net/\">x</a></footer></body></html>",
         {"https://shoes.example.com/red", "http://old.example.net/page.html"}},
        {"Wiby",
         "https://wiby.me/?q=red+shoes",
         "<!DOCTYPE html>\n<html>\n<head>\n<link rel=\"stylesheet\" href=\"/styles.css\" "
         "type=\"text/css\">\n"
         "<link rel=\"search\" type=\"application/opensearchdescription+xml\" title=\"t\" "
         "href=\"/opensearch.xml\">\n"
         "</head>\n<body>\n<form method=\"get\">\n<a class=\"title\" href=\"../\">wiby</a>\n"
         "<div style=\"float: right\"><a class=\"tiny\" "
         "href=\"/settings/\">Settings</a></div>\n</form>\n"
         "<p class=\"pin\"><br></p>\n<blockquote>\n"
         "<a class=\"tlink\" href=\"http://shoes.example.com/red.html\">Red shoes</a><br>"
         "<p class=\"url\">http://shoes.example.com/red.html</p><p>...</p>\n</blockquote>\n"
         "<blockquote>\n<a class=\"tlink\" href=\"https://cobbler.example.org/\">Cobbler</a><br>"
         "<p class=\"url\">https://cobbler.example.org/</p><p>...</p>\n</blockquote>\n"
         "<p class=\"pin\"><blockquote></p><br><a class=\"more\" href=\"/?q=red+shoes&p=2\">Find "
         "more...</a>"
         "</blockquote>\n</body>\n</html>\n",
         {"http://shoes.example.com/red.html", "https://cobbler.example.org/"}},
    };
    for (const PageCase& c : cases)
        EXPECT_EQ(resultLinks(c.address, c.page), c.links) << c.name;
}

} // namespace
} // namespace varnel
