#include "base/IniFile.h"
#include "base/Language.h"
#include "core/extract/PageExtractor.h"
#include "support/RecordingPrompt.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace varnel {
namespace {

std::string repeat(const std::string& piece, size_t bytes) {
    std::string out;
    out.reserve(bytes + piece.size());
    while (out.size() < bytes)
        out += piece;
    return out;
}

std::string randomBytes(size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::string out(n, '\0');
    for (char& c : out)
        c = static_cast<char>(rng() & 0xFF);
    return out;
}

size_t outputSize(const PageData& p) {
    size_t n = p.title().size() + p.description().size() + p.keywords().size();
    for (const auto* list :
         {&p.emails(), &p.phones(), &p.faxes(), &p.internalLinks(), &p.externalLinks()})
        for (const std::string& s : *list)
            n += s.size();
    return n;
}

class ExtractorHostileInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        sandbox.write("config/phones.txt", "Phone\r\nTel:\r\n");
        sandbox.write("config/fax.txt", "Fax\r\n");
        lang.config().writeText("SYS CONFIG", "Repeated_emails", "1");
        IniFile::clearCache();
    }
    test::Sandbox sandbox;
    test::RecordingPrompt prompt;
    Language lang{sandbox.dir(), prompt};
};

// Pages no site should send, and some do: each must come back whole, quickly
// (a quadratic scan would keep this test busy for hours), and yield no more
// than a small multiple of its own size.
TEST_F(ExtractorHostileInputTest, NoCrashNoBlowUp) {
    const size_t mb = 1 << 20;
    struct Case {
        const char* name;
        std::string page;
    };
    const std::vector<Case> cases = {
        {"random bytes", randomBytes(mb, 1)},
        {"NUL bytes", std::string(mb, '\0') + "joe@example.com\0<a href=\"x.html\">"},
        {"invalid UTF-8", repeat("\xFF\xC3\xC2\x80 @\xC3 href=\xB4", mb)},
        {"only @", std::string(mb, '@')},
        {"only href=", repeat("href=", mb)},
        {"only HREF", repeat("HREF", mb)},
        {"@ with short gaps", repeat("a@aaa", mb)},
        {"unterminated quote", "<a href=\"" + std::string(mb, 'a')},
        {"megabyte attribute",
         "<a href=\"" + std::string(mb, 'x') + "\">" + "<a title='" + std::string(mb, 'y')},
        {"unterminated title", "<title>" + std::string(mb, 't')},
        {"unclosed meta tags", repeat("<meta name=description content=x", mb)},
        {"meta without end", repeat("<meta", mb)},
        {"nested addresses", "<a href=\"" + repeat("http://", mb) + "\">"},
        {"dots and equals", repeat("href=" + std::string(200, '=') + std::string(200, '.'), mb)},
        {"many addresses", repeat("a@b.cd ", mb)},
        {"many labels", repeat("Phone: 555-1234 Fax: 555-4321 ", mb)},
        {"label without number", repeat("Phone", mb)},
        {"frames", repeat("<frame src=", mb)},
        {"refresh", "<meta http-equiv=\"refresh\">" + repeat("url=", mb)},
        // the hidden forms, each piece over and over
        {"only bracket words", repeat("[at](dot){ at }", mb)},
        {"words between bracket words", repeat("a [at] b [dot] ", mb)},
        {"capital words", repeat("A AT B DOT ", mb)},
        {"capital AT without DOT", repeat("A AT " + std::string(100, 'B'), mb)},
        {"references", repeat("&#64;&#x2e;&commat;a", mb)},
        {"unfinished references", repeat("&#0000000", mb)},
        {"span tags", repeat("a<span class=\"x\">@</span>", mb)},
        {"unclosed span tags", repeat("a<span " + std::string(300, 'x'), mb)},
        {"unclosed comments", repeat("<!--a@", mb)},
        {"comments in words", repeat("a<!-- -->@<!-- -->b.cd", mb)},
        {"mailto escapes", repeat("mailto:%40%2E%20", mb)},
        {"a megabyte mailto value", "mailto:" + repeat("%40a", mb)},
        {"cfemail attributes", repeat("data-cfemail=\"0a4a6a\"", mb)},
        {"a megabyte of hex", "data-cfemail=\"" + repeat("0a", mb) + "\""},
        {"protection links", repeat("email-protection#0a4a6a2464", mb)},
        {"at words beside tags", repeat("a@<span>b</span>&#46;", mb)},
        {"no-break spaces and quotes", repeat("\xC2\xA0"
                                              "a@b.cd\xE2\x80\x9C\xC2\xAB",
                                              mb)},
    };
    for (const Case& c : cases)
        for (EmailScanOptions options : {EmailScanOptions{}, EmailScanOptions{true, true}}) {
            PageExtractor extractor(lang);
            extractor.setEmailOptions(options);
            extractor.setPageText(c.page);
            auto page = extractor.extract("http://example.com/", true, true, true, true, true);
            ASSERT_NE(page, nullptr) << c.name;
            EXPECT_LE(outputSize(*page), 2 * c.page.size() + 65536) << c.name;
        }
}

