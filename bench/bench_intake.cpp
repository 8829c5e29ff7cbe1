// The window-thread work per captured page that belongs to the harvested data
// store and the processing log: turning a page into rows, the storing rule
// with its two recent e-mail lists, and log entries under the size limit.
#include "core/extract/PageData.h"
#include "core/harvest/RowIntake.h"
#include "core/run/ProcessingLog.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace varnel;

PageData page(int n, int emails) {
    PageData p;
    p.setUrl("http://site" + std::to_string(n % 97) + ".test/page" + std::to_string(n) + ".html");
    p.setTitle("A page about things number " + std::to_string(n) + "\r\n");
    p.setDescription("Description of the page; with \"quotes\" and more words");
    p.setKeywords("one, two, three");
    p.setPhones({"+1 555 0100", "+1 555 0101"});
    std::vector<std::string> list;
    for (int i = 0; i < emails; ++i) // some repeat across pages
        list.push_back("User" + std::to_string((n * emails + i) % 3000) + "@Site.test");
    p.setEmails(list);
    return p;
}

void BM_StorePage(benchmark::State& state) {
    std::vector<PageData> pages;
    for (int i = 0; i < 1000; ++i)
        pages.push_back(page(i, static_cast<int>(state.range(0))));
    size_t bytes = 0;
    RowIntake intake{RowIntake::Callbacks{
        [](const DataRowValues&) {}, [&](const std::string& line) { bytes += line.size(); }, {}}};
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(intake.storePage(pages[i++ % pages.size()], true));
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["rows_stored"] = static_cast<double>(intake.storedRows());
}
BENCHMARK(BM_StorePage)->Arg(0)->Arg(3)->Arg(20);

void BM_LogEntryUnderLimit(benchmark::State& state) {
    ProcessingLog log;
    log.setLimitSource([] { return 1000; });
    log.setMaxError(50);
    log.setFailureLimitHandler([] {});
    int n = 0;
    for (auto _ : state) {
        log.addEntry("", n % 7 ? "Address accepted" : "Socket Error # 10060 Connection timed out.",
                     "http://site.test/page" + std::to_string(n), "Address filter", n % 3);
        ++n;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LogEntryUnderLimit);

} // namespace

BENCHMARK_MAIN();
