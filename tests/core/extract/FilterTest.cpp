#include "base/IniFile.h"
#include "base/Language.h"
#include "core/extract/LoggedAddresses.h"
#include "core/extract/ProcessingLogSink.h"
#include "core/extract/ResearchFilter.h"
#include "support/LanguageTexts.h"
#include "support/RecordingPrompt.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace varnel {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct Entry {
    int kind;
    std::string message, detail, caption;
    bool operator==(const Entry&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Entry& e) {
    return os << "{" << e.kind << ", " << e.message << ", " << e.detail << ", " << e.caption << "}";
}

class RecordingSink : public ProcessingLogSink {
public:
    void addEntry(int kind, const std::string& message, const std::string& detail,
                  const std::string& caption) override {
        std::lock_guard lock(m_);
        entries_.push_back({kind, message, detail, caption});
    }
    std::vector<Entry> entries() const {
        std::lock_guard lock(m_);
        return entries_;
    }
    void clear() {
        std::lock_guard lock(m_);
        entries_.clear();
    }

private:
    mutable std::mutex m_;
    std::vector<Entry> entries_;
};

class FilterTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Texts of our own, so every verdict shows which text it took.
        namespace t = texts::capture;
        const std::pair<TextKey, const char*> markers[] = {
            {t::kPageAccepted, "<PageAccepted>"},
            {t::kPageRefusedNoneOf, "<PageRefusedNoneOf>"},
            {t::kPageRefused, "<PageRefused>"},
            {t::kPageContentTest, "<PageContentTest>"},
            {t::kContentFilter, "<ContentFilter>"},
            {t::kEmailAccepted, "<EmailAccepted>"},
            {t::kEmailFilter, "<EmailFilter>"},
            {t::kUrlAccepted, "<UrlAccepted>"},
            {t::kUrlRefusedNoneOf, "<UrlRefusedNoneOf>"},
            {t::kUrlRefused, "<UrlRefused>"},
            {t::kUrlRefusedDomain, "<UrlRefusedDomain>"},
            {t::kUrlRefusedBinary, "<UrlRefusedBinary>"},
            {t::kUrlFilter, "<UrlFilter>"},
            {t::kEmailRefusedDomain, "<EmailRefusedDomain>"},
        };
        for (const auto& [key, marker] : markers)
            test::writeText(sandbox.path("config/text.ini"), key, marker);
        IniFile::clearCache();
    }

    void setLog(const std::string& key, bool on) {
        lang.config().writeFlag("LOG", key, on);
        IniFile::clearCache();
    }

    ResearchFilter& filter(const ResearchFilterFields& fields) {
        filter_.setResearch(fields);
        return filter_;
    }

    test::Sandbox sandbox;
    test::RecordingPrompt prompt;
    Language lang{sandbox.dir(), prompt};
    LoggedAddresses logged;
    RecordingSink sink;
    ResearchFilter filter_{lang, logged, &sink};
};

TEST_F(FilterTest, ContentVerdicts) {
    struct Case {
        const char* name;
        std::string mustHave, mustNotHave, page;
        std::string verdict;
        int kind; // of the logged entry; -1 when nothing is logged
    };
    const std::vector<Case> cases = {
        {"no lists", "", "", "anything", "", -1},
        {"capitals in the list match any case", "SHOP\r\nstore", "", "Our Shop",
         "#OK# <PageAccepted>SHOP\")", 0},
        {"first matching line decides", "x\r\nour\r\nshop", "", "our shop",
         "#OK# <PageAccepted>our\")", 0},
        {"must-not wins over must", "shop", "casino", "shop and CASINO", "<PageRefused>casino\")",
         2},
        {"none of must-have: first 15 characters of the field", "widgets\r\ngadgets\r\nthings",
         "casino", "a casino", "<PageRefusedNoneOf>widgets\r\ngadget...\")", 2},
        {"accented references are letters", "a\xC3\xA7\xC3\xA3o", "", "A&Ccedil;&atilde;O",
         "#OK# <PageAccepted>a\xC3\xA7\xC3\xA3o\")", 0},
        {"an escaped reference stays a reference", "&aacute;", "", "&amp;aacute;",
         "#OK# <PageAccepted>&aacute;\")", 0},
        {"blank lines are no words", "\r\n\r\n", "\r\n", "page", "", -1},
    };
    for (const Case& c : cases) {
        sink.clear();
        ResearchFilter& f = filter({.siteMustHave = c.mustHave, .siteMustNotHave = c.mustNotHave});
        f.setContent(c.page);
        EXPECT_EQ(f.filterContent(), c.verdict) << c.name;
        if (c.kind < 0)
            EXPECT_THAT(sink.entries(), IsEmpty()) << c.name;
        else
            EXPECT_THAT(sink.entries(), ElementsAre(Entry{c.kind, c.verdict, "<PageContentTest>",
                                                          "<ContentFilter>"}))
                << c.name;
    }
}

