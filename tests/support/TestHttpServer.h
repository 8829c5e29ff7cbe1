#pragma once
// In-process HTTP and HTTPS servers for tests and benchmarks, on 127.0.0.1 and
// a free port chosen by the system. Nothing here reaches beyond the machine.
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace varnel::test {

// curl_global_init, once per process (the program does it in main).
void initCurlOnce();

// A canned answer of TestHttpServer.
struct Reply {
    int status = 200;
    std::string body;
    std::string contentType = "text/html";
    std::vector<std::pair<std::string, std::string>> headers;
    std::chrono::milliseconds delay{0}; // before the answer starts
    // No Content-Length; sent in chunks. Beware: the server library compresses
    // chunked text/* answers itself when the client accepts gzip or br.
    bool chunked = false;
    // Body sent gzip-compressed with Content-Encoding (and a Content-Length).
    // Bodies with a length are otherwise sent exactly as given.
    bool gzip = false;
    // A generated body of this many bytes ('x' with a line break every 100)
    // instead of body, streamed in 64 KiB pieces so the server never holds it.
    long long generatedBytes = 0;
};

// A redirect answer.
Reply redirectTo(const std::string& location, int status = 302);

struct SeenRequest {
    std::string method;
    std::string target; // as on the request line (absolute-form through a proxy)
    std::multimap<std::string, std::string> headers; // as httplib keeps them
    std::string header(const std::string& name) const;
};

// A certificate and its key, PEM-encoded.
struct CertifiedKey {
    std::string certPem;
    std::string keyPem;
};

// A throw-away certificate authority made at run time, its certificate in a
// PEM file (for CURLOPT_CAINFO) that is removed with the object.
class TestCa {
public:
    explicit TestCa(const std::string& commonName = "Varnel Test CA");
    ~TestCa();
    TestCa(const TestCa&) = delete;
    TestCa& operator=(const TestCa&) = delete;

    const std::string& caFile() const { return caFile_; }
    const std::string& caPem() const { return caPem_; }

    // A server certificate signed by this authority for the given DNS names
    // and IP addresses, valid from validFromDays to validToDays around now.
    CertifiedKey issue(const std::vector<std::string>& dnsNames,
                       const std::vector<std::string>& ipAddresses = {"127.0.0.1"},
                       int validFromDays = -1, int validToDays = 30) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string caPem_;
    std::string caFile_;
};

struct TestHttpServerOptions {
    // Connections served at once. Each open connection holds a worker, and
    // clients keep theirs open between requests (one per capture thread and
    // host), so there are more than the capture threads of a test.
    int threads = 32;
    std::chrono::milliseconds delay{0}; // added before every answer
};

class TestHttpServer {
public:
    using Options = TestHttpServerOptions;

    // Plain HTTP.
    TestHttpServer() : TestHttpServer(Options{}) {}
    explicit TestHttpServer(Options options);
    // HTTPS with the given certificate.
    TestHttpServer(const CertifiedKey& certificate, Options options = {});
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    int port() const { return port_; }
    bool tls() const { return tls_; }
    // "http://127.0.0.1:<port>" + path (https for the TLS variant); path starts with "/".
    std::string url(const std::string& path) const;
    // The same with another host name (e.g. "localhost"), still this server.
    std::string url(const std::string& host, const std::string& path) const;

    // Answers GET path (exact path, without the query) with reply.
    void reply(const std::string& path, Reply reply);
    // Answers GET path with a handler of its own; it runs on a server thread.
    void handle(const std::string& path, httplib::Server::Handler handler);
    // Answers every GET no route matches (404 without one).
    void fallback(httplib::Server::Handler handler);
    void setDelay(std::chrono::milliseconds delay);

    std::vector<SeenRequest> requests() const;
    int hits(const std::string& path) const;
    // Body bytes handed to the network by generated replies so far.
    long long bytesStreamed() const { return streamed_.load(); }

    // For handlers that wait: sleeps up to d, returns false at once when the
    // server is shutting down.
    bool sleepFor(std::chrono::milliseconds d);
    bool stopping() const { return stopping_.load(); }

private:
    void start(Options options);
    void serve(const httplib::Request& req, httplib::Response& res);
    void send(const Reply& reply, httplib::Response& res);

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    bool tls_ = false;
    std::atomic<bool> stopping_{false};
    std::atomic<bool> listenEnded_{false};
    std::atomic<long long> streamed_{0};

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::map<std::string, Reply> replies_;
    std::map<std::string, httplib::Server::Handler> handlers_;
    httplib::Server::Handler fallback_;
    std::chrono::milliseconds delay_{0};
    std::vector<SeenRequest> seen_;
    std::map<std::string, int> hits_;
};

// A bare TCP server for what an HTTP server library will not do: accept and
// never answer, reset the connection, or answer with fixed bytes (any request
// line, CONNECT included).
class RawTcpServer {
public:
    enum class Mode {
        Silent,         // accepts, reads, never answers
        ResetAfterRead, // reads the request head, then resets the connection
        FixedReply,     // reads the request head, writes the reply bytes, closes
    };
    explicit RawTcpServer(Mode mode, std::string reply = {});
    ~RawTcpServer();
    RawTcpServer(const RawTcpServer&) = delete;
    RawTcpServer& operator=(const RawTcpServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path) const;
    int connections() const { return connections_.load(); }
    // The request heads received, in order.
    std::vector<std::string> requests() const;

private:
    void run();

    Mode mode_;
    std::string reply_;
    int listenFd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    mutable std::mutex mutex_;
    std::vector<std::string> heads_;
    std::thread thread_;
};

} // namespace varnel::test
