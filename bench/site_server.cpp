// Serves the generated cross-linked site of the tests (support/CrossLinkedSite.h)
// over HTTP/1.1 on 127.0.0.1 for the benchmarks that set the capture pipeline
// beside another crawler (scripts/bench-wget2.sh).
//
// One thread and one epoll loop: a server with a thread per connection spends
// the very cores the crawler under test needs, and unevenly between crawlers
// that open different numbers of connections. Here every answer costs a read,
// a page generated and one write: about 0.03 ms of CPU a page on a connection
// kept alive, 0.08 ms for a client that opens a connection a page, so 7,000
// pages/s take a fifth to a half of one core.
//
// Answers always carry Content-Length and are never compressed; connections
// are kept alive; requests on one connection are answered in order, one at a
// time. With --delay-ms every answer leaves D ms after its request arrived:
// the waiting answers sit in a queue ordered by due time (the delay is the
// same for all, so arrival order is due order) behind one timerfd in the same
// loop, and no connection waits for another.
//
// The server counts the requests and the distinct pages it served. GET
// /__stats answers with those counts (text, one "name value" a line; it is
// neither delayed nor counted), and SIGTERM or SIGINT prints them to standard
// output before the server exits.
#include "support/CrossLinkedSite.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

namespace {

using varnel::test::CrossLinkedSite;

struct Options {
    int pages = 20000;
    int delayMs = 0;
    int port = 0; // 0: a free port
    std::string portFile;
};

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "bench_site_server: %s%s%s\n", what.c_str(), errno ? ": " : "",
                 errno ? std::strerror(errno) : "");
    std::exit(1);
}

void usage(int status) {
    std::fprintf(status ? stderr : stdout,
                 "usage: bench_site_server [--pages N] [--delay-ms D] [--port P] [--port-file F]\n"
                 "  --pages N      pages of the site (default 20000)\n"
                 "  --delay-ms D   every answer leaves D ms after its request (default 0)\n"
                 "  --port P       port on 127.0.0.1 (default: a free one)\n"
                 "  --port-file F  writes the port to F once the server listens\n"
                 "GET /__stats answers with the counts; SIGTERM/SIGINT prints them and exits.\n");
    std::exit(status);
}

