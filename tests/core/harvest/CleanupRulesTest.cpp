#include "base/IniFile.h"
#include "base/Language.h"
#include "core/harvest/DataCleanup.h"
#include "support/LanguageTexts.h"
#include "support/RecordingPrompt.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace varnel {
namespace {

TEST(SiteKey, SchemeAndHostInSmallLettersEndingWithSlash) {
    struct Case {
        const char* url;
        const char* key;
    };
    constexpr std::array cases{
        Case{"http://WWW.Shop.com/a/b.html?c=1&d=/x", "http://www.shop.com/"},
        Case{"https://Host.Example.org", "https://host.example.org/"},
        Case{"http://host.com/", "http://host.com/"},
        Case{"www.shop.com/contact", "www.shop.com/contact"},
        Case{"", ""},
        Case{"HTTP://HOST.COM/a", "http://host.com/"},
        Case{"Https://Host.COM", "https://host.com/"},
        Case{"see http://a.com/x", "http://a.com/"},
        Case{"http://a.com?x=1/y", "http://a.com?x=1/"},
        // http:// is tried before https://.
        Case{"https://a.com/?next=http://b.com/", "http://b.com/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(siteKey(c.url), c.key) << c.url;
}

TEST(EmailDomain, TextAfterTheFirstAt) {
    struct Case {
        const char* email;
        const char* domain;
    };
    constexpr std::array cases{Case{"a@b.com", "b.com"}, Case{"ab.com", ""}, Case{"a@b@c", "b@c"},
                               Case{"@x", "x"},          Case{"a@", ""},     Case{"", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(emailDomain(c.email), c.domain) << c.email;
}

TEST(EmailSyntax, TableOfAddresses) {
    struct Case {
        const char* email;
        bool valid;
    };
    constexpr std::array cases{
        Case{"a@b.com", true},
        Case{"first.last@sub.example.org", true},
        Case{"\"a\\\"b\"@x.com", true}, // quoted local part with an escaped quote
        Case{"\"a b\".c@x.com", true},
        Case{"a-b_c+d!#$%&'*=?^`{|}~@x-y.com", true},
        Case{"x@a--b.com", true},
        Case{"x@a1.b2", true},
        Case{"jos\xC3\xA9@x.com", true}, // UTF-8 in the local part
        Case{"", false},
        Case{"a@com", false},    // one domain label
        Case{"a@1x.com", false}, // label starting with a digit
        Case{"a@x.1com", false},
        Case{"a@x.com.", false}, // ends with a dot
        Case{"a@x-.com", false},
        Case{"a@x.com-", false},
        Case{"a@-x.com", false},
        Case{".a@x.com", false},
        Case{"a.@x.com", false},
        Case{"a..b@x.com", false},
        Case{"a@x..com", false},
        Case{"a b@x.com", false},
        Case{"a@@x.com", false},
        Case{"@x.com", false},
        Case{"a", false},
        Case{"a@", false},
        Case{"\"a\rb\"@x.com", false}, // CR inside quotes
        Case{"\"ab\"c@x.com", false},  // text after the closing quote
        Case{"\"ab@x.com", false},     // quote never closed
        Case{"a@x.c_m", false},
        Case{"a@x.c\xC3\xB3m", false}, // a domain must be ASCII
        Case{"a(b)@x.com", false},
        Case{"a\x7f@x.com", false},
        Case{"a@x.com ", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isValidEmailSyntax(c.email), c.valid) << c.email;
}

TEST(SalutationTitle, CompanyNameWhenItSharesThreeLettersWithTheUrl) {
    const std::string q199(199, 'q'), q200(200, 'q');
    struct Case {
        std::string title, url, expected;
    };
    const std::array cases{
        Case{"Acme Tools - the best tools", "http://www.acmetools.com", "Att: Acme Tools"},
        Case{"Acme Ltda / Sao Paulo", "http://acme.com.br", "Att: Acme Ltda"},
        Case{"Home - Acme", "http://acme.com", "Prezado Sr(a)"},
        Case{"Acme Tools", "http://www.other.org", "Prezado Sr(a)"},
        Case{"Acme Tools", "HTTP://WWW.ACME.COM", "Att: Acme Tools"},
        Case{"AB", "http://ab.com", "Prezado Sr(a)"},
        Case{"", "http://acme.com", "Prezado Sr(a)"},
        Case{"  [Acme]  ", "http://acme.com", "Att: Acme"},
        Case{"Jo&amp;Co: Store", "http://www.store.com", "Att: Jo&Co Store"},
        Case{"Bem vindo a Acme", "http://acme.com", "Prezado Sr(a)"},
        Case{"Acme INDEX", "http://acme.com", "Prezado Sr(a)"},
        Case{"A.B.", "http://a.b.com", "Prezado Sr(a)"}, // two letters left
        Case{"Acme", "http://acme.com", "Att: Acme"},
        // The start positions end three before the end of the title.
        Case{"zzacm", "http://acm.com", "Prezado Sr(a)"},
        // Only the first 200 start positions are tried.
        Case{q199 + "acmeqqqqqq", "http://acme.com", "Att: " + q199 + "acmeqqqqqq"},
        Case{q200 + "acmeqqqqqq", "http://acme.com", "Prezado Sr(a)"},
        // Characters, not bytes: "São" is three characters.
        Case{"São Bento", "http://s\xC3\xA3o.com.br", "Att: São Bento"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(salutationTitle(c.title, c.url), c.expected) << c.title << " | " << c.url;
}

TEST(ChooseKeptEmails, PreferredFirstAtMostTheMaximum) {
    using V = std::vector<std::string>;
    struct Case {
        V group;
        int maximum;
        V preferred;
        bool mandatory;
        V kept;
    };
    const std::array cases{
        Case{{"a@x", "b@x", "c@x"}, 1, {}, false, {"a@x"}},
        Case{{"a@x", "b@x"}, 2, {"b"}, false, {"a@x", "b@x"}}, // fits: order kept
        Case{{"a@x", "sales1@x", "b@x", "sales2@x"}, 2, {"sales"}, false, {"sales1@x", "sales2@x"}},
        Case{{"a@x", "sales1@x", "b@x"}, 2, {"sales"}, false, {"sales1@x", "a@x"}},
        Case{{"info@x", "vendas@x", "vendas2@x"}, 1, {"vendas"}, true, {"vendas@x"}},
        Case{{"info@x", "contato@x"}, 1, {"vendas"}, true, {}},
        // Only the part before "@" is searched.
        Case{{"a@vendas.com", "b@x"}, 1, {"vendas"}, true, {}},
        Case{{"a@x", "b@x"}, 0, {}, false, {}},
        Case{{"a@x", "b@x"}, -1, {"a"}, false, {}},
        Case{{}, 1, {"a"}, true, {}},
        // An empty preferred text matches nothing.
        Case{{"a@x", "b@x"}, 1, {""}, true, {}},
        Case{{"b@x", "ab@x", "ba@x"}, 2, {"a", "b"}, true, {"b@x", "ab@x"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(chooseKeptEmails(c.group, c.maximum, c.preferred, c.mandatory), c.kept)
            << "maximum " << c.maximum << ", first " << (c.group.empty() ? "" : c.group[0]);
}

TEST(ReplaceSeparator, EveryOccurrenceIgnoringCase) {
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        const char* expected;
    };
    constexpr std::array cases{
        Case{"a@x.com; b@y.com; c@z.com", ";", ",", "a@x.com, b@y.com, c@z.com"},
        Case{"a@x.com; b@y.com", "; ", "\n", "a@x.com\nb@y.com"},
        Case{"1X2x3", "x", "-", "1-2-3"},
        Case{"a;b", "", ",", "a;b"},
        Case{"a;b", ";", "", "a;b"},
        Case{"", ";", ",", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(replaceSeparator(c.text, c.from, c.to), c.expected) << c.text;
}

TEST(DataColumns, TheSevenDataColumnsUnderTheGridsTitles) {
    const std::array<const char*, 7> fields{
        "url", "email", "title", "meta_tag_description", "meta_tag_keywords", "fone", "fax"};
    ASSERT_EQ(dataColumns().size(), fields.size());
    test::Sandbox box;
    test::RecordingPrompt prompt;
    Language lang(box.dir(), prompt);
    for (size_t i = 0; i < fields.size(); ++i) {
        const DataColumn& c = dataColumns()[i];
        EXPECT_STREQ(c.field, fields[i]);
        EXPECT_EQ(c.textKey, texts::dataColumns::kAll[i]);
        EXPECT_EQ(dataColumnLabel(lang, c), lang.getText(c.textKey));
    }
    // A language file without the key: the design label, once the key is written.
    test::removeText(lang.textPath(), texts::dataColumns::kTitle);
    dataColumnLabel(lang, dataColumns()[2]);
    EXPECT_EQ(dataColumnLabel(lang, dataColumns()[2]), "Título");
}

TEST(ReadEmailListFile, TextInItsEncodingsAndRefusals) {
    test::Sandbox box(false);
    struct Case {
        const char* name;
        std::string bytes;
        std::string text; // expected; empty when it must be refused
    };
    const std::array cases{
        Case{"plain.txt", "a@x.com\r\nb@y.com", "a@x.com\r\nb@y.com"},
        Case{"bom.txt", "\xEF\xBB\xBFjos\xC3\xA9@x.com", "jos\xC3\xA9@x.com"},
        Case{"latin.txt", "jos\xE9@x.com", "jos\xC3\xA9@x.com"},
        Case{"utf16le.txt",
             std::string("\xFF\xFE"
                         "a\0@\0x\0",
                         8),
             "a@x"},
        Case{"utf16be.txt", std::string("\xFE\xFF\0a\0@\0x", 8), "a@x"},
        Case{"binary.bin", std::string("PK\3\4\0\0a@x.com", 13), ""},
    };
    for (const Case& c : cases) {
        box.write(c.name, c.bytes);
        if (c.text.empty())
            EXPECT_THROW(readEmailListFile(box.path(c.name), "not text: "), std::exception)
                << c.name;
        else
            EXPECT_EQ(readEmailListFile(box.path(c.name), "not text: "), c.text) << c.name;
    }
    EXPECT_THROW(readEmailListFile(box.path("missing.txt"), "not text: "), std::exception);
    try {
        readEmailListFile(box.path("binary.bin"), "not text: ");
        ADD_FAILURE() << "a binary file was read";
    } catch (const std::exception& e) {
        EXPECT_EQ(std::string(e.what()), "not text: " + box.path("binary.bin"));
    }
}

} // namespace
} // namespace varnel
