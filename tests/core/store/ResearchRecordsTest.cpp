#include "support/ResearchFixture.h"

#include "base/Error.h"
#include "base/IniFile.h"
#include "core/store/Table.h"
#include "core/store/TableDefinitions.h"
#include "support/TmpfsMount.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace varnel {
namespace {

using test::ResearchFixture;

Research everyField() {
    Research r;
    r.setIdResearch(12);
    r.setResearchType(1);
    r.setSearchSiteList("http://a.example/\r\nhttp://b.example/");
    r.setKeywords("shoes\r\nsão paulo");
    r.setCaptureList("email\r\ntitulo\r\nfone");
    r.setBinaryFiles(".zip\r\n.pdf");
    r.setFollowIndoorLinks(2);
    r.setFollowExternalLinks(-1);
    r.setUrlMustHave("shop");
    r.setUrlMustNotHave("login");
    r.setEmailMustHave("@");
    r.setEmailMustNotHave("noreply");
    r.setSiteMustHave("contact");
    r.setSiteMustNotHave("casino");
    r.setDomains("com\r\nbr");
    r.setCreationDate(QDateTime(QDate(2026, 12, 15), QTime(10, 40, 0, 250)));
    r.setShortName("O'Neil's <shops> & \"more\"");
    r.setResearchDescription("description");
    r.setResearchStep(3);
    r.setResearchListSites("list");
    r.setEndDate(QDateTime(QDate(2027, 1, 2), QTime(3, 4, 5)));
    r.setResearchSummary("summary");
    r.setSplitCount(5000);
    r.setFileType("csv");
    r.setRequireValidDomains(true);
    r.setStopAtEmail(true);
    r.setMaxLinks(10);
    r.setRevealHiddenEmails(true);
    r.setDropFalseEmails(false);
    return r;
}

void expectSameColumns(const Research& a, const Research& b) {
    EXPECT_EQ(a.idResearch(), b.idResearch());
    EXPECT_EQ(a.researchType(), b.researchType());
    EXPECT_EQ(a.searchSiteList(), b.searchSiteList());
    EXPECT_EQ(a.keywords(), b.keywords());
    EXPECT_EQ(a.captureList(), b.captureList());
    EXPECT_EQ(a.binaryFiles(), b.binaryFiles());
    EXPECT_EQ(a.followIndoorLinks(), b.followIndoorLinks());
    EXPECT_EQ(a.followExternalLinks(), b.followExternalLinks());
    EXPECT_EQ(a.urlMustHave(), b.urlMustHave());
    EXPECT_EQ(a.urlMustNotHave(), b.urlMustNotHave());
    EXPECT_EQ(a.emailMustHave(), b.emailMustHave());
    EXPECT_EQ(a.emailMustNotHave(), b.emailMustNotHave());
    EXPECT_EQ(a.siteMustHave(), b.siteMustHave());
    EXPECT_EQ(a.siteMustNotHave(), b.siteMustNotHave());
    EXPECT_EQ(a.domains(), b.domains());
    EXPECT_EQ(a.creationDate(), b.creationDate());
    EXPECT_EQ(a.shortName(), b.shortName());
    EXPECT_EQ(a.researchDescription(), b.researchDescription());
    EXPECT_EQ(a.researchStep(), b.researchStep());
    EXPECT_EQ(a.researchListSites(), b.researchListSites());
    EXPECT_EQ(a.beginDate(), b.beginDate());
    EXPECT_EQ(a.endDate(), b.endDate());
    EXPECT_EQ(a.researchSummary(), b.researchSummary());
    EXPECT_EQ(a.splitCount(), b.splitCount());
    EXPECT_EQ(a.fileType(), b.fileType());
    EXPECT_EQ(a.requireValidDomains(), b.requireValidDomains());
    EXPECT_EQ(a.stopAtEmail(), b.stopAtEmail());
    EXPECT_EQ(a.maxLinks(), b.maxLinks());
    EXPECT_EQ(a.revealHiddenEmails(), b.revealHiddenEmails());
    EXPECT_EQ(a.dropFalseEmails(), b.dropFalseEmails());
}

TEST_F(ResearchFixture, EveryColumnIsStoredAndReadBack) {
    const Research r = everyField();
    ASSERT_TRUE(research->insertResearch(r));
    auto back = research->getResearch(12);
    ASSERT_TRUE(back);
    expectSameColumns(*back, r);
    EXPECT_EQ(back->beginDate(), zeroDateTime()); // never set: the date 0
    EXPECT_FALSE(back->hasFrontier());
    EXPECT_EQ(research->getResearch(13), nullptr);
}

TEST_F(ResearchFixture, EmailOptionsAreStoredApart) {
    int id = 20;
    for (bool reveal : {false, true})
        for (bool drop : {false, true}) {
            Research r = make(++id, "options");
            r.setRevealHiddenEmails(reveal);
            r.setDropFalseEmails(drop);
            ASSERT_TRUE(research->insertResearch(r));
            const auto back = research->getResearch(id);
            ASSERT_TRUE(back);
            EXPECT_EQ(back->revealHiddenEmails(), reveal) << reveal << drop;
            EXPECT_EQ(back->dropFalseEmails(), drop) << reveal << drop;
        }
}

// A table written before the e-mail options existed: its researches read with
// the options off (the scan they always had), and the table takes new and
// changed researches with the options, gaining the columns.
TEST_F(ResearchFixture, ATableFromBeforeTheEmailOptions) {
    const std::vector<std::string> newColumns = {"reveal_hidden_emails", "drop_false_emails"};
    {
        Table old;
        std::vector<FieldDef> fields;
        for (const FieldDef& f : storedTable("tbResearch").fields)
            if (std::find(newColumns.begin(), newColumns.end(), f.name) == newColumns.end())
                fields.push_back(f);
        old.setFields(fields);
        old.setFileName(box.path("tbResearch.xml"));
        old.createDataSet();
        for (int id : {1, 2}) {
            TableRecord row;
            row.set("id_research", id)
                .set("short_name", "old " + std::to_string(id))
                .set("exigir_valid_domains", true);
            old.append(row);
        }
        old.close();
    }
    ASSERT_EQ(box.read("tbResearch.xml").find("reveal_hidden_emails"), std::string::npos);

    for (const Research& r : research->listResearches()) {
        EXPECT_FALSE(r.revealHiddenEmails()) << r.shortName();
        EXPECT_FALSE(r.dropFalseEmails()) << r.shortName();
        EXPECT_TRUE(r.requireValidDomains()) << r.shortName();
    }
    auto first = research->getResearch(1);
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->revealHiddenEmails());

