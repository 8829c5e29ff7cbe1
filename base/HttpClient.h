#pragma once
#include <functional>
#include <string>

// The one GET request of the program (capture threads, robots.txt, the update
// check and, through a thin adapter, the directory downloads), over libcurl. One client serves one
// thread at a time; any number of clients may fetch at once on different threads (each fetch has
// its own libcurl handle). curl_global_init must have run once in the process before the first
// fetch.
namespace varnel {

inline constexpr const char* kCaptureUserAgent =
    "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)";

struct HttpProxySettings {
    enum class Kind {
        Http,   // an HTTP proxy (CONNECT for https)
        Socks5, // SOCKS 5; host names are resolved by the proxy
    };
    Kind kind = Kind::Http;
    // Host (or host:port, or a full proxy address); empty: no proxy, and the
    // proxy variables of the environment are ignored as well.
    std::string server;
    int port = 0; // 0: the port in server, else the library's default
    std::string username;
    std::string password;
    // Sends username and password with basic authentication; off: neither is sent.
    bool basicAuthentication = false;
};

struct HttpSettings {
    // Read time-out: the fetch fails when less than one byte arrives in this
    // time (whole seconds, rounded up). 0: no read time-out.
    int readTimeOutMs = 7000;
    // Time allowed to connect (TLS handshake included); -1: readTimeOutMs,
    // 0: the library's default.
    int connectTimeOutMs = -1;
    // Time allowed for the whole answer (redirects included) from its first
    // byte, so that a server dripping a byte now and then cannot hold the
    // fetch past the read time-out for ever; the fetch then fails as timed
    // out. -1: three times readTimeOutMs; 0: no such limit.
    int deadlineMs = -1;
    // Time allowed for the whole fetch, connection included; the fetch then
    // fails as timed out. 0: no such limit.
    int totalTimeOutMs = 0;
    // Asks in HTTP/1.0 instead of the library's default version.
    bool http10 = false;
    // The body is made UTF-8 text from its charset; off: text holds the body
    // as received (after content decoding) and charset stays empty.
    bool decodeText = true;
    // A body (after content decoding) longer than this ends the fetch as
    // failed, and no more than this is ever held in memory. 0: no limit.
    long long maxSize = 0;
    HttpProxySettings proxy;
    // A PEM file of certificate authorities trusted instead of the system's;
    // empty: the system's. Certificates are always verified.
    std::string caFile;
    std::string userAgent = kCaptureUserAgent;
};

struct HttpResult {
    bool ok = false;
    std::string text;  // the page in UTF-8; empty when the fetch failed
    std::string error; // why the fetch failed, in English; empty when ok
    long status = 0;   // status of the last response; 0 when none came
    // Bytes of body received (after content decoding, before the charset
    // conversion); on a failed fetch, what arrived before it ended.
    long long bytesReceived = 0;
    std::string finalUrl;    // the address after redirects
    std::string contentType; // of the last response, as sent
    std::string charset;     // the charset the text was read in
    // The page was larger than maxSize: the download stopped there and text
    // holds its first maxSize bytes (still ok).
    bool cut = false;
};

// The connections one thread keeps open between its fetches: a client given
// them fetches through one library handle that stays, so the next fetch to a
// host reuses its open (keep-alive) connection, its resolved name and its TLS
// session instead of opening everything afresh. One thread at a time.
class HttpConnections {
public:
    HttpConnections() = default;
    ~HttpConnections();
    HttpConnections(const HttpConnections&) = delete;
    HttpConnections& operator=(const HttpConnections&) = delete;

    // The handle, its options reset from the last fetch; null when the
    // library cannot make one.
    void* handle();

private:
    void* handle_ = nullptr;
};

class HttpClient {
public:
    // Called about once a second and whenever data arrived, on the fetching
    // thread, with the body bytes received so far. Returning false stops the
    // fetch, which then fails (the user's Stop).
    using ProgressHandler = std::function<bool(long long bytesSoFar)>;
    // Called once, on the fetching thread, when the first piece of the body arrives.
    using FirstDataHandler = std::function<void()>;

    explicit HttpClient(HttpSettings settings) : settings_(std::move(settings)) {}

    void setProgressHandler(ProgressHandler handler) { progress_ = std::move(handler); }
    void setFirstDataHandler(FirstDataHandler handler) { firstData_ = std::move(handler); }
    // Fetches through these connections (not owned; they outlive the
    // client's fetches); none: every fetch opens its own.
    void setConnections(HttpConnections* connections) { connections_ = connections; }
    const HttpSettings& settings() const { return settings_; }

    // Fetches url (redirects followed; http and https only). An HTTP status of
    // 400 or more, the size limit, the deadline, a header too large to read,
    // the user's stop and every transport failure give ok = false with the
    // reason in error. Never throws, except what a handler throws, which is
    // passed on once the transfer is closed.
    HttpResult get(const std::string& url) const;

private:
    HttpSettings settings_;
    ProgressHandler progress_;
    FirstDataHandler firstData_;
    HttpConnections* connections_ = nullptr;
};

// The address as it goes on the wire: trimmed, with spaces and control
// characters percent-encoded (libcurl refuses them; browsers encode them).
std::string requestAddress(const std::string& url);

} // namespace varnel
