#pragma once
#include "core/fetch/RobotsRules.h"

#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

namespace varnel {

// The robots.txt rules of the sites a run visits, each site's fetched once
// and kept for the run. Thread-safe: threads that ask for a site while its
// file is being fetched wait for that one fetch.
class RobotsCache {
public:
    // Fetches a robots.txt: its text, or nullopt when there is none to obey
    // (not found, or the fetch failed: everything is then allowed).
    using Fetch = std::function<std::optional<std::string>(const std::string& robotsAddress)>;

    // Thrown by a Fetch that gave up (its thread was stopped): nothing is kept
    // for the site, and the next request fetches its file again.
    struct Abandoned {};

    // The rules for origin ("http://host:port"), fetched from
    // origin + "/robots.txt" on the first request; null when the fetch this
    // request waited for was abandoned (ask again).
    std::shared_ptr<const RobotsRules> rulesFor(const std::string& origin, const Fetch& fetch);
    size_t sites();

private:
    using Pending = std::shared_future<std::shared_ptr<const RobotsRules>>;
    std::mutex m_;
    std::unordered_map<std::string, Pending> sites_;
};

// The parts of an address robots.txt and the per-host limit go by; empty
// origin for an address that is not http or https.
struct SiteOfAddress {
    std::string origin;       // "http://host:port", scheme and host lower-cased
    std::string authority;    // "host:port"
    std::string pathAndQuery; // "/a/b?c" ("/" for none)
};
SiteOfAddress siteOfAddress(const std::string& address);

} // namespace varnel
