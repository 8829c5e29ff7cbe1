// The custom filter's comparisons and evaluation, the conversion of its
// conditions between the stored and the shown form, and the filter state on
// the browsing table (quick filters, custom filter, both, none).
#include "core/harvest/BrowseFilter.h"
#include "base/Language.h"
#include "core/harvest/HarvestStore.h"
#include "core/harvest/HarvestedData.h"
#include "core/store/Table.h"
#include "core/store/TableRecord.h"
#include "support/LanguageTexts.h"
#include "support/ProgramFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <memory>

namespace varnel {
namespace {

using test::kLanguageOnly;
using test::ProgramFixture;

const std::string kDontBegin = "don\xC2\xB4t begin with";
const std::string kDontEnd = "don\xC2\xB4t end with";

TEST(FilterOperator, EachComparisonOnSmallLetters) {
    const struct {
        std::string code, field, value;
        bool match;
    } cases[] = {
        {"like", "sales@Shop.com", "SHOP", true},
        {"like", "sales@shop.com", "store", false},
        {"like", "anything", "", false}, // an empty value never occurs
        {"like", "", "", false},
        {"not like", "sales@shop.com", "shop", false},
        {"not like", "sales@shop.com", "store", true},
        {"not like", "anything", "", true},
        {"=", "Casa Azul", "casa azul", true},
        {"=", "Casa Azul", "casa", false},
        {"=", "", "", true},
        {"<>", "Casa Azul", "CASA AZUL", false},
        {"<>", "Casa Azul", "casa", true},
        {"begin with", "Casa Azul", "CASA", true},
        {"begin with", "Minha Casa", "casa", false},
        {"begin with", "ab", "abc", false},
        {"begin with", "whatever", "", true},
        {kDontBegin, "Casa Azul", "casa", false},
        {kDontBegin, "Minha Casa", "casa", true},
        {"end with", "info@site.COM.br", ".com.br", true},
        {"end with", "info@site.com", ".br", false},
        {"end with", "br", "com.br", false}, // value longer than the field: all of the field
        {"end with", "com.br", "COM.BR", true},
        {"end with", "whatever", "", true},
        {kDontEnd, "info@site.com.br", ".br", false},
        {kDontEnd, "info@site.com", ".br", true},
        // A display text left by a cancelled dialog is no code: nothing matches.
        {"contains ", "shop", "shop", false},
        {"", "shop", "shop", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(filterOperatorMatches(c.code, c.field, c.value), c.match)
            << "'" << c.code << "' '" << c.field << "' '" << c.value << "'";
}

TEST(FilterOperator, CodesAndTextKeysAreTheEightComparisons) {
    namespace t = texts::customFilter;
    const std::array<TextKey, 8> keys{t::kContains,      t::kDoesNotContain, t::kEqualTo,
                                      t::kDifferentFrom, t::kBeginsWith,     t::kDoesNotBeginWith,
                                      t::kEndsWith,      t::kDoesNotEndWith};
    std::set<std::string> codes;
    ASSERT_EQ(kFilterOperators.size(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(kFilterOperators[i].textKey, keys[i]) << i;
        codes.insert(kFilterOperators[i].code);
    }
    EXPECT_EQ(codes.size(), 8u);
}

using Record = std::map<std::string, std::string>;

FilterConditions conditions(std::vector<std::array<std::string, 4>> list) {
    FilterConditions c;
    for (const auto& [connective, field, op, value] : list)
        EXPECT_TRUE(c.add(connective, field, op, value));
    return c;
}

bool evaluate(const FilterConditions& c, const Record& r) {
    return evaluateConditions(c, [&](const std::string& f) {
        auto it = r.find(f);
        return it == r.end() ? std::string() : it->second;
    });
}

TEST(FilterEvaluation, ConnectivesCombineTheConditionsInOrder) {
    const FilterConditions shopOrHouse =
        conditions({{" ", "email", "like", "shop"}, {"or", "title", "begin with", "casa"}});
    const FilterConditions xAndY =
        conditions({{" ", "email", "like", "x"}, {"and", "title", "like", "y"}});
    const FilterConditions blankThenBlank =
        conditions({{"", "email", "like", "a"}, {"", "title", "like", "b"}});
    const FilterConditions unknownField = conditions({{"", "nofield", "=", ""}});
    const struct {
        const char* name;
        const FilterConditions& c;
        Record record;
        bool shown;
    } cases[] = {
        {"e-mail has shop", shopOrHouse, {{"email", "SALES@SHOP.COM"}, {"title", "Loja"}}, true},
        {"title begins with casa",
         shopOrHouse,
         {{"email", "a@b.com"}, {"title", "CASA Azul"}},
         true},
        {"neither", shopOrHouse, {{"email", "a@b.com"}, {"title", "Minha casa"}}, false},
        {"x and y", xAndY, {{"email", "x@a.com"}, {"title", "yes"}}, true},
        {"y without x is hidden", xAndY, {{"email", "a@a.com"}, {"title", "yes"}}, false},
        {"x without y", xAndY, {{"email", "x@a.com"}, {"title", "no"}}, false},
        // Without a connective a miss clears what came before: the last condition decides.
        {"blank connective, last misses", blankThenBlank, {{"email", "a"}, {"title", "c"}}, false},
        {"blank connective, last matches", blankThenBlank, {{"email", "z"}, {"title", "b"}}, true},
        {"a field the table lacks reads as empty", unknownField, {}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(evaluate(c.c, c.record), c.shown) << c.name;
    EXPECT_FALSE(evaluate(FilterConditions{}, {{"email", "x"}})) << "no condition shows no record";
}

TEST(FilterConditionsList, AddNeedsAFieldRemoveIgnoresNonConditionsLineQuotesTheValue) {
    FilterConditions c;
    EXPECT_FALSE(c.add("and", "", "like", "x"));
    EXPECT_FALSE(c.add("and", "  ", "like", "x"));
    EXPECT_TRUE(c.add("", "E-mail", "contains ", "shop"));
    EXPECT_TRUE(c.add("or", "Title", "begins with ", "casa"));
    EXPECT_EQ(c.size(), 2);
    EXPECT_EQ(c.line(0), " E-mail contains  \"shop\"");
    EXPECT_EQ(c.line(1), "or Title begins with  \"casa\"");
    c.remove(-1);
    c.remove(2);
    EXPECT_EQ(c.size(), 2);
    c.remove(0);
    ASSERT_EQ(c.size(), 1);
    EXPECT_EQ(c.fields[0], "Title");
    EXPECT_EQ(c.connectives.size(), 1u);
    EXPECT_EQ(c.operators.size(), 1u);
    EXPECT_EQ(c.values.size(), 1u);
}

struct BrowseTableTest : ProgramFixture {
    HarvestStore store;
    std::unique_ptr<HarvestedData> data;
    BrowseTableTest() : ProgramFixture(kLanguageOnly) {}
    void SetUp() override {
        ProgramFixture::SetUp();
        data = std::make_unique<HarvestedData>(store, *lang);
        data->resetBrowseTable(nullptr);
    }
    Table& table() { return data->tbDataExport(); }
    void add(const std::string& url, const std::string& email, const std::string& title,
             const std::string& fax = "", const std::string& phone = "",
             const std::string& description = "", const std::string& keywords = "") {
        table().append(TableRecord()
                           .set("url", url)
                           .set("email", email)
                           .set("title", title)
                           .set("meta_tag_description", description)
                           .set("meta_tag_keywords", keywords)
                           .set("fone", phone)
                           .set("fax", fax));
    }
    std::vector<std::string> urls() {
        std::vector<std::string> out;
        for (int i = 0; i < table().recordCount(); ++i)
            out.push_back(table().asString(i, "url"));
        return out;
    }
};

TEST_F(BrowseTableTest, TextsComeFromTheLanguageFileAndOnlyLabelledFieldsAreDataFields) {
    const FilterTexts t = FilterTexts::from(*lang, table());
    EXPECT_EQ(t.andText, "and");
    EXPECT_EQ(t.orText, "or");
    EXPECT_EQ(t.operators[0], "contains");
    EXPECT_EQ(t.operators[7], "does not end with");
    ASSERT_EQ(t.fields.size(), 7u);
    EXPECT_EQ(t.fields[0], (std::pair<std::string, std::string>{"url", "URL"}));
    // Regression: the Portuguese design label showed in the English interface.
    EXPECT_EQ(t.fields[2], (std::pair<std::string, std::string>{
                               "title", lang->getText(texts::dataColumns::kTitle)}));
    EXPECT_EQ(t.fields[2].second, "Title");
    EXPECT_EQ(t.fields[6].first, "fax");
}

TEST_F(BrowseTableTest, ConditionsGoToTheShownFormAndBack) {
    const FilterTexts t = FilterTexts::from(*lang, table());
    FilterConditions c = conditions({{"", "email", "like", "shop"},
                                     {"or", "title", "begin with", "casa"},
                                     {"and", "fax", kDontEnd, "9"}});
    const FilterConditions stored = c;
    conditionsToDisplay(c, t);
    EXPECT_EQ(c.connectives, (std::vector<std::string>{"", "or", "and"}));
    EXPECT_EQ(c.fields, (std::vector<std::string>{"E-MAIL", "TITLE", "FAX"}));
    EXPECT_EQ(c.operators,
              (std::vector<std::string>{"contains", "begins with", "does not end with"}));
    EXPECT_EQ(c.values, stored.values);

    // The dialog's own texts: comparisons carry a trailing space, labels any case.
    FilterConditions fromDialog = conditions({{" ", "E-mail", "contains ", "shop"},
                                              {"or ", "title", "begins with ", "casa"},
                                              {"and", "Fax", "does not end with ", "9"}});
    conditionsToStored(fromDialog, t);
    EXPECT_EQ(fromDialog.connectives, (std::vector<std::string>{" ", "or", "and"}));
    EXPECT_EQ(fromDialog.fields, stored.fields);
    EXPECT_EQ(fromDialog.operators, stored.operators);

    // Texts that name nothing stay as they are.
    FilterConditions odd = conditions({{"maybe", "Colour", "resembles", "x"}});
    conditionsToStored(odd, t);
    EXPECT_EQ(odd.connectives[0], "maybe");
    EXPECT_EQ(odd.fields[0], "Colour");
    EXPECT_EQ(odd.operators[0], "resembles");
}

TEST_F(BrowseTableTest, EachQuickFilterHidesTheRecordsWithoutItsField) {
    add("u-all", "e@x.com", "T", "F", "P", "D", "K");
    add("u-none", "", "", "", "", "", "");
    const std::map<std::string, std::string> url = {{"email", "u-email"},
                                                    {"title", "u-title"},
                                                    {"meta_tag_description", "u-description"},
                                                    {"meta_tag_keywords", "u-keywords"},
                                                    {"fax", "u-fax"},
                                                    {"fone", "u-fone"}};
    add("u-email", "e@x.com", "");
    add("u-title", "", "T");
    add("u-fax", "", "", "F");
    add("u-fone", "", "", "", "P");
    add("u-description", "", "", "", "", "D");
    add("u-keywords", "", "", "", "", "", "K");
    ASSERT_EQ(kQuickFilterFields.size(), url.size());
    for (const char* field : kQuickFilterFields) {
        BrowseFilter f;
        f.applyQuick(table(), field);
        EXPECT_EQ(urls(), (std::vector<std::string>{"u-all", url.at(field)})) << field;
        FilterConditions none;
        f.removeAll(table(), none);
        EXPECT_EQ(table().recordCount(), 8) << field;
    }
}

TEST_F(BrowseTableTest, QuickAndCustomFiltersHoldTogetherUntilTheFilterIsRemoved) {
    add("a", "shop@a.com", "Casa", "1");
    add("b", "shop@b.com", "Loja");
    add("c", "c@c.com", "casa branca", "2");
    add("d", "d@d.com", "Outra", "3");
    BrowseFilter f;
    FilterConditions c =
        conditions({{"", "email", "like", "shop"}, {"or", "title", "begin with", "casa"}});
    f.applyCustom(table(), c);
    EXPECT_EQ(urls(), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(f.customActive());

    f.applyQuick(table(), "fax"); // both must hold
    EXPECT_EQ(urls(), (std::vector<std::string>{"a", "c"}));

    // The custom filter evaluates the conditions it was given, whatever the lists become.
    c.operators[0] = "contains";
    EXPECT_EQ(urls(), (std::vector<std::string>{"a", "c"}));

    // A new row is tested as it arrives.
    add("e", "shop@e.com", "", "");
    add("f", "shop@f.com", "", "4");
    EXPECT_EQ(urls(), (std::vector<std::string>{"a", "c", "f"}));

    // Filtering off: neither applies, until a filter is chosen again.
    f.switchOff(table());
    EXPECT_EQ(table().recordCount(), 6);
    f.applyQuick(table(), "fax");
    EXPECT_EQ(urls(), (std::vector<std::string>{"a", "c", "f"}));

    f.removeAll(table(), c);
    EXPECT_TRUE(c.empty());
    EXPECT_FALSE(f.customActive());
    EXPECT_FALSE(table().hasRecordFilter());
    EXPECT_TRUE(table().filter().empty());
    EXPECT_EQ(table().recordCount(), 6);
}

TEST_F(BrowseTableTest, ACustomFilterReplacesTheQuickFilterExpression) {
    add("a", "x@a.com", "", "1");
    add("b", "x@b.com", "", "");
    BrowseFilter f;
    f.applyQuick(table(), "fax");
    EXPECT_EQ(urls(), (std::vector<std::string>{"a"}));
    f.applyCustom(table(), conditions({{"", "email", "like", "x@"}}));
    EXPECT_EQ(urls(), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(f.quickField().empty());
}

TEST_F(BrowseTableTest, TheFilterStaysWhenTheTableIsReset) {
    add("a", "x@a.com", "", "1");
    BrowseFilter f;
    f.applyCustom(table(), conditions({{"", "email", "like", "keep"}}));
    data->resetBrowseTable(nullptr);
    add("kept", "keep@a.com", "");
    add("hidden", "other@a.com", "");
    EXPECT_EQ(urls(), (std::vector<std::string>{"kept"}));
    EXPECT_EQ(table().totalCount(), 2);
}

TEST(SortIndex, AClickTogglesBetweenTheFieldsAscendingAndDescendingIndexes) {
    const struct {
        const char* current;
        const char* field;
        const char* next;
    } cases[] = {
        {"", "url", "url"},      {"url", "url", "url_desc"}, {"url_desc", "url", "url"},
        {"email", "url", "url"}, {"URL", "url", "url_desc"}, {"email_desc", "title", "title"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nextSortIndex(c.current, c.field), c.next) << c.current << " " << c.field;
}

} // namespace
} // namespace varnel
