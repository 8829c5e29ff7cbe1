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
//
// The site is served in this process by the test server (a thread per
// connection), or, when VARNEL_BENCH_SITE names one ("http://127.0.0.1:PORT"),
// by bench_site_server started fresh for the one case run (with
// --benchmark_filter) and the case's delay: a server of one thread that costs
// the measured cores little and serves another crawler the same way
// (scripts/bench-wget2.sh). The served counts and the server's CPU then come
// from its /__stats answer.
#include "base/IniFile.h"
#include "core/research/FrontierEntry.h"
#include "core/research/FrontierFiles.h"
#include "core/research/KnownAddresses.h"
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
#include <memory>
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

// ---- the site ----

// What the site's server has counted so far; -1 for what it does not say.
struct Served {
    long hits = -1;     // page requests
    long distinct = -1; // pages requested at least once
    double cpu = -1;    // the server's CPU seconds
};

// Where the research's site is served from.
class ServedSite {
public:
    virtual ~ServedSite() = default;
    virtual std::string url(const std::string& path) const = 0;
    // Called every sample: must be cheap next to a page.
    virtual Served served() = 0;
};

double cpuSeconds(const std::string& statFile);

// The test server in this process; its CPU is this process's.
class InProcessSite final : public ServedSite {
public:
    InProcessSite(int simultaneous, int delayMs)
        : site_(kPages), server_(options(simultaneous, delayMs)) {
        site_.serveOn(server_);
    }
    std::string url(const std::string& path) const override { return server_.url(path); }
    Served served() override {
        return {site_.totalHits(), site_.distinctFetched(), cpuSeconds("/proc/self/stat")};
    }

private:
    static TestHttpServerOptions options(int simultaneous, int delayMs) {
        TestHttpServerOptions o;
        o.threads = simultaneous + 32; // one server thread per open connection at least
        o.delay = std::chrono::milliseconds(delayMs);
        return o;
    }
    CrossLinkedSite site_; // outlives the server, whose threads count on it
    TestHttpServer server_;
};

// bench_site_server at base ("http://127.0.0.1:PORT"), asked for its counts.
class ExternalSite final : public ServedSite {
public:
    explicit ExternalSite(std::string base) : base_(std::move(base)), client_(base_) {
        client_.set_keep_alive(true);
        client_.set_connection_timeout(std::chrono::seconds(2));
        client_.set_read_timeout(std::chrono::seconds(2));
    }
    // Why the server cannot serve this case, "" when it can: it serves the
    // benchmark's site with the case's delay and has served nothing yet (its
    // counts are the run's).
    std::string mismatch(int delayMs) {
        const auto s = stats();
        if (s.empty())
            return "no /__stats answer from " + base_;
        if (s.at("pages") != kPages || s.at("delay_ms") != delayMs)
            return base_ + " serves " + std::to_string(long(s.at("pages"))) + " pages with " +
                   std::to_string(long(s.at("delay_ms"))) + " ms delay, the case wants " +
                   std::to_string(kPages) + " with " + std::to_string(delayMs);
        if (s.at("requests") != 0)
            return base_ + " has served requests already: start it fresh for each run";
        return "";
    }
    std::string url(const std::string& path) const override { return base_ + path; }
    Served served() override {
        const auto s = stats();
        if (s.empty())
            return {};
        return {long(s.at("page_hits")), long(s.at("distinct_pages")), s.at("cpu_s")};
    }

private:
    // The "name value" lines of /__stats; empty when there is no answer.
    std::map<std::string, double> stats() {
        std::map<std::string, double> out;
        const auto res = client_.Get("/__stats");
        if (!res || res->status != 200)
            return out;
        std::istringstream lines(res->body);
        std::string name;
        double value = 0;
        while (lines >> name >> value)
            out[name] = value;
        for (const char* key :
             {"pages", "delay_ms", "requests", "page_hits", "distinct_pages", "cpu_s"})
            if (!out.count(key))
                return {};
        return out;
    }
    std::string base_;
    httplib::Client client_;
};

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
    long hits;     // -1: unknown
    long distinct; // pages fetched at least once; -1: unknown
    long rssKb;
    int threads;
    double cpu;       // Mernix, every thread
    double windowCpu; // Mernix's window thread (its main thread)
    double benchCpu;  // the server (in process: this whole process); -1: unknown
};

