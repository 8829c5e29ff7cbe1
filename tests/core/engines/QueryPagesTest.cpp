#include "support/ResearchFixture.h"

#include "base/Error.h"
#include "base/IniFile.h"
#include "base/Texts.h"
#include "core/engines/QueryAddress.h"
#include "support/LanguageTexts.h"

namespace varnel {
namespace {

TEST(KeywordEncoding, Formats) {
    struct Case {
        const char* keyword;
        int format;
        const char* encoded;
    };
    const std::array<Case, 10> cases{{
        {"são paulo", 1, "s%C3%A3o paulo"},
        {"são paulo", 2, "s%e3o paulo"},
        {"são paulo", 0, "são paulo"},
        {"são paulo", 7, "são paulo"},
        {"AÇÚCAR ç", 1, "A%C3%87%C3%9ACAR %C3%A7"},
        {"AÇÚCAR ç", 2, "A%c7%daCAR %e7"},
        {"\"exact phrase\"", 1, "%22exact phrase%22"},
        {"\"exact phrase\"", 2, "\"exact phrase\""},
        {"niño Øre ß €", 1, "niño Øre ß €"}, // outside the set: untouched
        {"niño Øre ß €", 2, "niño Øre ß €"},
    }};
    for (const Case& c : cases)
        EXPECT_EQ(encodeKeyword(c.keyword, c.format), c.encoded) << c.keyword << " " << c.format;

    // Every letter of the set, small and capital, and nothing else of Latin-1.
    int encoded = 0;
    for (unsigned code = 0xC0; code <= 0xFF; ++code) {
        const std::string letter{static_cast<char>(0xC3), static_cast<char>(0x80 | (code & 0x3F))};
        if (encodeKeyword(letter, 2) != letter)
            ++encoded;
    }
    EXPECT_EQ(encoded, 46);
}

TEST(QueryAddress, Building) {
    SearchEngine plus;
    plus.setUnionStatement("+");
    plus.setQuoteStatement("%22");
    SearchEngine q;
    q.setUnionStatement("%20");
    q.setQuoteStatement("QQ");
    struct Case {
        const char* tmpl;
        const char* keyword; // before encoding
        int format;
        const SearchEngine* engine;
        const char* key;
        const char* address;
    };
    const std::array<Case, 8> cases{{
        {"https://S.example/Search?q=[keyword]", " são paulo ", 1, &plus, "[keyword]",
         "https://s.example/search?q=s%C3%A3o+paulo"},
        {"https://s.example/?q=[KEYWORD]", "Shoes", 0, &plus, "[keyword]",
         "https://s.example/?q=Shoes"},
        {"https://s.example/?q=[keyword]", "Shoes", 0, &plus, "[KEYWORD]",
         "https://s.example/?q=[keyword]"},
        {"https://s.example/?q=[keyword]&r=[keyword]", "a b", 0, &plus, "[keyword]",
         "https://s.example/?q=a+b&r=[keyword]"},
        {"https://s.example/?q=[keyword]", "\"red shoes\"", 2, &q, "[keyword]",
         "https://s.example/?q=QQred%20shoesQQ"},
        {"https://s.example/?q=[keyword]", "\"red shoes\"", 1, &q, "[keyword]",
         "https://s.example/?q=%22red%20shoes%22"}, // already %22: the statement finds no quote
        {"https://s.example/?q=[keyword]", "\"a\"", 2, &plus, "[keyword]",
         "https://s.example/?q=%22a%22"},
        {"https://s.example/?q=x", "a", 0, &plus, "[keyword]", "https://s.example/?q=x"},
    }};
    for (const Case& c : cases)
        EXPECT_EQ(buildQueryAddress(c.tmpl, encodeKeyword(c.keyword, c.format), *c.engine, c.key),
                  c.address)
            << c.tmpl << " " << c.keyword;
}

class QueryPagesTest : public test::ResearchFixture {
protected:
    void SetUp() override {
        ResearchFixture::SetUp();
        test::writeText(lang->textPath(), texts::engines::kNoEngineMatches, "No engine for [");
        test::writeText(lang->textPath(), texts::engines::kCheckIdentificationTexts, "]");
        test::writeText(lang->textPath(), texts::processing::kQueryMatchesNoEngine,
                        "A search engine was not found.");
        lang->config().ini().writeString("SYS CONFIG", "Search_Key_Name", "[keyword]");
    }

    void addEngine(int id, const std::string& ident, std::vector<std::string> templates,
                   int format = 0, std::vector<bool> active = {}) {
        SearchEngine e(id, "", "HREF", ident, "", "", "%22", "+", "engine " + std::to_string(id),
                       static_cast<int16_t>(format));
        int q = id * 10;
        for (size_t i = 0; i < templates.size(); ++i)
            e.queries().push_back(
                SearchQuery(q++, i >= active.size() || active[i], "q", templates[i], id));
        engines->insertEngine(e);
    }

