#include "support/ResearchFixture.h"

#include "base/Error.h"
#include "core/research/AnchoredMatcher.h"
#include "core/research/KnownAddresses.h"
#include "core/research/SubstringMatcher.h"

#include <algorithm>
#include <filesystem>
#include <random>
#include <thread>

namespace varnel {
namespace {

using test::ResearchFixture;

TEST(FrontierLine, Parsing) {
    struct Case {
        const char* line;
        bool ok;
        int id, level, type;
        const char* address;
    };
    const std::array<Case, 11> cases{{
        {"0#%1http://host.name/page.html#%22#%31", true, 0, 2, 1, "http://host.name/page.html"},
        {"0#%1x#%2-1#%32", true, 0, -1, 2, "x"},
        {"5#%1#%20#%30", true, 5, 0, 0, ""},
        {"0#%1http://a.example/#%1x#%20#%30", true, 0, 0, 0, "http://a.example/#%1x"},
        {"0#%1http://a.example/#%20", false, 0, 0, 0, ""},     // no "#%3"
        {"0http://a.example/#%20#%30", false, 0, 0, 0, ""},    // no "#%1"
        {"0#%1http://a.example/#%30#%20", false, 0, 0, 0, ""}, // markers out of order
        {"x#%1http://a.example/#%20#%30", false, 0, 0, 0, ""},
        {"0#%1http://a.example/#%2one#%30", false, 0, 0, 0, ""},
        {"0#%1http://a.example/#%20#%3", false, 0, 0, 0, ""},
        {"0#%1http://a\x01.example/#%20#%30", false, 0, 0, 0, ""}, // binary bytes
    }};
    for (const Case& c : cases) {
        auto e = FrontierFiles::parseLine(c.line, 42);
        ASSERT_EQ(e.has_value(), c.ok) << c.line;
        if (!c.ok)
            continue;
        EXPECT_EQ(e->entryId(), c.id) << c.line;
        EXPECT_EQ(e->address(), c.address) << c.line;
        EXPECT_EQ(e->level(), c.level) << c.line;
        EXPECT_EQ(e->entryType(), c.type) << c.line;
        EXPECT_EQ(e->idResearch(), 42);
        EXPECT_EQ(FrontierFiles::formatLine(*e), c.line);
    }
}

TEST(StrikeOut, ExactRule) {
    const std::string visited =
        "http://shop.example.com/catalog/item?id=77\r\n"
        "http://redirect.example/go?u=http://target.example.org/deep/page\r\n"
        "http://sixt.ch/xyz\r\n";
    struct Case {
        const char* line;
        bool struck;
    };
    const std::array<Case, 10> cases{{
        {"0#%1http://shop.example.com/catalog/item?id=77#%21#%30", true}, // the same address
        {"0#%1http://shop.example.com/catalog/#%21#%30", true},    // the start of a visited one
        {"0#%1http://target.example.org/deep/page#%21#%31", true}, // a piece in the middle
        {"0#%1http://shop.example.com/catalog/item?id=777#%21#%30",
         false},                                                 // longer than any visited one
        {"0#%1http://sixt.ch/x#%21#%30", false},                 // 16 characters: never
        {"0#%1http://sixt.ch/xy#%21#%30", true},                 // 17 characters
        {"0#%1HTTP://SHOP.EXAMPLE.COM/catalog/#%21#%30", false}, // case counts
        {"0#%1http://shop.example.com/catalog/item?id=77#frag#%21#%30",
         true}, // cut at the first "#"
        {"0#%1shop.example.com/catalog/item?id=77#%21#%30",
         false}, // no "http": the whole line, cut at "#"
        {"garbage without markers http://redirect.example/go?u=", true}, // examined as any line
    }};
    std::vector<std::string> lines;
    for (const Case& c : cases)
        lines.push_back(c.line);
    std::vector<size_t> counts;
    std::vector<std::string> kept = lines;
    const size_t removed =
        FrontierFiles::strikeOut(kept, visited, [&](size_t n) { counts.push_back(n); });
    std::vector<std::string> expected;
    size_t struck = 0;
    for (const Case& c : cases) {
        if (c.struck)
            ++struck;
        else
            expected.push_back(c.line);
    }
    EXPECT_EQ(kept, expected);
    EXPECT_EQ(removed, struck);
    ASSERT_EQ(counts.size(), struck);
    EXPECT_EQ(counts.back(), struck);
}

// The matcher against the plain definition, on texts from a small alphabet
// where patterns overlap, nest and share prefixes and suffixes a lot.
TEST(StrikeOut, MatcherAgreesWithThePlainSearch) {
    std::mt19937 rng(1234);
    const std::string alphabet = "ab/:h";
    const auto random = [&](size_t len) {
        std::string s;
        for (size_t i = 0; i < len; ++i)
            s.push_back(alphabet[rng() % alphabet.size()]);
        return s;
    };
    for (int round = 0; round < 50; ++round) {
        const std::string text = random(400);
        SubstringMatcher m;
        std::vector<std::string> patterns;
        std::vector<int> keys;
        for (int i = 0; i < 60; ++i) {
            std::string p =
                (i % 3 == 0) ? text.substr(rng() % 390, 1 + rng() % 10) : random(1 + rng() % 6);
            keys.push_back(m.add(p));
            patterns.push_back(p);
        }
        m.scan(text);
        for (size_t i = 0; i < patterns.size(); ++i)
            EXPECT_EQ(m.occurs(keys[i]), text.find(patterns[i]) != std::string::npos)
                << "round " << round << " pattern " << patterns[i];
    }
}

// The same for patterns that all begin with "http", the frontier's case.
TEST(StrikeOut, AnchoredMatcherAgreesWithThePlainSearch) {
    std::mt19937 rng(99);
    const std::vector<std::string> pieces = {"http", "h", "t", "p", "s", "/", "a", "ab", "://"};
    const auto random = [&](size_t count) {
        std::string s;
        for (size_t i = 0; i < count; ++i)
            s += pieces[rng() % pieces.size()];
        return s;
    };
    for (int round = 0; round < 50; ++round) {
        const std::string text = random(300);
        AnchoredMatcher m("http");
        std::vector<std::string> patterns;
        for (int i = 0; i < 80; ++i) {
            std::string p;
            const size_t at = text.find("http", rng() % text.size());
            if (i % 2 == 0 && at != std::string::npos)
                p = text.substr(at, 4 + rng() % 12); // occurs
            else
                p = "http" + random(rng() % 4);
            patterns.push_back(p);
        }
        std::vector<int> keys;
        for (const auto& p : patterns) // the texts must live until the scan
            keys.push_back(m.add(p));
        m.scan(text);
        for (size_t i = 0; i < patterns.size(); ++i)
            EXPECT_EQ(m.occurs(keys[i]), text.find(patterns[i]) != std::string::npos)
                << "round " << round << " pattern " << patterns[i];
    }
    AnchoredMatcher m("http");
    EXPECT_THROW(m.add("ftp://x"), Error);
}

TEST_F(ResearchFixture, TakingIsNewestFirstWithResultPagesBeforeAll) {
    Research r = make(3, "r", Research::InProgress);
    research->addSiteList(r, "http://a.example/\r\nhttp://b.example/\r\nhttp://c.example/\r\n");
    research->addQueryPage(r, "https://search.example/?q=x");
    research->movePendingPages(r);
    EXPECT_EQ(research->remaining(r), 4);
    std::vector<std::string> taken, remaining, lastEmptied;
    for (int i = 0; i < 5; ++i) {
        taken.push_back(research->takeNextEntry(r).address());
        remaining.push_back(std::to_string(research->remaining(r)));
        lastEmptied.push_back(research->frontier().lastEmptiedAddress());
    }
    EXPECT_EQ(taken, (std::vector<std::string>{"https://search.example/?q=x", "http://c.example/",
                                               "http://b.example/", "http://a.example/", ""}));
    EXPECT_EQ(remaining, (std::vector<std::string>{"3", "2", "1", "0", "0"}));
    // The entry that emptied its list is kept: the result page, then the last site.
    EXPECT_EQ(lastEmptied, (std::vector<std::string>{"https://search.example/?q=x",
                                                     "https://search.example/?q=x",
                                                     "https://search.example/?q=x",
                                                     "http://a.example/", "http://a.example/"}));
}

// A listed site enters the frontier once, however often the list names it.
TEST_F(ResearchFixture, SiteListEntriesAreJournaledOnce) {
    ASSERT_TRUE(frontierLog.open(box.path("d3-lack.dat")));
    Research r = make(3, "r");
    research->addSiteList(r,
                          " http://a.example/ \r\n\r\nhttp://A.example/\r\nhttp://b.example/\r\n");
    ASSERT_EQ(addresses(r), (std::vector<std::string>{" http://a.example/ ", "http://b.example/"}));
    EXPECT_EQ(r.frontier().items()[0], FrontierEntry(3, " http://a.example/ ", 0, 0));
    EXPECT_EQ(box.read("d3-lack.dat"),
              "0#%1http://a.example/#%20#%30\r\n0#%1http://b.example/#%20#%30\r\n");
}

TEST_F(ResearchFixture, QueryPagesAreAddedOnce) {
    Research r = make(3, "r");
    research->addQueryPage(r, "https://Search.example/?q=A");
    research->addQueryPage(r, "https://search.example/?q=a"); // same address in another case
    research->addQueryPage(r, "https://search.example/?q=b");
    EXPECT_EQ(addresses(r), (std::vector<std::string>{"https://Search.example/?q=A",
                                                      "https://search.example/?q=b"}));
    EXPECT_EQ(r.frontier().items()[0], FrontierEntry(3, "https://Search.example/?q=A", -1, 2));
}

TEST_F(ResearchFixture, FoundLinksFollowTheLevelsAndTheKnownSet) {
    ASSERT_TRUE(frontierLog.open(box.path("d3-lack.dat")));
    Research r = make(3, "r", Research::InProgress);
    r.setFollowIndoorLinks(2);
    r.setFollowExternalLinks(1);
    struct Case {
        int level;
        std::vector<std::string> internal, external;
        std::vector<std::string> recorded; // "address level type"
    };
    const std::vector<Case> cases = {
        // A result page (level -1): its result links at level 0.
        {-1,
         {"http://a.example/", "http://b.example/"},
         {"http://x.example/"},
         {"http://a.example/ 0 0", "http://b.example/ 0 0", "http://x.example/ 0 1"}},
        // Level 0: both kinds; already seen links and blanks are skipped.
        {0,
         {"http://A.example/", " ", "http://c.example/"},
         {"http://x.example/", "http://y.example/"},
         {"http://c.example/ 1 0", "http://y.example/ 1 1"}},
        // Level 1: inside links only (external depth 1 reached); an address
        // known as a link to another site is known as an inside link too.
        {1,
         {"http://d.example/", "http://y.example/"},
         {"http://z.example/"},
         {"http://d.example/ 2 0"}},
        // Level 2: nothing.
        {2, {"http://e.example/"}, {"http://w.example/"}, {}},
    };
    for (const Case& c : cases) {
        const size_t before = r.hasFrontier() ? r.frontier().size() : 0;
        const auto errors = research->recordFoundLinks(r, FrontierEntry(3, "page", c.level, 0),
                                                       c.internal, c.external);
        EXPECT_TRUE(errors.empty());
        std::vector<std::string> got;
        for (size_t i = before; i < r.frontier().size(); ++i) {
            const auto& e = r.frontier().items()[i];
            got.push_back(e.address() + " " + std::to_string(e.level()) + " " +
                          std::to_string(e.entryType()));
        }
        EXPECT_EQ(got, c.recorded) << "level " << c.level;
    }
    EXPECT_EQ(box.read("d3-lack.dat"), "0#%1http://a.example/#%20#%30\r\n0#%1http://b.example/"
                                       "#%20#%30\r\n0#%1http://x.example/#%20#%31\r\n"
                                       "0#%1http://c.example/#%21#%30\r\n0#%1http://y.example/"
                                       "#%21#%31\r\n0#%1http://d.example/#%22#%30\r\n");
}

// The known set never forgets: far more addresses than any recent-list could
// hold, met again in another case, with blanks around or as the other kind,
// add nothing; a new research starts with an empty set.
TEST_F(ResearchFixture, AnAddressEntersTheFrontierOnceInTheResearchsLife) {
    Research r = make(3, "r", Research::InProgress);
    r.setFollowIndoorLinks(9);
    r.setFollowExternalLinks(9);
    std::vector<std::string> links;
    for (int i = 0; i < 20000; ++i)
        links.push_back("http://s.example/page" + std::to_string(i) + ".html");
    research->recordFoundLinks(r, FrontierEntry(3, "p", 0, 0), links, {});
    ASSERT_EQ(research->remaining(r), 20000);
    while (!research->takeNextEntry(r).address().empty()) {
    }
    std::vector<std::string> again;
    for (int i = 0; i < 20000; i += 7)
        again.push_back(i % 2 ? " HTTP://S.EXAMPLE/page" + std::to_string(i) + ".html " : links[i]);
    research->recordFoundLinks(r, FrontierEntry(3, "p", 3, 0), again, again);
    research->addSiteList(r, links[5]);
    research->addQueryPage(r, links[6]);
    EXPECT_EQ(research->remaining(r), 0);
    EXPECT_EQ(research->frontier().knownCount(), 20000u);
    EXPECT_TRUE(research->frontier().isKnown(r, "http://S.example/page19999.html"));

    Research other = make(4, "other", Research::InProgress);
    research->addSiteList(other, links[0]);
    EXPECT_EQ(research->remaining(other), 1) << "another research has a set of its own";
}

// Result pages wait apart from the other entries; every whole write keeps
// them, once each, however often it is made.
TEST_F(ResearchFixture, PendingPagesMoveAndAreWrittenWithTheFrontier) {
    Research r = make(3, "r", Research::InProgress);
    research->addQueryPage(r, " https://search.example/?q=a ");
    research->addSiteList(r, "http://a.example/");
    research->addQueryPage(r, "https://search.example/?q=b");
    research->movePendingPages(r);
    EXPECT_EQ(addresses(r), std::vector<std::string>{"http://a.example/"});
    auto pending = research->pendingPages();
    ASSERT_EQ(pending.size(), 2u);
    EXPECT_EQ(pending[0].address(), " https://search.example/?q=a ");

    EXPECT_EQ(research->remaining(r), 3);

    ASSERT_NO_THROW(research->saveFrontier(r));
    ASSERT_NO_THROW(research->saveFrontier(r));
    EXPECT_EQ(box.read("d3-lack.dat"), "0#%1http://a.example/#%20#%30\r\n"
                                       "0#%1 https://search.example/?q=a #%2-1#%32\r\n"
                                       "0#%1https://search.example/?q=b#%2-1#%32\r\n");
    EXPECT_EQ(addresses(r), std::vector<std::string>{"http://a.example/"});
    EXPECT_EQ(research->pendingPages().size(), 2u);
}

TEST_F(ResearchFixture, SaveThenLoadGivesTheFrontierBack) {
    Research r = make(4, "r", Research::InProgress);
    research->addSiteList(r, "http://a.example/one.html\r\nhttp://b.example/");
    research->addQueryPage(r, "https://search.example/?q=x");
    research->recordFoundLinks(r, FrontierEntry(4, "p", 0, 0), {}, {});
    box.write("d4-lack_p.dat", "");
    ASSERT_NO_THROW(research->saveFrontier(r));
    EXPECT_EQ(box.read("d4-lack.dat"),
              "0#%1http://a.example/one.html#%20#%30\r\n0#%1http://b.example/#%20#%30\r\n"
              "0#%1https://search.example/?q=x#%2-1#%32\r\n");
    EXPECT_FALSE(box.exists("d4-lack_p.dat"));

    Research back = make(4, "r", Research::InProgress);
    research->loadFrontier(back);
    ASSERT_TRUE(back.hasFrontier());
    ASSERT_EQ(back.frontier().size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(back.frontier().items()[i], r.frontier().items()[i]);
    EXPECT_EQ(back.researchStep(), Research::InProgress);
}

TEST_F(ResearchFixture, AResumeStrikesOutWhatWasVisited) {
    ASSERT_TRUE(research->insertResearch(make(7, "resume", Research::InProgress)));
    box.write("d7-lack.dat",
              "0#%1http://site.example/a.html#%20#%30\r\n"
              "0#%1http://site.example/b.html#%21#%30\r\n" // visited
              "0#%1http://site.example/c.html#%21#%30\r\n" // visited, right after another
              "damaged line\r\n"
              "0#%1http://other.example/#%21#%31\r\n"
              "0#%1http://site.example/d#%21#%30\r\n" // start of a visited address
              "0#%1http://x.ex/#%21#%30\r\n"          // short: kept though visited
              "0#%1https://search.example/?q=s%C3%A3o+paulo#%2-1#%32\r\n"
              "0#%1http://site.example/e.html#%2x#%30\r\n" // bad level
              "0#%1http://site.example/f.html#%22#%30");   // last line without a break
    box.write("d7-lack_p.dat", "http://site.example/b.html\r\nhttp://site.example/c.html\r\n"
                               "http://site.example/deep/page.html\r\nhttp://x.ex/\r\n");
    auto r = research->getResearchWithFrontier(7);
    ASSERT_TRUE(r);
    EXPECT_EQ(addresses(*r),
              (std::vector<std::string>{"http://site.example/a.html", "http://other.example/",
                                        "http://x.ex/", "https://search.example/?q=s%C3%A3o+paulo",
                                        "http://site.example/f.html"}));
    const auto& items = r->frontier().items();
    EXPECT_EQ(items[1], FrontierEntry(7, "http://other.example/", 1, 1));
    EXPECT_EQ(items[3], FrontierEntry(7, "https://search.example/?q=s%C3%A3o+paulo", -1, 2));
    EXPECT_EQ(items[4], FrontierEntry(7, "http://site.example/f.html", 2, 0));
    // Newest first on resume as well.
    EXPECT_EQ(research->takeNextEntry(*r).address(), "http://site.example/f.html");

    // Loading changes no file: the visited file goes only once the frontier
    // is written whole, when the run opens its files.
    EXPECT_NE(box.read("d7-lack.dat").find("site.example/b.html"), std::string::npos);
    EXPECT_NE(box.read("d7-lack_p.dat"), "");
    EXPECT_FALSE(processedLog.isOpen());
    research->openFrontierFiles(*r);
    EXPECT_EQ(box.read("d7-lack.dat").find("site.example/b.html"), std::string::npos);
    EXPECT_NE(box.read("d7-lack.dat").find("site.example/a.html"), std::string::npos);
    EXPECT_EQ(box.read("d7-lack_p.dat"), "");
    EXPECT_TRUE(processedLog.isOpen());
    EXPECT_EQ(processedLog.path(), box.path("d7-lack_p.dat"));
    // Struck out, visited or not: every address of the files is known.
    for (const char* a : {"http://site.example/b.html", "http://site.example/deep/page.html",
                          "http://site.example/a.html"})
        EXPECT_TRUE(research->frontier().isKnown(*r, a)) << a;
    const std::string knownFile = box.read("d7-known.dat");
    EXPECT_EQ(static_cast<size_t>(std::count(knownFile.begin(), knownFile.end(), '\n')),
              research->frontier().knownCount());
    // Timers paused and resumed around it; progress shown and hidden.
    EXPECT_EQ(events.paused, 1);
    EXPECT_EQ(events.resumed, 1);
    EXPECT_EQ(progress.totalMax, 4);
    EXPECT_EQ(progress.texts,
              (std::vector<std::string>{"Processando...", "Identificando links processados...(1)",
                                        "Identificando links processados...(2)",
                                        "Identificando links processados...(3)"}));
    EXPECT_FALSE(progress.visible);
}

TEST_F(ResearchFixture, AMissingFrontierFileMarksTheResearchFinished) {
    ASSERT_TRUE(research->insertResearch(make(8, "r", Research::InProgress)));
    auto r = research->getResearchWithFrontier(8);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->researchStep(), Research::Finished);
    EXPECT_FALSE(r->hasFrontier());
}

TEST_F(ResearchFixture, AnUnreadableVisitedFileLeavesTheFrontierAsRead) {
    box.write("d9-lack.dat", "0#%1http://site.example/a.html#%20#%30\r\n");
    std::filesystem::create_directory(
        box.path("d9-lack_p.dat")); // exists, cannot be read as a file
    Research r = make(9, "r", Research::InProgress);
    research->loadFrontier(r);
    EXPECT_EQ(addresses(r), std::vector<std::string>{"http://site.example/a.html"});
    EXPECT_EQ(events.resumed, 1);
    EXPECT_FALSE(progress.visible);
}

TEST_F(ResearchFixture, DamagedFrontierFilesLoadTheirGoodLines) {
    std::string bytes = "0#%1http://good.example/1#%20#%30\r\n";
    bytes += std::string("\x00\xff\xfe binary\x01#%1\x02", 16) + "\r\n";
    bytes += "0#%1http://good.example/2#%20#%30\n";
    bytes += std::string(5 * 1024 * 1024, 'k') + "\r\n"; // a line of several megabytes
    bytes += "0#%1http://" + std::string(70000, 'l') + "#%20#%30\r\n"; // an address no page has
    bytes += "0#%1http://good.example/3#%20#%30\r";
    box.write("d5-lack.dat", bytes);
    Research r = make(5, "r", Research::InProgress);
    research->loadFrontier(r);
    EXPECT_EQ(addresses(r),
              (std::vector<std::string>{"http://good.example/1", "http://good.example/2",
                                        "http://good.example/3"}));
}

// Closing writes what is left: entries done are gone, an entry taken and not
// done (its fetch cut short) is kept.
TEST_F(ResearchFixture, ClosingTheFilesWritesTheWholeFrontier) {
    Research r = make(6, "r", Research::InProgress);
    research->addSiteList(r, "http://a.example/\r\nhttp://b.example/\r\nhttp://c.example/");
    research->openFrontierFiles(r);
    research->entryDone(research->takeNextEntry(r));
    EXPECT_EQ(box.read("d6-lack_p.dat"), "http://c.example/\r\n");
    EXPECT_EQ(research->takeNextEntry(r).address(), "http://b.example/");
    EXPECT_TRUE(research->closeFrontierFiles(r));
    EXPECT_FALSE(frontierLog.isOpen());
    EXPECT_FALSE(processedLog.isOpen());
    EXPECT_EQ(box.read("d6-lack.dat"),
              "0#%1http://a.example/#%20#%30\r\n0#%1http://b.example/#%20#%30\r\n");
    EXPECT_FALSE(box.exists("d6-lack_p.dat"));
    EXPECT_TRUE(box.exists("d6-known.dat"));

    r.setResearchStep(Research::Finished);
    research->openFrontierFiles(r);
    EXPECT_TRUE(research->closeFrontierFiles(r));
    for (const char* file : {"d6-lack.dat", "d6-lack_p.dat", "d6-known.dat"})
        EXPECT_FALSE(box.exists(file)) << "a finished research keeps no " << file;
}

// What a second process finds after the first was killed: the files as the
// journals left them.
struct Restarted {
    JournalWriter frontierLog, processedLog;
    std::unique_ptr<ResearchRun> research;
    Restarted(const test::Sandbox& box, Language& lang, TableStore& tables, SearchEngines& engines)
        : research(std::make_unique<ResearchRun>(box.dir(), lang, tables, engines, frontierLog,
                                                 processedLog)) {}
};

// A run killed at any moment loses nothing but the work of the entries being
// fetched, and those come back: entries done are gone, entries added (also
// after a whole write in the middle of the run) and entries taken but not
// done are there, and every address met stays known.
TEST_F(ResearchFixture, AKilledRunGivesBackEverythingNotDone) {
    Research r = make(11, "killed", Research::InProgress);
    r.setFollowIndoorLinks(5);
    ASSERT_TRUE(research->insertResearch(r));
    research->addSiteList(r, "http://k.example/1\r\nhttp://k.example/2\r\nhttp://k.example/3");
    research->openFrontierFiles(r);
    const FrontierEntry third = research->takeNextEntry(r);
    research->recordFoundLinks(r, third, {"http://k.example/3/a", "http://k.example/3/b"}, {});
    research->entryDone(third);
    ASSERT_NO_THROW(research->saveFrontier(r)); // a whole write while the journals run
    const FrontierEntry b = research->takeNextEntry(r);
    research->recordFoundLinks(r, b, {"http://k.example/3/b/x", "http://k.example/1"}, {});
    research->entryDone(b);
    const FrontierEntry inFlight = research->takeNextEntry(r); // killed while this one is fetched
    ASSERT_EQ(inFlight.address(), "http://k.example/3/b/x");

    auto after = std::make_unique<Restarted>(box, *lang, *tables, *engines);
    auto back = after->research->loadWithFrontier(11);
    ASSERT_TRUE(back);
    std::vector<std::string> left = addresses(*back);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"http://k.example/1", "http://k.example/2",
                                              "http://k.example/3/a", "http://k.example/3/b/x"}));
    for (const char* a : {"http://k.example/3", "http://k.example/3/b", "http://k.example/3/b/x"})
        EXPECT_TRUE(after->research->frontier().isKnown(*back, a)) << a;
    // Killed again before the resumed run wrote anything: still the same.
    after->research->openFrontierFiles(*back);
    after->research->recordFoundLinks(*back, FrontierEntry(11, "p", 0, 0),
                                      {"http://k.example/3/b", "http://k.example/new"}, {});
    auto again = std::make_unique<Restarted>(box, *lang, *tables, *engines);
    auto third_run = again->research->loadWithFrontier(11);
    ASSERT_TRUE(third_run);
    EXPECT_EQ(third_run->frontier().size(), 5u) << "the resumed run's find is journaled too";
}

