// libFuzzer target for the page extractor: cleanLink against the plain
// passes, a full extract in both modes with the e-mail options off and on,
// and the revealing of hidden addresses in spans against the whole page. Built and run for a
// bounded time by scripts/fuzz-extract.sh; not part of the test command.
#include "base/Language.h"
#include "base/StrUtil.h"
#include "base/UserPrompt.h"
#include "core/extract/HiddenEmails.h"
#include "core/extract/PageExtractor.h"
#include "tests/core/extract/CleanLinkPlain.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace fs = std::filesystem;
using namespace varnel;

namespace {

struct Env {
    fs::path dir;
    NonInteractivePrompt prompt;
    std::unique_ptr<Language> lang;
    Env() {
        dir = fs::temp_directory_path() / ("varnel-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(dir / "config");
        std::ofstream(dir / "config.ini")
            << "[SYS CONFIG]\nText_Path=<APP_PATH>/config/text.ini\nRepeated_emails=0\n";
        std::ofstream(dir / "config" / "text.ini") << "[6000]\n";
        std::ofstream(dir / "config" / "phones.txt")
            << "Phone\r\nTel:\r\nT\r\n\r\nPhone number\r\n";
        std::ofstream(dir / "config" / "fax.txt") << "Fax\r\n";
        lang = std::make_unique<Language>(dir.string() + "/", prompt);
    }
    ~Env() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

size_t outputSize(const PageData& p) {
    size_t n = p.title().size() + p.description().size() + p.keywords().size();
    for (const auto* list :
         {&p.emails(), &p.phones(), &p.faxes(), &p.internalLinks(), &p.externalLinks()})
        for (const std::string& s : *list)
            n += s.size();
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Env env;
    const std::string input(reinterpret_cast<const char*>(data), size);

    // A collected value is at most a window long.
    const std::string value = input.substr(0, PageExtractor::kLinkWindow);
    const std::string link = PageExtractor::cleanLink(value);
    check(link == test::cleanLinkPlain(value), "cleanLink differs from the plain passes");
    check(link.size() <= value.size(), "cleanLink grew the text");
    check(ifind(link, "mailto") == std::string::npos, "a mail address survived as a link");
    check(link.find("#QVD#") == std::string::npos, "the marker survived");

    // Revealing only the spans finds what revealing the whole page finds.
    auto emailsIn = [&](const std::string& text) {
        PageExtractor extractor(*env.lang);
        extractor.setPageText(text);
        return extractor.extract("http://example.com/", true, false, false, false, false)->emails();
    };
    PageExtractor normaliser(*env.lang);
    normaliser.setPageText(input);
    const std::string& text = normaliser.pageText();
    const std::vector<TextSpan> spans = hiddenEmailSpans(text);
    for (size_t k = 0; k < spans.size(); ++k)
        check(spans[k].begin < spans[k].end && spans[k].end <= text.size() &&
                  (k == 0 || spans[k - 1].end < spans[k].begin),
              "spans out of order");
    const std::string revealed = revealHiddenEmails(text, spans);
    check(revealed.size() <= text.size(), "revealing grew the text");
    check(emailsIn(revealed) == emailsIn(revealHiddenEmails(text)),
          "spans found other addresses than the page");

    for (bool engineMode : {false, true}) {
        for (bool options : {false, true}) {
            PageExtractor extractor(*env.lang);
            extractor.setEmailOptions({.revealHidden = options, .dropFalse = options});
            extractor.setPageText(input);
            if (engineMode) {
                auto engine = std::make_unique<SearchEngine>();
                // The engine's markers come from the input itself.
                engine->setLinkTag(input.substr(0, size % 5));
                engine->setBeginSearchText(input.substr(size / 3, size % 7));
                engine->setEndSearchText(input.substr(size / 2, size % 3));
                engine->setMustNotHave(input.substr(0, size % 11));
                extractor.setSearchEngineMode(true);
                extractor.setEngine(std::move(engine));
            }
            auto page =
                extractor.extract("http://example.com/dir/page.html", true, true, true, true, true);
            check(page != nullptr, "Extract failed");
            check(outputSize(*page) <= 4 * size + 65536, "output out of proportion to the page");
            for (const std::string& l : page->internalLinks())
                check(!l.empty(), "empty link");
        }
    }
    return 0;
}