Options parseOptions(int argc, char** argv) {
    Options o;
    auto number = [&](int& i, int min) {
        if (i + 1 >= argc)
            usage(2);
        char* end = nullptr;
        const long v = std::strtol(argv[++i], &end, 10);
        if (*end || v < min || v > 1'000'000'000)
            usage(2);
        return static_cast<int>(v);
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--pages")
            o.pages = number(i, 1);
        else if (a == "--delay-ms")
            o.delayMs = number(i, 0);
        else if (a == "--port")
            o.port = number(i, 0);
        else if (a == "--port-file" && i + 1 < argc)
            o.portFile = argv[++i];
        else if (a == "--help" || a == "-h")
            usage(0);
        else
            usage(2);
    }
    return o;
}

using Nanos = long long;

Nanos monotonicNow() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return Nanos(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

double cpuSeconds() {
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// What the server has served, and when the distinct pages reached the marks
// the capture benchmark uses for its steady part (the 1,000th and the
// 1,000th-before-last page), so that a crawler that stores no rows can be
// timed over the same stretch.
class Stats {
public:
    Stats(int pages, int delayMs)
        : pages_(pages), delayMs_(delayMs), hits_(static_cast<size_t>(pages)),
          start_(monotonicNow()) {}

    void countPage(int n) {
        ++pageHits_;
        const int h = ++hits_[static_cast<size_t>(n)];
        maxHits_ = std::max(maxHits_, h);
        if (h > 1)
            return;
        ++distinct_;
        const double t = secondsSinceStart();
        if (distinct_ == 1)
            firstPageAt_ = t;
        if (distinct_ == kSteadyMargin)
            steadyFrom_ = t;
        if (distinct_ == pages_ - kSteadyMargin)
            steadyTo_ = t;
        if (distinct_ == pages_)
            allPagesAt_ = t;
    }
    void countOther() { ++otherRequests_; }
    void countConnection(int open) {
        ++connections_;
        maxOpen_ = std::max(maxOpen_, open);
    }

    // "name value" lines; times in seconds since the server started, -1 for
    // a mark not reached.
    std::string text() const {
        std::string out;
        auto line = [&out](const char* name, double v, const char* fmt) {
            char buf[96];
            std::snprintf(buf, sizeof buf, fmt, name, v);
            out += buf;
        };
        const char* whole = "%s %.0f\n";
        line("pages", pages_, whole);
        line("delay_ms", delayMs_, whole);
        line("requests", double(pageHits_ + otherRequests_), whole);
        line("page_hits", double(pageHits_), whole);
        line("distinct_pages", distinct_, whole);
        line("max_hits", maxHits_, whole);
        line("other_requests", double(otherRequests_), whole);
        line("connections", double(connections_), whole);
        line("max_open_connections", maxOpen_, whole);
        line("cpu_s", cpuSeconds(), "%s %.3f\n");
        line("uptime_s", secondsSinceStart(), "%s %.3f\n");
        line("first_page_s", firstPageAt_, "%s %.3f\n");
        line("all_pages_s", allPagesAt_, "%s %.3f\n");
        const bool steady = steadyFrom_ >= 0 && steadyTo_ > steadyFrom_;
        line("steady_distinct_pages_s",
             steady ? (pages_ - 2 * kSteadyMargin) / (steadyTo_ - steadyFrom_) : -1, "%s %.1f\n");
        return out;
    }

private:
    static constexpr int kSteadyMargin = 1000;
    double secondsSinceStart() const { return double(monotonicNow() - start_) / 1e9; }

    int pages_;
    int delayMs_;
    std::vector<int> hits_;
    Nanos start_;
    long pageHits_ = 0;
    long otherRequests_ = 0;
    long connections_ = 0;
    int distinct_ = 0;
    int maxHits_ = 0;
    int maxOpen_ = 0;
    double firstPageAt_ = -1, steadyFrom_ = -1, steadyTo_ = -1, allPagesAt_ = -1;
};

// One request, parsed far enough to answer it.
struct Request {
    std::string path; // without the query
    bool head = false;
    bool keepAlive = true;
    bool supported = true; // GET or HEAD
};

bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool containsNoCase(std::string_view text, std::string_view word) {
    for (size_t i = 0; i + word.size() <= text.size(); ++i)
        if (equalsNoCase(text.substr(i, word.size()), word))
            return true;
    return false;
}

// Takes one whole request off the front of `in`: nothing while its head is
// incomplete, std::nullopt with `bad` set for one that cannot be answered.
std::optional<Request> takeRequest(std::string& in, bool& bad) {
    constexpr size_t kMaxHead = 64 * 1024;
    const size_t end = in.find("\r\n\r\n");
    if (end == std::string::npos) {
        bad = in.size() > kMaxHead;
        return std::nullopt;
    }
    const std::string_view head(in.data(), end);
    const size_t eol = std::min(head.find("\r\n"), head.size());
    const std::string_view line = head.substr(0, eol);
    const size_t sp1 = line.find(' ');
    const size_t sp2 = line.rfind(' ');
    if (sp1 == std::string_view::npos || sp2 <= sp1) {
        bad = true;
        return std::nullopt;
    }
    Request r;
    const std::string_view method = line.substr(0, sp1);
    const std::string_view target = line.substr(sp1 + 1, sp2 - sp1 - 1);
    const std::string_view version = line.substr(sp2 + 1);
    r.head = method == "HEAD";
    r.supported = method == "GET" || r.head;
    r.path = std::string(target.substr(0, target.find('?')));
    r.keepAlive = version != "HTTP/1.0";
    size_t bodyLength = 0;
    for (size_t at = eol; at < head.size();) {
        const size_t next = std::min(head.find("\r\n", at + 2), head.size());
        const std::string_view field = head.substr(at + 2, next - at - 2);
        at = next;
        const size_t colon = field.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string_view name = field.substr(0, colon);
        const std::string_view value = field.substr(colon + 1);
        if (equalsNoCase(name, "Connection")) {
            if (containsNoCase(value, "close"))
                r.keepAlive = false;
            else if (containsNoCase(value, "keep-alive"))
                r.keepAlive = true;
        } else if (equalsNoCase(name, "Content-Length")) {
            bodyLength = std::strtoul(std::string(value).c_str(), nullptr, 10);
        }
    }
    if (!r.supported)
        r.keepAlive = false; // its body, if any, is not worth reading
    // A body (none is expected) is skipped once it has all arrived.
    if (in.size() < end + 4 + bodyLength)
        return std::nullopt;
    in.erase(0, end + 4 + bodyLength);
    return r;
}

// Keep-alive is said out loud although HTTP/1.1 implies it: some clients
// (wget2 1.99) close every connection whose answer does not say it.
std::string answer(int status, const char* reason, const char* type, const std::string& body,
                   bool head, bool keepAlive) {
    std::string out =
        "HTTP/1.1 " + std::to_string(status) + ' ' + reason + "\r\nContent-Type: " + type +
        "\r\nContent-Length: " + std::to_string(body.size()) +
        (keepAlive ? "\r\nConnection: keep-alive\r\n\r\n" : "\r\nConnection: close\r\n\r\n");
    if (!head)
        out += body;
    return out;
}

struct Connection {
    unsigned long long serial = 0; // tells a reused descriptor from the one a timer was set for
    std::string in;                // received, not yet taken as a request
    std::string out;               // the answer being sent
    size_t sent = 0;
    std::optional<Request> waiting; // taken, its answer not yet due
    bool closeWhenSent = false;
    bool watchingWrites = false;
};

class SiteServer {
public:
    explicit SiteServer(const Options& o)
        : site_(o.pages), delayNs_(Nanos(o.delayMs) * 1'000'000), stats_(o.pages, o.delayMs) {}

    int listen(int port);
    void run();

private:
    // Waiting answers in due order; an entry whose connection has gone (or
    // whose descriptor now belongs to another) is dropped when it falls due.
    struct Due {
        Nanos at;
        int fd;
        unsigned long long serial;
    };

    // Adds fd to the epoll set, or changes the events watched on it.
    void watch(int fd, uint32_t events, int op = EPOLL_CTL_MOD);
    void acceptAll();
    void readFrom(int fd);
    void advance(int fd);
    // Sends what it can of the answer; false when the connection is closed.
    bool flush(int fd, Connection& c);
    std::string answerTo(const Request& r);
    void close(int fd);
    void armTimer();
    void answerDue();

    CrossLinkedSite site_;
    Nanos delayNs_;
    Stats stats_;
    int epoll_ = -1, listener_ = -1, timer_ = -1, signals_ = -1;
    std::unordered_map<int, Connection> connections_;
    std::deque<Due> due_;
    unsigned long long nextSerial_ = 1;
};

void SiteServer::watch(int fd, uint32_t events, int op) {
    epoll_event ev{};
    ev.events = events;
    ev.data.fd = fd;
    if (::epoll_ctl(epoll_, op, fd, &ev) != 0)
        fail("epoll_ctl");
}

int SiteServer::listen(int port) {
    epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (epoll_ < 0 || listener_ < 0)
        fail("socket");
    const int one = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    // A deep queue: hundreds of crawler threads connect in the same instant.
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener_, 4096) != 0)
        fail("cannot listen on 127.0.0.1:" + std::to_string(port));
    socklen_t len = sizeof addr;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);

    timer_ = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    ::sigprocmask(SIG_BLOCK, &set, nullptr);
    signals_ = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (timer_ < 0 || signals_ < 0)
        fail("timerfd/signalfd");
    for (int fd : {listener_, timer_, signals_})
        watch(fd, EPOLLIN, EPOLL_CTL_ADD);
    return ntohs(addr.sin_port);
}