// A frontier file that cannot be read, or of which no line is an entry, is
// reported and stays as it is; it is never taken for an empty frontier.
TEST_F(ResearchFixture, AnUnreadableFrontierIsReportedAndKept) {
    ASSERT_TRUE(research->insertResearch(make(12, "damaged", Research::InProgress)));
    const std::string garbage =
        std::string("\x00\x01garbage with no marker\r\n", 27) + "more of it\r\n";
    box.write("d12-lack.dat", garbage);
    try {
        research->loadWithFrontier(12);
        ADD_FAILURE() << "a damaged frontier must not load";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("d12-lack.dat"), std::string::npos) << e.what();
    }
    EXPECT_EQ(research->getResearchWithFrontier(12), nullptr);
    EXPECT_EQ(box.read("d12-lack.dat"), garbage);

    box.remove("d12-lack.dat");
    std::filesystem::create_directory(box.path("d12-lack.dat"));
    EXPECT_THROW(research->loadWithFrontier(12), Error);
    EXPECT_TRUE(std::filesystem::is_directory(box.path("d12-lack.dat")));
}

// The known file keeps its whole lines: one cut by a crash, or damaged, is
// skipped and the rest load.
TEST_F(ResearchFixture, AKnownFileCutByACrashKeepsItsWholeLines) {
    const std::string a =
        FrontierFiles::formatKnownLine(KnownAddresses::hashOf("http://x.example/a"));
    const std::string b =
        FrontierFiles::formatKnownLine(KnownAddresses::hashOf("http://x.example/b"));
    box.write("d13-known.dat", a + "zz" + b.substr(2) + b + b.substr(0, 9));
    box.write("d13-lack.dat", "");
    Research r = make(13, "r", Research::InProgress);
    research->loadFrontier(r);
    EXPECT_EQ(research->frontier().knownCount(), 2u);
    EXPECT_TRUE(research->frontier().isKnown(r, "http://X.example/a"));
    EXPECT_TRUE(research->frontier().isKnown(r, "http://x.example/b"));
}

