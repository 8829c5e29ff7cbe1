// Loading research data files into the browsing table and exporting it, at
// the sizes a long research leaves: the loaders write a checkpoint of the
// whole table every few thousand lines, and the table must not be rebuilt
// per appended row.
#include "harvest/EntExportData.h"
#include "harvest/NegData.h"
#include "harvest/RepData.h"
#include "shell/AppPaths.h"
#include "shell/CLLang.h"
#include "shell/ProgressReporter.h"
#include "shell/UserPrompt.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

namespace {

using namespace varnel;

struct Folder {
    QTemporaryDir tmp;
    std::string dir = tmp.path().toStdString() + "/";
    NonInteractivePrompt prompt;
    CLLang lang{dir, prompt};
    RepData rep;
    NegData data{rep, lang};
    NullProgress progress;

    Folder() {
        std::filesystem::create_directories(dir + "config");
        std::filesystem::copy_file(VARNEL_SOURCE_DIR "/delivered/config.ini", dir + "config.ini");
        std::filesystem::copy_file(VARNEL_SOURCE_DIR "/delivered/config/text.ini",
                                   dir + "config/text.ini");
    }
    // A research data file of n rows.
    std::string dataFile(int n) {
        std::string bytes;
        for (int i = 0; i < n; ++i)
            bytes += "\"http://site" + std::to_string(i % 977) + ".test/page" + std::to_string(i) +
                     ".html\";\"user" + std::to_string(i) + "@site.test\";\"A page about things " +
                     std::to_string(i) +
                     "\";\"Description of the page with more words\";\"one, two, three\";"
                     "\"+1 555 0100 +1 555 0101\";\"\"\r\n";
        const std::string path = dir + "data.csv";
        writeFileAtomically(path, bytes);
        return path;
    }
};

void BM_LoadCsvFiles(benchmark::State& state) {
    Folder f;
    const std::string file = f.dataFile(static_cast<int>(state.range(0)));
    for (auto _ : state)
        f.data.LoadCsvFiles(nullptr, {file}, f.progress);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadCsvFiles)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ExportCsv(benchmark::State& state) {
    Folder f;
    f.data.LoadCsvFiles(nullptr, {f.dataFile(static_cast<int>(state.range(0)))}, f.progress);
    EntExportData o;
    o.setExportUrl(true);
    o.setExportEmail(true);
    o.setExportTitle(true);
    o.setExportFone(true);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            f.data.ExportCsv(f.data.tbDataExport(), f.dir + "out.csv", 30000, o, f.progress));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ExportCsv)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ExportPacket(benchmark::State& state) {
    Folder f;
    f.data.LoadCsvFiles(nullptr, {f.dataFile(static_cast<int>(state.range(0)))}, f.progress);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            f.data.ExportPacket(f.data.tbDataExport(), f.dir + "out.xml", EntExportData(), f.progress));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ExportPacket)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
