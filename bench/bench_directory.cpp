// Directory crawler at the size of a real web directory: a whole directory
// crawled from its first page (pages served from memory, so what is measured
// is the crawler: parsing, storing, looking categories up by their path and
// growing the tree), and the category look-up behind every click on a node
// of the grown tree.
//   build/bench/bench_directory
#include "base/Language.h"
#include "base/UserPrompt.h"
#include "core/directory/DirectoryCrawler.h"
#include "core/directory/DirectoryDatabase.h"
#include "core/directory/DirectoryFetcher.h"
// The markers of the tests' small directory sites (a header of its own).
#include "../tests/support/DirectoryMarkers.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using namespace varnel;

const std::string kSite = "http://dir.example/";

// A directory of `tops` first-page categories, each with `subs`
// sub-categories named alike in every top category ("Misc0", "Misc1", ...),
// each listing `sites` sites.
class MemoryDirectory : public DirectoryFetcher {
public:
    MemoryDirectory(int tops, int subs, int sites) {
        std::string first = "<!--cats-->";
        for (int t = 0; t < tops; ++t) {
            const std::string top = "Top" + std::to_string(t) + "/";
            first += "<a href=\"" + top + "\">t</a>";
            std::string page = "<!--subs-->";
            for (int s = 0; s < subs; ++s) {
                const std::string sub = "Misc" + std::to_string(s) + "/";
                page += "<a href=\"" + sub + "\">s</a>";
                std::string leaf = "<!--subs--><!--/subs--><!--sites-->";
                for (int k = 0; k < sites; ++k)
                    leaf += "<li><a href=\"http://site" + std::to_string(t) + "-" +
                            std::to_string(s) + "-" + std::to_string(k) +
                            ".example/\">x</a> - A listed site</li>";
                pages_[kSite + top + sub] = leaf + "<!--/sites-->";
            }
            pages_[kSite + top] = page + "<!--/subs--><!--sites--><!--/sites-->";
        }
        pages_[kSite] = first + "<!--/cats-->";
    }

    FetchedPage fetch(const std::string& url, const Tick&) override {
        FetchedPage page;
        const auto it = pages_.find(url);
        page.ok = it != pages_.end();
        if (page.ok)
            page.body = it->second;
        return page;
    }

private:
    std::map<std::string, std::string> pages_;
};

// A fresh program folder with the database and a crawler on it.
struct Crawl {
    std::string dir;
    NonInteractivePrompt prompt;
    std::unique_ptr<Language> lang;
    std::unique_ptr<DirectoryDatabase> db;
    MemoryDirectory site;
    std::unique_ptr<DirectoryCrawler> crawler;

    Crawl(int tops, int subs, int sites) : site(tops, subs, sites) {
        char tmpl[] = "/tmp/varnel-bench-XXXXXX";
        dir = std::string(::mkdtemp(tmpl)) + "/";
        lang = std::make_unique<Language>(dir, prompt);
        db = std::make_unique<DirectoryDatabase>(DirectoryDatabase::defaultPath(dir));
        const int id = db->insertDirectory(test::directoryMarkers("Bench", kSite));
        crawler = std::make_unique<DirectoryCrawler>(*lang, *db, site, dir);
        crawler->chooseDirectory(id);
    }
    ~Crawl() {
        crawler.reset();
        db.reset();
        std::filesystem::remove_all(dir);
    }
    void run() {
        crawler->loadDirectory();
        crawler->expandAll();
    }
};

// 2,100 pages, 2,000 leaf categories, 40,000 sites.
void BM_CrawlWholeDirectory(benchmark::State& state) {
    const int tops = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto crawl = std::make_unique<Crawl>(tops, 20, 20);
        state.ResumeTiming();
        crawl->run();
        benchmark::DoNotOptimize(crawl->crawler->tree().count());
        state.PauseTiming();
        crawl.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * (tops * 21 + 1));
    state.SetLabel("pages");
}
BENCHMARK(BM_CrawlWholeDirectory)->Arg(100)->Unit(benchmark::kMillisecond);

// What a click on a node costs: its category found by its path, its sites read.
void BM_SitesOfEveryNode(benchmark::State& state) {
    Crawl crawl(static_cast<int>(state.range(0)), 20, 20);
    crawl.run();
    const auto nodes = crawl.crawler->tree().nodes();
    size_t sites = 0;
    for (auto _ : state)
        for (DirectoryTree::Node* node : nodes) {
            crawl.crawler->selectNode(node);
            sites += crawl.crawler->linksOfSelected().size();
        }
    benchmark::DoNotOptimize(sites);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(nodes.size()));
    state.SetLabel("nodes");
}
BENCHMARK(BM_SitesOfEveryNode)->Arg(100)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
