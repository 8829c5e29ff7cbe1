// The pieces of polite crawling: which paths a robots.txt refuses, the parts
// of an address they go by, one fetch of each site's file for a whole run,
// and the per-host limit and delay shared by the capture threads.
#include "core/fetch/HostGate.h"
#include "core/fetch/RobotsCache.h"
#include "core/fetch/RobotsRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

using namespace varnel;
using namespace std::chrono_literals;

namespace {

TEST(RobotsRulesTest, WhichPathsAreAllowed) {
    struct Case {
        const char* name;
        const char* robots;
        const char* path;
        bool allowed;
    };
    const char* everyone = "User-agent: *\nDisallow: /private/\nDisallow: /tmp\n";
    const char* own = "User-agent: *\nDisallow: /\n\nUser-agent: OtherBot\nUser-agent: Varnel/2.0\n"
                      "Disallow: /secret\n";
    const char* longest = "User-agent: *\r\nDisallow: /shop/\r\nAllow: /shop/contact\r\n"
                          "Allow: /same\r\nDisallow: /same\r\n";
    const std::vector<Case> cases{
        {"no file", "", "/anything", true},
        {"under a refused folder", everyone, "/private/a.html", false},
        {"the folder itself without its slash", everyone, "/private", true},
        {"a prefix, not a folder", everyone, "/tmpfile.html", false},
        {"elsewhere", everyone, "/public/a.html", true},
        {"empty path is the root", everyone, "", true},
        {"our own group wins over everyone's", own, "/page.html", true},
        {"our own group's refusal", own, "/secret/x", false},
        {"the token is matched without case or version", "User-agent: VARNEL\nDisallow: /a\n", "/a",
         false},
        {"another crawler's group does not bind us", "User-agent: OtherBot\nDisallow: /\n", "/a",
         true},
        {"the longest rule decides", longest, "/shop/contact/form", true},
        {"a shorter refusal still holds elsewhere", longest, "/shop/cart", false},
        {"an allow as long as a refusal wins", longest, "/same/x", true},
        {"an empty refusal refuses nothing", "User-agent: *\nDisallow:\n", "/a", true},
        {"a star inside", "User-agent: *\nDisallow: /*.pdf\n", "/docs/a.pdf", false},
        {"a star that finds nothing", "User-agent: *\nDisallow: /*.pdf\n", "/docs/a.html", true},
        {"an anchored end", "User-agent: *\nDisallow: /*.php$\n", "/index.php", false},
        {"an anchored end with more after it", "User-agent: *\nDisallow: /*.php$\n",
         "/index.php?x=1", true},
        {"an anchored exact path", "User-agent: *\nDisallow: /$\n", "/", false},
        {"an anchored exact path leaves the rest", "User-agent: *\nDisallow: /$\n", "/a", true},
        {"the query counts", "User-agent: *\nDisallow: /list?sort=\n", "/list?sort=name", false},
        {"comments and unknown lines",
         "# hi\nUser-agent: * # all\nCrawl-delay: 5\nDisallow: /x # no\n", "/x/y", false},
        {"rules before any group are nobody's", "Disallow: /\nUser-agent: *\nAllow: /\n", "/a",
         true},
        {"agents in a row share the group", "User-agent: a\nUser-agent: *\nDisallow: /b\n", "/b",
         false},
        {"a new group starts after rules",
         "User-agent: *\nDisallow: /b\nUser-agent: other\nDisallow: /c\n", "/c", true},
        {"binary junk", "\x01\x02\xff\xfe:\x00\n\n::::\nUser-agent\n", "/a", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RobotsRules::parse(c.robots).allowed(c.path), c.allowed);
    }
    EXPECT_TRUE(RobotsRules().allowed("/anything")) << "no rules allow everything";
}

// A hostile file: huge, full of stars. Parsing stops at the size limit and
// matching stays linear, so neither holds a capture thread.
TEST(RobotsRulesTest, AHugeFileIsReadUpToItsLimit) {
    std::string text = "User-agent: *\n";
    while (text.size() < RobotsRules::kMaxBytes)
        text += "Disallow: /a*b*c*d*e*f*g*h*i*j*k*l*m*n*o*p*q*r*s*t*u*v*w*x*y*z$\n";
    const size_t kept = RobotsRules::parse(text).ruleCount();
    text += "Disallow: /beyond-the-limit\n";
    const RobotsRules rules = RobotsRules::parse(text);
    EXPECT_EQ(rules.ruleCount(), kept);
    EXPECT_TRUE(rules.allowed("/beyond-the-limit"));
    EXPECT_TRUE(rules.allowed("/" + std::string(5000, 'a')));
    EXPECT_FALSE(rules.allowed("/abcdefghijklmnopqrstuvwxyz"));
}

TEST(SiteOfAddressTest, OriginAuthorityAndPath) {
    struct Case {
        const char* address;
        const char* origin;
        const char* authority;
        const char* path;
    };
    const std::vector<Case> cases{
        {"http://Example.COM/a/b.html", "http://example.com:80", "example.com:80", "/a/b.html"},
        {"https://example.com", "https://example.com:443", "example.com:443", "/"},
        {"http://127.0.0.1:8080/x?y=1&z", "http://127.0.0.1:8080", "127.0.0.1:8080", "/x?y=1&z"},
        {"HTTP://localhost:9/a b", "http://localhost:9", "localhost:9", "/a%20b"},
        {"mailto:a@b.com", "", "", ""},
        {"ftp://example.com/", "", "", ""},
        {"not an address", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const SiteOfAddress site = siteOfAddress(c.address);
        EXPECT_EQ(site.origin, c.origin);
        EXPECT_EQ(site.authority, c.authority);
        EXPECT_EQ(site.pathAndQuery, c.path);
    }
}

TEST(RobotsCacheTest, EachSiteIsFetchedOnceWhileManyThreadsAsk) {
    RobotsCache cache;
    std::atomic<int> fetches{0};
    std::mutex m;
    std::vector<std::string> asked;
    const RobotsCache::Fetch fetch = [&](const std::string& address) -> std::optional<std::string> {
        ++fetches;
        {
            std::lock_guard lock(m);
            asked.push_back(address);
        }
        std::this_thread::sleep_for(50ms); // others arrive while this one fetches
        if (address.find("broken") != std::string::npos)
            throw std::runtime_error("connection reset");
        if (address.find("none") != std::string::npos)
            return std::nullopt;
        return std::string("User-agent: *\nDisallow: /no\n");
    };
    std::vector<std::thread> threads;
    std::atomic<int> refused{0};
    for (int i = 0; i < 12; ++i)
        threads.emplace_back([&, i] {
            const char* origins[] = {"http://a:80", "http://none:80", "http://broken:80"};
            if (!cache.rulesFor(origins[i % 3], fetch)->allowed("/no"))
                ++refused;
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(fetches.load(), 3);
    EXPECT_EQ(cache.sites(), 3u);
    std::sort(asked.begin(), asked.end());
    EXPECT_EQ(asked,
              (std::vector<std::string>{"http://a:80/robots.txt", "http://broken:80/robots.txt",
                                        "http://none:80/robots.txt"}));
    EXPECT_EQ(refused.load(), 4) << "only the site with a file refuses; a failed fetch allows";
}

// A thread stopped while it fetched a site's file for the others keeps
// nothing: a later request fetches the file again instead of allowing all.
TEST(RobotsCacheTest, AnAbandonedFetchIsNotKept) {
    RobotsCache cache;
    int fetches = 0;
    const auto abandoned =
        cache.rulesFor("http://a:80", [&](const std::string&) -> std::optional<std::string> {
            ++fetches;
            throw RobotsCache::Abandoned{};
        });
    EXPECT_EQ(abandoned, nullptr);
    EXPECT_EQ(cache.sites(), 0u);
    const auto rules =
        cache.rulesFor("http://a:80", [&](const std::string&) -> std::optional<std::string> {
            ++fetches;
            return std::string("User-agent: *\nDisallow: /\n");
        });
    ASSERT_NE(rules, nullptr);
    EXPECT_FALSE(rules->allowed("/a"));
    EXPECT_EQ(fetches, 2);
}

// Threads over two hosts: never more than the limit at one host, the other
// host not held up by the first, and starts at one host the delay apart.
TEST(HostGateTest, LimitAndDelayPerHost) {
    struct Case {
        int perHost;
        std::chrono::milliseconds delay;
    };
    for (const Case& c : {Case{2, 0ms}, Case{3, 0ms}, Case{4, 40ms}}) {
        SCOPED_TRACE(c.perHost);
        HostGate gate(c.perHost, c.delay);
        std::mutex m;
        std::map<std::string, int> active, most;
        std::map<std::string, std::vector<std::chrono::steady_clock::time_point>> starts;
        std::vector<std::thread> threads;
        const auto began = std::chrono::steady_clock::now();
        for (int i = 0; i < 10; ++i)
            threads.emplace_back([&, i] {
                const std::string host = i % 2 ? "a:80" : "b:80";
                for (int round = 0; round < 3; ++round) {
                    HostGate::Turn turn = gate.enter(host, {});
                    ASSERT_TRUE(turn);
                    {
                        std::lock_guard lock(m);
                        most[host] = std::max(most[host], ++active[host]);
                        starts[host].push_back(std::chrono::steady_clock::now());
                    }
                    std::this_thread::sleep_for(10ms);
                    std::lock_guard lock(m);
                    --active[host];
                }
            });
        for (auto& t : threads)
            t.join();
        for (const char* host : {"a:80", "b:80"}) {
            EXPECT_LE(most[host], c.perHost) << host;
            EXPECT_GE(most[host], c.delay > 0ms ? 1 : 2) << host;
            EXPECT_EQ(gate.active(host), 0) << host;
            auto& s = starts[host];
            ASSERT_EQ(s.size(), 15u);
            // The fifteenth start at a host comes fourteen delays after the first at the earliest.
            EXPECT_GE(*std::max_element(s.begin(), s.end()) - began, 14 * c.delay) << host;
        }
    }
}

TEST(HostGateTest, AWaitEndsEmptyWhenTheThreadGivesUp) {
    HostGate gate(1, 0ms);
    HostGate::Turn held = gate.enter("a:80", {});
    ASSERT_TRUE(held);
    std::atomic<bool> stop{false};
    std::thread stopper([&] {
        std::this_thread::sleep_for(100ms);
        stop = true;
    });
    const HostGate::Turn waited = gate.enter("a:80", [&] { return stop.load(); });
    stopper.join();
    EXPECT_FALSE(waited);
    EXPECT_EQ(gate.active("a:80"), 1) << "only the held turn";
    EXPECT_TRUE(gate.enter("b:80", {})) << "another host is free";
    held = HostGate::Turn();
    EXPECT_EQ(gate.active("a:80"), 0);
    EXPECT_TRUE(gate.enter("a:80", {}));
}

} // namespace
