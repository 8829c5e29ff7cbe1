#include "base/HttpClient.h"
#include "base/Charset.h"
#include "support/TestHttpServer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

namespace varnel {
namespace {

using namespace std::chrono_literals;
using test::RawTcpServer;
using test::Reply;
using test::TestHttpServer;
using ::testing::HasSubstr;
using ::testing::StartsWith;

using Clock = std::chrono::steady_clock;

HttpSettings settingsWith(int readTimeOutMs = 5000, long long maxSize = 0) {
    HttpSettings s;
    s.readTimeOutMs = readTimeOutMs;
    s.maxSize = maxSize;
    return s;
}

Reply page(std::string body, std::string contentType = "text/html") {
    Reply r;
    r.body = std::move(body);
    r.contentType = std::move(contentType);
    return r;
}

// A handler that sends `pieces` single bytes, `gap` apart, in a chunked body.
httplib::Server::Handler trickle(TestHttpServer& server, int pieces,
                                 std::chrono::milliseconds gap) {
    return [&server, pieces, gap](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider(
            "application/octet-stream",
            [&server, pieces, gap](size_t offset, httplib::DataSink& sink) {
                if (offset > 0 && !server.sleepFor(gap))
                    return false;
                if (!sink.write("y", 1))
                    return false;
                if (offset + 1 >= size_t(pieces))
                    sink.done();
                return true;
            });
    };
}

// A loopback port with nobody listening on it.
int closedPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(fd);
    return ntohs(addr.sin_port);
}

class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override { test::initCurlOnce(); }
    TestHttpServer server;
};

TEST_F(HttpClientTest, FetchesAPageWithTheCaptureSettings) {
    const std::string body = "<html><title>Shop</title>contact: sales@example.com</html>";
    server.reply("/index.html", page(body, "text/html; charset=utf-8"));

    const HttpResult r = HttpClient(settingsWith()).get(server.url("/index.html"));

    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.text, body);
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.bytesReceived, static_cast<long long>(body.size()));
    EXPECT_EQ(r.finalUrl, server.url("/index.html"));
    EXPECT_EQ(r.contentType, "text/html; charset=utf-8");
    EXPECT_EQ(r.charset, "utf-8");

    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].header("User-Agent"), "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)");
    EXPECT_THAT(seen[0].header("Accept-Encoding"), HasSubstr("gzip"));
    EXPECT_EQ(seen[0].header("Proxy-Authorization"), "");
}

