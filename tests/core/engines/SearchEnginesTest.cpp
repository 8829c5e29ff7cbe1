#include "support/ResearchFixture.h"

#include "base/Error.h"
#include "support/LanguageTexts.h"

namespace varnel {
namespace {

class EngineTest : public test::ResearchFixture {
protected:
    void SetUp() override {
        ResearchFixture::SetUp();
        test::writeText(lang->textPath(), texts::engines::kNoEngineMatches,
                        "No search engine for [");
        test::writeText(lang->textPath(), texts::engines::kCheckIdentificationTexts, "].");
        test::writeText(lang->textPath(), texts::engines::kQueryNotFound, "Query not found.");
    }

    static SearchEngine engine(int id, const std::string& name, const std::string& ident,
                               std::vector<SearchQuery> queries = {}) {
        SearchEngine e(id, "ads\r\nlogin", "HREF", ident, "</ol>", "<ol>", "%22", "+", name, 1);
        e.setQueries(std::move(queries));
        return e;
    }
    static SearchQuery query(int id, int engineId, const std::string& tmpl, bool active = true) {
        return SearchQuery(id, active, "q" + std::to_string(id), tmpl, engineId);
    }

    std::vector<int> engineIds() {
        std::vector<int> ids;
        for (const auto& e : engines->listEngines(1, 100000))
            ids.push_back(e.idSearchEngines());
        return ids;
    }
};

TEST_F(EngineTest, AnEngineIsReadBackWithItsQueriesInTableOrder) {
    engines->insertEngine(engine(1, "Alpha", "alpha.example",
                                 {query(11, 0, "https://alpha.example/?q=[keyword]"),
                                  query(12, 0, "https://alpha.example/?q=[keyword]&p=2", false)}));
    engines->insertEngine(
        engine(2, "Beta", "beta.example", {query(21, 0, "https://beta.example/s/[keyword]")}));

    auto e = engines->getEngine(1);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->searchEngineName(), "Alpha");
    EXPECT_EQ(e->unionStatement(), "+");
    EXPECT_EQ(e->quoteStatement(), "%22");
    EXPECT_EQ(e->beginSearchText(), "<ol>");
    EXPECT_EQ(e->endSearchText(), "</ol>");
    EXPECT_EQ(e->mustNotHave(), "ads\r\nlogin");
    EXPECT_EQ(e->linkTag(), "HREF");
    EXPECT_EQ(e->keywordFormat(), 1);
    ASSERT_TRUE(e->hasQueries());
    ASSERT_EQ(e->queries().size(), 2u);
    // Queries take the engine's id whatever they held.
    EXPECT_EQ(e->queries()[0], query(11, 1, "https://alpha.example/?q=[keyword]"));
    EXPECT_EQ(e->queries()[1], query(12, 1, "https://alpha.example/?q=[keyword]&p=2", false));

    auto missing = engines->getEngine(7);
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->idSearchEngines(), 0);
    EXPECT_TRUE(missing->searchEngineName().empty());
    EXPECT_TRUE(missing->queries().empty());
}

TEST_F(EngineTest, FindingByIdentification) {
    engines->insertEngine(engine(1, "Empty", ""));
    engines->insertEngine(engine(2, "Search", "search.example"));
    engines->insertEngine(engine(3, "Deep", "deep.search.example"));
    struct Case {
        const char* address;
        int id; // -1: none matches
    };
    const std::array<Case, 5> cases{
        {{"https://DEEP.Search.Example/?q=x", 2}, // earlier in the table wins
         {"https://search.example/", 2},
         {"https://other.example/", -1},
         {"", -1}, // an empty identification never matches
         {"https://deep.search.exampl", -1}}};
    for (const Case& c : cases) {
        if (c.id < 0) {
            try {
                engines->findEngineByIdentification(c.address);
                ADD_FAILURE() << c.address;
            } catch (const Error& e) {
                EXPECT_EQ(std::string(e.what()),
                          std::string("No search engine for [") + c.address + "].");
            }
            continue;
        }
        auto e = engines->findEngineByIdentification(c.address);
        EXPECT_EQ(e->idSearchEngines(), c.id) << c.address;
        EXPECT_FALSE(e->hasQueries()) << c.address;
    }
}

TEST_F(EngineTest, ListingTakesAPositionAndACount) {
    EXPECT_TRUE(engines->listEngines(1, 100000).empty());
    for (int id : {4, 2, 9})
        engines->insertEngine(engine(id, "e", "e" + std::to_string(id), {query(id * 10, id, "t")}));
    EXPECT_EQ(engineIds(), (std::vector<int>{4, 2, 9}));
    auto some = engines->listEngines(2, 1);
    ASSERT_EQ(some.size(), 1u);
    EXPECT_EQ(some[0].idSearchEngines(), 2);
    ASSERT_EQ(some[0].queries().size(), 1u);
    EXPECT_EQ(some[0].queries()[0].idSearchQuery(), 20);
}

