#include "base/HttpErrors.h"

#include "base/StrUtil.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <string>

namespace varnel {
namespace {

// The processing log's network-failure rule, as the log applies it to a message.
bool countsAsNetworkFailure(const std::string& message) {
    const std::string m = asciiLower(message);
    auto has = [&](const char* s) { return m.find(s) != std::string::npos; };
    return has("11001") || (has("socket error") && !has("10061") && !has("10022")) ||
           has("connect timed out") || has("10055");
}

TEST(HttpErrors, TransportFailuresUseTheSocketErrorClasses) {
    struct Case {
        int code;
        long osErrno;
        FetchPhase phase;
        const char* message;
        bool networkFailure;
    };
    constexpr auto C = FetchPhase::Connecting;
    constexpr auto D = FetchPhase::Connected;
    const std::array cases{
        Case{CURLE_COULDNT_RESOLVE_HOST, 0, C, "Socket Error # 11001 Host not found.", true},
        Case{CURLE_COULDNT_RESOLVE_PROXY, 0, C, "Socket Error # 11001 Host not found.", true},
        Case{CURLE_COULDNT_CONNECT, ECONNREFUSED, C, "Socket Error # 10061 Connection refused.",
             false},
        Case{CURLE_COULDNT_CONNECT, EINVAL, C, "Socket Error # 10022 Invalid argument.", false},
        Case{CURLE_COULDNT_CONNECT, ETIMEDOUT, C, "Socket Error # 10060 Connection timed out.",
             true},
        Case{CURLE_COULDNT_CONNECT, ENETUNREACH, C, "Socket Error # 10051 Network is unreachable.",
             true},
        Case{CURLE_COULDNT_CONNECT, EHOSTUNREACH, C, "Socket Error # 10065 No route to host.",
             true},
        Case{CURLE_COULDNT_CONNECT, ENOBUFS, C, "Socket Error # 10055 No buffer space available.",
             true},
        Case{CURLE_COULDNT_CONNECT, EMFILE, C, "Socket Error # 10024 Too many open files.", true},
        Case{CURLE_COULDNT_CONNECT, 0, C, "Could not connect: detail", false},
        Case{CURLE_OPERATION_TIMEDOUT, 0, C, "Socket Error # 10060 Connection timed out.", true},
        Case{CURLE_OPERATION_TIMEDOUT, 0, D, "Read timed out.", false},
        Case{CURLE_RECV_ERROR, ECONNRESET, D, "Socket Error # 10054 Connection reset by peer.",
             true},
        Case{CURLE_SEND_ERROR, EPIPE, D, "Socket Error # 10054 Connection reset by peer.", true},
        Case{CURLE_RECV_ERROR, ECONNABORTED, D,
             "Socket Error # 10053 Software caused connection abort.", true},
        Case{CURLE_RECV_ERROR, 0, D, "Connection failed: detail", false},
        Case{CURLE_SSL_CONNECT_ERROR, ECONNRESET, D,
             "Socket Error # 10054 Connection reset by peer.", true},
        // A refusal left over from another address must not turn a TLS failure into one.
        Case{CURLE_SSL_CONNECT_ERROR, ECONNREFUSED, D, "Secure connection failed: detail", false},
        Case{CURLE_PEER_FAILED_VERIFICATION, 0, D, "Certificate verification failed: detail",
             false},
        Case{CURLE_GOT_NOTHING, 0, D, "Connection Closed Gracefully.", false},
        Case{CURLE_PARTIAL_FILE, 0, D, "Connection Closed Gracefully.", false},
        Case{CURLE_TOO_MANY_REDIRECTS, 0, D, "Too many redirects (more than 10).", false},
        Case{CURLE_UNSUPPORTED_PROTOCOL, 0, C, "Unsupported protocol: detail", false},
        Case{CURLE_URL_MALFORMAT, 0, C, "Malformed address: detail", false},
        Case{CURLE_BAD_CONTENT_ENCODING, 0, D, "The compressed page could not be decoded: detail",
             false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        const std::string message = transferFailureMessage(c.code, c.osErrno, c.phase, "detail");
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(countsAsNetworkFailure(message), c.networkFailure);
    }
    // Anything else keeps libcurl's words; without a detail the sentence still ends.
    EXPECT_EQ(transferFailureMessage(CURLE_COULDNT_CONNECT, 0, C, ""), "Could not connect.");
    const std::string other = transferFailureMessage(CURLE_OUT_OF_MEMORY, 0, D, "x");
    EXPECT_EQ(other,
              std::string("Download failed: ") + curl_easy_strerror(CURLE_OUT_OF_MEMORY) + " (x)");
}

TEST(HttpErrors, OwnFailuresAreNotNetworkFailures) {
    for (const std::string& m :
         {sizeLimitMessage(512000), userStopMessage(), proxyTunnelMessage(407),
          httpStatusMessage(404, "HTTP/1.1 404 Not Found"), deadlineMessage(90000),
          headerTooLargeMessage("")})
        EXPECT_FALSE(countsAsNetworkFailure(m)) << m;
    EXPECT_NE(sizeLimitMessage(512000).find("512000"), std::string::npos);
    EXPECT_EQ(proxyTunnelMessage(407),
              "The proxy refused the connection: HTTP 407 Proxy Authentication Required");
}

TEST(HttpErrors, StatusMessagesHoldTheStatus) {
    struct Case {
        long status;
        std::string statusLine;
        std::string message;
    };
    const std::array cases{
        Case{404, "HTTP/1.1 404 Not Found", "HTTP/1.1 404 Not Found"},
        Case{500, "HTTP/1.0 500 Kaput", "HTTP/1.0 500 Kaput"},
        Case{404, "HTTP/2 404", "HTTP/2 404 Not Found"},
        Case{503, "HTTP/1.1 503 ", "HTTP/1.1 503 Service Unavailable"},
        Case{599, "HTTP/1.1 599", "HTTP/1.1 599"},
        Case{500, "", "HTTP error 500 Internal Server Error"},
        Case{404, "HTTP/1.1 200 Connection established", "HTTP error 404 Not Found"},
        Case{403, "HTTP/1.1 403 Bad\x01\x7F\xC3\xA9 words", "HTTP/1.1 403 Bad words"},
        Case{499, "garbage", "HTTP error 499"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statusLine);
        EXPECT_EQ(httpStatusMessage(c.status, c.statusLine), c.message);
    }
    EXPECT_LE(httpStatusMessage(404, "HTTP/1.1 404 " + std::string(5000, 'a')).size(), 200u);
}

} // namespace
} // namespace varnel