TEST_F(FilterTest, ContentLogFollowsItsSettings) {
    ResearchFilter& f = filter({.siteMustHave = "shop"});
    f.setContent("shop");
    setLog("CONTENT_POSITIVE", false);
    EXPECT_EQ(f.filterContent(), "#OK# <PageAccepted>shop\")");
    EXPECT_THAT(sink.entries(), IsEmpty());
    // The next decision reads the setting again.
    setLog("CONTENT_POSITIVE", true);
    f.filterContent();
    EXPECT_EQ(sink.entries().size(), 1u);
}

TEST_F(FilterTest, EmailVerdicts) {
    struct Case {
        const char* name;
        std::string mustHave, mustNotHave, email;
        bool passes;
        std::vector<Entry> log;
    };
    const std::vector<Case> cases = {
        {"no lists", "", "", "joe@example.com", true, {}},
        {"must-have word, lower-cased in the verdict",
         "EXAMPLE",
         "",
         "Joe@Example.com",
         true,
         {{0, "joe@example.com<EmailAccepted>example\")", "joe@example.com", "<EmailFilter>"}}},
        {"failing must-have is dropped silently", "shop", "", "joe@example.com", false, {}},
        {"must-not refuses with its first 15 characters",
         "",
         "Example.com.and.more",
         "joe@example.com.and.more.net",
         false,
         {{2, "joe@example.com.and.more.net (\"example.com.and\")", "joe@example.com.and.more.net",
           "<EmailFilter>"}}},
        {"both: the refusal is logged",
         "joe",
         "example",
         "joe@example.com",
         false,
         {{2, "joe@example.com (\"example\")", "joe@example.com", "<EmailFilter>"}}},
    };
    for (const Case& c : cases) {
        sink.clear();
        logged.clear();
        ResearchFilter& f =
            filter({.emailMustHave = c.mustHave, .emailMustNotHave = c.mustNotHave});
        EXPECT_EQ(f.filterEmail(c.email), c.passes) << c.name;
        EXPECT_EQ(sink.entries(), c.log) << c.name;
    }
}

// A research that leaves out false addresses holds e-mail addresses, too, to
// its valid domains; one stored before that option does not.
TEST_F(FilterTest, EmailOutsideTheValidDomains) {
    struct Case {
        const char* name;
        bool require, emailsToo;
        std::string domains, mustHave, email;
        bool passes;
        std::vector<Entry> log;
    };
    const std::vector<Case> cases = {
        {"a listed top-level domain", true, true, ".com\r\n.br", "", "ana@loja.com.br", true, {}},
        {"whole labels only",
         true,
         true,
         ".com\r\n.br",
         "",
         "bo@mail.company",
         false,
         {{2, "bo@mail.company<EmailRefusedDomain>.com\r\n.br...\")", "bo@mail.company",
           "<EmailFilter>"}}},
        {"an intranet name",
         true,
         true,
         ".com",
         "",
         "root@server.lan",
         false,
         {{2, "root@server.lan<EmailRefusedDomain>.com...\")", "root@server.lan",
           "<EmailFilter>"}}},
        {"a must-have word does not overrule it",
         true,
         true,
         ".com",
         "mail",
         "bo@mail.company",
         false,
         {{2, "bo@mail.company<EmailRefusedDomain>.com...\")", "bo@mail.company",
           "<EmailFilter>"}}},
        {"valid domains not required", false, true, ".com", "", "bo@mail.company", true, {}},
        {"an empty list", true, true, "", "", "bo@mail.company", true, {}},
        {"a research stored before the option",
         true,
         false,
         ".com",
         "",
         "bo@mail.company",
         true,
         {}},
    };
    for (const Case& c : cases) {
        sink.clear();
        logged.clear();
        ResearchFilter& f = filter({.emailMustHave = c.mustHave,
                                    .domains = c.domains,
                                    .requireValidDomains = c.require,
                                    .emailsInValidDomains = c.emailsToo});
        EXPECT_EQ(f.filterEmail(c.email), c.passes) << c.name;
        EXPECT_EQ(sink.entries(), c.log) << c.name;
    }
}

TEST_F(FilterTest, EmailFailingMustHaveIsSilentEvenWithNegativeLogOn) {
    setLog("EMAIL_NEGATIVE", true);
    EXPECT_FALSE(filter({.emailMustHave = "shop", .emailMustNotHave = "joe"})
                     .filterEmail("joe@example.com"));
    EXPECT_THAT(sink.entries(), IsEmpty());
}

