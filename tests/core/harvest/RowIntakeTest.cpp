#include "core/harvest/RowIntake.h"
#include "base/StrUtil.h"
#include "core/extract/PageData.h"
#include "core/harvest/RecentEmails.h"
#include "support/AddressSpaceCap.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <stdexcept>
#include <string>
#include <vector>

namespace varnel {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

TEST(RecentEmailsTest, CaseInsensitiveMoveToNewestAndDropOldest) {
    RecentEmails list(3);
    EXPECT_FALSE(list.touch("a@x.test"));
    EXPECT_FALSE(list.touch("b@x.test"));
    EXPECT_FALSE(list.touch("c@x.test"));
    EXPECT_TRUE(list.touch("A@X.TEST")); // found, becomes the newest
    EXPECT_THAT(list.oldestFirst(), ElementsAre("b@x.test", "c@x.test", "a@x.test"));
    EXPECT_FALSE(list.touch("d@x.test")); // drops b, the oldest
    EXPECT_THAT(list.oldestFirst(), ElementsAre("c@x.test", "a@x.test", "d@x.test"));
    EXPECT_FALSE(list.contains("b@x.test"));
    EXPECT_TRUE(list.contains("C@x.test"));
    EXPECT_FALSE(list.touch("")); // the empty text is an entry like any other
    EXPECT_TRUE(list.touch(""));
    EXPECT_EQ(list.size(), 3u);
}

// Slots are reused once the list is full: a long run of touches, some texts
// longer than a short string's inline room, against a plain list kept beside.
TEST(RecentEmailsTest, ReusedSlotsAgreeWithAPlainListOverALongRun) {
    RecentEmails list(50);
    std::list<std::string> model; // oldest first
    uint32_t seed = 12345;
    for (int step = 0; step < 20000; ++step) {
        seed = seed * 1103515245u + 12345u;
        const int n = static_cast<int>((seed >> 8) % 120); // more texts than room
        std::string text = "user" + std::to_string(n) + "@example.test";
        if (n % 3 == 0)
            text = "a.much.longer.mailbox.name." + std::to_string(n) + "@departments.example.test";
        if (n % 5 == 0)
            text = asciiUpper(text);
        const std::string key = asciiLower(text);
        const auto at = std::find(model.begin(), model.end(), key);
        const bool known = at != model.end();
        if (known)
            model.erase(at);
        model.push_back(key);
        if (model.size() > 50)
            model.pop_front();
        ASSERT_EQ(list.touch(text), known) << "step " << step << ": " << text;
    }
    EXPECT_THAT(list.oldestFirst(), ElementsAreArray(model.begin(), model.end()));
    for (const std::string& kept : model)
        EXPECT_TRUE(list.contains(kept));
    list.clear();
    EXPECT_EQ(list.size(), 0u);
    EXPECT_FALSE(list.touch(model.front()));
}

// A processing window's side of the intake: the grid, the data file and the
// event pump, recorded.
struct IntakeFixture : ::testing::Test {
    std::vector<DataRowValues> grid;
    std::vector<std::string> lines;
    int writes = 0;
    int pumps = 0;
    bool failWrites = false;
    std::vector<std::string> lost; // the reasons of the rows left out
    RowIntake intake{RowIntake::Callbacks{[this](const DataRowValues& v) { grid.push_back(v); },
                                          [this](const std::string& block) {
                                              if (failWrites)
                                                  throw std::runtime_error("disk full");
                                              ++writes;
                                              for (const std::string& l : splitLines(block))
                                                  lines.push_back(l);
                                          },
                                          [this] { ++pumps; },
                                          [this](const std::string& why) { lost.push_back(why); }}};