TEST_F(ResearchFixture, RemovingEntriesByAddress) {
    Research r = make(3, "r");
    research->addSiteList(
        r, "http://e.example/shop/a\r\nhttp://e.example/about\r\nhttp://e.example/shop/b");
    EXPECT_EQ(research->removeFrontierEntries(
                  r,
                  [](const FrontierEntry& e) {
                      return e.address().find("http://e.example/shop/") != std::string::npos;
                  }),
              2u);
    EXPECT_EQ(addresses(r), std::vector<std::string>{"http://e.example/about"});
}

// Capture threads take and record at once; every entry is taken exactly once.
TEST_F(ResearchFixture, ConcurrentTakesAndRecordsLoseNothing) {
    Research r = make(3, "r", Research::InProgress);
    r.setFollowIndoorLinks(5);
    std::string sites;
    for (int i = 0; i < 2000; ++i)
        sites += "http://site.example/" + std::to_string(i) + "\r\n";
    research->addSiteList(r, sites);
    research->setFrontierEvents(nullptr);
    std::vector<std::vector<std::string>> taken(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (;;) {
                FrontierEntry e = research->takeNextEntry(r);
                if (e.address().empty())
                    return;
                taken[t].push_back(e.address());
                if (e.level() == 0)
                    research->recordFoundLinks(r, e, {e.address() + "/child"}, {});
            }
        });
    for (auto& th : threads)
        th.join();
    std::vector<std::string> all;
    for (auto& v : taken)
        all.insert(all.end(), v.begin(), v.end());
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all.size(), 4000u);
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    EXPECT_EQ(research->remaining(r), 0);
}

} // namespace
} // namespace varnel
