#include "base/HttpClient.h"

#include "base/Charset.h"
#include "base/HttpErrors.h"
#include "base/StrUtil.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <memory>

namespace varnel {

namespace {

struct CurlDeleter {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;

using Clock = std::chrono::steady_clock;

// More header than any real answer sends; a server that keeps sending header
// lines is refused here rather than read without end.
constexpr size_t kMaxHeaderBytes = 256 * 1024;

// What the libcurl callbacks of one transfer share.
struct Transfer {
    CURL* handle = nullptr;
    const HttpClient::ProgressHandler* progress = nullptr;
    const HttpClient::FirstDataHandler* firstData = nullptr;
    long long maxSize = 0;
    long long deadlineMs = 0; // 0: none

    std::string body;
    long long received = 0;
    std::string statusLine; // of the last response
    size_t headerBytes = 0;
    bool answerStarted = false;
    Clock::time_point firstByte;
    bool firstSeen = false;
    bool tooLarge = false;
    bool headerTooLarge = false;
    bool deadlinePassed = false;
    bool stoppedByUser = false;
    bool errorStatus = false; // the body of an error status is not read
    std::exception_ptr handlerError;

    // Notes the first byte of the answer; true once the deadline from it has passed.
    bool pastDeadline() {
        const Clock::time_point now = Clock::now();
        if (!answerStarted) {
            answerStarted = true;
            firstByte = now;
        }
        if (deadlineMs > 0 && now - firstByte > std::chrono::milliseconds(deadlineMs))
            deadlinePassed = true;
        return deadlinePassed;
    }
};

size_t onHeader(char* data, size_t size, size_t count, void* userp) {
    auto* t = static_cast<Transfer*>(userp);
    const size_t n = size * count;
    if (t->pastDeadline())
        return 0;
    t->headerBytes += n;
    if (t->headerBytes > kMaxHeaderBytes) {
        t->headerTooLarge = true;
        return 0;
    }
    std::string_view line(data, n);
    if (line.substr(0, 5) == "HTTP/") {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.remove_suffix(1);
        t->statusLine.assign(line);
    }
    return n;
}

size_t onWrite(char* data, size_t size, size_t count, void* userp) {
    auto* t = static_cast<Transfer*>(userp);
    const size_t n = size * count;
    if (t->pastDeadline())
        return 0;
    if (!t->firstSeen) {
        t->firstSeen = true;
        long status = 0;
        curl_easy_getinfo(t->handle, CURLINFO_RESPONSE_CODE, &status);
        if (status >= 400) {
            // The fetch fails on the status; its page is not worth reading.
            t->errorStatus = true;
            return 0;
        }
        if (t->firstData && *t->firstData) {
            try {
                (*t->firstData)();
            } catch (...) {
                t->handlerError = std::current_exception();
                return 0;
            }
        }
    }
    t->received += static_cast<long long>(n);
    if (t->maxSize > 0 && t->received > t->maxSize) {
        // What fits is kept: a page larger than the limit is read up to it.
        const size_t limit = static_cast<size_t>(t->maxSize);
        t->body.append(data, std::min(n, limit - std::min(t->body.size(), limit)));
        t->tooLarge = true;
        return 0;
    }
    if (t->body.size() + n > t->body.capacity()) {
        // Grow geometrically but never past the limit, so a page at the
        // limit costs the limit and not twice it.
        size_t want = std::max(t->body.capacity() * 2, t->body.size() + n);
        if (t->maxSize > 0)
            want = std::min(want, static_cast<size_t>(t->maxSize));
        t->body.reserve(want);
    }
    t->body.append(data, n);
    return n;
}

int onProgress(void* userp, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(userp);
    // Called about once a second even while nothing arrives: the deadline
    // strikes here when the server has gone quiet between two drops.
    if (t->answerStarted && t->pastDeadline())
        return 1;
    if (!t->progress || !*t->progress)
        return 0;
    try {
        if (!(*t->progress)(t->received)) {
            t->stoppedByUser = true;
            return 1;
        }
    } catch (...) {
        t->handlerError = std::current_exception();
        return 1;
    }
    return 0;
}

std::string infoText(CURL* h, CURLINFO info) {
    char* value = nullptr;
    if (curl_easy_getinfo(h, info, &value) == CURLE_OK && value)
        return value;
    return {};
}

long infoLong(CURL* h, CURLINFO info) {
    long value = 0;
    curl_easy_getinfo(h, info, &value);
    return value;
}

void applySettings(CURL* h, const HttpSettings& s, char* errorBuffer) {
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(h, CURLOPT_USERAGENT, s.userAgent.c_str());
    // Addresses come from pages: nothing but the web may be fetched, also after a redirect.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_DEFAULT_PROTOCOL, "http");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, static_cast<long>(kMaxRedirects));
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_AUTOREFERER, 1L);
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, ""); // every encoding the library decodes
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!s.caFile.empty())
        curl_easy_setopt(h, CURLOPT_CAINFO, s.caFile.c_str());