    static HarvestedRow mail(const std::string& email, const std::string& title = "T") {
        return HarvestedRow(0, 0, "", "", email, title, "", "", "http://s.test/", "", "");
    }
    std::vector<std::string> storedEmails() const {
        std::vector<std::string> out;
        for (const auto& v : grid)
            out.push_back(v[1]);
        return out;
    }
};

TEST_F(IntakeFixture, RepeatedEMailsFollowTheSettingAndIgnoreCase) {
    struct Case {
        const char* name;
        std::string repeated;
        bool capturesEmail;
        std::vector<std::string> emails;
        std::vector<std::string> stored;
    };
    const std::vector<Case> cases = {
        {"Repeated_emails 0 drops the same address in other letters",
         "0",
         true,
         {"Ann@X.test", "ann@x.TEST", "bob@x.test", "ANN@x.test"},
         {"Ann@X.test", "bob@x.test"}},
        {"Repeated_emails 1 stores every repeat",
         "1",
         true,
         {"ann@x.test", "ANN@X.TEST"},
         {"ann@x.test", "ANN@X.TEST"}},
        {"without e-mail capture the stored-list still drops repeats",
         "0",
         false,
         {"ann@x.test", "Ann@x.test"},
         {"ann@x.test"}},
        {"without e-mail capture and Repeated_emails 1 repeats are stored",
         "1",
         false,
         {"ann@x.test", "Ann@x.test"},
         {"ann@x.test", "Ann@x.test"}},
        {"a cut e-mail is the same address",
         "0",
         false,
         {" ann@x.test", "ann@x.test\t"},
         {"ann@x.test"}},
    };
    for (const Case& c : cases) {
        grid.clear();
        RowIntake fresh{
            RowIntake::Callbacks{[this](const DataRowValues& v) { grid.push_back(v); }, {}, {}}};
        fresh.setRepeatedEmails(c.repeated);
        for (const auto& e : c.emails)
            fresh.storeRows({mail(e)}, c.capturesEmail);
        EXPECT_EQ(storedEmails(), c.stored) << c.name;
        EXPECT_EQ(fresh.storedRows(), static_cast<long long>(c.stored.size())) << c.name;
    }
}

// Regression: a row whose judging failed was dropped without a trace. Here
// memory runs out while the row with a 32 MB e-mail is judged: it is left out,
// the rows around it are stored, and the loss is reported with its reason.
TEST_F(IntakeFixture, ARowThatCannotBeJudgedIsReportedAndThePageGoesOn) {
    const std::vector<HarvestedRow> rows{
        mail("a@x.test"), mail(std::string(32 << 20, 'x') + "@x.test"), mail("b@x.test")};
    int handled = 0;
    {
        test::AddressSpaceCap cap(8 << 20);
        if (!cap.capped())
            GTEST_SKIP() << cap.skipReason();
        handled = intake.storeRows(rows, true);
    }
    EXPECT_EQ(handled, 3);
    EXPECT_EQ(storedEmails(), (std::vector<std::string>{"a@x.test", "b@x.test"}));
    EXPECT_EQ(lines.size(), 2u);
    EXPECT_EQ(intake.lostRows(), 1);
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_NE(lost[0].find("bad_alloc"), std::string::npos) << lost[0];
}

// The same for a page whose rows cannot even be made: nothing of it is
// stored, and the loss is reported.
TEST_F(IntakeFixture, APageWhoseRowsCannotBeMadeIsReported) {
    PageData page;
    page.setUrl("http://s.test/");
    page.setTitle(std::string(32 << 20, 't'));
    page.setEmails({"a@x.test"});
    int handled = -1;
    {
        test::AddressSpaceCap cap(8 << 20);
        if (!cap.capped())
            GTEST_SKIP() << cap.skipReason();
        handled = intake.storePage(page, true);
    }
    EXPECT_EQ(handled, 0);
    EXPECT_TRUE(grid.empty());
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(intake.lostRows(), 1);
    ASSERT_EQ(lost.size(), 1u);
    EXPECT_NE(lost[0].find("bad_alloc"), std::string::npos) << lost[0];

    // Without the cap the same page is stored.
    EXPECT_EQ(intake.storePage(page, true), 1);
    EXPECT_EQ(storedEmails(), std::vector<std::string>{"a@x.test"});
}

TEST_F(IntakeFixture, AnEMailIsForgottenAfterAThousandOthers) {
    intake.setRepeatedEmails("0");
    auto other = [](int i) { return "u" + std::to_string(i) + "@x.test"; };
    intake.storeRows({mail("first@x.test")}, true);
    for (int i = 0; i < 999; ++i)
        intake.storeRows({mail(other(i))}, true);
    intake.storeRows({mail("FIRST@x.test")}, true); // still among the last 1000
    EXPECT_EQ(intake.storedRows(), 1000);
    for (int i = 999; i < 1999; ++i)
        intake.storeRows({mail(other(i))}, true);
    EXPECT_EQ(intake.recentEmails().size(), RowIntake::kRecentLimit);
    EXPECT_EQ(intake.storedEmails().size(), RowIntake::kStoredRecentLimit);
    intake.storeRows({mail("first@x.test")}, true);
    EXPECT_EQ(grid.back()[1], "first@x.test");
    EXPECT_EQ(intake.storedRows(), 2001);
}

TEST_F(IntakeFixture, TheStoredListForgetsAfterFiveHundred) {
    // Without e-mail capture only the list of stored e-mails holds repeats back.
    intake.setRepeatedEmails("0");
    auto other = [](int i) { return "u" + std::to_string(i) + "@x.test"; };
    intake.storeRows({mail("first@x.test")}, false);
    for (int i = 0; i < 499; ++i)
        intake.storeRows({mail(other(i))}, false);
    intake.storeRows({mail("first@x.test")}, false); // found: dropped, now the newest
    EXPECT_EQ(intake.storedRows(), 500);
    for (int i = 499; i < 999; ++i) // 500 more push it out
        intake.storeRows({mail(other(i))}, false);
    intake.storeRows({mail("First@x.test")}, false);
    EXPECT_EQ(intake.storedRows(), 1001);
    EXPECT_EQ(grid.back()[1], "First@x.test");
}

TEST_F(IntakeFixture, PageWithoutEMailsInAnEMailResearchStoresNothing) {
    PageData page;
    page.setUrl("http://s.test/");
    page.setTitle("Title");
    page.setExternalLinks({"http://o.test/"});
    EXPECT_EQ(intake.storePage(page, true), 0);
    EXPECT_THAT(grid, IsEmpty());
    EXPECT_THAT(lines, IsEmpty());

    // The same page where e-mail is not captured: the page row only.
    EXPECT_EQ(intake.storePage(page, false), 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "\"http://s.test/\";\"\";\"Title\";\"\";\"\";\"\";\"\"");

    // A bare address with links: every row has nothing but an address.
    PageData bare;
    bare.setUrl("http://s.test/bare");
    bare.setExternalLinks({"http://o.test/", "http://p.test/"});
    EXPECT_EQ(intake.storePage(bare, false), 3);
    EXPECT_EQ(lines.size(), 4u);
    EXPECT_EQ(intake.storePage(bare, true), 3); // nothing worth storing, no stop
    EXPECT_EQ(lines.size(), 4u);
}

TEST_F(IntakeFixture, RowWithoutEMailStopsThePageInAnEMailResearch) {
    const std::vector<HarvestedRow> rows = {mail("a@x.test"), mail(""), mail("b@x.test")};
    EXPECT_EQ(intake.storeRows(rows, true), 1);
    EXPECT_EQ(storedEmails(), std::vector<std::string>{"a@x.test"});
    EXPECT_EQ(pumps, 1);
}

TEST_F(IntakeFixture, WhatMakesARowWorthStoring) {
    // Without e-mail capture a row goes in even with only a description;
    // with it, a row without e-mail ends the page.
    struct Case {
        const char* name;
        HarvestedRow row;
        bool capturesEmail;
        int handled;
        bool stored;
    };
    const std::vector<Case> cases = {
        {"e-mail", mail("a@x.test", ""), true, 1, true},
        {"no e-mail capture, only a description",
         HarvestedRow(0, 0, "", "", "", "", "desc", "", "", "", ""), false, 1, true},
        {"e-mail capture, no e-mail, a title", mail("", "Title"), true, 0, false},
        {"e-mail capture, e-mail made only of quotes", mail("\"\"", "Title"), true, 0, false},
        {"e-mail capture, nothing but a description",
         HarvestedRow(0, 0, "", "", "", "", "desc", "", "http://s.test/", "", ""), true, 1, false},
        {"e-mail capture, a fax only", HarvestedRow(0, 0, "", "", "", "", "", "", "", "", "555"),
         true, 0, false},
    };
    for (const Case& c : cases) {
        grid.clear();
        RowIntake fresh{
            RowIntake::Callbacks{[this](const DataRowValues& v) { grid.push_back(v); }, {}, {}}};
        EXPECT_EQ(fresh.storeRows({c.row}, c.capturesEmail), c.handled) << c.name;
        EXPECT_EQ(grid.size(), c.stored ? 1u : 0u) << c.name;
    }
}

TEST_F(IntakeFixture, APageIsWrittenInOneWriteAndShownOnceStored) {
    EXPECT_EQ(intake.storeRows(
                  {mail("a@x.test", "My; \"Shop\""), mail("b@x.test"), mail("c@x.test")}, true),
              3);
    EXPECT_EQ(writes, 1) << "a page's rows go to the file together, whole or not at all";
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "\"http://s.test/\";\"a@x.test\";\"My Shop\";\"\";\"\";\"\";\"\"");
    EXPECT_EQ(storedEmails(), (std::vector<std::string>{"a@x.test", "b@x.test", "c@x.test"}));
    EXPECT_EQ(intake.storedRows(), 3);
    EXPECT_TRUE(intake.lastError().empty());
}