struct RunResult {
    bool finished = false;
    bool timedOut = false;
    bool settingsRefused = false; // Mernix ran with other values than the case's
    double startToFirstRow = 0;   // launch to the first stored row
    double toAllRows = 0;         // launch to the last expected row
    double toFinished = 0;        // launch to "Research finished"
    double steadySeconds = 0;     // 1,000th to 19,000th row
    double bestSecondRate = 0;    // most rows in any one-second window
    double fullPoolAt = 0;        // when the thread count first reached its top
    long rows = 0;
    long hits = -1; // -1: the server does not say
    long distinct = -1;
    double steadyDistinctRate = -1; // distinct pages fetched per second over the steady part
    long rssAt1k = 0, rssAtAll = 0, rssPeak = 0;
    std::vector<Sample> series;
    std::string err;
    int topThreads = 0;
    // Over the steady part: CPU milliseconds per page, and the share of a core the window thread
    // used; the server's is -1 when unknown.
    double cpuMsPerPage = 0, windowCpuMsPerPage = 0, benchCpuMsPerPage = -1, windowBusy = 0;
    // Lines of Mernix's standard error that are messages to the user, with when they came.
    std::vector<std::pair<double, std::string>> messages;
};

double timeAtRows(const std::vector<Sample>& s, long rows) {
    for (const Sample& x : s)
        if (x.rows >= rows)
            return x.t;
    return -1;
}

// Whether a message of Mernix names one of the settings each case writes.
bool refusesCaseSettings(const std::string& message) {
    for (const char* key : {"SimProcess_Capture", "Max_Per_Host", "Repeated_emails"})
        if (message.find(key) != std::string::npos)
            return true;
    return false;
}

RunResult runOnce(ServedSite& site, int simultaneous, int splitCount, int limitSeconds) {
    RunResult res;
    Sandbox box;
    {
        IniFile config(box.path("config.ini"));
        config.writeString("SYS CONFIG", "SimProcess_Capture", std::to_string(simultaneous));
        config.writeString("SYS CONFIG", "Max_Per_Host", std::to_string(simultaneous)); // one host
        config.writeString("SYS CONFIG", "Repeated_emails", "0");
    }
    const int id = storeResearch(box, site.url(CrossLinkedSite::path(0)) + "\r\n", splitCount);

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
        const Served served = site.served();
        Sample s{t,
                 rows.count(),
                 served.hits,
                 served.distinct,
                 st.rssKb,
                 st.threads,
                 cpuSeconds(proc + "/stat"),
                 cpuSeconds(proc + "/task/" + std::to_string(pid) + "/stat"),
                 served.cpu};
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
            // Mernix replaces settings it refuses (a thread count above its
            // range) by its delivered values and runs on: the run would
            // measure another case, at a crawl.
            if (line.rfind("varnel: error:", 0) == 0 && refusesCaseSettings(line)) {
                res.settingsRefused = true;
                over = true;
            }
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
    const Served served = site.served();
    res.hits = served.hits;
    res.distinct = served.distinct;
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
        if (sa->distinct >= 0 && sb->distinct >= 0)
            res.steadyDistinctRate = double(sb->distinct - sa->distinct) / (sb->t - sa->t);
        res.cpuMsPerPage = 1000 * (sb->cpu - sa->cpu) / pages;
        res.windowCpuMsPerPage = 1000 * (sb->windowCpu - sa->windowCpu) / pages;
        if (sa->benchCpu >= 0 && sb->benchCpu >= 0)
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

// A figure the server may not give (negative): "unknown".
std::string knownOr(const char* format, double value) {
    if (value < 0)
        return "unknown";
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// Args: SimProcess_Capture, added latency in ms.
void BM_CaptureSite(benchmark::State& state) {
    const int simultaneous = static_cast<int>(state.range(0));
    const int delayMs = static_cast<int>(state.range(1));
    const int splitCount = envInt("VARNEL_BENCH_SPLIT_COUNT", 5000);
    const int limit = envInt("VARNEL_BENCH_LIMIT_S", 300);
    std::unique_ptr<ServedSite> site;
    if (const char* external = std::getenv("VARNEL_BENCH_SITE"); external && *external) {
        auto server = std::make_unique<ExternalSite>(external);
        if (const std::string why = server->mismatch(delayMs); !why.empty()) {
            state.SkipWithError(why.c_str());
            return;
        }
        site = std::move(server);
    } else {
        site = std::make_unique<InProcessSite>(simultaneous, delayMs);
    }
    RunResult r;
    for (auto _ : state) {
        r = runOnce(*site, simultaneous, splitCount, limit);
        state.SetIterationTime(r.steadySeconds > 0 ? r.steadySeconds : limit);
    }
    const double steadyRate = r.steadySeconds > 0 ? (kPages - 2000) / r.steadySeconds : 0;
    const double crawlRate = r.toAllRows > 0 ? r.rows / r.toAllRows : 0;
    state.counters["rows"] = static_cast<double>(r.rows);
    if (r.hits >= 0) {
        state.counters["hits"] = static_cast<double>(r.hits);
        state.counters["distinct_pages"] = static_cast<double>(r.distinct);
    }
    if (r.steadyDistinctRate >= 0)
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
    if (r.benchCpuMsPerPage >= 0)
        state.counters["server_cpu_ms_page"] = r.benchCpuMsPerPage;
    const std::string label =
        "sim" + std::to_string(simultaneous) + "_delay" + std::to_string(delayMs);
    writeSeries(r, label);
    char servedText[96] = "server counts unknown";
    if (r.hits >= 0)
        std::snprintf(servedText, sizeof servedText, "server hits %ld for %ld distinct pages",
                      r.hits, r.distinct);
    std::fprintf(
        stderr,
        "\n[%s] rows %ld, %s, %s\n"
        "  first row after %.2f s; last row (of %d pages) after %.2f s (%.0f pages/s from "
        "launch);\n"
        "  steady 1,000th..19,000th row: %.2f s = %.0f pages/s (%s distinct pages fetched/s); "
        "best "
        "one-second window %.0f pages/s;\n"
        "  process threads at their top (%d) from %.2f s; closing message after %.2f s;\n"
        "  VmRSS after 1,000 rows %.1f MB, after %d rows %.1f MB (growth %+.1f MB), peak %.1f MB\n",
        label.c_str(), r.rows, servedText,
        r.finished ? "research finished" : (r.timedOut ? "TIMED OUT" : "NOT FINISHED"),
        r.startToFirstRow, kPages, r.toAllRows, crawlRate, r.steadySeconds, steadyRate,
        knownOr("%.0f", r.steadyDistinctRate).c_str(), r.bestSecondRate, r.topThreads, r.fullPoolAt,
        r.toFinished, r.rssAt1k / 1024.0, kPages, r.rssAtAll / 1024.0,
        (r.rssAtAll - r.rssAt1k) / 1024.0, r.rssPeak / 1024.0);
    std::fprintf(stderr,
                 "  steady part, CPU per page: Mernix %.3f ms (window thread %.3f ms, busy %.0f%% "
                 "of a core), "
                 "server %s; load average now %s",
                 r.cpuMsPerPage, r.windowCpuMsPerPage, 100 * r.windowBusy,
                 knownOr("%.3f ms", r.benchCpuMsPerPage).c_str(), loadAverage().c_str());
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
            r.settingsRefused
                ? "Mernix refused the case's settings and would run with its delivered values"
                : "the research did not finish in time, or lost more than 1% of its rows");
    }
}
BENCHMARK(BM_CaptureSite)
    ->ArgNames({"sim", "delay_ms"})
    ->Args({20, 0})
    ->Args({100, 50})
    ->Args({500, 1000}) // about 40 s for the 20,000 pages
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

