// Loading research data files into the browsing table, cleaning and
// exporting it, at the sizes a long research leaves: the loaders write a
// checkpoint of the whole table every few thousand lines, and neither a load
// nor a clean-up may rebuild the table per row.
#include "base/AppPaths.h"
#include "base/Language.h"
#include "base/ProgressReporter.h"
#include "base/UserPrompt.h"
#include "core/harvest/DataCleanup.h"
#include "core/harvest/ExportColumns.h"
#include "core/harvest/HarvestStore.h"
#include "core/harvest/HarvestedData.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace varnel;

struct Folder {
    QTemporaryDir tmp;
    std::string dir = tmp.path().toStdString() + "/";
    NonInteractivePrompt prompt;
    Language lang{dir, prompt};
    HarvestStore store;
    HarvestedData data{store, lang};
    NullProgress progress;

    Folder() {
        std::filesystem::create_directories(dir + "config");
        std::filesystem::copy_file(VARNEL_SOURCE_DIR "/delivered/config.ini", dir + "config.ini");
        std::filesystem::copy_file(VARNEL_SOURCE_DIR "/delivered/config/text.ini",
                                   dir + "config/text.ini");
    }
    // A research data file of n rows with `emails` different e-mail addresses.
    std::string dataFile(int n, int emails = 0, const std::string& name = "data.csv") {
        if (emails <= 0)
            emails = n;
        std::string bytes;
        for (int i = 0; i < n; ++i)
            bytes += "\"http://site" + std::to_string(i % 977) + ".test/page" + std::to_string(i) +
                     ".html\";\"user" + std::to_string(i % emails) +
                     "@site.test\";\"A page about things " + std::to_string(i) +
                     "\";\"Description of the page with more words\";\"one, two, three\";"
                     "\"+1 555 0100 +1 555 0101\";\"\"\r\n";
        const std::string path = dir + name;
        writeFileAtomically(path, bytes);
        return path;
    }
};

void BM_LoadCsvFiles(benchmark::State& state) {
    Folder f;
    const std::string file = f.dataFile(static_cast<int>(state.range(0)));
    for (auto _ : state)
        f.data.loadCsvFiles(nullptr, {file}, f.progress);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadCsvFiles)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The browser loading every data file of a long research at once: the time
// must grow with the rows loaded, not with the files times the rows.
void BM_LoadManyCsvFiles(benchmark::State& state) {
    Folder f;
    std::vector<std::string> files;
    for (int i = 0; i < state.range(0); ++i)
        files.push_back(f.dataFile(1000, 0, "data" + std::to_string(i) + ".csv"));
    for (auto _ : state)
        f.data.loadCsvFiles(nullptr, files, f.progress);
    state.SetItemsProcessed(state.iterations() * state.range(0) * 1000);
}
BENCHMARK(BM_LoadManyCsvFiles)->Arg(50)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_ExportCsv(benchmark::State& state) {
    Folder f;
    f.data.loadCsvFiles(nullptr, {f.dataFile(static_cast<int>(state.range(0)))}, f.progress);
    ExportColumns o;
    o.setExportUrl(true);
    o.setExportEmail(true);
    o.setExportTitle(true);
    o.setExportPhone(true);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            f.data.exportCsv(f.data.tbDataExport(), f.dir + "out.csv", 30000, o, f.progress));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ExportCsv)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ExportPacket(benchmark::State& state) {
    Folder f;
    f.data.loadCsvFiles(nullptr, {f.dataFile(static_cast<int>(state.range(0)))}, f.progress);
    for (auto _ : state)
        benchmark::DoNotOptimize(f.data.exportPacket(f.data.tbDataExport(), f.dir + "out.xml",
                                                     ExportColumns(), f.progress));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ExportPacket)->Arg(100000)->Unit(benchmark::kMillisecond);

// A clean-up over the whole table; each run starts from the loaded file.
template <typename Operation>
void cleanUp(benchmark::State& state, int emails, Operation operation) {
    Folder f;
    const std::string file = f.dataFile(static_cast<int>(state.range(0)), emails);
    std::atomic<bool> stop{false};
    CleanupDeps deps{f.lang, f.prompt, f.progress, stop, nullptr};
    for (auto _ : state) {
        state.PauseTiming();
        f.data.loadCsvFiles(nullptr, {file}, f.progress);
        state.ResumeTiming();
        benchmark::DoNotOptimize(operation(f.data.tbDataExport(), deps));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Half the rows repeat an e-mail: as many deletions as rows kept.
void BM_RemoveRepeatedEmails(benchmark::State& state) {
    cleanUp(state, static_cast<int>(state.range(0) / 2), removeRepeatedEmails);
}
BENCHMARK(BM_RemoveRepeatedEmails)->Arg(100000)->Unit(benchmark::kMillisecond);

// Every row's address is edited.
void BM_UrlToSiteKey(benchmark::State& state) {
    cleanUp(state, 0, urlToSiteKey);
}
BENCHMARK(BM_UrlToSiteKey)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