// Regression: a failed write was ignored and the row still counted as stored,
// so a full disk lost rows while the run reported them harvested.
TEST_F(IntakeFixture, APageThatCannotBeWrittenIsNeitherShownNorCounted) {
    intake.storeRows({mail("a@x.test")}, true);
    failWrites = true;
    EXPECT_EQ(intake.storeRows({mail("b@x.test"), mail("c@x.test")}, true), -1);
    EXPECT_EQ(intake.lastError(), "disk full");
    EXPECT_EQ(storedEmails(), std::vector<std::string>{"a@x.test"});
    EXPECT_EQ(intake.storedRows(), 1);
    EXPECT_EQ(lines.size(), 1u);
    // A page without rows to store writes nothing, so nothing can fail.
    EXPECT_EQ(intake.storeRows({}, true), 0);

    failWrites = false; // room again: the next page goes in
    EXPECT_EQ(intake.storeRows({mail("d@x.test")}, true), 1);
    EXPECT_EQ(storedEmails(), (std::vector<std::string>{"a@x.test", "d@x.test"}));
    EXPECT_EQ(intake.storedRows(), 2);
}

TEST_F(IntakeFixture, ARowThatCannotBeShownIsStoredAllTheSame) {
    // The data file is the harvest; the grid only shows it.
    RowIntake failing{RowIntake::Callbacks{
        [](const DataRowValues&) { throw std::runtime_error("grid"); },
        [this](const std::string& block) { lines.push_back(block); }, [this] { ++pumps; }}};
    EXPECT_EQ(failing.storeRows({mail("a@x.test"), mail("b@x.test")}, true), 2);
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_EQ(failing.storedRows(), 2);
    EXPECT_EQ(pumps, 2);
}

TEST_F(IntakeFixture, EventsRunAfterEveryRowAndMayStoreAnotherPage) {
    // While one page's rows are stored, the window may run another capture's
    // intake from its event pump; the lists must stay consistent.
    bool nested = false;
    RowIntake* self = nullptr;
    RowIntake reentrant{RowIntake::Callbacks{
        [this](const DataRowValues& v) { grid.push_back(v); },
        {},
        [&] {
            ++pumps;
            if (!nested) {
                nested = true;
                self->storeRows({mail("other@x.test"), mail("a@x.test")}, true);
            }
        }}};
    self = &reentrant;
    EXPECT_EQ(reentrant.storeRows({mail("a@x.test"), mail("b@x.test"), mail("c@x.test")}, true), 3);
    // A page's rows are written once all of them are judged, so the page
    // stored from the event pump comes first; a@x.test, already met, is not
    // stored twice.
    EXPECT_EQ(storedEmails(),
              (std::vector<std::string>{"other@x.test", "a@x.test", "b@x.test", "c@x.test"}));
    EXPECT_EQ(pumps, 5);
}

} // namespace
} // namespace varnel