    if (s.http10)
        curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    if (s.totalTimeOutMs > 0)
        curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(s.totalTimeOutMs));
    if (s.readTimeOutMs > 0) {
        // Less than one byte in the time-out's seconds: the read timed out.
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME,
                         static_cast<long>((s.readTimeOutMs + 999) / 1000));
    }
    const int connectMs = s.connectTimeOutMs < 0 ? s.readTimeOutMs : s.connectTimeOutMs;
    if (connectMs > 0)
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectMs));

    // An empty proxy also keeps the environment's http_proxy out.
    const bool socks = s.proxy.kind == HttpProxySettings::Kind::Socks5;
    // libcurl copies the text, so a local string will do.
    const std::string proxyAddress =
        s.proxy.server.empty() || !socks ? s.proxy.server : "socks5h://" + s.proxy.server;
    curl_easy_setopt(h, CURLOPT_PROXY, proxyAddress.c_str());
    curl_easy_setopt(h, CURLOPT_NOPROXY, "");
    if (!s.proxy.server.empty()) {
        if (!socks)
            curl_easy_setopt(h, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP));
        if (s.proxy.port > 0)
            curl_easy_setopt(h, CURLOPT_PROXYPORT, static_cast<long>(s.proxy.port));
        if (s.proxy.basicAuthentication) {
            if (socks)
                curl_easy_setopt(h, CURLOPT_SOCKS5_AUTH, static_cast<long>(CURLAUTH_BASIC));
            else
                curl_easy_setopt(h, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
            curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, s.proxy.username.c_str());
            curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, s.proxy.password.c_str());
        }
    }
}

} // namespace

std::string requestAddress(const std::string& url) {
    static const char hex[] = "0123456789ABCDEF";
    const std::string trimmed = trim(url);
    std::string out;
    out.reserve(trimmed.size());
    for (char ch : trimmed) {
        const auto c = static_cast<unsigned char>(ch);
        if (c <= 0x20 || c == 0x7F) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else {
            out += ch;
        }
    }
    return out;
}

HttpConnections::~HttpConnections() {
    if (handle_)
        curl_easy_cleanup(static_cast<CURL*>(handle_));
}

void* HttpConnections::handle() {
    if (!handle_)
        handle_ = curl_easy_init();
    else
        curl_easy_reset(static_cast<CURL*>(handle_)); // the open connections stay
    return handle_;
}

HttpResult HttpClient::get(const std::string& url) const {
    HttpResult result;
    CurlHandle own;
    CURL* h = nullptr;
    if (connections_) {
        h = static_cast<CURL*>(connections_->handle());
    } else {
        own.reset(curl_easy_init());
        h = own.get();
    }
    if (!h) {
        result.error = "Download failed: the HTTP library could not start a transfer.";
        return result;
    }
    char errorBuffer[CURL_ERROR_SIZE] = {};
    applySettings(h, settings_, errorBuffer);

    Transfer t;
    t.handle = h;
    t.progress = &progress_;
    t.firstData = &firstData_;
    t.maxSize = settings_.maxSize;
    t.deadlineMs = settings_.deadlineMs >= 0 ? settings_.deadlineMs : 3LL * settings_.readTimeOutMs;

    const std::string address = requestAddress(url);
    curl_easy_setopt(h, CURLOPT_URL, address.c_str());
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onWrite);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);

    const CURLcode code = curl_easy_perform(h);

    result.status = infoLong(h, CURLINFO_RESPONSE_CODE);
    result.finalUrl = infoText(h, CURLINFO_EFFECTIVE_URL);
    result.contentType = infoText(h, CURLINFO_CONTENT_TYPE);
    result.bytesReceived = t.received;
    const long tunnelStatus = infoLong(h, CURLINFO_HTTP_CONNECTCODE);
    curl_off_t connectTime = 0;
    curl_easy_getinfo(h, CURLINFO_CONNECT_TIME_T, &connectTime);
    const long osErrno = infoLong(h, CURLINFO_OS_ERRNO);
    // The callbacks must not outlive this fetch's transfer state.
    curl_easy_setopt(h, CURLOPT_HEADERDATA, nullptr);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, nullptr);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, nullptr);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, nullptr);
    own.reset();

    if (t.handlerError)
        std::rethrow_exception(t.handlerError);

    if (t.stoppedByUser)
        result.error = userStopMessage();
    else if (t.deadlinePassed)
        result.error = deadlineMessage(t.deadlineMs);
    // The size limit stops the transfer; the page up to it is read as any other.
    else if (t.tooLarge && !t.errorStatus && result.status < 400)
        result.cut = true;
    // libcurl refuses a header line longer than it reads with "out of
    // memory", before any of the body came: that is the server's header.
    else if (t.headerTooLarge || (code == CURLE_OUT_OF_MEMORY && !t.firstSeen))
        result.error = headerTooLargeMessage(errorBuffer);
    else if (tunnelStatus >= 400)
        result.error = proxyTunnelMessage(tunnelStatus);
    else if (t.errorStatus || (code == CURLE_OK && result.status >= 400))
        result.error = httpStatusMessage(result.status, t.statusLine);
    else if (code != CURLE_OK)
        result.error = transferFailureMessage(
            code, osErrno, connectTime > 0 ? FetchPhase::Connected : FetchPhase::Connecting,
            errorBuffer);
    if (!result.error.empty())
        return result;

    if (!settings_.decodeText) {
        result.text = std::move(t.body);
        result.ok = true;
        return result;
    }
    DecodedPage page = decodePage(t.body, result.contentType);
    t.body.clear();
    t.body.shrink_to_fit();
    result.text = std::move(page.text);
    result.charset = std::move(page.charset);
    result.ok = true;
    return result;
}

} // namespace varnel