TEST_F(HttpClientTest, DecodesCompressedAndChunkedBodies) {
    std::string body;
    for (int i = 0; i < 3000; ++i)
        body += "<p>line " + std::to_string(i) + " info@example.com</p>\n";
    struct Case {
        const char* path;
        bool gzip;
        bool chunked;
        const char* contentType;
    };
    const std::array cases{
        Case{"/gzip", true, false, "text/html"},
        // The server compresses chunked text itself (br or gzip, as offered).
        Case{"/chunked-compressed", false, true, "text/html"},
        Case{"/chunked-plain", false, true, "application/octet-stream"},
        Case{"/plain", false, false, "text/html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Reply r = page(body, c.contentType);
        r.gzip = c.gzip;
        r.chunked = c.chunked;
        server.reply(c.path, r);
        const HttpResult got = HttpClient(settingsWith()).get(server.url(c.path));
        ASSERT_TRUE(got.ok) << got.error;
        EXPECT_EQ(got.text, body);
        EXPECT_EQ(got.bytesReceived, static_cast<long long>(body.size()))
            << "decoded bytes are counted";
    }
}

TEST_F(HttpClientTest, FollowsRedirectsButNotForever) {
    server.reply("/r1", test::redirectTo("/r2", 301));
    server.reply("/r2", test::redirectTo(server.url("localhost", "/r3"), 302));
    server.reply("/r3", test::redirectTo("final", 307));
    server.reply("/final", page("arrived"));
    server.reply("/loop", test::redirectTo("/loop"));
    server.reply("/to-file", test::redirectTo("file:///etc/passwd"));

    const HttpResult chain = HttpClient(settingsWith()).get(server.url("/r1"));
    ASSERT_TRUE(chain.ok) << chain.error;
    EXPECT_EQ(chain.text, "arrived");
    EXPECT_EQ(chain.status, 200);
    EXPECT_EQ(chain.finalUrl, server.url("localhost", "/final"));

    const auto start = Clock::now();
    const HttpResult loop = HttpClient(settingsWith()).get(server.url("/loop"));
    EXPECT_FALSE(loop.ok);
    EXPECT_EQ(loop.error, "Too many redirects (more than 10).");
    EXPECT_EQ(server.hits("/loop"), 11);
    EXPECT_LT(Clock::now() - start, 10s);

    const HttpResult file = HttpClient(settingsWith()).get(server.url("/to-file"));
    EXPECT_FALSE(file.ok);
    EXPECT_THAT(file.error, StartsWith("Unsupported protocol"));
    EXPECT_EQ(file.text, "");
}

TEST_F(HttpClientTest, ErrorStatusFailsWithTheStatusInTheMessage) {
    struct Case {
        const char* path;
        int status;
        long long bodyBytes;
        const char* message;
    };
    const std::array cases{
        Case{"/missing", 404, 0, "HTTP/1.1 404 Not Found"},
        Case{"/broken", 500, 0, "HTTP/1.1 500 Internal Server Error"},
        Case{"/forbidden", 403, 0, "HTTP/1.1 403 Forbidden"},
        // The page of an error is not read, however long it is.
        Case{"/big-missing", 404, 20 * 1024 * 1024, "HTTP/1.1 404 Not Found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Reply r = page(c.bodyBytes ? "" : "<h1>error page</h1>");
        r.status = c.status;
        r.generatedBytes = c.bodyBytes;
        server.reply(c.path, r);
        bool firstData = false;
        HttpClient client(settingsWith());
        client.setFirstDataHandler([&] { firstData = true; });
        const HttpResult got = client.get(server.url(c.path));
        EXPECT_FALSE(got.ok);
        EXPECT_EQ(got.status, c.status);
        EXPECT_EQ(got.error, c.message);
        EXPECT_EQ(got.text, "");
        EXPECT_EQ(got.bytesReceived, 0);
        EXPECT_FALSE(firstData);
    }
}

TEST_F(HttpClientTest, ReadTimeOutEndsASilentServer) {
    RawTcpServer silent(RawTcpServer::Mode::Silent);
    const auto start = Clock::now();
    const HttpResult r = HttpClient(settingsWith(1000)).get(silent.url("/"));
    const auto took = Clock::now() - start;
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "Read timed out.");
    EXPECT_EQ(silent.connections(), 1);
    EXPECT_GE(took, 900ms);
    EXPECT_LT(took, 8s);
}

// The time-outs below run out for real: seconds each.
using HttpClientSlowTest = HttpClientTest;

TEST_F(HttpClientSlowTest, LowSpeedRuleTellsATrickleFromASlowPage) {
    struct Case {
        const char* path;
        int pieces;
        std::chrono::milliseconds gap;
        int timeOutMs;
        bool ok;
    };
    // The trickle's gap is well past the 2-second rule and the deadline three
    // time-outs away, so a busy machine still meets the low-speed rule first.
    const std::array cases{
        Case{"/trickle", 4, 5000ms, 2000, false}, // a byte every few seconds: timed out
        Case{"/slow", 12, 150ms, 1000, true},     // slow but steady: read to the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        server.handle(c.path, trickle(server, c.pieces, c.gap));
        const auto start = Clock::now();
        const HttpResult r = HttpClient(settingsWith(c.timeOutMs)).get(server.url(c.path));
        EXPECT_EQ(r.ok, c.ok) << r.error;
        if (c.ok) {
            EXPECT_EQ(r.text, std::string(size_t(c.pieces), 'y'));
        } else {
            EXPECT_EQ(r.error, "Read timed out.");
            EXPECT_LT(Clock::now() - start, 10s);
        }
    }
}

// Regression: a server sending 2 bytes a second passed the "under 1 byte/s"
// rule and held the fetch (and the research) for ever.
TEST_F(HttpClientSlowTest, ADripThatBeatsTheLowSpeedRuleEndsAtTheDeadline) {
    server.handle("/drip", trickle(server, 100000, 200ms)); // 5 bytes a second, for hours
    struct Case {
        const char* name;
        int deadlineMs; // -1: three read time-outs
        std::chrono::milliseconds atLeast, atMost;
        const char* error;
    };
    const std::array cases{
        Case{"three read time-outs", -1, 5900ms, 12s,
             "Read timed out: the page was still arriving after 6 seconds."},
        Case{"a deadline of its own", 1500, 1400ms, 5s,
             "Read timed out: the page was still arriving after 2 seconds."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A read time-out of 2 s: a busy machine may hold a drop back a while.
        HttpSettings s = settingsWith(2000);
        s.deadlineMs = c.deadlineMs;
        const auto start = Clock::now();
        const HttpResult r = HttpClient(s).get(server.url("/drip"));
        const auto took = Clock::now() - start;
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, c.error);
        EXPECT_THAT(r.error, HasSubstr("timed out")) << "logged as a time-out";
        EXPECT_GE(took, c.atLeast);
        EXPECT_LT(took, c.atMost);
    }
}

TEST_F(HttpClientTest, AnOversizedHeaderIsReportedAsSuch) {
    // One header line past what libcurl reads, and many small ones that add
    // up past what the client reads.
    RawTcpServer oneHuge(RawTcpServer::Mode::FixedReply,
                         "HTTP/1.1 200 OK\r\nX-Big: " + std::string(300 * 1024, 'h') +
                             "\r\nContent-Length: 2\r\n\r\nok");
    std::string many = "HTTP/1.1 200 OK\r\n";
    for (int i = 0; i < 6000; ++i)
        many += "X-Line-" + std::to_string(i) + ": " + std::string(40, 'v') + "\r\n";
    RawTcpServer manyLines(RawTcpServer::Mode::FixedReply, many + "Content-Length: 2\r\n\r\nok");
    for (const RawTcpServer* s : {&oneHuge, &manyLines}) {
        const HttpResult r = HttpClient(settingsWith(3000)).get(s->url("/"));
        EXPECT_FALSE(r.ok);
        EXPECT_THAT(r.error, StartsWith("The server sent a header that is too large"));
        EXPECT_THAT(r.error, ::testing::Not(HasSubstr("Out of memory")));
    }
}

TEST_F(HttpClientTest, TransportFailuresGetTheSocketErrorWording) {
    RawTcpServer reset(RawTcpServer::Mode::ResetAfterRead);
    RawTcpServer closesEarly(RawTcpServer::Mode::FixedReply, "");
    RawTcpServer shortBody(RawTcpServer::Mode::FixedReply,
                           "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly a part");
    struct Case {
        std::string url;
        const char* message;
    };
    const std::array cases{
        Case{reset.url("/"), "Socket Error # 10054 Connection reset by peer."},
        Case{"http://127.0.0.1:" + std::to_string(closedPort()) + "/",
             "Socket Error # 10061 Connection refused."},
        Case{"http://varnel-no-such-host.invalid/", "Socket Error # 11001 Host not found."},
        Case{closesEarly.url("/"), "Connection Closed Gracefully."},
        Case{shortBody.url("/"), "Connection Closed Gracefully."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const HttpResult r = HttpClient(settingsWith(3000)).get(c.url);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, c.message);
        EXPECT_EQ(r.text, "");
    }
}

TEST_F(HttpClientTest, HugeBodyIsCutAtMaxSizeWithBoundedMemory) {
    constexpr long long kMax = 512000;
    constexpr long long kHuge = 50LL * 1024 * 1024;
    // libcurl hands over at most this much at once, so no more is ever held.
    constexpr long long kPiece = 16 * 1024;
    struct Case {
        const char* path;
        bool chunked;
        const char* contentType;
    };
    const std::array cases{
        Case{"/huge-length", false, "text/html"},
        Case{"/huge-chunked", true, "application/octet-stream"},
        Case{"/huge-compressed", true, "text/html"}, // a small wire size decodes to 50 MB
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Reply r;
        r.generatedBytes = kHuge;
        r.chunked = c.chunked;
        r.contentType = c.contentType;
        server.reply(c.path, r);
        const long long streamedBefore = server.bytesStreamed();

        long long mostSeen = 0;
        HttpClient client(settingsWith(5000, kMax));
        client.setProgressHandler([&](long long bytes) {
            mostSeen = std::max(mostSeen, bytes);
            return true;
        });
        const HttpResult got = client.get(server.url(c.path));
        // Read up to the limit, and said to be cut.
        ASSERT_TRUE(got.ok) << got.error;
        EXPECT_TRUE(got.cut);
        EXPECT_EQ(got.text.size(), static_cast<size_t>(kMax));
        EXPECT_GT(got.bytesReceived, kMax);
        EXPECT_LE(got.bytesReceived, kMax + kPiece);
        EXPECT_LE(mostSeen, kMax + kPiece);
        // The server notices the closed connection long before the end.
        std::this_thread::sleep_for(300ms);
        EXPECT_LT(server.bytesStreamed() - streamedBefore, kHuge / 2);
    }
}

// A page larger than the limit is read up to the limit and said to be cut;
// one at the limit is whole.
TEST_F(HttpClientTest, MaxSizeIsABoundNotAFloor) {
    std::string body(100000, 'a');
    body[99998] = 'b';
    server.reply("/page", page(body));
    struct Case {
        long long maxSize;
        size_t size;
        bool cut;
    };
    for (const Case& c : {Case{100000, 100000, false}, Case{99999, 99999, true},
                          Case{1000, 1000, true}, Case{0, 100000, false}}) {
        SCOPED_TRACE(c.maxSize);
        const HttpResult r = HttpClient(settingsWith(5000, c.maxSize)).get(server.url("/page"));
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.cut, c.cut);
        EXPECT_EQ(r.text, body.substr(0, c.size));
    }
    // An error status stays an error, however large its page.
    server.reply("/missing", Reply{404, body});
    const HttpResult missing = HttpClient(settingsWith(5000, 1000)).get(server.url("/missing"));
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(missing.cut);
}