void SiteServer::run() {
    epoll_event events[256];
    for (;;) {
        const int n = ::epoll_wait(epoll_, events, 256, -1);
        if (n < 0 && errno != EINTR)
            fail("epoll_wait");
        for (int i = 0; i < n; ++i) {
            const int fd = events[i].data.fd;
            if (fd == signals_) {
                std::fputs(stats_.text().c_str(), stdout);
                std::fflush(stdout);
                return;
            }
            if (fd == listener_)
                acceptAll();
            else if (fd == timer_)
                answerDue();
            else if (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR))
                readFrom(fd); // an error shows as a failed read
            else if (events[i].events & EPOLLOUT)
                advance(fd);
        }
    }
}

void SiteServer::acceptAll() {
    for (;;) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
                return;
            if (errno == ECONNABORTED)
                continue;
            fail("accept");
        }
        // Answers go out in one write; this only keeps a split one from
        // waiting for the client's delayed acknowledgement.
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        connections_[fd].serial = nextSerial_++;
        watch(fd, EPOLLIN, EPOLL_CTL_ADD);
        stats_.countConnection(static_cast<int>(connections_.size()));
    }
}

void SiteServer::readFrom(int fd) {
    auto it = connections_.find(fd);
    if (it == connections_.end())
        return;
    // One read an event: the loop is level-triggered, so what stays unread is
    // reported again, and a request never takes a second read to find the
    // socket empty.
    char buf[16 * 1024];
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
        return;
    if (n <= 0) {
        close(fd); // the client closed or the connection failed: nothing to answer
        return;
    }
    it->second.in.append(buf, size_t(n));
    advance(fd);
}

