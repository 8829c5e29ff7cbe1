#pragma once
// A generated site of many pages whose links cross and loop, as real sites'
// do: every page links home, to the next page, to its "parent" and to two
// pages far away, so most pages are linked from several others and every
// path comes back to pages already seen. Each page carries a title, meta
// tags, about 2.5 KB of text and an e-mail address of its own.
#include "support/TestHttpServer.h"

#include <atomic>
#include <memory>
#include <string>

namespace varnel::test {

class CrossLinkedSite {
public:
    explicit CrossLinkedSite(int pages);

    int pages() const { return pages_; }
    // "/p<n>.html"; page 0 is the home page.
    static std::string path(int n);
    // The address every page n carries: "contact<n>@gen<n % 97>.test".
    static std::string email(int n);
    // The page's HTML; "" for a number outside the site.
    std::string body(int n) const;
    // The page number of a path; -1 for none.
    int pageOf(const std::string& path) const;

    // Serves the site as the server's fallback, pages with a length so that
    // the server library does not compress them (that would cost more CPU
    // than capturing them), counting each page's requests. The site must
    // outlive the server.
    void serveOn(TestHttpServer& server);
    int hits(int n) const { return hits_[static_cast<size_t>(n)].load(); }
    long totalHits() const { return total_.load(); }
    // Pages requested at least once, and the most requests of one page.
    int distinctFetched() const;
    int maxHits() const;

private:
    int pages_;
    std::unique_ptr<std::atomic<int>[]> hits_;
    std::atomic<long> total_{0};
};

} // namespace varnel::test