    first->setRevealHiddenEmails(true);
    first->setDropFalseEmails(true);
    ASSERT_TRUE(research->updateResearch(*first, false));
    Research added = make(3, "new");
    added.setDropFalseEmails(true);
    ASSERT_TRUE(research->insertResearch(added));

    const auto one = research->getResearch(1), two = research->getResearch(2),
               three = research->getResearch(3);
    ASSERT_TRUE(one && two && three);
    EXPECT_TRUE(one->revealHiddenEmails());
    EXPECT_TRUE(one->dropFalseEmails());
    EXPECT_EQ(one->shortName(), "old 1");
    EXPECT_FALSE(two->revealHiddenEmails());
    EXPECT_FALSE(two->dropFalseEmails());
    EXPECT_FALSE(three->revealHiddenEmails());
    EXPECT_TRUE(three->dropFalseEmails());
    for (const std::string& column : newColumns)
        EXPECT_NE(box.read("tbResearch.xml").find(column), std::string::npos) << column;
}

TEST_F(ResearchFixture, ANewRecordIsZeroEmptyAndWithoutFrontier) {
    const Research r;
    EXPECT_EQ(r.idResearch(), 0);
    EXPECT_EQ(r.researchStep(), 0);
    EXPECT_TRUE(r.shortName().empty());
    EXPECT_EQ(r.creationDate(), zeroDateTime());
    EXPECT_FALSE(r.stopAtEmail());
    EXPECT_FALSE(r.revealHiddenEmails());
    EXPECT_FALSE(r.dropFalseEmails());
    EXPECT_FALSE(r.hasFrontier());
    EXPECT_EQ(r.threadCount(), 0);
}

