// The research editor's rules without widgets: the capture list, the checks
// and their order, the limits shown on loading, the mapping between a
// research and the editor, the engine pre-choice and the address generation.
#include "core/research/ResearchEditorRules.h"
#include "base/Error.h"
#include "base/Language.h"
#include "base/Texts.h"
#include "core/research/Research.h"
#include "support/LanguageTexts.h"
#include "support/RecordingPrompt.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

#include <array>
#include <set>

using namespace varnel;
using namespace varnel::test;

namespace {

namespace t = texts::researchEditor;

CaptureFlags flagsOf(std::initializer_list<CaptureKey> keys) {
    CaptureFlags f{};
    for (CaptureKey k : keys)
        f[k] = true;
    return f;
}

TEST(CaptureListTest, CheckedKeysInTableOrderEachEndedByACarriageReturn) {
    struct Case {
        CaptureFlags flags;
        std::string stored;
    };
    const std::array<Case, 4> cases{{
        {flagsOf({}), ""},
        {flagsOf({CaptureMetaTags, CaptureEmail}), "email\rmetatags\r"},
        {flagsOf({CaptureEmail, CaptureTitle, CaptureUrl, CaptureMetaTags, CapturePhone}),
         "email\rtitulo\rurl\rmetatags\rtelefone\r"},
        {flagsOf({CaptureFax, CaptureAddress, CaptureCompanyName, CaptureMission, CaptureAbout,
                  CaptureProducts}),
         "fax\rEndereço\rnomeEmpresa\rmissao\rsobre\rprodutos\r"},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(encodeCaptureList(c.flags), c.stored);
        EXPECT_EQ(decodeCaptureList(c.stored), c.flags);
    }
}

TEST(CaptureListTest, LoadingComparesWholeLinesIgnoringCase) {
    struct Case {
        std::string stored;
        CaptureFlags expected;
    };
    const std::array<Case, 5> cases{{
        {"endereço\r", flagsOf({CaptureAddress})},
        {"EMAIL\r\nTitulo\nNOMEEMPRESA", flagsOf({CaptureEmail, CaptureTitle, CaptureCompanyName})},
        // Parts of keys or keys inside other words are not keys.
        {"e-mail\rurls\rmeta\rtelefones\r", flagsOf({})},
        {"produtos\r\rsobre\r", flagsOf({CaptureProducts, CaptureAbout})},
        {"unknown\rfax", flagsOf({CaptureFax})},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(decodeCaptureList(c.stored), c.expected);
    }
}

TEST(ShownLimitsTest, LoadedValuesBeyondWhatTheEditorOffers) {
    struct Case {
        std::string (*shown)(int);
        int stored;
        std::string expected;
    };
    const std::array<Case, 10> cases{{
        {shownInternalLevels, 0, "0"},
        {shownInternalLevels, 19, "19"},
        {shownInternalLevels, 20, "20"},
        {shownInternalLevels, 500, "20"},
        {shownExternalLevels, 2, "2"},
        {shownExternalLevels, 3, "3"},
        {shownExternalLevels, 8, "3"},
        {shownLinksPerPage, 1, "1"},
        {shownLinksPerPage, 0, "0"},
        {shownLinksPerPage, -4, "0"},
    }};
    for (const Case& c : cases)
        EXPECT_EQ(c.shown(c.stored), c.expected) << c.stored;
}

// ---- Checks ----

class EditorChecksTest : public ::testing::Test {
protected:
    Sandbox box;
    RecordingPrompt prompt;
    Language lang{box.dir(), prompt};

    std::string text(TextKey key) { return lang.getText(key); }
    std::string rangeMessage(TextKey label, long long low, long long high) {
        return "(" + text(label) + ") " + text(texts::dialogs::kNotWholeOrZeroInRange) + " " +
               std::to_string(low) + ".." + std::to_string(high);
    }
    // A research that passes every check.
    static ResearchEditorValues valid() {
        ResearchEditorValues v;
        v.researchType = Research::Keywords;
        v.shortName = "shops";
        v.keywords = {"shoes"};
        v.internalLinks = "2";
        v.externalLinks = "0";
        v.splitEvery = "1000";
        v.linksPerPage = "20";
        return v;
    }
};

TEST_F(EditorChecksTest, FirstFailingCheckGivesItsMessageAndField) {
    const std::string forbidden = text(texts::dialogs::kInvalidTextValue) + " / \\ : * \" ? < > |";
    const std::string badName = "(" + text(texts::researchEditor::kResearchNameLabel) + ") " +
                                text(texts::dialogs::kInvalidTextValue);
    const std::set<std::string> existing{"taken", "2024"};
    struct Case {
        const char* what;
        std::function<void(ResearchEditorValues&)> change;
        bool editing;
        std::string message;
        EditorField field;
    };
    const std::vector<Case> cases{
        {"valid", [](auto&) {}, false, "", EditorField::None},
        {"slash", [](auto& v) { v.shortName = "a/b"; }, false, forbidden, EditorField::ShortName},
        {"backslash", [](auto& v) { v.shortName = "a\\b"; }, false, forbidden,
         EditorField::ShortName},
        {"colon", [](auto& v) { v.shortName = "a:b"; }, false, forbidden, EditorField::ShortName},
        {"asterisk", [](auto& v) { v.shortName = "*"; }, false, forbidden, EditorField::ShortName},
        {"question mark", [](auto& v) { v.shortName = "why?"; }, false, forbidden,
         EditorField::ShortName},
        {"double quote", [](auto& v) { v.shortName = "\"q\""; }, false, forbidden,
         EditorField::ShortName},
        {"less than", [](auto& v) { v.shortName = "<a"; }, false, forbidden,
         EditorField::ShortName},
        {"greater than", [](auto& v) { v.shortName = "a>"; }, false, forbidden,
         EditorField::ShortName},
        {"bar", [](auto& v) { v.shortName = "a|b"; }, false, forbidden, EditorField::ShortName},
        // Dots alone would name the export folder or the one above it.
        {"dot", [](auto& v) { v.shortName = "."; }, false, forbidden, EditorField::ShortName},
        {"two dots", [](auto& v) { v.shortName = ".."; }, false, forbidden, EditorField::ShortName},
        {"dots in a name", [](auto& v) { v.shortName = "v1..2"; }, false, "", EditorField::None},
        // The forbidden characters come before the missing keywords.
        {"slash and no keyword",
         [](auto& v) {
             v.shortName = "a/b";
             v.keywords.clear();
         },
         false, forbidden, EditorField::ShortName},
        {"no keyword", [](auto& v) { v.keywords.clear(); }, false,
         text(texts::researchEditor::kKeywordsNeeded), EditorField::Keywords},
        {"no keyword on a site list",
         [](auto& v) {
             v.keywords.clear();
             v.researchType = Research::SiteList;
         },
         false, "", EditorField::None},
        {"no keyword and a taken name",
         [](auto& v) {
             v.keywords.clear();
             v.shortName = "taken";
         },
         false, text(texts::researchEditor::kKeywordsNeeded), EditorField::Keywords},
        {"taken name", [](auto& v) { v.shortName = "taken"; }, false,
         text(texts::researchEditor::kNameTaken), EditorField::ShortName},
        {"taken name while editing", [](auto& v) { v.shortName = "taken"; }, true, "",
         EditorField::None},
        // A taken name is reported before a numeric one.
        {"taken numeric name", [](auto& v) { v.shortName = "2024"; }, false,
         text(texts::researchEditor::kNameTaken), EditorField::ShortName},
        {"numeric name", [](auto& v) { v.shortName = "2025"; }, false, badName,
         EditorField::ShortName},
        {"numeric name while editing", [](auto& v) { v.shortName = "2024"; }, true, badName,
         EditorField::ShortName},
        {"empty name", [](auto& v) { v.shortName = ""; }, false, badName, EditorField::ShortName},
        {"internal 0", [](auto& v) { v.internalLinks = "0"; }, false, "", EditorField::None},
        {"internal 1000", [](auto& v) { v.internalLinks = "1000"; }, false, "", EditorField::None},
        {"internal 1001", [](auto& v) { v.internalLinks = "1001"; }, false,
         rangeMessage(t::kInternalLinksLabel, 1, 1000), EditorField::InternalLinks},
        {"internal empty", [](auto& v) { v.internalLinks = ""; }, false,
         rangeMessage(t::kInternalLinksLabel, 1, 1000), EditorField::InternalLinks},
        {"internal text", [](auto& v) { v.internalLinks = "two"; }, false,
         rangeMessage(t::kInternalLinksLabel, 1, 1000), EditorField::InternalLinks},
        {"external 10", [](auto& v) { v.externalLinks = "10"; }, false, "", EditorField::None},
        {"external 11", [](auto& v) { v.externalLinks = "11"; }, false,
         rangeMessage(t::kExternalLinksLabel, 1, 10), EditorField::ExternalLinks},
        {"external negative", [](auto& v) { v.externalLinks = "-1"; }, false,
         rangeMessage(t::kExternalLinksLabel, 1, 10), EditorField::ExternalLinks},
        {"split 0", [](auto& v) { v.splitEvery = "0"; }, false, "", EditorField::None},
        {"split 9", [](auto& v) { v.splitEvery = "9"; }, false,
         rangeMessage(t::kSplitEveryLabel, 10, 100000), EditorField::SplitEvery},
        {"split 100001", [](auto& v) { v.splitEvery = "100001"; }, false,
         rangeMessage(t::kSplitEveryLabel, 10, 100000), EditorField::SplitEvery},
        {"links 0", [](auto& v) { v.linksPerPage = "0"; }, false, "", EditorField::None},
        {"links 10001", [](auto& v) { v.linksPerPage = "10001"; }, false,
         rangeMessage(t::kLinksPerPageLabel, 1, 10000), EditorField::LinksPerPage},
        {"links 1.5", [](auto& v) { v.linksPerPage = "1.5"; }, false,
         rangeMessage(t::kLinksPerPageLabel, 1, 10000), EditorField::LinksPerPage},
        // The ranges are checked internal, external, split, links per page.
        {"all numbers bad",
         [](auto& v) { v.internalLinks = v.externalLinks = v.splitEvery = v.linksPerPage = "x"; },
         false, rangeMessage(t::kInternalLinksLabel, 1, 1000), EditorField::InternalLinks},
        {"external, split and links bad",
         [](auto& v) { v.externalLinks = v.splitEvery = v.linksPerPage = "x"; }, false,
         rangeMessage(t::kExternalLinksLabel, 1, 10), EditorField::ExternalLinks},
        {"split and links bad", [](auto& v) { v.splitEvery = v.linksPerPage = "x"; }, false,
         rangeMessage(t::kSplitEveryLabel, 10, 100000), EditorField::SplitEvery},
        // The name is checked before any number.
        {"empty name and bad numbers",
         [](auto& v) {
             v.shortName = "";
             v.internalLinks = "x";
         },
         false, badName, EditorField::ShortName},
    };
    std::vector<std::string> looked;
    const auto nameExists = [&](const std::string& name) {
        looked.push_back(name);
        return existing.count(name) > 0;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResearchEditorValues v = valid();
        c.change(v);
        looked.clear();
        const EditorCheckResult r = checkResearchEditor(lang, v, c.editing, nameExists);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.field, c.field);
        EXPECT_EQ(r.passed(), c.message.empty());
        // The name is never looked up while a stored research is edited.
        if (c.editing) {
            EXPECT_TRUE(looked.empty());
        }
    }
}

// Regression: a failed name look-up counted as a free name; the check must
// fail on the name field and say why.
TEST_F(EditorChecksTest, ANameThatCannotBeLookedUpFailsTheCheckWithTheReason) {
    const auto unreadable = [](const std::string&) -> bool {
        throw Error("The table file tbResearch.xml cannot be opened: disk gone");
    };
    const EditorCheckResult r = checkResearchEditor(lang, valid(), false, unreadable);
    EXPECT_FALSE(r.passed());
    EXPECT_EQ(r.field, EditorField::ShortName);
    EXPECT_EQ(r.message, lang.getText(texts::researchEditor::kNameNotChecked) +
                             "The table file tbResearch.xml cannot be opened: disk gone");
    // A stored research being edited is not looked up, so nothing can fail.
    EXPECT_TRUE(checkResearchEditor(lang, valid(), true, unreadable).passed());
}

TEST(SiteListCheckTest, AWebAddressAnywhereInTheListPasses) {
    struct Case {
        std::string text;
        bool accepted;
    };
    const std::array<Case, 8> cases{{
        {"", true},
        {"  \r\n \t", true},
        {"http://a.example/", true},
        {"www.a.example\r\nHTTP://B.EXAMPLE/\r\nc.example", true},
        {"https://secure.example/", true},
        {"www.a.example", false},
        {"ftp://files.example/", false},
        {"http:/broken.example", false},
    }};
    for (const Case& c : cases)
        EXPECT_EQ(siteListAccepted(c.text), c.accepted) << c.text;
}

// ---- Mapping ----

Research fullResearch() {
    Research r;
    r.setIdResearch(41);
    r.setResearchType(Research::Keywords);
    r.setSearchSiteList("2\r\n0\r\n");
    r.setKeywords("shoes\r\nred boots\r\n");
    r.setCaptureList("email\rtelefone\rEndereço\rmissao\r");
    r.setBinaryFiles(".pdf\r\n.zip");
    r.setFollowIndoorLinks(4);
    r.setFollowExternalLinks(1);
    r.setUrlMustHave("shop\r\nstore");
    r.setUrlMustNotHave("login");
    r.setEmailMustHave("@");
    r.setEmailMustNotHave("noreply");
    r.setSiteMustHave("price");
    r.setSiteMustNotHave("casino");
    r.setDomains(".com\r\n.org");
    r.setCreationDate(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
    r.setShortName("shops");
    r.setResearchDescription("shoe shops");
    r.setResearchStep(Research::InProgress);
    r.setResearchListSites("visited");
    r.setBeginDate(QDateTime(QDate(2024, 5, 7), QTime(1, 2, 3)));
    r.setEndDate(QDateTime(QDate(2024, 5, 8), QTime(4, 5, 6)));
    r.setResearchSummary("summary");
    r.setSplitCount(5000);
    r.setFileType("XML");
    r.setRequireValidDomains(true);
    r.setStopAtEmail(true);
    r.setMaxLinks(30);
    r.setRevealHiddenEmails(true);
    return r;
}

TEST(EditorMappingTest, EveryFieldOfAResearchReachesTheEditor) {
    const ResearchEditorValues v = valuesFromResearch(fullResearch());
    EXPECT_EQ(v.researchType, Research::Keywords);
    EXPECT_EQ(v.engineList, "2\r\n0\r\n");
    EXPECT_EQ(v.siteList, "");
    EXPECT_EQ(v.keywords, (std::vector<std::string>{"shoes", "red boots"}));
    // The URL box is always checked; the hidden keys are kept.
    EXPECT_EQ(v.capture,
              flagsOf({CaptureEmail, CaptureUrl, CapturePhone, CaptureAddress, CaptureMission}));
    EXPECT_EQ(v.internalLinks, "4");
    EXPECT_EQ(v.externalLinks, "1");
    EXPECT_EQ(v.linksPerPage, "30");
    EXPECT_EQ(v.splitEvery, "5000");
    EXPECT_TRUE(v.stopAtFirstEmail);
    EXPECT_EQ(v.urlMustHave, "shop\r\nstore");
    EXPECT_EQ(v.urlMustNotHave, "login");
    EXPECT_EQ(v.emailMustHave, "@");
    EXPECT_EQ(v.emailMustNotHave, "noreply");
    EXPECT_EQ(v.siteMustHave, "price");
    EXPECT_EQ(v.siteMustNotHave, "casino");
    EXPECT_EQ(v.domains, ".com\r\n.org");
    EXPECT_TRUE(v.requireValidDomains);
    EXPECT_TRUE(v.revealHiddenEmails);
    EXPECT_FALSE(v.dropFalseEmails);
    EXPECT_EQ(v.binaryFiles, ".pdf\r\n.zip");
    EXPECT_EQ(v.shortName, "shops");
    EXPECT_EQ(v.description, "shoe shops");
    EXPECT_EQ(v.fileType, "XML");
}

TEST(EditorMappingTest, TheListOfSitesKindLoadsTheListIntoTheMemoAndNoEngines) {
    Research r = fullResearch();
    r.setResearchType(Research::SiteList);
    r.setSearchSiteList("http://a.example/\r\nhttp://b.example/");
    const ResearchEditorValues v = valuesFromResearch(r);
    EXPECT_EQ(v.siteList, "http://a.example/\r\nhttp://b.example/");
    EXPECT_EQ(v.engineList, "");

    Research back;
    applyValuesToResearch(v, back);
    EXPECT_EQ(back.researchType(), Research::SiteList);
    EXPECT_EQ(back.searchSiteList(), "http://a.example/\r\nhttp://b.example/");
}

TEST(EditorMappingTest, WritingBackKeepsWhatTheEditorDoesNotShow) {
    const Research original = fullResearch();
    ResearchEditorValues v = valuesFromResearch(original);
    v.keywords = {"a", "b"};
    v.capture[CaptureTitle] = true;
    v.internalLinks = "7";
    v.shortName = "renamed";
    Research r = original;
    const ApplyOutcome outcome = applyValuesToResearch(v, r);
    EXPECT_TRUE(outcome.notices.empty());
    EXPECT_FALSE(outcome.splitInvalid);

    EXPECT_EQ(r.keywords(), "a\r\nb\r\n");
    EXPECT_EQ(r.captureList(), "email\rtitulo\rurl\rtelefone\rEndereço\rmissao\r");
    EXPECT_EQ(r.followIndoorLinks(), 7);
    EXPECT_EQ(r.shortName(), "renamed");
    EXPECT_EQ(r.searchSiteList(), original.searchSiteList());
    EXPECT_EQ(r.followExternalLinks(), original.followExternalLinks());
    EXPECT_EQ(r.maxLinks(), original.maxLinks());
    EXPECT_EQ(r.splitCount(), original.splitCount());
    EXPECT_EQ(r.fileType(), original.fileType());
    EXPECT_EQ(r.domains(), original.domains());
    EXPECT_EQ(r.binaryFiles(), original.binaryFiles());
    EXPECT_EQ(r.urlMustHave(), original.urlMustHave());
    EXPECT_EQ(r.siteMustNotHave(), original.siteMustNotHave());
    EXPECT_EQ(r.researchDescription(), original.researchDescription());
    EXPECT_EQ(r.stopAtEmail(), original.stopAtEmail());
    EXPECT_EQ(r.requireValidDomains(), original.requireValidDomains());
    EXPECT_EQ(r.revealHiddenEmails(), original.revealHiddenEmails());
    EXPECT_EQ(r.dropFalseEmails(), original.dropFalseEmails());
    // Not shown, not touched.
    EXPECT_EQ(r.idResearch(), original.idResearch());
    EXPECT_EQ(r.researchStep(), original.researchStep());
    EXPECT_EQ(r.creationDate(), original.creationDate());
    EXPECT_EQ(r.beginDate(), original.beginDate());
    EXPECT_EQ(r.endDate(), original.endDate());
    EXPECT_EQ(r.researchSummary(), original.researchSummary());
    EXPECT_EQ(r.researchListSites(), original.researchListSites());
}

// Values no check has seen (kept through the closing question).
TEST(EditorMappingTest, NumbersThatAreNotWholeAreStoredAsZeroOrRefuseTheSplit) {
    struct Case {
        std::string internal, external, links, split;
        std::vector<TextKey> notices;
        bool splitInvalid;
        int16_t storedInternal, storedExternal;
        int32_t storedLinks;
    };
    const std::array<Case, 5> cases{{
        {"3", "1", "10", "100", {}, false, 3, 1, 10},
        {"x", "1", "10", "100", {t::kInternalLevelsOrLinksNotWhole}, false, 0, 1, 10},
        {"3", "", "10", "100", {t::kExternalLevelsNotWhole}, false, 3, 0, 10},
        {"a",
         "b",
         "c",
         "100",
         {t::kInternalLevelsOrLinksNotWhole, t::kExternalLevelsNotWhole,
          t::kInternalLevelsOrLinksNotWhole},
         false,
         0,
         0,
         0},
        {"3", "1", "10", "lots", {}, true, 3, 1, 10},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.internal + "/" + c.external + "/" + c.links + "/" + c.split);
        ResearchEditorValues v;
        v.internalLinks = c.internal;
        v.externalLinks = c.external;
        v.linksPerPage = c.links;
        v.splitEvery = c.split;
        Research r;
        const ApplyOutcome outcome = applyValuesToResearch(v, r);
        EXPECT_EQ(outcome.notices, c.notices);
        EXPECT_EQ(outcome.splitInvalid, c.splitInvalid);
        EXPECT_EQ(r.followIndoorLinks(), c.storedInternal);
        EXPECT_EQ(r.followExternalLinks(), c.storedExternal);
        EXPECT_EQ(r.maxLinks(), c.storedLinks);
    }
    // A level too large for its column is kept at the column's limit, not wrapped.
    ResearchEditorValues v;
    v.internalLinks = "70000";
    Research r;
    applyValuesToResearch(v, r);
    EXPECT_EQ(r.followIndoorLinks(), 32767);
}

TEST(EditorMappingTest, NewResearchAndWizardPresets) {
    ResearchEditorValues v = newResearchValues(".pdf\r\n", ".com\r\n");
    EXPECT_EQ(v.binaryFiles, ".pdf\r\n");
    EXPECT_EQ(v.domains, ".com\r\n");
    EXPECT_EQ(v.internalLinks, "2");
    EXPECT_EQ(v.externalLinks, "0");
    EXPECT_EQ(v.linksPerPage, "20");
    EXPECT_EQ(v.splitEvery, "1000");
    EXPECT_EQ(v.fileType, "CSV");
    EXPECT_TRUE(v.stopAtFirstEmail);
    EXPECT_TRUE(v.requireValidDomains);
    // A new research reveals hidden addresses and leaves out false ones.
    EXPECT_TRUE(v.revealHiddenEmails);
    EXPECT_TRUE(v.dropFalseEmails);
    Research stored;
    applyValuesToResearch(v, stored);
    EXPECT_TRUE(stored.revealHiddenEmails());
    EXPECT_TRUE(stored.dropFalseEmails());
    EXPECT_EQ(v.researchType, Research::Keywords);
    EXPECT_EQ(v.engineList, "");
    EXPECT_EQ(encodeCaptureList(v.capture), "email\rtitulo\rurl\rmetatags\r");

    struct Case {
        std::vector<std::string> lines;
        std::string name, internal, external, links;
        bool stop;
        int16_t type;
    };
    const std::array<Case, 4> cases{{
        {{"wiz", "3", "1", "50", "TRUE", "TRUE"}, "wiz", "3", "1", "50", true, Research::SiteList},
        {{"wiz", "3", "1", "50", " TRUE ", "FALSE"},
         "wiz",
         "3",
         "1",
         "50",
         true,
         Research::Keywords},
        {{"wiz", "0", "0", "0", "true", "yes"}, "wiz", "0", "0", "0", false, Research::Keywords},
        {{"short"}, "short", "", "", "", false, Research::Keywords},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.size());
        ResearchEditorValues w = newResearchValues("", "");
        w.stopAtFirstEmail = !c.stop; // the wizard's line decides
        applyWizardLines(w, c.lines);
        EXPECT_EQ(w.shortName, c.name);
        EXPECT_EQ(w.internalLinks, c.internal);
        EXPECT_EQ(w.externalLinks, c.external);
        EXPECT_EQ(w.linksPerPage, c.links);
        EXPECT_EQ(w.stopAtFirstEmail, c.stop);
        EXPECT_EQ(w.researchType, c.type);
        EXPECT_EQ(w.splitEvery, "1000");
    }
}

// ---- Engine list ----

TEST(EngineChoiceTest, WithoutAStoredListTheFirstThreeInTableOrderAreChosen) {
    const std::vector<EngineRow> table{
        {4, "Delta"}, {9, "alpha"}, {2, "Charlie"}, {7, "Bravo"}, {1, "echo"}};
    struct Case {
        const char* what;
        std::vector<EngineRow> table;
        std::string stored;
        std::vector<std::pair<int32_t, bool>> expected; // display order
    };
    const std::vector<Case> cases{
        {"no list", table, "", {{9, true}, {7, false}, {2, true}, {4, true}, {1, false}}},
        {"blank list", table, " \r\n", {{9, true}, {7, false}, {2, true}, {4, true}, {1, false}}},
        {"stored list",
         table,
         "1\r\n7\r\n",
         {{9, false}, {7, true}, {2, false}, {4, false}, {1, true}}},
        {"ids of no engine",
         table,
         "3\r\n",
         {{9, false}, {7, false}, {2, false}, {4, false}, {1, false}}},
        {"two engines", {{5, "b"}, {6, "A"}}, "", {{6, true}, {5, true}}},
        {"none", {}, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto rows = engineChoices(c.table, c.stored);
        std::vector<std::pair<int32_t, bool>> got;
        for (const EngineChoice& e : rows)
            got.emplace_back(e.id, e.chosen);
        EXPECT_EQ(got, c.expected);
    }
}

TEST(EngineChoiceTest, ChosenIdsAreWrittenInDisplayOrder) {
    const std::vector<EngineChoice> shown{
        {9, "alpha", true}, {7, "Bravo", false}, {2, "Charlie", true}};
    EXPECT_EQ(chosenEngineList(shown), "9\r\n2\r\n");
    EXPECT_EQ(chosenEngineList({}), "");
    // Equal names keep their table order.
    const auto rows = engineChoices({{3, "Same"}, {1, "same"}}, "");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].id, 3);
    EXPECT_EQ(rows[1].id, 1);
}

// ---- Address generation ----

TEST(AddressGenerationTest, RangeTextsMustBeWholeNumbers) {
    struct Case {
        std::string from, to;
        std::optional<std::pair<long long, long long>> range;
    };
    const std::array<Case, 6> cases{{
        {"0", "100", std::pair{0LL, 100LL}},
        {" 5 ", "\t3", std::pair{5LL, 3LL}},
        {"-2", "2", std::pair{-2LL, 2LL}},
        {"", "3", std::nullopt},
        {"1", "3.5", std::nullopt},
        {"a", "b", std::nullopt},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from + ".." + c.to);
        const auto r = parseGenerationRange(c.from, c.to);
        ASSERT_EQ(r.has_value(), c.range.has_value());
        if (r) {
            EXPECT_EQ(r->from, c.range->first);
            EXPECT_EQ(r->to, c.range->second);
        }
    }
}

TEST(AddressGenerationTest, TheNumberTakesThePlaceOfEachIntegerConversion) {
    struct Case {
        std::string base;
        long long n;
        std::string expected;
    };
    const std::array<Case, 11> cases{{
        {"http://a.example/list?page=%d", 7, "http://a.example/list?page=7"},
        {"http://a.example/p%05d.html", 42, "http://a.example/p00042.html"},
        {"http://a.example/p%3d", 5, "http://a.example/p  5"},
        {"http://a.example/p%.3d", 5, "http://a.example/p005"},
        {"http://a.example/p%i", -3, "http://a.example/p-3"},
        {"http://a.example/%d/%d", 2, "http://a.example/2/2"},
        {"http://a.example/100%%/%d", 1, "http://a.example/100%/1"},
        // Escapes and other conversions are not integers: they stay as written.
        {"http://a.example/a%20b?p=%d", 9, "http://a.example/a%20b?p=9"},
        {"http://a.example/%s/%n/%x", 1, "http://a.example/%s/%n/%x"},
        {"http://a.example/end%", 1, "http://a.example/end%"},
        {"http://a.example/no-number", 1, "http://a.example/no-number"},
    }};
    for (const Case& c : cases)
        EXPECT_EQ(formatGeneratedAddress(c.base, c.n), c.expected) << c.base;
}

TEST(AddressGenerationTest, GeneratesInclusiveRangeAndStopsWhenAsked) {
    std::vector<long long> seen;
    const auto all = generateAddresses("u%d", {3, 6}, {}, [&](long long n) { seen.push_back(n); });
    EXPECT_EQ(all, (std::vector<std::string>{"u3", "u4", "u5", "u6"}));
    EXPECT_EQ(seen, (std::vector<long long>{3, 4, 5, 6}));

    // A stop asked before a number ends the run; what was generated stays.
    seen.clear();
    const auto part = generateAddresses(
        "u%d", {1, 100}, [](long long n) { return n <= 4; },
        [&](long long n) { seen.push_back(n); });
    EXPECT_EQ(part, (std::vector<std::string>{"u1", "u2", "u3", "u4"}));
    EXPECT_EQ(seen.back(), 4);

    EXPECT_TRUE(generateAddresses("u%d", {5, 3}, {}).empty());
    EXPECT_EQ(generateAddresses("u%d", {-1, -1}, {}), (std::vector<std::string>{"u-1"}));
}

TEST(AddressGenerationTest, GeneratedAddressesAreAppendedAsLines) {
    struct Case {
        std::string memo;
        std::vector<std::string> addresses;
        std::string expected;
    };
    const std::array<Case, 7> cases{{
        {"", {"u1", "u2"}, "u1\nu2"},
        {"", {}, "\n"},
        {"http://a.example/\n", {}, "http://a.example/\n\n"},
        {"http://a.example/", {"u1", "u2"}, "http://a.example/\nu1\nu2"},
        {"http://a.example/\n", {"u1"}, "http://a.example/\nu1"},
        // Nothing generated (to below from): one empty line.
        {"http://a.example/", {}, "http://a.example/\n"},
        {"x", {" u1 "}, "x\nu1"},
    }};
    for (const Case& c : cases)
        EXPECT_EQ(appendGeneratedAddresses(c.memo, c.addresses), c.expected) << c.memo;
}

TEST(EditorTextsTest, LineBreaksBetweenTheStoreAndTheTextBoxes) {
    struct Case {
        std::string any, crlf, lf;
    };
    const std::array<Case, 5> cases{{
        {"", "", ""},
        {"a\nb", "a\r\nb", "a\nb"},
        {"a\r\nb\r\n", "a\r\nb\r\n", "a\nb\n"},
        {"a\rb\n\nc", "a\r\nb\r\n\r\nc", "a\nb\n\nc"},
        {"one", "one", "one"},
    }};
    for (const Case& c : cases) {
        EXPECT_EQ(withCrLf(c.any), c.crlf);
        EXPECT_EQ(withLf(c.any), c.lf);
    }
    EXPECT_EQ(languageFolder("/p/config/text.ini"), "/p/config/");
    EXPECT_EQ(languageFolder("text.ini"), "./");
}

} // namespace
