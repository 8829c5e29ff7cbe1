// The known set of a research: a million addresses put in and asked for, the
// set rebuilt from its file at a resume, and the memory its table takes (the
// process's resident size says little here: the allocator keeps what the
// set-up freed).
//   build/bench/bench_known
#include "base/AppPaths.h"
#include "base/ProgressReporter.h"
#include "core/research/FrontierFiles.h"
#include "core/research/KnownAddresses.h"
#include "core/research/Research.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include <stdlib.h>

namespace {

using namespace varnel;

// Addresses as a large site's links look: long shared prefixes, short tails.
std::vector<std::string> addresses(size_t n, const char* kind = "page") {
    std::vector<std::string> out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i)
        out.push_back("https://www.shop" + std::to_string(i % 997) + ".example.com/catalog/" +
                      kind + "/" + std::to_string(i) + ".html");
    return out;
}

// Inserting n new addresses, then asking for each of them and for as many unknown ones.
void BM_KnownInsertAndCheck(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    const auto known = addresses(n);
    const auto unknown = addresses(n, "other");
    size_t bytes = 0;
    for (auto _ : state) {
        KnownAddresses set;
        size_t added = 0, hits = 0;
        for (const std::string& a : known)
            added += set.insert(a);
        for (size_t i = 0; i < n; ++i)
            hits += set.contains(known[i]) + set.contains(unknown[i]);
        if (added != n || hits != n)
            state.SkipWithError("the set lost or invented addresses");
        bytes = set.memoryBytes();
        benchmark::DoNotOptimize(hits);
    }
    state.counters["bytes_per_address"] = static_cast<double>(bytes) / static_cast<double>(n);
    state.counters["addresses_per_s"] =
        benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_KnownInsertAndCheck)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A resume: the known file of n addresses read back into a new set, and the
// memory its table takes.
void BM_KnownRebuild(benchmark::State& state) {
    const size_t n = static_cast<size_t>(state.range(0));
    char tmpl[] = "/tmp/varnel-bench-XXXXXX";
    const std::string dir = std::string(::mkdtemp(tmpl)) + "/";
    NullProgress progress;
    FrontierFiles files(dir, progress);
    {
        KnownAddresses set;
        for (const std::string& a : addresses(n))
            set.insert(a);
        files.saveKnown(1, set);
    }
    writeFileAtomically(files.frontierPath(1), "");
    double table = 0;
    for (auto _ : state) {
        auto set = std::make_unique<KnownAddresses>();
        Research r;
        r.setIdResearch(1);
        files.load(r, set.get());
        table = static_cast<double>(set->memoryBytes());
        if (set->size() != n)
            state.SkipWithError("the rebuilt set differs");
        benchmark::DoNotOptimize(set->size());
    }
    state.counters["table_MB"] = table / 1e6;
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_KnownRebuild)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
