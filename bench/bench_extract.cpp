// Page extractor and content filter throughput.
//
// The corpus is real HTML that no one here wrote: by default the Python
// documentation that Debian ships (package python3.11-doc); VARNEL_CORPUS_DIR
// names another folder. scripts/bench-extract.sh installs the package, builds
// this program in Release and runs it.
#include "base/AppPaths.h"
#include "base/Language.h"
#include "base/UserPrompt.h"
#include "core/extract/LoggedAddresses.h"
#include "core/extract/PageExtractor.h"
#include "core/extract/ResearchFilter.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace varnel;

namespace {

// A throw-away program folder with the settings the extractor reads.
struct ProgramFolder {
    fs::path dir;
    NonInteractivePrompt prompt;
    std::unique_ptr<Language> lang;
    // Read once, as a capture run reads them into its rules.
    ExtractorSettings settings;

    ProgramFolder() {
        dir = fs::temp_directory_path() / ("varnel-bench-" + std::to_string(::getpid()));
        fs::create_directories(dir / "config");
        std::ofstream(dir / "config.ini")
            << "[SYS CONFIG]\nText_Path=<APP_PATH>/config/text.ini\nRepeated_emails=0\n"
               "[LOG]\nCONTENT_POSITIVE=0\nCONTENT_NEGATIVE=0\n";
        std::ofstream(dir / "config" / "text.ini") << "[6000]\n";
        const fs::path delivered = fs::path(VARNEL_SOURCE_DIR) / "delivered" / "config";
        for (const char* name : {"phones.txt", "fax.txt"})
            fs::copy_file(delivered / name, dir / "config" / name,
                          fs::copy_options::overwrite_existing);
        lang = std::make_unique<Language>(dir.string() + "/", prompt);
        settings = ExtractorSettings::read(*lang);
    }
    ~ProgramFolder() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

ProgramFolder& folder() {
    static ProgramFolder f;
    return f;
}

struct Page {
    std::string url;
    std::string text;
};

const std::vector<Page>& corpus() {
    static const std::vector<Page> pages = [] {
        std::vector<Page> out;
        const char* env = std::getenv("VARNEL_CORPUS_DIR");
        const fs::path root = env ? env : "/usr/share/doc/python3.11/html";
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(
                 root, fs::directory_options::follow_directory_symlink, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file() || it->path().extension() != ".html")
                continue;
            out.push_back({"https://docs.example.org/" + fs::relative(it->path(), root).string(),
                           readWholeFile(it->path().string())});
        }
        std::sort(out.begin(), out.end(),
                  [](const Page& a, const Page& b) { return a.url < b.url; });
        return out;
    }();
    return pages;
}

size_t corpusBytes() {
    size_t n = 0;
    for (const Page& p : corpus())
        n += p.text.size();
    return n;
}

// The research's e-mail options: 0 both off (a research stored before them),
// 1 both on (a new research).
EmailScanOptions emailOptions(const benchmark::State& state) {
    return state.range(0) ? EmailScanOptions{.revealHidden = true, .dropFalse = true}
                          : EmailScanOptions{};
}

// Full extraction of every corpus page, as the capture engine runs it.
void BM_ExtractCorpus(benchmark::State& state) {
    if (corpus().empty()) {
        state.SkipWithError("no corpus: install python3.11-doc or set VARNEL_CORPUS_DIR");
        return;
    }
    state.SetLabel(state.range(0) ? "e-mail options on" : "e-mail options off");
    size_t emails = 0, links = 0;
    for (auto _ : state) {
        emails = links = 0;
        for (const Page& p : corpus()) {
            PageExtractor extractor(*folder().lang);
            extractor.setSettings(&folder().settings);
            extractor.setEmailOptions(emailOptions(state));
            extractor.setPageText(p.text);
            auto page = extractor.extract(p.url, true, true, true, true, true);
            emails += page->emails().size();
            links += page->internalLinks().size() + page->externalLinks().size();
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(corpusBytes()));
    state.counters["pages"] = double(corpus().size());
    state.counters["emails"] = double(emails);
    state.counters["links"] = double(links);
}
BENCHMARK(BM_ExtractCorpus)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3);

// The labelled e-mail pages of the tests, where most pages hide addresses and
// so take the revealing pass.
void BM_ExtractEmailPages(benchmark::State& state) {
    std::vector<std::string> pages;
    for (const auto& entry :
         fs::directory_iterator(fs::path(VARNEL_SOURCE_DIR) / "tests/core/extract/data/emails"))
        if (entry.path().extension() == ".html")
            pages.push_back(readWholeFile(entry.path().string()));
    size_t bytes = 0;
    for (const std::string& p : pages)
        bytes += p.size();
    state.SetLabel(state.range(0) ? "e-mail options on" : "e-mail options off");
    for (auto _ : state)
        for (const std::string& p : pages) {
            PageExtractor extractor(*folder().lang);
            extractor.setSettings(&folder().settings);
            extractor.setEmailOptions(emailOptions(state));
            extractor.setPageText(p);
            benchmark::DoNotOptimize(extractor.extract("https://shop.example.org/contact.html",
                                                       true, true, true, true, true));
        }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_ExtractEmailPages)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One 4 MB page holding 50,000 links (internal and external) and 10,000
// e-mail candidates among ordinary markup.
std::string linkHeavyPage() {
    std::string s = "<html><head><title>Directory</title>"
                    "<meta name=\"description\" content=\"A big list\"></head><body>\n";
    std::mt19937 rng(7);
    int link = 0, email = 0;
    while (link < 50000) {
        const int r = int(rng() % 5);
        if (r == 0)
            s += "<li><a href=\"http://site" + std::to_string(link) +
                 ".example.org/index.html\" class=\"ext\">Site " + std::to_string(link) +
                 "</a></li>\n";
        else
            s += "<li><a href=\"/section/" + std::to_string(link) + "/page.html#top\">Page " +
                 std::to_string(link) + "</a> <span>Phone: (11) 5555-" +
                 std::to_string(1000 + link % 9000) + "</span></li>\n";
        ++link;
        if (email < 10000 && link % 5 == 0) {
            s += "<p>Contact <a href=\"mailto:user" + std::to_string(email) + "@mail" +
                 std::to_string(email % 50) + ".example.com\">Write to user " +
                 std::to_string(email) + "</a></p>\n";
            ++email;
        }
    }
    const std::string filler =
        "<p>Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod tempor "
        "incididunt ut labore et dolore magna aliqua.</p>\n";
    while (s.size() < (4u << 20))
        s += filler;
    return s + "</body></html>\n";
}

void BM_ExtractLinkHeavyPage(benchmark::State& state) {
    static const std::string page = linkHeavyPage();
    state.SetLabel(state.range(0) ? "e-mail options on" : "e-mail options off");
    size_t links = 0, emails = 0;
    for (auto _ : state) {
        PageExtractor extractor(*folder().lang);
        extractor.setSettings(&folder().settings);
        extractor.setEmailOptions(emailOptions(state));
        extractor.setPageText(page);
        auto got =
            extractor.extract("http://www.example.com/dir/list.html", true, true, true, true, true);
        links = got->internalLinks().size() + got->externalLinks().size();
        emails = got->emails().size();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page.size()));
    state.counters["links"] = double(links);
    state.counters["emails"] = double(emails);
}
BENCHMARK(BM_ExtractLinkHeavyPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(2);

// Hostile pages at 1 and 4 MB, read with the e-mail options on: the time per
// byte must not grow with the size.
std::string hostile(int kind, size_t bytes) {
    std::string piece;
    switch (kind) {
    case 0:
        piece = "@";
        break;
    case 1:
        piece = "href=";
        break;
    case 2:
        piece = "a@aaa";
        break;
    case 3:
        piece = "href=" + std::string(200, '=') + std::string(200, '.');
        break;
    case 4:
        piece = "<meta name=description content=x";
        break;
    case 6:
        piece = "a@<span>";
        break;
    case 7:
        piece = "a [at] b";
        break;
    case 8:
        piece = "a&#64;b";
        break;
    case 9:
        piece = "<!--a@";
        break;
    case 5: {
        std::mt19937 rng(1);
        std::string s(bytes, '\0');
        for (char& c : s)
            c = char(rng() & 0xFF);
        return s;
    }
    }
    std::string s;
    while (s.size() < bytes)
        s += piece;
    return s;
}

void BM_ExtractHostile(benchmark::State& state) {
    static const char* names[] = {"only @",        "only href=",      "a@aaa",    "equals and dots",
                                  "unclosed meta", "random",          "a@<span>", "[at]",
                                  "&#64;",         "unclosed comment"};
    const std::string page = hostile(int(state.range(0)), size_t(state.range(1)) << 20);
    state.SetLabel(names[state.range(0)]);
    for (auto _ : state) {
        PageExtractor extractor(*folder().lang);
        extractor.setSettings(&folder().settings);
        extractor.setEmailOptions({.revealHidden = true, .dropFalse = true});
        extractor.setPageText(page);
        benchmark::DoNotOptimize(
            extractor.extract("http://example.com/", true, true, true, true, true));
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(page.size()));
}
BENCHMARK(BM_ExtractHostile)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {1, 4}})
    ->Unit(benchmark::kMillisecond);

// The content test over every corpus page, with ten words that are not there.
void BM_FilterContentCorpus(benchmark::State& state) {
    if (corpus().empty()) {
        state.SkipWithError("no corpus");
        return;
    }
    LoggedAddresses logged;
    ResearchFilter filter(*folder().lang, logged, nullptr);
    ResearchFilterFields fields;
    fields.siteMustHave = "zzqx1\r\nzzqx2\r\nzzqx3\r\nzzqx4\r\nzzqx5";
    fields.siteMustNotHave = "zzqy1\r\nzzqy2\r\nzzqy3\r\nzzqy4\r\nzzqy5";
    filter.setResearch(fields);
    for (auto _ : state)
        for (const Page& p : corpus()) {
            filter.setContent(p.text);
            benchmark::DoNotOptimize(filter.filterContent());
        }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(corpusBytes()));
}
BENCHMARK(BM_FilterContentCorpus)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

BENCHMARK_MAIN();