// A research resumed with a frontier of n entries (args: n): the time from
// the launch to its first request, and the part of it after the program's
// start-up wait of 2 s (the splash). Nothing is fetched beyond the first.
void BM_ResumeFirstFetch(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    constexpr double kStartUpWait = 2.0;
    TestHttpServer server;
    std::atomic<bool> asked{false};
    std::atomic<int64_t> firstAt{0};
    server.fallback([&](const httplib::Request&, httplib::Response& res) {
        if (!asked.exchange(true))
            firstAt = Clock::now().time_since_epoch().count();
        res.set_content("<html><title>resumed</title></html>", "text/html");
    });
    double afterWait = 0;
    for (auto _ : state) {
        asked = false;
        Sandbox box;
        IniFile(box.path("config.ini")).writeString("SYS CONFIG", "SimProcess_Capture", "20");
        const int id = storeResearch(box, server.url("/p0.html") + "\r\n", 5000);
        {
            // The frontier and known files as a killed run leaves them.
            std::string lines, known;
            lines.reserve(static_cast<size_t>(n) * 64);
            for (int i = 0; i < n; ++i) {
                const std::string a = server.url("/page" + std::to_string(i) + ".html");
                lines += FrontierFiles::formatLine(FrontierEntry(id, a, 1, 0)) + "\r\n";
                known += FrontierFiles::formatKnownLine(KnownAddresses::hashOf(a));
            }
            box.write("d" + std::to_string(id) + "-lack.dat", lines);
            box.write("d" + std::to_string(id) + "-known.dat", known);
            auto r = readResearch(box, id);
            r->setResearchStep(Research::InProgress);
            test::storeResearch(box, *r);
        }
        MernixProcess m;
        const auto t0 = Clock::now();
        m.start(box, {QString::number(id)});
        while (!asked && Clock::now() - t0 < std::chrono::seconds(60)) {
            m.process.waitForReadyRead(10);
            QCoreApplication::processEvents();
        }
        const double first =
            asked ? std::chrono::duration<double>(
                        Clock::time_point(Clock::duration(firstAt.load())) - t0)
                        .count()
                  : 60;
        state.SetIterationTime(first);
        afterWait = first - kStartUpWait;
        if (!m.terminate(15)) {
            m.process.kill();
            m.process.waitForFinished(5000);
        }
        if (!asked)
            state.SkipWithError("no request within 60 s");
    }
    state.counters["first_fetch_after_wait_s"] = afterWait;
    std::printf("resume of %d entries: first request %.2f s after the start-up wait\n", n,
                afterWait);
}
BENCHMARK(BM_ResumeFirstFetch)
    ->ArgName("entries")
    ->Arg(200000)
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