TEST_F(HttpClientTest, BinaryPageBecomesTextWithoutHarm) {
    std::mt19937 random(42);
    std::string bytes(256 * 1024, '\0');
    for (char& b : bytes)
        b = char(random() & 0xFF);
    server.reply("/file.zip", page(bytes, "application/zip"));

    const HttpResult r = HttpClient(settingsWith()).get(server.url("/file.zip"));
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.bytesReceived, static_cast<long long>(bytes.size()));
    EXPECT_EQ(r.charset, "windows-1252");
    EXPECT_TRUE(isValidUtf8(r.text));
    EXPECT_EQ(r.text, windows1252ToUtf8(bytes));
}

TEST_F(HttpClientTest, PageTextIsUtf8WhateverTheServerSent) {
    struct Case {
        const char* path;
        std::string contentType;
        std::string body;
        std::string text;
    };
    const std::array cases{
        Case{"/header", "text/html; charset=windows-1251", "\xCF\xF0\xE8",
             "\xD0\x9F\xD1\x80\xD0\xB8"},
        Case{"/meta", "text/html", "<meta charset=iso-8859-1>\x93",
             "<meta charset=iso-8859-1>\xE2\x80\x9C"},
        Case{"/bom", "text/html; charset=windows-1252", "\xEF\xBB\xBF\xC3\xA9", "\xC3\xA9"},
        Case{"/fallback", "text/html", "caf\xE9", "caf\xC3\xA9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        server.reply(c.path, page(c.body, c.contentType));
        const HttpResult r = HttpClient(settingsWith()).get(server.url(c.path));
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.text, c.text);
        EXPECT_EQ(r.bytesReceived, static_cast<long long>(c.body.size()));
    }
}

