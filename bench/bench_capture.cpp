// The whole capture pipeline, measured from outside: a stored site-list
// research run by the real Mernix (headless) over a generated site of linked
// pages served on 127.0.0.1, counting the rows of the research's data files as
// they are written and the resident memory of the process.
//
// The site: 20,000 generated pages whose links cross and loop back (every
// page links home, to the next page, to its "parent" and to two far pages:
// tests/support/CrossLinkedSite.h), so most pages are met many times and only
// the research's known set keeps each to one fetch. Every page has a title,
// meta tags and an e-mail of its own, so every page gives one stored row.
//
// One iteration is one run; the reported time is the steady part (from the
// 1,000th to the 19,000th row). Counters give the other figures. The series of
// samples goes to the file named by VARNEL_BENCH_SERIES when it is set.
#include "base/IniFile.h"
#include "core/research/Research.h"
#include "support/CrossLinkedSite.h"
#include "support/MernixProcess.h"
#include "support/Sandbox.h"
#include "support/StoredResearch.h"
#include "support/TestHttpServer.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace varnel;
using namespace varnel::test;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPages = 20000;
constexpr const char* kShortName = "bench";

int envInt(const char* name, int def) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : def;
}

// ---- the research ----

int storeResearch(const Sandbox& box, const std::string& sites, int splitCount) {
    Research r;
    r.setIdResearch(100);
    r.setResearchType(Research::SiteList);
    r.setSearchSiteList(sites);
    r.setShortName(kShortName);
    r.setCaptureList("email\r\ntitulo\r\nmetatags");
    r.setFollowIndoorLinks(32000); // every page, however deep its first link
    r.setFollowExternalLinks(0);
    r.setBinaryFiles(".pdf\r\n.zip");
    r.setSplitCount(splitCount);
    r.setCreationDate(QDateTime::currentDateTime());
    if (!test::storeResearch(box, r))
        throw std::runtime_error("cannot store the research");
    return r.idResearch();
}

// ---- watching the run ----

// Lines of the research data files, read incrementally.
class RowCounter {
public:
    explicit RowCounter(fs::path folder) : folder_(std::move(folder)) {}
    long count() {
        std::error_code ec;
        if (fs::exists(folder_, ec))
            for (const auto& e : fs::directory_iterator(folder_, ec))
                if (e.path().extension() == ".csv")
                    scan(e.path().string());
        long total = 0;
        for (const auto& [path, f] : files_)
            total += f.lines;
        return total;
    }

private:
    struct File {
        off_t offset = 0;
        long lines = 0;
    };
    void scan(const std::string& path) {
        File& f = files_[path];
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return;
        char buf[1 << 16];
        for (;;) {
            const ssize_t n = ::pread(fd, buf, sizeof buf, f.offset);
            if (n <= 0)
                break;
            for (ssize_t i = 0; i < n; ++i)
                f.lines += buf[i] == '\n';
            f.offset += n;
        }
        ::close(fd);
    }
    fs::path folder_;
    std::map<std::string, File> files_;
};

struct ProcStatus {
    long rssKb = 0;
    int threads = 0;
};

// CPU seconds (user + system) from a /proc/.../stat file.
double cpuSeconds(const std::string& statFile) {
    std::ifstream in(statFile);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')'); // the command name may hold spaces
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string f;
    long utime = 0, stime = 0;
    for (int i = 3; fields >> f; ++i) {
        if (i == 14)
            utime = std::atol(f.c_str());
        if (i == 15) {
            stime = std::atol(f.c_str());
            break;
        }
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

ProcStatus procStatus(qint64 pid) {
    ProcStatus s;
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            s.rssKb = std::atol(line.c_str() + 6);
        else if (line.rfind("Threads:", 0) == 0)
            s.threads = std::atoi(line.c_str() + 8);
    }
    return s;
}

struct Sample {
    double t;
    long rows;
    long hits;
    long distinct; // pages fetched at least once
    long rssKb;
    int threads;
    double cpu;       // Mernix, every thread
    double windowCpu; // Mernix's window thread (its main thread)
    double benchCpu;  // this process: the server
};

