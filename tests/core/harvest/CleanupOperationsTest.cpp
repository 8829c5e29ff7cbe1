#include "support/CleanupFixture.h"

#include "base/Error.h"
#include "base/Texts.h"

#include <gmock/gmock.h>

namespace varnel {
namespace {

using test::Row;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct CleanupOperations : test::CleanupFixture {
    // A row by its URL (unique in these tests) and e-mail; fax marks the
    // rows a filter keeps.
    void add2(const std::string& url, const std::string& email, const std::string& fax = "") {
        add({url, email, "", "", "", "", fax});
    }
    void filterFax(const std::string& value) {
        table().setFilter(TableFilter::equals("fax", value));
    }
    // The browser's custom filter: rows whose URL holds the text.
    void customFilterUrl(const std::string& part) {
        table().setRecordFilter(
            [part](const Table&, const std::vector<std::optional<std::string>>& v) {
                return v[0] && v[0]->find(part) != std::string::npos;
            });
    }
};

// ---- Remove repeated e-mails ------------------------------------------------

// Regression: every row without an e-mail but the first was deleted, so a
// research of titles and phones lost almost everything.
TEST_F(CleanupOperations, RepeatedEmailsLeaveRowsWithoutEmailAlone) {
    add2("1", "x");
    add2("2", "");
    add2("3", "y");
    add2("4", "x");
    add2("5", "");
    table().append(TableRecord().set("url", "6")); // a null e-mail
    const CleanupResult r = removeRepeatedEmails(table(), *deps);
    EXPECT_TRUE(r.ran);
    EXPECT_EQ(r.count, 1);
    EXPECT_THAT(emails(), ElementsAre("", "", "", "x", "y"));
    EXPECT_THAT(urls(), ElementsAre("6", "2", "5", "1", "3"));
    EXPECT_EQ(table().indexName(), "email");
    // The question says what goes, and what stays.
    EXPECT_THAT(questions(),
                ElementsAre(text(texts::browser::kDeleteRepeatedEmailsQuestion) + " 1"));
    EXPECT_THAT(questions()[0], ::testing::HasSubstr("Records without an e-mail are kept"));
    EXPECT_THAT(informations(), ElementsAre(text(texts::browser::kRepeatedEmailsRemoved) + "1"));
    expectRunClosed();
}

// Regression: A@x.com and a@x.com were kept as two addresses, while the
// harvest's own intake takes them for one.
TEST_F(CleanupOperations, RepeatedEmailsIgnoreLetterCase) {
    add2("1", "a@x.com");
    add2("2", "A@x.com");
    add2("3", "B@X.COM");
    add2("4", "b@x.com");
    add2("5", "a@X.com");
    EXPECT_EQ(removeRepeatedEmails(table(), *deps).count, 3);
    EXPECT_THAT(questions(),
                ElementsAre(text(texts::browser::kDeleteRepeatedEmailsQuestion) + " 3"));
    // Of each address the first in e-mail order stays.
    EXPECT_THAT(emails(), ElementsAre("A@x.com", "B@X.COM"));
}

TEST_F(CleanupOperations, RepeatedEmailsDeclinedOrOnAnEmptyTable) {
    prompt.answer = false;
    add2("1", "x");
    add2("2", "x");
    EXPECT_FALSE(removeRepeatedEmails(table(), *deps).ran);
    EXPECT_EQ(table().recordCount(), 2);
    EXPECT_THAT(informations(), IsEmpty());

    prompt.answer = true;
    table().remove(1);
    table().remove(0);
    const CleanupResult r = removeRepeatedEmails(table(), *deps);
    EXPECT_TRUE(r.ran);
    EXPECT_EQ(table().recordCount(), 0);
    EXPECT_THAT(informations(), ElementsAre(text(texts::browser::kRepeatedEmailsRemoved) + "0"));
    expectRunClosed();
}

TEST_F(CleanupOperations, RepeatedEmailsStopKeepsWhatWasDoneAndShowsNoMessage) {
    for (const char* e : {"a", "a", "b", "b", "c", "c"})
        add2(std::string("u") + e, e);
    stopAtTotalStep(2);
    const CleanupResult r = removeRepeatedEmails(table(), *deps);
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(r.count, 1);
    EXPECT_THAT(emails(), ElementsAre("a", "b", "b", "c", "c"));
    EXPECT_THAT(informations(), IsEmpty());
    EXPECT_TRUE(stop.load());
    expectRunClosed();

    // The next run starts with the flag cleared.
    progress.onTotalStep = nullptr;
    EXPECT_FALSE(removeRepeatedEmails(table(), *deps).stopped);
    EXPECT_THAT(emails(), ElementsAre("a", "b", "c"));
}

TEST_F(CleanupOperations, RepeatedEmailsOnlyWithinTheFilter) {
    add2("1", "a", "in");
    add2("2", "a", "in");
    add2("3", "a", "out");
    add2("4", "b", "out");
    add2("5", "b", "out");
    filterFax("in");
    EXPECT_EQ(removeRepeatedEmails(table(), *deps).count, 1);
    EXPECT_THAT(urls(), ElementsAre("1"));
    removeFilter();
    EXPECT_THAT(urls(), ElementsAre("1", "3", "4", "5"));
}

// ---- Remove invalid e-mails -------------------------------------------------

TEST_F(CleanupOperations, InvalidEmailsDeletedAndCounted) {
    for (const char* e : {"a@b.com", "bad", "x@y", "c@d.org", ""})
        add2(std::string("u") + e, e);
    const CleanupResult r = removeInvalidEmails(table(), *deps);
    EXPECT_EQ(r.count, 3);
    EXPECT_THAT(emails(), ElementsAre("a@b.com", "c@d.org"));
    EXPECT_THAT(questions(), ElementsAre(text(texts::browser::kDeleteInvalidEmailsQuestion)));
    EXPECT_THAT(informations(), ElementsAre(text(texts::browser::kInvalidEmailsDeleted) + "3"));
    expectRunClosed();
}

TEST_F(CleanupOperations, InvalidEmailsNoneFoundShowsNothing) {
    add2("1", "a@b.com");
    EXPECT_EQ(removeInvalidEmails(table(), *deps).count, 0);
    EXPECT_EQ(table().recordCount(), 1);
    EXPECT_THAT(informations(), IsEmpty());
}

TEST_F(CleanupOperations, InvalidEmailsStopThenRunAgainExaminesTheTableAgain) {
    for (const char* e : {"bad", "a@b.com", "bad2", "c@d.org"})
        add2(std::string("u") + e, e);
    stopAtTotalStep(2);
    const CleanupResult first = removeInvalidEmails(table(), *deps);
    EXPECT_TRUE(first.stopped);
    EXPECT_THAT(emails(), ElementsAre("a@b.com", "bad2", "c@d.org"));
    EXPECT_THAT(informations(), ElementsAre(text(texts::browser::kStoppedByUser)));
    expectRunClosed();

    progress.onTotalStep = nullptr;
    prompt.clear();
    const CleanupResult second = removeInvalidEmails(table(), *deps);
    EXPECT_FALSE(second.stopped);
    EXPECT_EQ(second.count, 1);
    EXPECT_THAT(emails(), ElementsAre("a@b.com", "c@d.org"));
    EXPECT_THAT(informations(), ElementsAre(text(texts::browser::kInvalidEmailsDeleted) + "1"));
}

// Regression: the operations' own progress texts and messages were Portuguese
// in the English interface; they come from the language file.
TEST_F(CleanupOperations, OperationTextsComeFromTheLanguageFile) {
    namespace t = texts::browser;
    for (TextKey key :
         {t::kEmailsExamined, t::kRepeated, t::kInvalidEmails, t::kExamined, t::kChanged})
        EXPECT_NE(text(key).find_first_not_of(' '), std::string::npos) << key;
    for (TextKey key : {t::kStoppedByUser, t::kInvalidEmailsDeleted, t::kNotATextFile})
        EXPECT_NE(text(key), "not found text") << key;
    add2("1", "bad");
    add2("2", "a@b.com");
    removeInvalidEmails(table(), *deps);
    EXPECT_THAT(informations(), ElementsAre(text(texts::browser::kInvalidEmailsDeleted) + "1"));
    EXPECT_THAT(progress.texts, ::testing::Contains(text(texts::browser::kInvalidEmails) + "1"));
    EXPECT_THAT(progress.texts, ::testing::Contains(text(texts::browser::kExamined) + "2"));

    add2("3", "a@b.com");
    removeRepeatedEmails(table(), *deps);
    EXPECT_THAT(progress.texts, ::testing::Contains(text(texts::browser::kRepeated) + "1"));
    EXPECT_THAT(progress.texts, ::testing::Contains(text(texts::browser::kEmailsExamined) + "1"));
    for (const std::string& shown : progress.texts)
        for (const char* portuguese : {"analisados", "Repetidos", "inválidos", "Alterados"})
            EXPECT_EQ(shown.find(portuguese), std::string::npos) << shown;
}

// ---- Remove e-mails of other sites ------------------------------------------

TEST_F(CleanupOperations, EmailsOfOtherSitesDeleted) {
    struct Case {
        const char* url;
        const char* email;
        bool kept;
    };
    const std::vector<Case> cases{
        {"http://www.shop.com/contact", "info@shop.com", true},
        {"HTTP://SHOP.NET/", "info@Shop.net", true},
        {"http://a.com/", "joe@b.com", false},
        {"http://joe.net/", "joe@gmail.com", true}, // the part before "@"
        {"http://x.com/", "", false},               // no e-mail
        {"http://x.org/", "x.org", true},           // no "@": the whole e-mail
        {"http://y.org/", "@z.com", false},
        {"http://k.org/", "k@", true},
    };
    for (const Case& c : cases)
        add2(c.url, c.email);
    stopAtTotalStep(1); // Stop has no effect here
    const CleanupResult r = removeEmailsOfOtherSites(table(), *deps);
    std::vector<std::string> expected;
    for (const Case& c : cases)
        if (c.kept)
            expected.push_back(c.url);
    EXPECT_THAT(urls(), ::testing::ElementsAreArray(expected));
    EXPECT_EQ(r.count, int(cases.size() - expected.size()));
    EXPECT_FALSE(r.stopped);
    EXPECT_THAT(questions(), ElementsAre(text(texts::browser::kDeleteForeignDomainQuestion)));
    EXPECT_THAT(informations(), IsEmpty());
    expectRunClosed();
}

// ---- URL to site key ----------------------------------------------------------

TEST_F(CleanupOperations, UrlToSiteKeyOnEveryRowOnceWithTheFilterSwitchedOff) {
    add2("http://b.com/z/y", "1", "in");
    add2("http://A.com/x?q=1", "2", "out");
    add2("www.c.com/q", "3", "in");
    add2("https://D.com/p?q=/r", "4", "in");
    filterFax("in");
    customFilterUrl("b.com");
    table().setIndexName("url");
    const CleanupResult r = urlToSiteKey(table(), *deps);
    EXPECT_EQ(r.count, 3);
    EXPECT_TRUE(table().filter().empty());
    EXPECT_FALSE(table().hasRecordFilter());
    EXPECT_EQ(table().indexName(), "url");
    EXPECT_THAT(urls(),
                ElementsAre("http://a.com/", "http://b.com/", "https://d.com/", "www.c.com/q"));
    EXPECT_THAT(informations(), ElementsAre(text(texts::browser::kOperationFinished)));
    expectRunClosed();
}

TEST_F(CleanupOperations, UrlToSiteKeyStopLeavesTheRestAndShowsNoMessage) {
    add2("http://a.com/1", "1");
    add2("http://b.com/2", "2");
    add2("http://c.com/3", "3");
    stopAtPartialStep(1);
    const CleanupResult r = urlToSiteKey(table(), *deps);
    EXPECT_TRUE(r.stopped);
    EXPECT_THAT(urls(), ElementsAre("http://a.com/", "http://b.com/2", "http://c.com/3"));
    EXPECT_THAT(informations(), IsEmpty());
    expectRunClosed();
}

// ---- URL from e-mail domain ---------------------------------------------------

TEST_F(CleanupOperations, UrlFromEmailDomainEveryUrl) {
    add2("http://old/", "a@x.com");
    add2("", "b@y.org");
    add2("http://k/", "noat");
    add2("http://z/", "");
    add2("http://hidden/", "h@h.com");
    customFilterUrl("/");
    const CleanupResult r = urlFromEmailDomain(table(), *deps, false, true);
    EXPECT_TRUE(r.ran);
    // The row with an empty URL was hidden by the custom filter.
    EXPECT_THAT(urls(), ElementsAre("http://www.x.com", "", "http://z/", "http://www.h.com"));
    EXPECT_THAT(questions(), ElementsAre(text(texts::browser::kUrlToEmailDomainQuestion)));
    EXPECT_THAT(informations(), IsEmpty());
    EXPECT_TRUE(table().filter().empty());
    expectRunClosed();
}

TEST_F(CleanupOperations, UrlFromEmailDomainOnlyEmptyUrlsWithinTheFilter) {
    add2("http://old/", "a@x.com", "in");
    add2("", "b@y.org", "in");
    add2("", "c@w.org", "out");
    filterFax("in");
    urlFromEmailDomain(table(), *deps, true, false);
    EXPECT_THAT(questions(), IsEmpty());
    EXPECT_THAT(urls(), ElementsAre("http://old/", "http://www.y.org", ""));
}

TEST_F(CleanupOperations, UrlFromEmailDomainStop) {
    add2("http://old/", "a@x.com");
    add2("http://old2/", "b@y.com");
    filterFax("");
    stopAtTotalStep(1);
    EXPECT_TRUE(urlFromEmailDomain(table(), *deps, false, true).stopped);
    EXPECT_THAT(urls(), ElementsAre("http://www.x.com", "http://old2/"));
    EXPECT_TRUE(table().filter().empty());
    EXPECT_THAT(informations(), IsEmpty());
    expectRunClosed();
}

// ---- Limit e-mails per site ---------------------------------------------------

TEST_F(CleanupOperations, LimitOnePerSiteKeepsTheFirstInUrlOrder) {
    add2("http://shop.com/c", "c@shop.com");
    add2("http://shop.com/a", "a@shop.com");
    add2("http://shop.com/b", "b@shop.com");
    add2("http://other.org/2", "y@other.org");
    add2("http://other.org/1", "x@other.org");
    add2("http://none.net/", "");
    add2("", "z@zz.com"); // its URL is filled first
    add2("", "w@zz.com");
    const CleanupResult r = limitEmailsPerSite(table(), *deps, {"1", {}, false});
    EXPECT_TRUE(r.ran);
    EXPECT_TRUE(table().filter().empty());
    table().setIndexName("url");
    EXPECT_THAT(urls(), ElementsAre("http://none.net/", "http://other.org/1", "http://shop.com/a",
                                    "http://www.zz.com"));
    EXPECT_THAT(emails(), ElementsAre("", "x@other.org", "a@shop.com", "z@zz.com"));
    EXPECT_THAT(informations(), ElementsAre(text(texts::browser::kOperationFinished)));
    expectRunClosed();
}

TEST_F(CleanupOperations, LimitWithMandatoryWordKeepsOnlyMatchingEmails) {
    add2("http://a.com/1", "info@a.com");
    add2("http://a.com/2", "vendas@a.com");
    add2("http://a.com/3", "vendas2@a.com");
    add2("http://b.com/1", "info@b.com");
    add2("http://b.com/2", "contato@b.com");
    limitEmailsPerSite(table(), *deps, {"1", {"vendas"}, true});
    EXPECT_THAT(emails(), ElementsAre("vendas@a.com"));
}

TEST_F(CleanupOperations, LimitLeavesRowsOutsideTheFiltersAlone) {
    add2("http://a.com/1", "a1@a.com", "in");
    add2("http://a.com/2", "a2@a.com", "in");
    add2("http://a.com/3", "a3@a.com", "out");
    add2("http://b.com/1", "b1@b.com", "in");
    add2("http://b.com/2", "b2@b.com", "in");
    add2("", "c1@c.com", "in"); // hidden by the custom filter: its URL stays empty
    filterFax("in");
    customFilterUrl("a.com");
    limitEmailsPerSite(table(), *deps, {"1", {}, false});
    EXPECT_TRUE(table().filter().empty());
    EXPECT_FALSE(table().hasRecordFilter());
    EXPECT_THAT(emails(), ElementsAre("c1@c.com", "a1@a.com", "a3@a.com", "b1@b.com", "b2@b.com"));
    EXPECT_THAT(urls(), ElementsAre("", "http://a.com/1", "http://a.com/3", "http://b.com/1",
                                    "http://b.com/2"));
}

TEST_F(CleanupOperations, LimitComparesKeptEmailsWithoutCase) {
    add2("http://a.com/1", "A@a.com");
    add2("http://a.com/2", "a@a.com");
    add2("http://a.com/3", "b@a.com");
    limitEmailsPerSite(table(), *deps, {"1", {}, false});
    EXPECT_THAT(emails(), ElementsAre("A@a.com", "a@a.com"));
}

TEST_F(CleanupOperations, LimitWithAMaximumThatIsNotANumberDoesNothing) {
    add2("http://a.com/1", "a@a.com");
    add2("http://a.com/2", "b@a.com");
    for (const char* bad : {"", "x", "1.5"}) {
        EXPECT_FALSE(limitEmailsPerSite(table(), *deps, {bad, {}, false}).ran) << bad;
        EXPECT_EQ(table().recordCount(), 2);
    }
    EXPECT_THAT(informations(), IsEmpty());
    EXPECT_EQ(progress.finished, 0);
}

TEST_F(CleanupOperations, LimitStopEndsWithoutMessageAndWithoutFilter) {
    add2("http://a.com/1", "a@a.com", "in");
    add2("http://a.com/2", "b@a.com", "in");
    add2("http://a.com/3", "c@a.com", "in");
    filterFax("in");
    stopAtPartialStep(1);
    const CleanupResult r = limitEmailsPerSite(table(), *deps, {"1", {}, false});
    EXPECT_TRUE(r.stopped);
    EXPECT_EQ(table().recordCount(), 3);
    EXPECT_TRUE(table().filter().empty());
    EXPECT_THAT(informations(), IsEmpty());
    expectRunClosed();
    EXPECT_EQ(grid.suspends, 1);
}

// ---- Title to salutation ------------------------------------------------------

TEST_F(CleanupOperations, TitlesBecomeSalutationsAndTheTableIsSortedByTitle) {
    add({"http://www.acmetools.com", "", "Acme Tools - the best tools", "", "", "", ""});
    add({"http://acme.com", "", "Home - Acme", "", "", "", ""});
    add({"http://acme.com.br", "", "Acme Ltda / Sao Paulo", "", "", "", ""});
    add({"http://same.com", "", " Prezado Sr(a) ", "", "", "", ""});
    const CleanupResult r = titleToSalutation(table(), *deps);
    EXPECT_EQ(r.count, 3);
    EXPECT_EQ(table().indexName(), "title");
    EXPECT_THAT(column("title"), ElementsAre(" Prezado Sr(a) ", "Att: Acme Ltda", "Att: Acme Tools",
                                             "Prezado Sr(a)"));
    EXPECT_THAT(questions(), ElementsAre(text(texts::browser::kTitleToCompanyQuestion)));
    expectRunClosed();
}

TEST_F(CleanupOperations, TitlesUnchangedWhenDeclinedButSorted) {
    add({"http://b.com", "", "B title - x", "", "", "", ""});
    add({"http://a.com", "", "A title - x", "", "", "", ""});
    prompt.answer = false;
    EXPECT_FALSE(titleToSalutation(table(), *deps).ran);
    EXPECT_EQ(table().indexName(), "title");
    EXPECT_THAT(column("title"), ElementsAre("A title - x", "B title - x"));
}

TEST_F(CleanupOperations, TitlesStopAfterTheFirstRecord) {
    add({"http://acme.com", "", "Acme - x", "", "", "", ""});
    add({"http://bolt.com", "", "Bolt - y", "", "", "", ""});
    stopAtTotalStep(1);
    EXPECT_TRUE(titleToSalutation(table(), *deps).stopped);
    EXPECT_THAT(column("title"), ElementsAre("Att: Acme", "Bolt - y"));
    EXPECT_THAT(informations(), IsEmpty());
}

// ---- Replace text ---------------------------------------------------------------

TEST_F(CleanupOperations, ReplaceTextEveryOrFirstOccurrence) {
    struct Case {
        bool firstOnly;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{
        {false, {"a@z.net", "b@z.net.z.net", "c@y.com"}},
        {true, {"a@z.net", "b@z.net.x.com", "c@y.com"}},
    };
    for (const Case& c : cases) {
        data->resetBrowseTable(nullptr);
        prompt.clear();
        add2("1", "a@x.com");
        add2("2", "b@x.com.x.com");
        add2("3", "c@y.com");
        const CleanupResult r =
            replaceText(table(), *deps, {"email", "x.com", "z.net", c.firstOnly});
        EXPECT_EQ(r.count, 2);
        EXPECT_EQ(emails(), c.expected) << c.firstOnly;
        EXPECT_THAT(informations(), ElementsAre(text(texts::browser::kRecordsChangedReport) + "2"));
    }
    expectRunClosed();
}

TEST_F(CleanupOperations, ReplaceTextInTheSortFieldChangesEachRowOnce) {
    for (const char* e : {"a3", "a1", "a2"})
        add2(e, e);
    table().setIndexName("email");
    const CleanupResult r = replaceText(table(), *deps, {"email", "a", "za", false});
    EXPECT_EQ(r.count, 3);
    EXPECT_THAT(emails(), ElementsAre("za1", "za2", "za3"));
}

TEST_F(CleanupOperations, ReplaceTextBadRequestsAndFilter) {
    add2("1", "a@x.com", "in");
    add2("2", "b@x.com", "out");
    EXPECT_FALSE(replaceText(table(), *deps, {"id_research", "x", "y", false}).ran);
    EXPECT_FALSE(replaceText(table(), *deps, {"", "x", "y", false}).ran);
    EXPECT_THAT(informations(), IsEmpty());

    EXPECT_EQ(replaceText(table(), *deps, {"email", "", "y", false}).count, 0);
    EXPECT_THAT(emails(), ElementsAre("a@x.com", "b@x.com"));

    filterFax("in");
    EXPECT_EQ(replaceText(table(), *deps, {"email", "x", "q", false}).count, 1);
    removeFilter();
    EXPECT_THAT(emails(), ElementsAre("a@q.com", "b@x.com"));
}

TEST_F(CleanupOperations, ReplaceTextFollowsADescendingOrder) {
    add2("b", "b@x.com");
    add2("c", "c@x.com");
    add2("a", "a@x.com");
    table().setIndexName("url_desc");
    stopAtTotalStep(2);
    replaceText(table(), *deps, {"email", "x", "q", false});
    EXPECT_EQ(table().indexName(), "url_desc");
    EXPECT_THAT(emails(), ElementsAre("c@q.com", "b@q.com", "a@x.com"));
}

TEST_F(CleanupOperations, ReplaceTextStop) {
    add2("1", "a@x.com");
    add2("2", "b@x.com");
    stopAtTotalStep(1);
    const CleanupResult r = replaceText(table(), *deps, {"email", "x", "q", false});
    EXPECT_TRUE(r.stopped);
    EXPECT_THAT(emails(), ElementsAre("a@q.com", "b@x.com"));
    EXPECT_THAT(informations(), IsEmpty());
    expectRunClosed();
}

// ---- Swap columns -----------------------------------------------------------------

TEST_F(CleanupOperations, SwapColumnsKeepsNullsAndAlwaysEndsWithTheMessage) {
    table().append(TableRecord().set("url", "1").set("fone", "111").set("fax", "f1"));
    table().append(TableRecord().set("url", "2").set("fone", "222"));
    table().append(TableRecord().set("url", "3").set("fax", "f3"));
    const CleanupResult r = swapColumns(table(), *deps, "fone", "fax");
    EXPECT_EQ(r.count, 3);
    EXPECT_THAT(column("fone"), ElementsAre("f1", "", "f3"));
    EXPECT_THAT(column("fax"), ElementsAre("111", "222", ""));
    EXPECT_TRUE(table().isNull(1, "fone"));
    EXPECT_TRUE(table().isNull(2, "fax"));
    EXPECT_THAT(informations(), ElementsAre(text(texts::browser::kOperationFinished)));

    prompt.clear();
    stopAtTotalStep(1);
    EXPECT_TRUE(swapColumns(table(), *deps, "fone", "fax").stopped);
    EXPECT_THAT(column("fone"), ElementsAre("111", "", "f3"));
    EXPECT_THAT(informations(), ElementsAre(text(texts::browser::kOperationFinished)));
    expectRunClosed();
}

TEST_F(CleanupOperations, SwapColumnsNeedsTwoDifferentDataFields) {
    add2("1", "a@x.com");
    for (auto [f1, f2] : std::vector<std::pair<std::string, std::string>>{
             {"fone", "fone"}, {"", "fax"}, {"url", "id_research"}, {"url_base", "url"}})
        EXPECT_FALSE(swapColumns(table(), *deps, f1, f2).ran) << f1 << "/" << f2;
    EXPECT_THAT(informations(), IsEmpty());
    EXPECT_THAT(urls(), ElementsAre("1"));
}

TEST_F(CleanupOperations, SwapColumnsCutsToTheNarrowerField) {
    add2(std::string(200, 'u'), "e");
    swapColumns(table(), *deps, "url", "email");
    EXPECT_EQ(column("email")[0], std::string(128, 'u'));
    EXPECT_EQ(column("url")[0], "e");
}

// ---- Remove e-mails listed in a file ------------------------------------------------

struct ListFile : CleanupOperations {
    int chooserCalls = 0;
    ListFileChooser choose(std::optional<std::string> path) {
        return [this, path] {
            ++chooserCalls;
            return path;
        };
    }
};

TEST_F(ListFile, EmailsFoundAnywhereInTheFileAreDeleted) {
    box.write("list.txt", "a@x.com\r\nsome text, c@z.com; more");
    add2("1", "a@x.com");
    add2("2", "b@y.com");
    add2("3", "c@z.com");
    add2("4", " a@x.com ");
    add2("5", "");
    add2("6", "x.com");
    stopAtTotalStep(1); // Stop has no effect here
    const CleanupResult r = removeEmailsListedInFile(table(), *deps, choose(box.path("list.txt")));
    EXPECT_EQ(r.count, 4);
    EXPECT_THAT(urls(), ElementsAre("2", "5"));
    EXPECT_THAT(questions(), ElementsAre(text(texts::browser::kDeleteListedEmailsQuestion)));
    EXPECT_THAT(informations(), IsEmpty());
    EXPECT_THAT(progress.texts, ::testing::Contains(text(texts::browser::kEmailsRemoved) + " 4"));
    expectRunClosed();
}

TEST_F(ListFile, MissingOrBinaryFileDeletesNothing) {
    box.write("binary.bin", std::string("PK\3\4\0\0a@x.com\0", 14));
    add2("1", "a@x.com");
    for (const std::string name : {"missing.txt", "binary.bin"}) {
        prompt.clear();
        const CleanupResult r = removeEmailsListedInFile(table(), *deps, choose(box.path(name)));
        EXPECT_FALSE(r.ran) << name;
        EXPECT_EQ(table().recordCount(), 1) << name;
        ASSERT_EQ(errors().size(), 1u) << name;
        EXPECT_THAT(errors()[0], ::testing::HasSubstr(name));
    }
    EXPECT_EQ(progress.finished, 0);
}

TEST_F(ListFile, DeclinedOrCancelled) {
    add2("1", "a@x.com");
    prompt.answer = false;
    EXPECT_FALSE(removeEmailsListedInFile(table(), *deps, choose(box.path("x"))).ran);
    EXPECT_EQ(chooserCalls, 0);
    prompt.answer = true;
    EXPECT_FALSE(removeEmailsListedInFile(table(), *deps, choose(std::nullopt)).ran);
    EXPECT_EQ(chooserCalls, 1);
    EXPECT_EQ(table().recordCount(), 1);
    EXPECT_THAT(errors(), IsEmpty());
}

TEST_F(ListFile, Windows1252ListMatchesUtf8Rows) {
    box.write("latin.txt", "jos\xE9@x.com");
    add2("1", "jos\xC3\xA9@x.com");
    add2("2", "jose@x.com");
    removeEmailsListedInFile(table(), *deps, choose(box.path("latin.txt")));
    EXPECT_THAT(urls(), ElementsAre("2"));
}

// ---- E-mail list ------------------------------------------------------------------------

TEST_F(CleanupOperations, EmailListInTableOrderWithinTheFilter) {
    add2("1", "b@y.com", "in");
    add2("2", "", "in");
    add2("3", "a@x.com", "in");
    add2("4", "c@z.com", "out");
    filterFax("in");
    EmailList list = listEmails(table(), *deps);
    EXPECT_EQ(list.text, "b@y.com; a@x.com");
    EXPECT_EQ(list.count, 2);
    EXPECT_EQ(list.status, text(texts::browser::kEmails) + " 2");

    table().setIndexName("email");
    EXPECT_EQ(listEmails(table(), *deps).text, "a@x.com; b@y.com");
    expectRunClosed();

    removeFilter();
    table().setFilter(TableFilter::equals("fax", std::string("none")));
    list = listEmails(table(), *deps);
    EXPECT_EQ(list.text, "");
    EXPECT_EQ(list.count, 0);
}

// ---- Every operation on an empty table ------------------------------------------

TEST_F(CleanupOperations, EveryOperationOnAnEmptyTable) {
    box.write("list.txt", "a@x.com");
    const std::string finished = text(texts::browser::kOperationFinished);
    struct Case {
        const char* name;
        std::function<CleanupResult()> run;
        std::vector<std::string> messages;
    };
    const std::vector<Case> cases{
        {"repeated",
         [&] { return removeRepeatedEmails(table(), *deps); },
         {text(texts::browser::kRepeatedEmailsRemoved) + "0"}},
        {"invalid", [&] { return removeInvalidEmails(table(), *deps); }, {}},
        {"other sites", [&] { return removeEmailsOfOtherSites(table(), *deps); }, {}},
        {"site key", [&] { return urlToSiteKey(table(), *deps); }, {finished}},
        {"from domain", [&] { return urlFromEmailDomain(table(), *deps, false, true); }, {}},
        {"limit",
         [&] {
             return limitEmailsPerSite(table(), *deps, {"1", {"a"}, true});
         },
         {finished}},
        {"title", [&] { return titleToSalutation(table(), *deps); }, {}},
        {"replace",
         [&] {
             return replaceText(table(), *deps, {"url", "a", "b", false});
         },
         {text(texts::browser::kRecordsChangedReport) + "0"}},
        {"swap", [&] { return swapColumns(table(), *deps, "fone", "fax"); }, {finished}},
        {"file",
         [&] {
             return removeEmailsListedInFile(table(), *deps, [&]() -> std::optional<std::string> {
                 return box.path("list.txt");
             });
         },
         {}},
    };
    for (const Case& c : cases) {
        prompt.clear();
        progress.finished = 0;
        const CleanupResult r = c.run();
        EXPECT_TRUE(r.ran) << c.name;
        EXPECT_EQ(r.count, 0) << c.name;
        EXPECT_FALSE(r.stopped) << c.name;
        EXPECT_EQ(informations(), c.messages) << c.name;
        EXPECT_THAT(errors(), IsEmpty()) << c.name;
        EXPECT_EQ(table().recordCount(), 0) << c.name;
        expectRunClosed();
    }
    const EmailList list = listEmails(table(), *deps);
    EXPECT_EQ(list.text, "");
    EXPECT_EQ(list.count, 0);
}

// ---- Stop and errors, alike in every operation ------------------------------------

// Each operation on four rows, every one of which it would change,
// interrupted while it works on the third: by Stop, or by an error (here
// thrown by the progress window). Either way the work up to the third row is
// done and kept, the fourth row is as it was, and the count says what was
// done. A Stop during the last row still ends the operation as stopped.
struct Interrupted : CleanupOperations {
    enum class Fault { Stop, Error };
    struct Case {
        const char* name;
        std::vector<Row> rows;
        std::function<CleanupResult()> run;
        // Does `act` while the operation works on the row (counted from 1).
        std::function<void(int row, std::function<void()> act)> during;
        bool stoppable; // when not, the Stop fields below go unused
        const char* field;
        std::vector<std::string> afterThirdRow; // in the order the operation leaves
        int countAfterThirdRow;
        int countAfterLastRow;
        std::vector<std::string> messagesAfterStop;
    };

    std::function<void(int, std::function<void()>)> byTotalStep(int rowsBeforeFirstStep = 0) {
        return [this, rowsBeforeFirstStep](int row, std::function<void()> act) {
            atTotalStep(row - rowsBeforeFirstStep, std::move(act));
        };
    }
    std::function<void(int, std::function<void()>)> byPartialStep() {
        return [this](int row, std::function<void()> act) { atPartialStep(row, std::move(act)); };
    }

    std::vector<Case> cases() {
        const auto numbered = [](auto make) {
            std::vector<Row> rows;
            for (int i = 1; i <= 4; ++i)
                rows.push_back(make(std::to_string(i)));
            return rows;
        };
        box.write("list.txt", "f1@x.com f2@x.com f3@x.com f4@x.com");
        const std::string finished = text(texts::browser::kOperationFinished);
        return {
            {"repeated",
             numbered([](const std::string& i) { return Row{i, "a", "", "", "", "", ""}; }),
             [this] { return removeRepeatedEmails(table(), *deps); },
             byTotalStep(1), // the first row is only read
             true,
             "url",
             {"1", "4"},
             2,
             3,
             {}},
            {"invalid",
             numbered([](const std::string& i) { return Row{i, "bad" + i, "", "", "", "", ""}; }),
             [this] { return removeInvalidEmails(table(), *deps); },
             byTotalStep(),
             true,
             "email",
             {"bad4"},
             3,
             4,
             {text(texts::browser::kStoppedByUser)}},
            {"other sites",
             numbered([](const std::string& i) {
                 return Row{"http://s" + i + ".com/", "e@other" + i + ".com", "", "", "", "", ""};
             }),
             [this] { return removeEmailsOfOtherSites(table(), *deps); },
             byTotalStep(),
             false,
             "url",
             {"http://s4.com/"},
             3,
             0,
             {}},
            {"site key",
             numbered([](const std::string& i) {
                 return Row{"http://s" + i + ".com/p", i, "", "", "", "", ""};
             }),
             [this] { return urlToSiteKey(table(), *deps); },
             byPartialStep(),
             true,
             "url",
             {"http://s1.com/", "http://s2.com/", "http://s3.com/", "http://s4.com/p"},
             3,
             4,
             {}},
            {"from domain",
             numbered([](const std::string& i) {
                 return Row{"u" + i, "e@s" + i + ".com", "", "", "", "", ""};
             }),
             [this] { return urlFromEmailDomain(table(), *deps, false, true); },
             byTotalStep(),
             true,
             "url",
             {"http://www.s1.com", "http://www.s2.com", "http://www.s3.com", "u4"},
             0,
             0,
             {}}, // it counts nothing
            {"limit",
             {{"http://a.com/1", "a1@a.com", "", "", "", "", ""},
              {"http://a.com/2", "a2@a.com", "", "", "", "", ""},
              {"http://b.com/1", "b1@b.com", "", "", "", "", ""},
              {"http://b.com/2", "b2@b.com", "", "", "", "", ""}},
             [this] {
                 return limitEmailsPerSite(table(), *deps, {"1", {}, false});
             },
             byPartialStep(),
             true,
             "email",
             // The first site is decided when the third row begins the
             // second; the second site, not read to its end, is kept whole.
             {"a1@a.com", "b1@b.com", "b2@b.com"},
             1,
             1,
             {}},
            {"title",
             numbered([](const std::string& i) {
                 return Row{"http://t" + i + ".com", "", "Home", "", "", "", ""};
             }),
             [this] { return titleToSalutation(table(), *deps); },
             byTotalStep(),
             true,
             "title",
             {"Home", "Prezado Sr(a)", "Prezado Sr(a)", "Prezado Sr(a)"},
             3,
             4,
             {}},
            {"replace",
             numbered(
                 [](const std::string& i) { return Row{i, i + "@x.com", "", "", "", "", ""}; }),
             [this] {
                 return replaceText(table(), *deps, {"email", "x", "q", false});
             },
             byTotalStep(),
             true,
             "email",
             {"1@q.com", "2@q.com", "3@q.com", "4@x.com"},
             3,
             4,
             {}},
            {"swap",
             numbered([](const std::string& i) { return Row{i, "", "", "", "", i, ""}; }),
             [this] { return swapColumns(table(), *deps, "fone", "fax"); },
             byTotalStep(),
             true,
             "fax",
             {"1", "2", "3", ""},
             3,
             4,
             {finished}},
            {"file",
             numbered([](const std::string& i) {
                 return Row{i, "f" + i + "@x.com", "", "", "", "", ""};
             }),
             [this] {
                 return removeEmailsListedInFile(table(), *deps, [this] {
                     return std::optional<std::string>(box.path("list.txt"));
                 });
             },
             byTotalStep(),
             false,
             "email",
             {"f4@x.com"},
             3,
             0,
             {}},
        };
    }

    void load(const Case& c) {
        data->resetBrowseTable(nullptr);
        prompt.clear();
        progress.onTotalStep = nullptr;
        progress.onPartialText = nullptr;
        for (const Row& row : c.rows)
            add(row);
    }
};

TEST_F(Interrupted, TheRowBegunIsFinishedAndTheRestStayAsTheyWere) {
    const std::string failure = "the progress window failed";
    for (const Case& c : cases())
        for (const Fault fault : {Fault::Stop, Fault::Error}) {
            if (fault == Fault::Stop && !c.stoppable)
                continue; // covered above: Stop has no effect there
            const bool stop = fault == Fault::Stop;
            SCOPED_TRACE(std::string(c.name) + (stop ? ", stopped" : ", failed"));
            load(c);
            c.during(3, [&] {
                if (stop)
                    progress.stop();
                else
                    throw Error(failure);
            });
            const CleanupResult r = c.run();
            EXPECT_TRUE(r.ran);
            EXPECT_EQ(r.stopped, stop);
            EXPECT_EQ(r.count, c.countAfterThirdRow);
            EXPECT_EQ(column(c.field), c.afterThirdRow);
            if (stop) {
                EXPECT_EQ(informations(), c.messagesAfterStop);
                EXPECT_THAT(errors(), IsEmpty());
            } else {
                // The error is shown once, and no completion message follows it.
                EXPECT_THAT(errors(), ElementsAre(failure));
                EXPECT_THAT(informations(), IsEmpty());
            }
            expectRunClosed();

            // The next run starts afresh and goes to the end.
            progress.onTotalStep = nullptr;
            progress.onPartialText = nullptr;
            prompt.clear();
            const CleanupResult again = c.run();
            EXPECT_TRUE(again.ran);
            EXPECT_FALSE(again.stopped);
            EXPECT_THAT(errors(), IsEmpty());
            expectRunClosed();
        }
}

TEST_F(Interrupted, StopDuringTheLastRowStillCountsAsAStop) {
    for (const Case& c : cases()) {
        if (!c.stoppable)
            continue;
        SCOPED_TRACE(c.name);
        load(c);
        c.during(4, [this] { progress.stop(); });
        const CleanupResult r = c.run();
        EXPECT_TRUE(r.stopped);
        EXPECT_EQ(r.count, c.countAfterLastRow);
        EXPECT_EQ(informations(), c.messagesAfterStop);
        expectRunClosed();
    }
}

} // namespace
} // namespace varnel
