// Frontier speed: loading a resumed frontier against its visited file (the
// strike-out of visited entries) and taking entries.
//   build/bench/bench_frontier
#include "base/AppPaths.h"
#include "base/ProgressReporter.h"
#include "core/research/FrontierFiles.h"
#include "core/research/KnownAddresses.h"
#include "core/research/Research.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

namespace {

using namespace varnel;

// A frontier of n lines and a visited file of n addresses, half of which are
// frontier addresses (the other half are other pages of the same sites), in a
// fresh folder. Addresses share long prefixes, as the links of a few thousand
// sites do.
struct FrontierFolder {
    std::string dir;

    explicit FrontierFolder(int n) {
        char tmpl[] = "/tmp/varnel-bench-XXXXXX";
        dir = std::string(::mkdtemp(tmpl)) + "/";
        std::mt19937 rng(42);
        const auto address = [&](int i, const char* kind) {
            const unsigned host = rng() % 3000;
            return "http://www.site" + std::to_string(host) + ".example.com/" + kind + "/section" +
                   std::to_string(rng() % 50) + "/page" + std::to_string(i) + ".html";
        };
        std::string frontier, visited;
        frontier.reserve(static_cast<size_t>(n) * 80);
        visited.reserve(static_cast<size_t>(n) * 80);
        for (int i = 0; i < n; ++i) {
            const std::string a = address(i, "catalog");
            frontier +=
                "0#%1" + a + "#%2" + std::to_string(i % 3) + "#%3" + std::to_string(i % 2) + "\r\n";
            visited += (i % 2 == 0 ? a : address(i, "visited")) + "\r\n";
        }
        writeFileAtomically(dir + "d1-lack.dat", frontier);
        writeFileAtomically(dir + "d1-lack_p.dat", visited);
        frontierText = frontier;
        visitedText = visited;
    }
    ~FrontierFolder() { std::filesystem::remove_all(dir); }

    void restore() const {
        writeFileAtomically(dir + "d1-lack.dat", frontierText);
        writeFileAtomically(dir + "d1-lack_p.dat", visitedText);
    }

    std::string frontierText, visitedText;
};

// The whole resume: read the frontier file, rebuild the known set from it and
// the visited file, strike out what the visited file lists, parse the
// remaining lines into the frontier list.
void BM_LoadFrontierWithStrikeOut(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    FrontierFolder folder(n);
    NullProgress progress;
    FrontierFiles files(folder.dir, progress);
    size_t loaded = 0;
    for (auto _ : state) {
        state.PauseTiming();
        folder.restore();
        state.ResumeTiming();
        Research r;
        r.setIdResearch(1);
        KnownAddresses known;
        files.load(r, &known);
        loaded = r.frontier().size();
        benchmark::DoNotOptimize(loaded);
    }
    state.counters["kept"] = static_cast<double>(loaded);
}
BENCHMARK(BM_LoadFrontierWithStrikeOut)->Arg(20000)->Arg(200000)->Unit(benchmark::kMillisecond);

// The strike-out alone, in memory.
void BM_StrikeOut(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    FrontierFolder folder(n);
    std::vector<std::string> lines;
    size_t start = 0;
    const std::string& text = folder.frontierText;
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::string> work = lines;
        state.ResumeTiming();
        benchmark::DoNotOptimize(FrontierFiles::strikeOut(work, folder.visitedText));
    }
}
BENCHMARK(BM_StrikeOut)->Arg(200000)->Unit(benchmark::kMillisecond);

// Taking the newest entry: the same cost whatever the frontier's size.
void BM_TakeLast(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    FrontierList list;
    for (size_t i = 0; i < n; ++i) {
        std::string a = "http://www.site.example.com/page" + std::to_string(i) + ".html";
        list.add(FrontierEntry(1, a, 1, 0));
    }
    size_t i = 0;
    for (auto _ : state) {
        list.add(list.takeLast()); // keep the size
        benchmark::DoNotOptimize(++i);
    }
}
BENCHMARK(BM_TakeLast)->Arg(1000)->Arg(100000)->Arg(1000000);

long residentKb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

// The memory a frontier of n entries holds in a run: its list and the known
// set of every address (addresses of 60-odd characters over a few thousand
// sites). The counter frontier_MB is the growth of the resident size.
void BM_FrontierMemory(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    double grownMb = 0;
    for (auto _ : state) {
        const long before = residentKb();
        Research r;
        KnownAddresses known;
        FrontierList& list = r.ensureFrontier();
        for (int i = 0; i < n; ++i) {
            std::string a = "http://www.site" + std::to_string(i % 5000) + ".example.com/dir/page" +
                            std::to_string(i) + ".html";
            known.insert(KnownAddresses::hashOf(a));
            list.add(FrontierEntry(1, std::move(a), 3, 0));
        }
        grownMb = double(residentKb() - before) / 1024.0;
        benchmark::DoNotOptimize(list.size());
    }
    state.counters["frontier_MB"] = grownMb;
}
BENCHMARK(BM_FrontierMemory)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