struct RunResult {
    bool finished = false;
    bool timedOut = false;
    double startToFirstRow = 0; // launch to the first stored row
    double toAllRows = 0;       // launch to the last expected row
    double toFinished = 0;      // launch to "Research finished"
    double steadySeconds = 0;   // 1,000th to 19,000th row
    double bestSecondRate = 0;  // most rows in any one-second window
    double fullPoolAt = 0;      // when the thread count first reached its top
    long rows = 0;
    long hits = 0;
    long distinct = 0;
    double steadyDistinctRate = 0; // distinct pages fetched per second over the steady part
    long rssAt1k = 0, rssAtAll = 0, rssPeak = 0;
    std::vector<Sample> series;
    std::string err;
    int topThreads = 0;
    // Over the steady part: CPU milliseconds per page, and the share of a core the window thread
    // used.
    double cpuMsPerPage = 0, windowCpuMsPerPage = 0, benchCpuMsPerPage = 0, windowBusy = 0;
    // Lines of Mernix's standard error that are messages to the user, with when they came.
    std::vector<std::pair<double, std::string>> messages;
};

double timeAtRows(const std::vector<Sample>& s, long rows) {
    for (const Sample& x : s)
        if (x.rows >= rows)
            return x.t;
    return -1;
}

RunResult runOnce(int simultaneous, int delayMs, int splitCount, int limitSeconds) {
    RunResult res;
    Sandbox box;
    {
        IniFile config(box.path("config.ini"));
        config.writeString("SYS CONFIG", "SimProcess_Capture", std::to_string(simultaneous));
        config.writeString("SYS CONFIG", "Max_Per_Host", std::to_string(simultaneous)); // one host
        config.writeString("SYS CONFIG", "Repeated_emails", "0");
    }
    TestHttpServerOptions options;
    options.threads = simultaneous + 32; // one server thread per open connection at least
    options.delay = std::chrono::milliseconds(delayMs);
    CrossLinkedSite site(kPages);
    TestHttpServer server(options);
    site.serveOn(server);
    const int id = storeResearch(box, server.url(CrossLinkedSite::path(0)) + "\r\n", splitCount);

    RowCounter rows(box.path(std::string("export/") + kShortName));
    MernixProcess m;
    const auto t0 = Clock::now();
    m.start(box, {QString::number(id)});
    const qint64 pid = m.process.processId();
    auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - t0).count(); };
    int topThreads = 0;
    size_t errSeen = 0;
    for (;;) {
        m.process.waitForReadyRead(50);
        QCoreApplication::processEvents();
        const double t = seconds();
        const ProcStatus st = procStatus(pid);
        const std::string proc = "/proc/" + std::to_string(pid);
        Sample s{t,
                 rows.count(),
                 site.totalHits(),
                 site.distinctFetched(),
                 st.rssKb,
                 st.threads,
                 cpuSeconds(proc + "/stat"),
                 cpuSeconds(proc + "/task/" + std::to_string(pid) + "/stat"),
                 cpuSeconds("/proc/self/stat")};
        res.series.push_back(s);
        res.rssPeak = std::max(res.rssPeak, st.rssKb);
        if (st.threads > topThreads) {
            topThreads = st.threads;
            res.fullPoolAt = t;
        }
        if (res.rssAt1k == 0 && s.rows >= 1000)
            res.rssAt1k = st.rssKb;
        if (res.rssAtAll == 0 && s.rows >= kPages) {
            res.rssAtAll = st.rssKb;
            res.toAllRows = t;
        }
        const std::string& err = m.err();
        bool over = false;
        for (size_t eol; (eol = err.find('\n', errSeen)) != std::string::npos; errSeen = eol + 1) {
            const std::string line = err.substr(errSeen, eol - errSeen);
            if (line.rfind("varnel: ", 0) != 0)
                continue;
            res.messages.emplace_back(t, line);
            // The run's closing message; the first one names the research's state.
            if (line.rfind("varnel: information:", 0) == 0) {
                res.finished = line.find("Research finished") != std::string::npos;
                res.toFinished = t;
                over = true;
            }
        }
        if (over)
            break;
        if (m.process.state() == QProcess::NotRunning)
            break;
        if (t > limitSeconds) {
            res.timedOut = true;
            break;
        }
    }
    // The last rows and the memory once the run is over.
    res.rows = rows.count();
    res.hits = site.totalHits();
    res.distinct = site.distinctFetched();
    if (res.rssAtAll == 0) {
        // Not every row came: the figures at the last one.
        res.rssAtAll = procStatus(pid).rssKb;
        for (const Sample& x : res.series)
            if (x.rows == res.rows) {
                res.toAllRows = x.t;
                break;
            }
    }
    if (!m.terminate(15)) {
        m.process.kill();
        m.process.waitForFinished(5000);
    }
    res.err = m.err();
    res.topThreads = topThreads;
    if (const char* keep = std::getenv("VARNEL_BENCH_KEEP"); keep && *keep) {
        // The research's folder (data files, info.ini, the log) for a look afterwards.
        std::error_code ec;
        fs::create_directories(keep, ec);
        fs::copy(box.path("export"), keep,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    }

    const auto& s = res.series;
    res.startToFirstRow = timeAtRows(s, 1);
    const double a = timeAtRows(s, 1000), b = timeAtRows(s, kPages - 1000);
    res.steadySeconds = (a >= 0 && b > a) ? b - a : 0;
    if (res.steadySeconds > 0) {
        const Sample* sa = nullptr;
        const Sample* sb = nullptr;
        for (const Sample& x : s) {
            if (!sa && x.t >= a)
                sa = &x;
            if (!sb && x.t >= b)
                sb = &x;
        }
        const double pages = double(sb->rows - sa->rows);
        res.steadyDistinctRate = double(sb->distinct - sa->distinct) / (sb->t - sa->t);
        res.cpuMsPerPage = 1000 * (sb->cpu - sa->cpu) / pages;
        res.windowCpuMsPerPage = 1000 * (sb->windowCpu - sa->windowCpu) / pages;
        res.benchCpuMsPerPage = 1000 * (sb->benchCpu - sa->benchCpu) / pages;
        res.windowBusy = (sb->windowCpu - sa->windowCpu) / (sb->t - sa->t);
    }
    for (size_t i = 0, j = 0; i < s.size(); ++i) {
        while (s[i].t - s[j].t > 1.0)
            ++j;
        if (s[i].t - s[j].t > 0.5)
            res.bestSecondRate =
                std::max(res.bestSecondRate, (s[i].rows - s[j].rows) / (s[i].t - s[j].t));
    }
    return res;
}

