#pragma once
#include <functional>
#include <string>

// How the directory crawler fetches a page: a small interface so that the
// crawler can be driven by any source, and its libcurl implementation with the
// directory downloads' own proxy rule (SOCKS 5).
namespace varnel {

struct FetchedPage {
    bool ok = false;
    std::string body;        // the bytes as received (after content decoding)
    std::string contentType; // of the last response
    std::string error;       // why it failed, in English
};

class DirectoryFetcher {
public:
    // Called while a transfer runs (about once a second and whenever data
    // arrives), on the calling thread; returning false aborts the transfer.
    using Tick = std::function<bool()>;

    virtual ~DirectoryFetcher() = default;
    virtual FetchedPage fetch(const std::string& url, const Tick& tick) = 0;
};

struct DirectoryFetchSettings {
    // SOCKS 5 proxy, used when server is not empty; the host name is resolved
    // by the proxy. Username and password are sent when username is not empty.
    std::string socksServer;
    int socksPort = 1080;
    std::string socksUsername;
    std::string socksPassword;
    // The fetch fails when less than one byte arrives in this time, or when
    // the whole download takes four times as long; 0: never.
    int readTimeOutMs = 30000;
    // Certificate authorities trusted instead of the system's; empty: the system's.
    std::string caFile;
    // A page that grows past this many bytes fails (it is no directory page,
    // and it must not take the memory); 0: no limit.
    long long maxBytes = 16LL * 1024 * 1024;
};

// HTTP 1.0 GET through the program's HTTP client: redirects are followed (at
// most 10, http and https only), a status of 400 or more fails, the body is
// kept as received. curl_global_init must have run.
class CurlDirectoryFetcher : public DirectoryFetcher {
public:
    explicit CurlDirectoryFetcher(DirectoryFetchSettings settings) : settings_(std::move(settings)) {}
    FetchedPage fetch(const std::string& url, const Tick& tick) override;
    const DirectoryFetchSettings& settings() const { return settings_; }

private:
    DirectoryFetchSettings settings_;
};

struct SettingsSnapshot;
// The settings of the directory downloads from the main controller's settings:
// the SOCKS 5 proxy (Proxy_Server, Proxy_Port_Socks5, Proxy_Username,
// Proxy_Password) unless Proxy_Basic_Authentication is off or no server is
// set; the read time-out of Http_Time_Out.
DirectoryFetchSettings directoryFetchSettings(const SettingsSnapshot& settings);

} // namespace varnel