TEST_F(ResearchFixture, InsertFailsQuietlyOnADamagedTable) {
    box.write("tbResearch.xml", "<DATAPACKET");
    EXPECT_FALSE(research->insertResearch(make(1, "x")));
    EXPECT_EQ(box.read("tbResearch.xml"), "<DATAPACKET");
    EXPECT_EQ(research->getResearch(1), nullptr);
    EXPECT_TRUE(prompt.boxes().empty());
}

TEST_F(ResearchFixture, UpdateGuardsResearchesInProgress) {
    struct Case {
        int step;
        bool saving;
        bool written;
    };
    const std::array<Case, 6> cases{{{Research::New, false, true},
                                     {Research::Finished, false, true},
                                     {Research::InProgress, false, false},
                                     {Research::InProgress, true, true},
                                     {Research::New, true, true},
                                     {Research::Finished, true, true}}};
    int id = 100;
    for (const Case& c : cases) {
        ++id;
        ASSERT_TRUE(research->insertResearch(make(id, "before", c.step)));
        Research changed = make(id, "after", c.step);
        research->setSaving(c.saving);
        EXPECT_EQ(research->updateResearch(changed, false), c.written) << c.step << " " << c.saving;
        research->setSaving(false);
        EXPECT_EQ(research->getResearch(id)->shortName(), c.written ? "after" : "before");
    }
    EXPECT_FALSE(research->updateResearch(make(999, "nobody"), true));
}

TEST_F(ResearchFixture, ListingFollowsTheStoredOrder) {
    for (int id : {5, 2, 9, 1})
        ASSERT_TRUE(research->insertResearch(make(id, "r" + std::to_string(id))));
    // A row rewritten in place keeps its position.
    ASSERT_TRUE(research->updateResearch(make(2, "renamed"), false));
    std::vector<int> ids;
    for (const Research& r : research->listResearches())
        ids.push_back(r.idResearch());
    EXPECT_EQ(ids, (std::vector<int>{5, 2, 9, 1}));

    // The index active on the table object of the table store orders the list.
    tables->tbResearch().setIndexName("short_nameDesc");
    std::vector<std::string> names;
    for (const Research& r : research->listResearches())
        names.push_back(r.shortName());
    EXPECT_EQ(names, (std::vector<std::string>{"renamed", "r9", "r5", "r1"}));
    tables->tbResearch().setIndexName("");
}

TEST_F(ResearchFixture, NameExistsComparesTheWholeTextExactly) {
    ASSERT_TRUE(research->insertResearch(make(1, "O'Neil's shops")));
    ASSERT_TRUE(research->insertResearch(make(2, "plain")));
    struct Case {
        const char* name;
        bool exists;
    };
    const std::array<Case, 6> cases{{{"O'Neil's shops", true},
                                     {"o'neil's shops", false},
                                     {"O'Neil", false},
                                     {"plain", true},
                                     {"PLAIN", false},
                                     {"x' OR 'a'='a", false}}};
    for (const Case& c : cases)
        EXPECT_EQ(research->researchNameExists(c.name), c.exists) << c.name;
}

// Regression: a name that could not be looked up was reported free, so the
// editor let a second research take a name already stored.
TEST_F(ResearchFixture, ANameThatCannotBeCheckedIsNeverReportedFree) {
    ASSERT_TRUE(research->insertResearch(make(1, "taken")));
    box.write("tbResearch.xml", "<?xml version=\"1.0\"?><other/>");
    for (const char* name : {"taken", "free"}) {
        try {
            research->researchNameExists(name);
            ADD_FAILURE() << name << ": no error for a table that cannot be read";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find("tbResearch.xml"), std::string::npos) << e.what();
        }
    }
}