TEST_F(ExtractorHostileInputTest, HostileResultPage) {
    auto engine = std::make_unique<SearchEngine>();
    engine->setLinkTag("a");
    engine->setMustNotHave("\r\n\r\n");
    PageExtractor extractor(lang);
    extractor.setPageText(repeat("aaaa=\"", 1 << 20));
    extractor.setSearchEngineMode(true);
    extractor.setEngine(std::move(engine));
    auto page = extractor.extract("http://engine.example/", false, false, true, false, false);
    ASSERT_NE(page, nullptr);
    EXPECT_LE(page->internalLinks().size(), 4u); // "aaa=", "aa=", "a="
}

TEST_F(ExtractorHostileInputTest, CancelledBeforehandFindsNothingThatScans) {
    std::atomic<bool> cancelled{true};
    PageExtractor extractor(lang);
    extractor.setCancelled(&cancelled);
    extractor.setPageText("<title>T</title><meta name=description content=\"D\">"
                          "joe@example.com <a href=\"x.html\"> Phone: 555-1234");
    auto page = extractor.extract("http://example.com/", true, true, true, true, true);
    ASSERT_NE(page, nullptr);
    EXPECT_THAT(page->emails(), ::testing::IsEmpty());
    EXPECT_THAT(page->internalLinks(), ::testing::IsEmpty());
    EXPECT_THAT(page->phones(), ::testing::IsEmpty());
    // Title and meta tags are not scans that stop.
    EXPECT_EQ(page->title(), "T\r\n");
    EXPECT_EQ(page->description(), "D\r\n");
}

TEST_F(ExtractorHostileInputTest, CancelledDuringAScanKeepsWhatWasFound) {
    std::string text;
    for (int i = 0; i < 200000; ++i)
        text +=
            "u" + std::to_string(i) + "@example.com <a href=\"p" + std::to_string(i) + ".html\">\n";
    auto run = [&](std::atomic<bool>* cancelled) {
        PageExtractor extractor(lang);
        extractor.setCancelled(cancelled);
        extractor.setPageText(text);
        return extractor.extract("http://example.com/", true, false, true, false, false);
    };
    const auto full = run(nullptr);
    ASSERT_EQ(full->emails().size(), 200000u);

    std::atomic<bool> cancelled{false};
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        cancelled = true;
    });
    const auto part = run(&cancelled);
    stopper.join();
    ASSERT_NE(part, nullptr);
    // Whenever the flag came, what was found before it is a prefix of the whole.
    auto isPrefix = [](const std::vector<std::string>& a, const std::vector<std::string>& b) {
        return a.size() <= b.size() && std::equal(a.begin(), a.end(), b.begin());
    };
    EXPECT_TRUE(isPrefix(part->emails(), full->emails()));
    EXPECT_TRUE(isPrefix(part->internalLinks(), full->internalLinks()));
}

} // namespace
} // namespace varnel
