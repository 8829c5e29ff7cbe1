#include "directory/DirectoryFetcher.h"

#include "capture/HttpClient.h"
#include "shell/TdtmPrincipal.h"

#include <curl/curl.h>

#include <exception>
#include <memory>

namespace varnel {

namespace {

struct CurlDeleter {
    void operator()(CURL* h) const { curl_easy_cleanup(h); }
};

struct Transfer {
    const DirectoryFetcher::Tick* tick = nullptr;
    std::string body;
    long long maxBytes = 0;
    bool tooLarge = false;
    bool stopped = false;
    std::exception_ptr tickError;
};

size_t onWrite(char* data, size_t size, size_t count, void* userp) {
    auto* t = static_cast<Transfer*>(userp);
    const size_t n = size * count;
    if (t->maxBytes > 0 && static_cast<long long>(t->body.size() + n) > t->maxBytes) {
        t->tooLarge = true;
        return 0;
    }
    t->body.append(data, n);
    return n;
}

int onProgress(void* userp, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(userp);
    if (!t->tick || !*t->tick)
        return 0;
    try {
        if ((*t->tick)())
            return 0;
        t->stopped = true;
    } catch (...) {
        t->tickError = std::current_exception();
    }
    return 1;
}

} // namespace

FetchedPage CurlDirectoryFetcher::fetch(const std::string& url, const Tick& tick) {
    FetchedPage page;
    std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
    if (!handle) {
        page.error = "Download failed: the HTTP library could not start a transfer.";
        return page;
    }
    CURL* h = handle.get();
    char errorBuffer[CURL_ERROR_SIZE] = {};
    Transfer t;
    t.tick = &tick;
    t.maxBytes = settings_.maxBytes;
    const std::string address = requestAddress(url);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(h, CURLOPT_URL, address.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0));
    curl_easy_setopt(h, CURLOPT_USERAGENT, kCaptureUserAgent);
    // Addresses come from pages: nothing but the web is fetched, also after a redirect.
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_DEFAULT_PROTOCOL, "http");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(h, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings_.caFile.empty())
        curl_easy_setopt(h, CURLOPT_CAINFO, settings_.caFile.c_str());
    if (settings_.readTimeOutMs > 0) {
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(h, CURLOPT_LOW_SPEED_TIME, static_cast<long>((settings_.readTimeOutMs + 999) / 1000));
        curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings_.readTimeOutMs));
        // A server that drips its page a byte now and then passes the rule
        // above; the whole download gets the connection time and three read
        // time-outs, as a capture fetch does.
        curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, 4L * settings_.readTimeOutMs);
    }

    // An empty proxy also keeps the environment's proxy variables out.
    std::string proxy;
    if (!settings_.socksServer.empty()) {
        proxy = "socks5h://" + settings_.socksServer;
        if (settings_.socksPort > 0)
            proxy += ":" + std::to_string(settings_.socksPort);
    }
    curl_easy_setopt(h, CURLOPT_PROXY, proxy.c_str());
    curl_easy_setopt(h, CURLOPT_NOPROXY, "");
    if (!proxy.empty() && !settings_.socksUsername.empty()) {
        curl_easy_setopt(h, CURLOPT_SOCKS5_AUTH, static_cast<long>(CURLAUTH_BASIC));
        curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, settings_.socksUsername.c_str());
        curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, settings_.socksPassword.c_str());
    }

    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onWrite);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &t);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);

    const CURLcode code = curl_easy_perform(h);
    char* contentType = nullptr;
    if (curl_easy_getinfo(h, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK && contentType)
        page.contentType = contentType;
    handle.reset();
    if (t.tickError)
        std::rethrow_exception(t.tickError);
    if (t.stopped) {
        page.error = "Download stopped.";
        return page;
    }
    if (t.tooLarge) {
        page.error = "Download failed: the page is larger than " + std::to_string(t.maxBytes) + " bytes.";
        return page;
    }
    if (code != CURLE_OK) {
        page.error = std::string("Download failed: ") +
                     (errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
        return page;
    }
    page.ok = true;
    page.body = std::move(t.body);
    return page;
}

DirectoryFetchSettings directoryFetchSettings(const SettingsSnapshot& s) {
    DirectoryFetchSettings out;
    if (s.proxyBasicAuthentication && !s.proxyServer.empty()) {
        out.socksServer = s.proxyServer;
        out.socksPort = s.proxyPortSocks5;
        out.socksUsername = s.proxyUsername;
        out.socksPassword = s.proxyPassword;
    }
    out.readTimeOutMs = s.httpTimeOut;
    return out;
}

} // namespace varnel
