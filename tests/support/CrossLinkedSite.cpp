#include "support/CrossLinkedSite.h"

#include <algorithm>
#include <cstdlib>

namespace varnel::test {

namespace {

std::string filler(int n) {
    static const char* words[] = {"tools",   "garden", "service", "quality", "delivery", "price",
                                  "contact", "orders", "support", "catalog", "stock",    "custom"};
    std::string out;
    for (int p = 0; p < 6; ++p) {
        out += "<p>";
        for (int w = 0; w < 60; ++w) {
            out += words[(n + p * 7 + w * 5) % 12];
            out += ' ';
        }
        out += "</p>\n";
    }
    return out;
}

} // namespace

CrossLinkedSite::CrossLinkedSite(int pages)
    : pages_(pages), hits_(std::make_unique<std::atomic<int>[]>(static_cast<size_t>(pages))) {}

std::string CrossLinkedSite::path(int n) {
    return "/p" + std::to_string(n) + ".html";
}

std::string CrossLinkedSite::email(int n) {
    return "contact" + std::to_string(n) + "@gen" + std::to_string(n % 97) + ".test";
}

std::string CrossLinkedSite::body(int n) const {
    if (n < 0 || n >= pages_)
        return {};
    const long long count = pages_;
    const int links[] = {0, static_cast<int>((n + 1) % count), n / 2,
                         static_cast<int>((n * 7LL + 3) % count),
                         static_cast<int>((n * 13LL + 11) % count)};
    std::string anchors;
    for (int to : links)
        anchors += "<a href=\"" + path(to) + "\">Item " + std::to_string(to) + "</a>\n";
    const std::string num = std::to_string(n);
    return "<html><head><title>Generated item " + num +
           "</title>"
           "<meta name=\"description\" content=\"Page " +
           num +
           " of the generated site\">"
           "<meta name=\"keywords\" content=\"generated, page " +
           num +
           "\"></head><body>\n"
           "<h1>Item " +
           num + "</h1>\n" + filler(n) + "<p>Write to " + email(n) + " for an offer.</p>\n" +
           anchors + "</body></html>\n";
}

int CrossLinkedSite::pageOf(const std::string& p) const {
    if (p.size() < 8 || p.compare(0, 2, "/p") != 0 || p.compare(p.size() - 5, 5, ".html") != 0)
        return -1;
    const std::string digits = p.substr(2, p.size() - 7);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), ::isdigit) ||
        digits.size() > 9)
        return -1;
    const int n = std::atoi(digits.c_str());
    return n < pages_ && std::to_string(n) == digits ? n : -1;
}

void CrossLinkedSite::serveOn(TestHttpServer& server) {
    server.fallback([this](const httplib::Request& req, httplib::Response& res) {
        const int n = pageOf(req.path);
        if (n < 0) {
            res.status = 404; // robots.txt among others: not a page of the site
            return;
        }
        ++total_;
        ++hits_[static_cast<size_t>(n)];
        auto text = std::make_shared<std::string>(body(n));
        res.set_content_provider(text->size(), "text/html; charset=utf-8",
                                 [text](size_t offset, size_t length, httplib::DataSink& sink) {
                                     return sink.write(text->data() + offset,
                                                       std::min(length, text->size() - offset));
                                 });
    });
}

int CrossLinkedSite::distinctFetched() const {
    int n = 0;
    for (int i = 0; i < pages_; ++i)
        n += hits(i) > 0;
    return n;
}

int CrossLinkedSite::maxHits() const {
    int m = 0;
    for (int i = 0; i < pages_; ++i)
        m = std::max(m, hits(i));
    return m;
}

} // namespace varnel::test