TEST_F(HttpClientTest, AddressesWithSpacesAreEncoded) {
    server.reply("/a page.html", page("spaced"));
    const HttpResult r = HttpClient(settingsWith()).get("  " + server.url("/a page.html") + " ");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.text, "spaced");
    EXPECT_EQ(requestAddress(" http://h/a b\tc "), "http://h/a%20b%09c");
}

TEST_F(HttpClientTest, NoCookiesAreKept) {
    Reply setter = test::redirectTo("/check");
    setter.headers.emplace_back("Set-Cookie", "session=abc; Path=/");
    server.reply("/login", setter);
    server.reply("/check", page("ok"));
    const HttpResult r = HttpClient(settingsWith()).get(server.url("/login"));
    ASSERT_TRUE(r.ok) << r.error;
    for (const test::SeenRequest& seen : server.requests())
        EXPECT_EQ(seen.header("Cookie"), "") << seen.target;
}

TEST_F(HttpClientTest, ProgressStopEndsTheFetch) {
    // Data flowing: the user stops after the first progress report with data.
    server.handle("/long", trickle(server, 1000, 100ms));
    int firstData = 0;
    HttpClient client(settingsWith(5000));
    client.setFirstDataHandler([&] { ++firstData; });
    client.setProgressHandler([](long long bytes) { return bytes < 3; });
    HttpResult r = client.get(server.url("/long"));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "The download was stopped by the user.");
    EXPECT_EQ(firstData, 1);

    // Nothing flowing: a stop still ends the wait long before the time-out.
    RawTcpServer silent(RawTcpServer::Mode::Silent);
    std::atomic<bool> stop{false};
    HttpClient waiting(settingsWith(60000));
    waiting.setProgressHandler([&](long long) { return !stop.load(); });
    std::thread stopper([&] {
        std::this_thread::sleep_for(300ms);
        stop = true;
    });
    const auto start = Clock::now();
    r = waiting.get(silent.url("/"));
    stopper.join();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "The download was stopped by the user.");
    EXPECT_LT(Clock::now() - start, 5s);
}