    Research keywordResearch(const std::string& engineIds, const std::string& keywords) {
        Research r = make(20, "k");
        r.setSearchSiteList(engineIds);
        r.setKeywords(keywords);
        r.setResearchListSites("left over");
        return r;
    }
};

TEST_F(QueryPagesTest, TemplatesInEngineOrderThenKeywords) {
    addEngine(1, "alpha.example",
              {"https://alpha.example/?q=[keyword]", "https://alpha.example/?q=[keyword]&page=2"});
    addEngine(2, "beta.example", {"https://beta.example/search/[keyword]"}, 1);
    Research r = keywordResearch("2\r\n1\r\n", "red shoes\r\nsão paulo");
    research->buildQueryPages(r);
    EXPECT_EQ(addresses(r), (std::vector<std::string>{
                                "https://beta.example/search/red+shoes",
                                "https://beta.example/search/s%C3%A3o+paulo",
                                "https://alpha.example/?q=red+shoes",
                                "https://alpha.example/?q=são+paulo",
                                "https://alpha.example/?q=red+shoes&page=2",
                                "https://alpha.example/?q=são+paulo&page=2",
                            }));
    for (const FrontierEntry& e : r.frontier().items())
        EXPECT_EQ(e, FrontierEntry(20, e.address(), -1, 2)) << "a result page of research 20";
    EXPECT_EQ(r.researchListSites(), "");
    EXPECT_FALSE(research->run().stopRequested());
    EXPECT_TRUE(prompt.boxes().empty());
}

TEST_F(QueryPagesTest, TheSameAddressTwiceGivesOneEntry) {
    addEngine(1, "alpha.example",
              {"https://alpha.example/?q=[keyword]", "HTTPS://ALPHA.EXAMPLE/?q=[keyword]"});
    Research r = keywordResearch("1", "Shoes\r\nshoes");
    research->buildQueryPages(r);
    // Compared without regard to case: "Shoes" and "shoes" give one address too.
    EXPECT_EQ(addresses(r), std::vector<std::string>{"https://alpha.example/?q=Shoes"});
}

// Regression: the active flag (and "Unmark all" in the registry) had no
// effect; switched-off queries were sent all the same.
TEST_F(QueryPagesTest, InactiveQueriesAreNotSent) {
    addEngine(1, "alpha.example",
              {"https://alpha.example/?q=[keyword]", "https://alpha.example/?q=[keyword]&page=2"},
              0, {false, true});
    addEngine(2, "beta.example", {"https://beta.example/?q=[keyword]"}, 0, {false});
    Research r = keywordResearch("1\r\n2", "shoes");
    research->buildQueryPages(r);
    EXPECT_EQ(addresses(r), std::vector<std::string>{"https://alpha.example/?q=shoes&page=2"});

    EXPECT_FALSE(research->run().stopRequested());
    EXPECT_TRUE(prompt.boxes().empty());

    // Every query switched off: nothing is sent, and the run is stopped with
    // the reason instead of fetching nothing in silence.
    engines->setQueryActive(11, 0);
    Research none = keywordResearch("1\r\n2", "shoes");
    research->buildQueryPages(none);
    EXPECT_TRUE(addresses(none).empty());
    EXPECT_TRUE(research->run().stopRequested());
    EXPECT_EQ(research->message(), lang->getText(texts::processing::kNoActiveQuery));
    EXPECT_EQ(prompt.texts("error"),
              std::vector<std::string>{lang->getText(texts::processing::kNoActiveQuery)});
}

TEST_F(QueryPagesTest, ATemplateWithoutEngineStopsTheResearchButNotTheBuilding) {
    addEngine(1, "alpha.example",
              {"https://elsewhere.example/?q=[keyword]", "https://alpha.example/?q=[keyword]"});
    addEngine(2, "", {"https://empty.example/?q=[keyword]"}); // empty identification: never matches
    Research r = keywordResearch("1\r\n2", "x");
    research->buildQueryPages(r);
    EXPECT_EQ(addresses(r), std::vector<std::string>{"https://alpha.example/?q=x"});
    EXPECT_EQ(prompt.texts("error"),
              (std::vector<std::string>{"No engine for [https://elsewhere.example/?q=[keyword]]",
                                        "No engine for [https://empty.example/?q=[keyword]]"}));
    EXPECT_TRUE(research->run().stopRequested());
    EXPECT_EQ(research->message(), "A search engine was not found.");
}

// Regression: a line of the engine list that is not an id ended the building
// in silence, and the run went on with nothing to visit.
TEST_F(QueryPagesTest, ABadEngineListIsAnErrorThatNamesTheLine) {
    addEngine(1, "alpha.example", {"https://alpha.example/?q=[keyword]"});
    Research r = keywordResearch("1\r\nnot a number\r\n", "x");
    try {
        research->buildQueryPages(r);
        ADD_FAILURE() << "no error for the line 'not a number'";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()),
                  lang->getText(texts::processing::kNotAnEngineId) + "not a number");
    }
    EXPECT_FALSE(r.hasFrontier());
    EXPECT_EQ(r.researchListSites(), "left over"); // ended before anything was changed
    EXPECT_TRUE(prompt.boxes().empty());           // the run says it (see the cycle's tests)
}

} // namespace
} // namespace varnel
