#include "base/UrlText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnel {
namespace {

struct Case {
    std::string in;
    std::string out;
};

TEST(UrlText, DecodeEntities) {
    const std::vector<Case> cases = {
        {"caf&eacute;", "caf\xC3\xA9"},
        {"&Aacute;rvore", "\xC3\xA1rvore"}, // capitals end as the small letter
        {"&amp;gt;", ">"},                  // &amp; runs before &gt;
        {"&amp;lt;b&amp;gt;", "<b>"},
        {"a&nbsp;b", "a b"},
        {"&ccedil&atilde", "\xC3\xA7\xC3\xA3"}, // without the semicolon
        {"&amp;aacute;", "\xC3\xA1;"},          // the second round has no semicolon
        {"&uml; &auml;", "\xC2\xA8 \xC3\xA4"},
        {"&copy; &unknown; &", "&copy; &unknown; &"},
        {"", ""},
        {"no entities here", "no entities here"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeEntities(c.in), c.out) << c.in;
}

TEST(UrlText, SiteRoot) {
    const std::vector<Case> cases = {
        {"HTTP://Host.Name/a/b.html", "http://host.name/"},
        {"https://Example.COM", "https://example.com/"},
        {"http://example.com/x?u=https://other.org/", "http://example.com/"},
        {"see http://example.com/x", "http://example.com/"},
        {"www.example.com/a", "www.example.com/a"}, // no scheme: unchanged, no "/" added
        {"", ""},
        {"http://", "http:///"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(siteRoot(c.in), c.out) << c.in;
}

TEST(UrlText, UrlFolder) {
    const std::vector<Case> cases = {
        {"http://host.name/dir/page.html", "http://host.name/dir/"},
        {"http://host.name/dir", "http://host.name/dir/"},
        {"http://host.name", "http://host.name/"},
        {"http://host.name/", "http://host.name/"},
        {"http://host.name/a.b/c", "http://host.name/a.b/c/"},
        {"page.html", "page.html/"},
        {"", "/"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(urlFolder(c.in), c.out) << c.in;
}

TEST(UrlText, FlattenText) {
    const std::vector<Case> cases = {
        {"a\r\nb", "a b"},
        {"a\rb\nc\td", "a b c d"},
        {"a\r\n\r\nb", "a  b"},
        {"say \"hi\"", "say hi"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(flattenText(c.in), c.out) << c.in;
}

} // namespace
} // namespace varnel