TEST_F(ResearchFixture, DeletingRemovesRowsAndTheirFrontierFiles) {
    IniFile(lang->textPath()).writeString("6000", "99", "Deleting research");
    for (int id : {1, 2, 3})
        ASSERT_TRUE(research->insertResearch(make(id, "r")));
    for (const char* f : {"d2-lack.dat", "d2-lack_p.dat", "d3-lack.dat", "d7-lack.dat"})
        box.write(f, "0#%1http://x.example/#%20#%30\r\n");

    EXPECT_TRUE(research->deleteResearches({"2", "7", "abc", "3"}));
    EXPECT_EQ(research->getResearch(2), nullptr);
    EXPECT_EQ(research->getResearch(3), nullptr);
    ASSERT_NE(research->getResearch(1), nullptr);
    EXPECT_FALSE(box.exists("d2-lack.dat"));
    EXPECT_FALSE(box.exists("d2-lack_p.dat"));
    EXPECT_FALSE(box.exists("d3-lack.dat"));
    EXPECT_TRUE(box.exists("d7-lack.dat")); // no row, nothing removed
    EXPECT_EQ(progress.total, 4);
    EXPECT_EQ(progress.texts, std::vector<std::string>(4, "Deleting research"));
    EXPECT_EQ(prompt.texts("error").size(), 1u); // "abc"

    EXPECT_FALSE(research->deleteResearches({"7"}));
}

TEST_F(ResearchFixture, AResearchOfADamagedTableIsNone) {
    ASSERT_TRUE(research->insertResearch(make(1, "r")));
    box.write("tbResearch.xml", "<?xml version=\"1.0\"?><other/>");
    EXPECT_EQ(research->getResearch(1), nullptr);
    EXPECT_EQ(research->getResearchWithFrontier(1), nullptr);
    EXPECT_TRUE(research->listResearches().empty());
    EXPECT_EQ(prompt.texts("error").size(), 1u); // the listing tells why it is empty
    EXPECT_EQ(box.read("tbResearch.xml"), "<?xml version=\"1.0\"?><other/>");
}

// Regression: with the program folder full, the finished state of a research
// was not saved and nothing was said.
TEST(ResearchRecordsOnAFullDisk, AStateThatCannotBeSavedSaysWhichFileAndWhy) {
    test::TmpfsMount disk(2 * 1024 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.skipReason();
    test::copyDelivered(disk.dir());
    test::RecordingPrompt prompt;
    Language lang(disk.dir(), prompt);
    TableStore tables(disk.dir(), lang);
    ASSERT_TRUE(tables.openStore());
    JournalWriter frontierLog, processedLog;
    SearchEngines engines(std::make_unique<SearchEngineStore>(tables.tbSearchEngines(),
                                                              tables.tbSearchQuery(), lang));
    ResearchRun research(disk.dir(), lang, tables, engines, frontierLog, processedLog, nullptr);
    Research r;
    r.setIdResearch(5);
    r.setShortName("full");
    r.setCreationDate(QDateTime::currentDateTime());
    ASSERT_TRUE(research.insertResearch(r));
    EXPECT_TRUE(research.updateError().empty());

    disk.fill();
    r.setResearchStep(Research::Finished);
    EXPECT_FALSE(research.updateResearch(r, true));
    EXPECT_THAT(research.updateError(), ::testing::HasSubstr(disk.path("tbResearch.xml")));
    EXPECT_THAT(research.updateError(), ::testing::HasSubstr(std::strerror(ENOSPC)));
    EXPECT_EQ(research.getResearch(5)->researchStep(), Research::New) << "the old file stays whole";

    std::filesystem::remove(disk.path(".filler"));
    EXPECT_TRUE(research.updateResearch(r, true));
    EXPECT_TRUE(research.updateError().empty());
    EXPECT_EQ(research.getResearch(5)->researchStep(), Research::Finished);
}

} // namespace
} // namespace varnel