TEST_F(HttpClientTest, ProgressCountsDecodedBytesAndFirstDataComesOnce) {
    const std::string body(300000, 'z');
    Reply r = page(body);
    r.chunked = true; // compressed by the server: the wire carries far less
    server.reply("/z", r);
    int firstData = 0;
    std::vector<long long> reports;
    HttpClient client(settingsWith());
    client.setFirstDataHandler([&] {
        ++firstData;
        reports.push_back(-1);
    });
    client.setProgressHandler([&](long long bytes) {
        reports.push_back(bytes);
        return true;
    });
    const HttpResult got = client.get(server.url("/z"));
    ASSERT_TRUE(got.ok) << got.error;
    EXPECT_EQ(firstData, 1);
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports.back(), static_cast<long long>(body.size()));
    long long last = 0;
    for (long long b : reports)
        if (b >= 0) {
            EXPECT_GE(b, last);
            last = b;
        }
}

TEST_F(HttpClientTest, HandlerErrorsReachTheCaller) {
    server.reply("/p", page("x"));
    HttpClient client(settingsWith());
    client.setFirstDataHandler([] { throw std::runtime_error("window gone"); });
    EXPECT_THROW(client.get(server.url("/p")), std::runtime_error);
}

TEST_F(HttpClientTest, ManyThreadsFetchAtOnce) {
    constexpr int kThreads = 12;
    constexpr int kEach = 15;
    for (int i = 0; i < kThreads * kEach; ++i)
        server.reply("/p" + std::to_string(i), page("page " + std::to_string(i)));
    std::atomic<int> good{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            HttpClient client(settingsWith());
            for (int k = 0; k < kEach; ++k) {
                const int i = t * kEach + k;
                const HttpResult r = client.get(server.url("/p" + std::to_string(i)));
                if (r.ok && r.text == "page " + std::to_string(i))
                    ++good;
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(good.load(), kThreads * kEach);
}

// --- HTTPS -------------------------------------------------------------------

TEST(HttpClientTls, CertificatesAreVerified) {
    test::initCurlOnce();
    test::TestCa ca;
    test::TestCa stranger("Someone Else's CA");
    struct Case {
        const char* name;
        test::CertifiedKey cert;
        const char* host;
        bool useTestCa;
        bool ok;
    };
    const std::array cases{
        Case{"signed by the trusted CA", ca.issue({"localhost"}), "127.0.0.1", true, true},
        Case{"by its DNS name", ca.issue({"localhost"}), "localhost", true, true},
        Case{"unknown authority", stranger.issue({"localhost"}), "127.0.0.1", true, false},
        Case{"another host's certificate", ca.issue({"other.test"}, {}), "127.0.0.1", true, false},
        Case{"expired", ca.issue({"localhost"}, {"127.0.0.1"}, -10, -1), "127.0.0.1", true, false},
        Case{"the system's store does not know the test CA", ca.issue({"localhost"}), "127.0.0.1",
             false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestHttpServer server(c.cert);
        server.reply("/secure", page("secret"));
        HttpSettings s = settingsWith();
        if (c.useTestCa)
            s.caFile = ca.caFile();
        const HttpResult r = HttpClient(s).get(server.url(c.host, "/secure"));
        EXPECT_EQ(r.ok, c.ok) << r.error;
        if (c.ok) {
            EXPECT_EQ(r.text, "secret");
        } else {
            EXPECT_THAT(r.error, StartsWith("Certificate verification failed: "));
            EXPECT_EQ(server.hits("/secure"), 0);
        }
    }
}

// --- Proxy -------------------------------------------------------------------

class HttpClientProxyTest : public HttpClientTest {
protected:
    // The test server plays a proxy that wants user "ana", password "s3cret".
    void SetUp() override {
        HttpClientTest::SetUp();
        server.fallback([](const httplib::Request& req, httplib::Response& res) {
            if (req.get_header_value("Proxy-Authorization") != "Basic YW5hOnMzY3JldA==") {
                res.status = 407;
                res.set_header("Proxy-Authenticate", "Basic realm=\"proxy\"");
                res.set_content("denied", "text/plain");
                return;
            }
            res.set_content("via proxy: " + req.target, "text/plain");
        });
    }
    HttpSettings proxied(const std::string& user, const std::string& password, bool basic) {
        HttpSettings s = settingsWith(3000);
        s.proxy.server = "127.0.0.1";
        s.proxy.port = server.port();
        s.proxy.username = user;
        s.proxy.password = password;
        s.proxy.basicAuthentication = basic;
        return s;
    }
};

TEST_F(HttpClientProxyTest, BasicAuthenticationIsSentAndRefusalFails) {
    struct Case {
        const char* name;
        const char* user;
        const char* password;
        bool basic;
        bool ok;
    };
    const std::array cases{
        Case{"accepted", "ana", "s3cret", true, true},
        Case{"wrong password", "ana", "wrong", true, false},
        Case{"authentication off sends nothing", "ana", "s3cret", false, false},
    };
    // The origin's name is never resolved here: the proxy fetches it.
    const std::string origin = "http://origin.invalid/page?q=1";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HttpResult r = HttpClient(proxied(c.user, c.password, c.basic)).get(origin);
        EXPECT_EQ(r.ok, c.ok) << r.error;
        if (c.ok) {
            EXPECT_EQ(r.text, "via proxy: " + origin);
        } else {
            EXPECT_EQ(r.status, 407);
            EXPECT_EQ(r.error, "HTTP/1.1 407 Proxy Authentication Required");
        }
    }
    const auto seen = server.requests();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].header("Proxy-Authorization"), "Basic YW5hOnMzY3JldA==");
    EXPECT_EQ(seen[2].header("Proxy-Authorization"), "");
}

