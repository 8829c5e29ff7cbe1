// The rules of the search engine registry and its editor: the checks of OK
// with their messages, the memo form of the marker texts, the placeholder
// check, the format examples, the enabling of the query buttons and the
// mapping between the editor and an engine.
#include "core/engines/SearchEngineForm.h"
#include "base/Language.h"
#include "base/Texts.h"
#include "support/RecordingPrompt.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace varnel;
using namespace varnel::test;

namespace {

SearchEngineEditorValues validValues() {
    SearchEngineEditorValues v;
    v.name = "Finder";
    v.unionStatement = "+";
    v.quoteStatement = "%22";
    v.beginSearchText = "<ol>\r\n";
    v.endSearchText = "</ol>\r\n";
    v.identification = "finder.example";
    v.linkTag = "HREF";
    v.mustNotHave = "finder.example\r\nads.\r\n";
    v.keywordFormat = 1;
    return v;
}

class SearchEngineFormTest : public ::testing::Test {
protected:
    Sandbox box;
    RecordingPrompt prompt;
    Language lang{box.dir(), prompt};

    // The refusal names the field by the label the editor shows next to it.
    std::string refusal(EngineEditorField field) {
        namespace t = texts::engines;
        using F = EngineEditorField;
        const std::map<F, TextKey> labels{
            {F::Name, t::kNameLabel},       {F::Union, t::kUnionLabel},
            {F::Quote, t::kQuoteLabel},     {F::Begin, t::kResultsBeginLabel},
            {F::End, t::kResultsEndLabel},  {F::Identification, t::kIdentificationLabel},
            {F::LinkTag, t::kLinkTagLabel}, {F::MustNotHave, t::kLinksMustNotContainLabel},
        };
        return "(" + lang.getText(labels.at(field)) + ") " +
               lang.getText(texts::dialogs::kInvalidTextValue);
    }
};

TEST_F(SearchEngineFormTest, EditorChecksRefuseTheFirstBadFieldInOrder) {
    using F = EngineEditorField;
    struct Case {
        const char* what;
        std::function<void(SearchEngineEditorValues&)> change;
        std::optional<F> refused;
    };
    const std::vector<Case> cases = {
        {"all filled", [](auto&) {}, std::nullopt},
        {"optional texts empty",
         [](auto& v) { v.beginSearchText = v.endSearchText = v.mustNotHave = ""; }, std::nullopt},
        {"empty name", [](auto& v) { v.name = ""; }, F::Name},
        {"name of digits", [](auto& v) { v.name = "2024"; }, F::Name},
        {"name reading as a decimal", [](auto& v) { v.name = "3.5"; }, F::Name},
        {"name with digits and letters", [](auto& v) { v.name = "web2"; }, std::nullopt},
        {"begin text a number", [](auto& v) { v.beginSearchText = "12"; }, F::Begin},
        {"empty union", [](auto& v) { v.unionStatement = ""; }, F::Union},
        {"union a number", [](auto& v) { v.unionStatement = "1"; }, F::Union},
        {"empty quote", [](auto& v) { v.quoteStatement = ""; }, F::Quote},
        {"empty identification", [](auto& v) { v.identification = ""; }, F::Identification},
        {"end text a number", [](auto& v) { v.endSearchText = "7"; }, F::End},
        {"must-not-have a number", [](auto& v) { v.mustNotHave = "42"; }, F::MustNotHave},
        {"empty link tag", [](auto& v) { v.linkTag = ""; }, F::LinkTag},
        {"any link tag typed", [](auto& v) { v.linkTag = "SRC"; }, std::nullopt},
        // Name is checked before begin, begin before union, end before the link tag.
        {"name and union both bad",
         [](auto& v) {
             v.name = "";
             v.unionStatement = "";
         },
         F::Name},
        {"union and begin both bad",
         [](auto& v) {
             v.unionStatement = "";
             v.beginSearchText = "1";
         },
         F::Begin},
        {"identification and quote both bad",
         [](auto& v) {
             v.identification = "";
             v.quoteStatement = "";
         },
         F::Quote},
        {"link tag and end both bad",
         [](auto& v) {
             v.linkTag = "";
             v.endSearchText = "5";
         },
         F::End},
    };
    for (const Case& c : cases) {
        SearchEngineEditorValues v = validValues();
        c.change(v);
        const auto failure = checkEngineEditor(lang, v);
        ASSERT_EQ(failure.has_value(), c.refused.has_value()) << c.what;
        if (failure) {
            EXPECT_EQ(failure->field, *c.refused) << c.what;
            EXPECT_EQ(failure->message, refusal(*c.refused)) << c.what;
        }
    }
    // The label is the field's own, e.g. "(Name) ...".
    EXPECT_EQ(refusal(F::Name), "(" + lang.getText(texts::engines::kNameLabel) + ") " +
                                    lang.getText(texts::dialogs::kInvalidTextValue));
}

// Regression: a line break was added after the last line, so a one-line
// marker such as "results-standard" stopped matching after Change -> OK.
TEST_F(SearchEngineFormTest, MemoTextsAreStoredAsTypedWithCrLfBreaks) {
    struct Case {
        std::string memo, stored;
    };
    const Case cases[] = {
        {"", ""},
        {"<ol>", "<ol>"},
        {"<ol>\n", "<ol>\r\n"},
        {"a\nb", "a\r\nb"},
        {"a\r\nb\r\n", "a\r\nb\r\n"},
        {"a\n\nb", "a\r\n\r\nb"},
        {"a\rb", "a\r\nb"},
        {" <div id=\"r\"> ", " <div id=\"r\"> "},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(memoStoredText(c.memo), c.stored) << c.memo;
        // What is stored comes back into the memo and is stored again unchanged.
        EXPECT_EQ(memoStoredText(memoShownText(c.stored)), c.stored) << c.memo;
    }
    EXPECT_EQ(memoShownText("a\r\nb\r\n"), "a\nb\n");
    EXPECT_EQ(memoShownText("one line"), "one line");
}

TEST_F(SearchEngineFormTest, TemplatesMustHoldThePlaceholderInAnyCase) {
    struct Case {
        std::string queryTemplate;
        bool accepted;
    };
    const Case cases[] = {
        {"http://finder.example/search?q=[keyword]", true},
        {"http://finder.example/search?q=[KEYWORD]&p=1", true},
        {"http://finder.example/search?q=[KeyWord]", true},
        {"http://finder.example/search?q=keyword", false},
        {"http://finder.example/search?q=[key word]", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(templateHasPlaceholder(c.queryTemplate, "[keyword]"), c.accepted)
            << c.queryTemplate;
    EXPECT_EQ(placeholderMissingMessage(lang, "[keyword]"),
              lang.getText(texts::engines::kQueryLacksSearchKey) + " [keyword]");
}

TEST_F(SearchEngineFormTest, EachKeywordFormatShowsItsExample) {
    const std::pair<int, std::string> cases[] = {{0, "\xC3\xA1 = \xC3\xA1"},
                                                 {1, "\xC3\xA1 = %C3%A1"},
                                                 {2, "\xC3\xA1 = %E1"},
                                                 {3, ""},
                                                 {-1, ""}};
    for (const auto& [format, example] : cases)
        EXPECT_EQ(keywordFormatExample(format), example) << format;
}

TEST_F(SearchEngineFormTest, QueryButtonsAreOfferedWhenTheEditsDiffer) {
    struct Case {
        bool selected;
        std::string desc, tmpl;
        bool offered;
    };
    const Case cases[] = {
        {false, "Web", "http://a/?q=[keyword]", true},
        {false, "", "", true},
        {true, "Web", "http://a/?q=[keyword]", false},
        {true, "Web 2", "http://a/?q=[keyword]", true},
        {true, "Web", "http://a/?q=[keyword]&p=2", true},
        {true, "web", "http://a/?q=[keyword]", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(queryEditsDiffer(c.selected, c.desc, c.tmpl, "Web", "http://a/?q=[keyword]"),
                  c.offered)
            << c.desc << " " << c.tmpl;
}

TEST_F(SearchEngineFormTest, EditorValuesMapToAnEngineAndBack) {
    const SearchEngineEditorValues v = validValues();
    const SearchEngine engine = engineFromEditor(v, 77);
    EXPECT_EQ(engine.idSearchEngines(), 77);
    ASSERT_TRUE(engine.hasQueries());
    EXPECT_TRUE(engine.queries().empty());
    const SearchEngineEditorValues back = editorFromEngine(engine);
    EXPECT_EQ(back.name, v.name);
    EXPECT_EQ(back.unionStatement, v.unionStatement);
    EXPECT_EQ(back.quoteStatement, v.quoteStatement);
    EXPECT_EQ(back.beginSearchText, v.beginSearchText);
    EXPECT_EQ(back.endSearchText, v.endSearchText);
    EXPECT_EQ(back.identification, v.identification);
    EXPECT_EQ(back.linkTag, v.linkTag);
    EXPECT_EQ(back.mustNotHave, v.mustNotHave);
    EXPECT_EQ(back.keywordFormat, v.keywordFormat);

    EXPECT_EQ(engineRowCells(engine),
              (std::array<std::string, 6>{"Finder", "+", "%22", "<ol>\r\n", "</ol>\r\n", "77"}));
    const SearchQuery query = newQuery(9, 77, "Web", "http://finder.example/?q=[keyword]");
    EXPECT_TRUE(query.active());
    EXPECT_EQ(query.idSearchEngines(), 77);
    EXPECT_EQ(queryRowCells(query),
              (std::array<std::string, 4>{"Web", "http://finder.example/?q=[keyword]", "9", "1"}));
    EXPECT_EQ(queryImage(true), kImageQueryActive);
    EXPECT_EQ(queryImage(false), kImageQueryInactive);
}

} // namespace