// Answers the connection's requests in order until one must wait (for its due
// time or for the socket to take more) or none is left.
void SiteServer::advance(int fd) {
    auto it = connections_.find(fd);
    if (it == connections_.end())
        return;
    Connection& c = it->second;
    for (;;) {
        if (!c.out.empty() && !flush(fd, c))
            return;
        if (!c.out.empty() || c.waiting)
            return;
        bool bad = false;
        std::optional<Request> r = takeRequest(c.in, bad);
        if (bad) {
            close(fd);
            return;
        }
        if (!r)
            return;
        if (r->path == "/__stats") {
            c.out = answer(200, "OK", "text/plain", stats_.text(), r->head, r->keepAlive);
            c.closeWhenSent = !r->keepAlive;
            continue;
        }
        if (delayNs_ > 0) {
            c.waiting = std::move(r);
            due_.push_back({monotonicNow() + delayNs_, fd, c.serial});
            if (due_.size() == 1)
                armTimer();
            return;
        }
        c.out = answerTo(*r);
        c.closeWhenSent = !r->keepAlive;
    }
}

bool SiteServer::flush(int fd, Connection& c) {
    while (c.sent < c.out.size()) {
        const ssize_t n =
            ::send(fd, c.out.data() + c.sent, c.out.size() - c.sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n >= 0) {
            c.sent += size_t(n);
            continue;
        }
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (!c.watchingWrites) {
                c.watchingWrites = true;
                watch(fd, EPOLLIN | EPOLLOUT);
            }
            return true;
        }
        close(fd);
        return false;
    }
    c.out.clear();
    c.sent = 0;
    if (c.watchingWrites) {
        c.watchingWrites = false;
        watch(fd, EPOLLIN);
    }
    if (c.closeWhenSent) {
        close(fd);
        return false;
    }
    return true;
}

std::string SiteServer::answerTo(const Request& r) {
    if (!r.supported) {
        stats_.countOther();
        return answer(501, "Not Implemented", "text/plain", "GET or HEAD only\n", false,
                      r.keepAlive);
    }
    const int n = site_.pageOf(r.path);
    if (n < 0) {
        stats_.countOther(); // robots.txt among others: not a page of the site
        return answer(404, "Not Found", "text/plain", "not a page of the site\n", r.head,
                      r.keepAlive);
    }
    stats_.countPage(n);
    return answer(200, "OK", "text/html; charset=utf-8", site_.body(n), r.head, r.keepAlive);
}

void SiteServer::close(int fd) {
    // Closing removes the descriptor from the epoll set; its queued answers
    // are dropped by their serial.
    ::close(fd);
    connections_.erase(fd);
}

void SiteServer::armTimer() {
    itimerspec when{};
    when.it_value.tv_sec = time_t(due_.front().at / 1'000'000'000);
    when.it_value.tv_nsec = long(due_.front().at % 1'000'000'000);
    ::timerfd_settime(timer_, TFD_TIMER_ABSTIME, &when, nullptr);
}

void SiteServer::answerDue() {
    unsigned long long expirations = 0;
    while (::read(timer_, &expirations, sizeof expirations) > 0) {
    }
    const Nanos now = monotonicNow();
    while (!due_.empty() && due_.front().at <= now) {
        const Due d = due_.front();
        due_.pop_front();
        auto it = connections_.find(d.fd);
        if (it == connections_.end() || it->second.serial != d.serial || !it->second.waiting)
            continue;
        Connection& c = it->second;
        c.out = answerTo(*c.waiting);
        c.closeWhenSent = !c.waiting->keepAlive;
        c.waiting.reset();
        advance(d.fd);
    }
    if (!due_.empty())
        armTimer();
}

void writePortFile(const std::string& file, int port) {
    // Written aside and renamed: a script polling for the file never reads half of it.
    const std::string partial = file + ".partial";
    FILE* f = std::fopen(partial.c_str(), "w");
    if (!f || std::fprintf(f, "%d\n", port) < 0 || std::fclose(f) != 0 ||
        std::rename(partial.c_str(), file.c_str()) != 0)
        fail("cannot write " + file);
}

} // namespace

int main(int argc, char** argv) {
    const Options options = parseOptions(argc, argv);
    // One descriptor per crawler connection: allow as many as the system lets us.
    rlimit files{};
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &files);
    }
    SiteServer server(options);
    const int port = server.listen(options.port);
    if (!options.portFile.empty())
        writePortFile(options.portFile, port);
    std::fprintf(stderr,
                 "bench_site_server: %d pages on http://127.0.0.1:%d/p0.html, %d ms delay\n",
                 options.pages, port, options.delayMs);
    server.run();
    return 0;
}