std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string line;
    std::getline(in, line);
    return line + "\n";
}

void writeSeries(const RunResult& r, const std::string& label) {
    const char* file = std::getenv("VARNEL_BENCH_SERIES");
    if (!file || !*file)
        return;
    std::ofstream out(file, std::ios::app);
    for (const Sample& s : r.series)
        out << label << ' ' << s.t << ' ' << s.rows << ' ' << s.hits << ' ' << s.distinct << ' '
            << s.rssKb << ' ' << s.threads << ' ' << s.cpu << ' ' << s.windowCpu << ' '
            << s.benchCpu << '\n';
}

// Args: SimProcess_Capture, added latency in ms.
void BM_CaptureSite(benchmark::State& state) {
    const int simultaneous = static_cast<int>(state.range(0));
    const int delayMs = static_cast<int>(state.range(1));
    const int splitCount = envInt("VARNEL_BENCH_SPLIT_COUNT", 5000);
    const int limit = envInt("VARNEL_BENCH_LIMIT_S", 300);
    RunResult r;
    for (auto _ : state) {
        r = runOnce(simultaneous, delayMs, splitCount, limit);
        state.SetIterationTime(r.steadySeconds > 0 ? r.steadySeconds : limit);
    }
    const double steadyRate = r.steadySeconds > 0 ? (kPages - 2000) / r.steadySeconds : 0;
    const double crawlRate = r.toAllRows > 0 ? r.rows / r.toAllRows : 0;
    state.counters["rows"] = static_cast<double>(r.rows);
    state.counters["hits"] = static_cast<double>(r.hits);
    state.counters["distinct_pages"] = static_cast<double>(r.distinct);
    state.counters["steady_distinct_pages_s"] = r.steadyDistinctRate;
    state.counters["steady_pages_s"] = steadyRate;
    state.counters["launch_to_all_pages_s"] = crawlRate;
    state.counters["best_1s_pages_s"] = r.bestSecondRate;
    state.counters["finished_after_s"] = r.toFinished;
    state.counters["rss_1k_MB"] = r.rssAt1k / 1024.0;
    state.counters["rss_20k_MB"] = r.rssAtAll / 1024.0;
    state.counters["rss_peak_MB"] = r.rssPeak / 1024.0;
    state.counters["cpu_ms_page"] = r.cpuMsPerPage;
    state.counters["window_cpu_ms_page"] = r.windowCpuMsPerPage;
    state.counters["window_busy"] = r.windowBusy;
    const std::string label =
        "sim" + std::to_string(simultaneous) + "_delay" + std::to_string(delayMs);
    writeSeries(r, label);
    std::fprintf(
        stderr,
        "\n[%s] rows %ld, server hits %ld for %ld distinct pages, %s\n"
        "  first row after %.2f s; last row (of %d pages) after %.2f s (%.0f pages/s from "
        "launch);\n"
        "  steady 1,000th..19,000th row: %.2f s = %.0f pages/s (%.0f distinct pages fetched/s); "
        "best "
        "one-second window %.0f pages/s;\n"
        "  process threads at their top (%d) from %.2f s; closing message after %.2f s;\n"
        "  VmRSS after 1,000 rows %.1f MB, after %d rows %.1f MB (growth %+.1f MB), peak %.1f MB\n",
        label.c_str(), r.rows, r.hits, r.distinct,
        r.finished ? "research finished" : (r.timedOut ? "TIMED OUT" : "NOT FINISHED"),
        r.startToFirstRow, kPages, r.toAllRows, crawlRate, r.steadySeconds, steadyRate,
        r.steadyDistinctRate, r.bestSecondRate, r.topThreads, r.fullPoolAt, r.toFinished,
        r.rssAt1k / 1024.0, kPages, r.rssAtAll / 1024.0, (r.rssAtAll - r.rssAt1k) / 1024.0,
        r.rssPeak / 1024.0);
    std::fprintf(stderr,
                 "  steady part, CPU per page: Mernix %.3f ms (window thread %.3f ms, busy %.0f%% "
                 "of a core), "
                 "server %.3f ms; load average now %s",
                 r.cpuMsPerPage, r.windowCpuMsPerPage, 100 * r.windowBusy, r.benchCpuMsPerPage,
                 loadAverage().c_str());
    std::string byRows;
    for (long at : {1000L, 2500L, 5000L, 7500L, 10000L, 12500L, 15000L, 17500L, long(kPages)})
        for (const Sample& x : r.series)
            if (x.rows >= at) {
                char item[64];
                std::snprintf(item, sizeof item, "%s%ld: %.1f", byRows.empty() ? "" : ", ", at,
                              x.rssKb / 1024.0);
                byRows += item;
                break;
            }
    std::fprintf(stderr, "  VmRSS (MB) by rows stored: %s\n", byRows.c_str());
    for (const auto& [t, line] : r.messages)
        std::fprintf(stderr, "  %7.2f s  %s\n", t, line.c_str());
    if (r.rows < kPages)
        std::fprintf(stderr, "  WARNING: %ld of the %d pages have no row in the data files\n",
                     kPages - r.rows, kPages);
    // A few missing rows are a fault to report, not a reason to drop the figures.
    if (!r.finished || r.rows < kPages * 99 / 100) {
        const std::string tail = r.err.size() > 2000 ? r.err.substr(r.err.size() - 2000) : r.err;
        std::fprintf(stderr, "  Mernix stderr (tail):\n%s\n", tail.c_str());
        state.SkipWithError(
            "the research did not finish in time, or lost more than 1% of its rows");
    }
}
BENCHMARK(BM_CaptureSite)
    ->ArgNames({"sim", "delay_ms"})
    ->Args({20, 0})
    ->Args({100, 50})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