TEST_F(FilterTest, UrlVerdicts) {
    struct Case {
        const char* name;
        ResearchFilterFields fields;
        std::string url;
        bool passes;
        std::string message; // as logged: single-line, so without quotes; empty: nothing logged
        int kind;
    };
    const std::vector<Case> cases = {
        {"no lists", {}, "http://example.com/a", true, "", 0},
        {"must-have",
         {.urlMustHave = "Shop"},
         "http://example.com/SHOP/",
         true,
         "<UrlAccepted>shop)",
         0},
        {"must-have missing: field as written",
         {.urlMustHave = "Catalogue\r\nProducts"},
         "http://example.com/",
         false,
         "<UrlRefusedNoneOf>Catalogue Prod...)",
         2}, // the field as written, made single-line
        {"must-not",
         {.urlMustHave = "example", .urlMustNotHave = "LOGIN"},
         "http://example.com/login",
         false,
         "<UrlRefused>login)",
         2},
        {"valid domain clears the must-have verdict",
         {.urlMustHave = "example", .domains = ".com", .requireValidDomains = true},
         "http://example.com/",
         true,
         "",
         0},
        {"domain missing",
         {.domains = ".com.br\r\n.pt", .requireValidDomains = true},
         "http://example.com/",
         false,
         "<UrlRefusedDomain>.com.br ....)",
         2},
        {"no domains: the step passes",
         {.domains = "\r\n", .requireValidDomains = true},
         "http://example.com/",
         true,
         "",
         0},
        {"domains ignored unless required", {.domains = ".pt"}, "http://example.com/", true, "", 0},
        {"four-character ending, any case",
         {.binaryFiles = ".zip\r\n.jpg"},
         "http://example.com/A.JPG",
         false,
         "<UrlRefusedBinary>.jpg)",
         2},
        {"five characters never match",
         {.binaryFiles = ".jpeg"},
         "http://example.com/a.jpeg",
         true,
         "",
         0},
        {"binary ending after a must-have",
         {.urlMustHave = "example", .binaryFiles = ".exe"},
         "http://example.com/setup.exe",
         false,
         "<UrlRefusedBinary>.exe)",
         2},
    };
    for (const Case& c : cases) {
        sink.clear();
        logged.clear();
        EXPECT_EQ(filter(c.fields).filterUrl(c.url), c.passes) << c.name;
        if (c.message.empty())
            EXPECT_THAT(sink.entries(), IsEmpty()) << c.name;
        else
            EXPECT_THAT(sink.entries(), ElementsAre(Entry{c.kind, c.message, c.url, "<UrlFilter>"}))
                << c.name;
    }
}

TEST_F(FilterTest, UrlLogIsSingleLine) {
    filter({.urlMustNotHave = "a\"b"}).filterUrl("http://x.com/a\"b\tc");
    EXPECT_THAT(sink.entries(),
                ElementsAre(Entry{2, "<UrlRefused>ab)", "http://x.com/ab c", "<UrlFilter>"}));
}

TEST_F(FilterTest, EachAddressIsLoggedOncePerRun) {
    ResearchFilter& f = filter({.emailMustNotHave = "spam", .urlMustNotHave = "login"});
    EXPECT_FALSE(f.filterUrl("http://example.com/login"));
    EXPECT_FALSE(f.filterUrl("HTTP://EXAMPLE.COM/LOGIN")); // the same address in capitals
    EXPECT_FALSE(f.filterEmail("spam@example.com"));
    EXPECT_FALSE(f.filterEmail("SPAM@example.com"));
    // A second filter of the same run shares the logged addresses.
    ResearchFilter other(lang, logged, &sink);
    other.setResearch({.urlMustNotHave = "login"});
    EXPECT_FALSE(other.filterUrl("http://example.com/login"));
    EXPECT_EQ(sink.entries().size(), 2u);
}

TEST_F(FilterTest, RefusalNotLoggedWhileItsSettingIsOffIsLoggedLater) {
    ResearchFilter& f = filter({.urlMustNotHave = "login"});
    setLog("URL_NEGATIVE", false);
    f.filterUrl("http://example.com/login");
    EXPECT_THAT(sink.entries(), IsEmpty());
    setLog("URL_NEGATIVE", true);
    f.filterUrl("http://example.com/login");
    EXPECT_EQ(sink.entries().size(), 1u);
}

TEST_F(FilterTest, EmailList) {
    ResearchFilter& f = filter({.emailMustNotHave = "spam"});
    EXPECT_EQ(
        f.filterEmailList("Joe@Example.com\r\nspam@x.com\r\njoe@example.COM\nann@example.org"),
        "joe@example.com\r\nann@example.org");
    EXPECT_EQ(f.filterEmailList(""), "");
    EXPECT_EQ(f.filterEmailList(std::vector<std::string>{"B@x.com", "b@X.com", "spam@x.com"}),
              std::vector<std::string>{"b@x.com"});
}

TEST(LoggedAddresses, OneOfManyThreadsWins) {
    LoggedAddresses logged;
    std::atomic<int> winners{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                const std::string url = "http://example.com/" + std::to_string(i);
                if (logged.addUrlIfNew(t % 2 ? url : "HTTP://EXAMPLE.COM/" + std::to_string(i)))
                    ++winners;
            }
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(winners, 2000);
    EXPECT_TRUE(logged.containsUrl("http://Example.com/7"));
    EXPECT_FALSE(logged.containsEmail("http://example.com/7"));
}

} // namespace
} // namespace varnel
