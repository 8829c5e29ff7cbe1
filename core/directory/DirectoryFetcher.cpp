#include "core/directory/DirectoryFetcher.h"

#include "base/HttpClient.h"
#include "base/SettingsSnapshot.h"

namespace varnel {

FetchedPage CurlDirectoryFetcher::fetch(const std::string& url, const Tick& tick) {
    HttpSettings http;
    http.http10 = true;
    http.decodeText = false; // the crawler reads the directory pages' bytes itself
    http.readTimeOutMs = settings_.readTimeOutMs;
    // A server that drips its page a byte now and then passes the read
    // time-out; the whole download gets four read time-outs.
    http.deadlineMs = 0;
    http.totalTimeOutMs = settings_.readTimeOutMs > 0 ? 4 * settings_.readTimeOutMs : 0;
    http.maxSize = settings_.maxBytes;
    http.caFile = settings_.caFile;
    if (!settings_.socksServer.empty()) {
        http.proxy.kind = HttpProxySettings::Kind::Socks5;
        http.proxy.server = settings_.socksServer;
        http.proxy.port = settings_.socksPort;
        http.proxy.username = settings_.socksUsername;
        http.proxy.password = settings_.socksPassword;
        http.proxy.basicAuthentication = !settings_.socksUsername.empty();
    }
    HttpClient client(std::move(http));
    bool stopped = false;
    if (tick)
        client.setProgressHandler([&](long long) {
            stopped = !tick();
            return !stopped;
        });
    HttpResult result = client.get(url);

    FetchedPage page;
    page.contentType = std::move(result.contentType);
    if (stopped)
        page.error = "Download stopped.";
    // A page past the limit is no directory page: nothing of it is kept.
    else if (result.cut)
        page.error = "Download failed: the page is larger than " + std::to_string(settings_.maxBytes) + " bytes.";
    else if (!result.ok)
        page.error = "Download failed: " + result.error;
    else {
        page.ok = true;
        page.body = std::move(result.text);
    }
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