TEST_F(HttpClientProxyTest, ProxyRefusingATunnelFails) {
    RawTcpServer proxy(RawTcpServer::Mode::FixedReply,
                       "HTTP/1.1 407 Proxy Authentication Required\r\n"
                       "Proxy-Authenticate: Basic realm=\"proxy\"\r\nContent-Length: 0\r\n\r\n");
    HttpSettings s = proxied("ana", "wrong", true);
    s.proxy.port = proxy.port();
    const HttpResult r = HttpClient(s).get("https://origin.invalid/");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, "The proxy refused the connection: HTTP 407 Proxy Authentication Required");
    ASSERT_EQ(proxy.requests().size(), 1u);
    EXPECT_THAT(proxy.requests()[0], StartsWith("CONNECT origin.invalid:443 "));
}

TEST_F(HttpClientProxyTest, EnvironmentProxyIsNeverUsed) {
    server.reply("/direct", page("direct"));
    const std::string dead = "http://127.0.0.1:" + std::to_string(closedPort());
    for (const char* var : {"http_proxy", "HTTPS_PROXY", "ALL_PROXY"})
        ::setenv(var, dead.c_str(), 1);
    const HttpResult r = HttpClient(settingsWith()).get(server.url("/direct"));
    for (const char* var : {"http_proxy", "HTTPS_PROXY", "ALL_PROXY"})
        ::unsetenv(var);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.text, "direct");
}

} // namespace
} // namespace varnel