TEST_F(EngineTest, SaveMovesTheEngineToTheEndWithItsNewQueries) {
    engines->insertEngine(engine(1, "One", "one", {query(11, 1, "a"), query(12, 1, "b")}));
    engines->insertEngine(engine(2, "Two", "two"));
    SearchEngine changed = engine(1, "One again", "one", {query(13, 1, "c")});
    engines->saveEngine(changed);
    EXPECT_EQ(engineIds(), (std::vector<int>{2, 1}));
    auto e = engines->getEngine(1);
    EXPECT_EQ(e->searchEngineName(), "One again");
    ASSERT_EQ(e->queries().size(), 1u);
    EXPECT_EQ(e->queries()[0].searchQuery(), "c");
    EXPECT_THROW(engines->getQuery(11), Error);
}

TEST_F(EngineTest, UpdateRewritesTheRowInPlaceAndCutsWidths) {
    engines->insertEngine(engine(1, "One", "one", {query(11, 1, "a")}));
    engines->insertEngine(engine(2, "Two", "two"));
    SearchEngine e = engine(1, std::string(70, 'n'), "one");
    e.setUnionStatement("0123456789"); // 10 characters into a column of 8
    e.setQueries(std::vector<SearchQuery>{});
    EXPECT_TRUE(engines->updateEngine(e));
    EXPECT_EQ(engineIds(), (std::vector<int>{1, 2}));
    auto back = engines->getEngine(1);
    EXPECT_EQ(back->unionStatement(), "01234567");
    EXPECT_EQ(back->searchEngineName(), std::string(64, 'n'));
    EXPECT_EQ(back->queries().size(), 1u); // queries are not touched
    EXPECT_FALSE(engines->updateEngine(engine(5, "none", "none")));
}

TEST_F(EngineTest, DeleteRemovesTheEngineAndEveryQueryOfIt) {
    engines->insertEngine(engine(0, "Zero", "zero", {query(1, 0, "z")}));
    engines->insertEngine(engine(3, "Three", "three", {query(31, 3, "a"), query(32, 3, "b")}));
    EXPECT_TRUE(engines->deleteEngine(3));
    EXPECT_EQ(engineIds(), (std::vector<int>{0}));
    EXPECT_THROW(engines->getQuery(31), Error);
    EXPECT_THROW(engines->getQuery(32), Error);
    // An id without a row touches nobody else's rows (engine 0 above all).
    EXPECT_TRUE(engines->deleteEngine(8));
    EXPECT_EQ(engineIds(), (std::vector<int>{0}));
    EXPECT_EQ(engines->getQuery(1).searchQuery(), "z");
}

TEST_F(EngineTest, QueryOperations) {
    engines->insertEngine(engine(1, "One", "one", {query(11, 1, "a"), query(12, 1, "b")}));
    try {
        engines->getQuery(99);
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "Query not found.");
    }

    // updateQuery keeps the id and moves the row to the end.
    EXPECT_TRUE(engines->updateQuery(query(11, 1, "a2")));
    auto e = engines->getEngine(1);
    ASSERT_EQ(e->queries().size(), 2u);
    EXPECT_EQ(e->queries()[0].idSearchQuery(), 12);
    EXPECT_EQ(e->queries()[1].idSearchQuery(), 11);
    EXPECT_EQ(e->queries()[1].searchQuery(), "a2");
    // A query without a row is appended.
    EXPECT_TRUE(engines->updateQuery(query(13, 1, "c")));
    EXPECT_EQ(engines->getQuery(13).searchQuery(), "c");

    EXPECT_TRUE(engines->deleteQuery(12));
    EXPECT_FALSE(engines->deleteQuery(12));
}

TEST_F(EngineTest, SetQueryActiveModes) {
    engines->insertEngine(engine(1, "One", "one", {query(11, 1, "a", true)}));
    struct Step {
        int mode;
        bool active;
    };
    const std::array<Step, 6> steps{
        {{-1, false}, {-1, true}, {0, false}, {5, true}, {1, true}, {0, false}}};
    for (const Step& s : steps) {
        EXPECT_TRUE(engines->setQueryActive(11, s.mode));
        EXPECT_EQ(engines->getQuery(11).active(), s.active) << s.mode;
    }
    EXPECT_FALSE(engines->setQueryActive(77, 1));
}

TEST_F(EngineTest, ErrorsOfOneTableAreShownAndTheOtherIsStillRead) {
    engines->insertEngine(engine(1, "One", "one", {query(11, 1, "a")}));
    box.write("tbSearchQuery.xml", "not a table");
    auto e = engines->getEngine(1);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->searchEngineName(), "One");
    EXPECT_TRUE(e->queries().empty());
    EXPECT_EQ(prompt.texts("error").size(), 1u);
    EXPECT_EQ(box.read("tbSearchQuery.xml"), "not a table");

    box.write("tbSearchEngines.xml", "not a table either");
    EXPECT_EQ(engines->getEngine(1), nullptr);
    EXPECT_THROW(engines->findEngineByIdentification("one"), Error);
}

} // namespace
} // namespace varnel
