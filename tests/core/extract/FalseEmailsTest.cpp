#include "core/extract/FalseEmails.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace varnel {
namespace {

TEST(FalseEmails, WhatOnlyLooksLikeAnAddress) {
    struct Case {
        const char* address;
        bool isFalse;
    };
    const std::vector<Case> cases = {
        // asset names
        {"logo@2x.png", true},
        {"icon@3x.WEBP", true},
        {"hero-lake@1.5x.jpeg", true},
        {"sprite@2x.a1b2c3.svg", true},
        {"app@1.2.min.js", true},
        {"font@2x.woff2", true},
        // versions and numeric hosts
        {"lodash@4.17.21", true},
        {"core@1.0.0-beta", true},
        {"root@10.0.0.1", true},
        {"a@b.c", true},
        // reserved and local names
        {"you@example.com", true},
        {"Me@Mail.Example.ORG", true},
        {"x@example.net", true},
        {"q@shop.example", true},
        {"t@host.test", true},
        {"i@x.invalid", true},
        {"l@b.localhost", true},
        {"admin@build.local", true},
        {"ops@db.internal", true},
        {"r@router.lan", true},
        {"h@nas.home", true},
        {"c@dc.corp", true},
        {"p@1.0.168.192.in-addr.arpa", true},
        // addresses
        {"info@shop.com", false},
        {"sales@163.com", false},
        {"info@example-shop.com", false},
        {"hi@examples.org", false},
        {"me@myexample.com", false},
        {"x@test.de", false},
        {"bo@xn--mnchen-3ya.de", false},
        {"ana@caf\xC3\xA9.xn--p1ai", false},
        {"ivan@\xD0\xBF\xD0\xBE\xD1\x87\xD1\x82\xD0\xB0.\xD1\x80\xD1\x84", false},
        {"files@archive.zip", false}, // a delegated name, not a file type
        {"studio@film.mov", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isFalseEmail(c.address), c.isFalse) << c.address;
}

TEST(FalseEmails, DomainOfTheValidList) {
    const std::vector<std::string> list = {".com", " .br ", "co.uk", "", ".de."};
    struct Case {
        const char* address;
        bool listed;
    };
    const std::vector<Case> cases = {
        {"a@shop.com", true},      {"a@SHOP.COM", true},   {"a@loja.com.br", true},
        {"a@loja.br", true},       {"a@shop.co.uk", true}, {"a@firma.de", true},
        {"a@mail.company", false}, {"a@shop.co", false},   {"a@shop.uk", false},
        {"a@com", true},           {"a@localhost", false}, {"a@server.lan", false},
        {"a@brcom.net", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(emailDomainListed(c.address, list), c.listed) << c.address;
    EXPECT_FALSE(emailDomainListed("a@shop.com", {}));
    EXPECT_FALSE(emailDomainListed("a@shop.com", {"", " . "}));
}

} // namespace
} // namespace varnel
