#include "base/HttpErrors.h"

#include <curl/curl.h>

#include <cerrno>

namespace varnel {

namespace {

std::string withDetail(const std::string& lead, const std::string& detail) {
    return detail.empty() ? lead + "." : lead + ": " + detail;
}

// Keeps a server's status line printable and short: it ends up in a log row.
std::string printable(const std::string& s) {
    std::string out;
    for (char c : s) {
        if (out.size() >= 200)
            break;
        if (c >= ' ' && c <= '~')
            out += c;
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

} // namespace

std::string socketErrorMessage(long osErrno) {
    struct Row {
        int err;
        const char* text;
    };
    static const Row rows[] = {
        {ECONNREFUSED, "10061 Connection refused."},
        {EINVAL, "10022 Invalid argument."},
        {ETIMEDOUT, "10060 Connection timed out."},
        {ECONNRESET, "10054 Connection reset by peer."},
        {EPIPE, "10054 Connection reset by peer."},
        {ECONNABORTED, "10053 Software caused connection abort."},
        {ENETRESET, "10052 Network dropped connection on reset."},
        {ENETUNREACH, "10051 Network is unreachable."},
        {ENETDOWN, "10050 Network is down."},
        {EHOSTUNREACH, "10065 No route to host."},
        {EHOSTDOWN, "10064 Host is down."},
        {EADDRNOTAVAIL, "10049 Cannot assign requested address."},
        {ENOBUFS, "10055 No buffer space available."},
        {ENOMEM, "10055 No buffer space available."},
        {EMFILE, "10024 Too many open files."},
        {ENFILE, "10024 Too many open files."},
        {EACCES, "10013 Permission denied."},
        {EPERM, "10013 Permission denied."},
    };
    for (const Row& r : rows)
        if (r.err == osErrno)
            return std::string("Socket Error # ") + r.text;
    return {};
}

std::string transferFailureMessage(int code, long osErrno, FetchPhase phase,
                                   const std::string& detail) {
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        return "Socket Error # 11001 Host not found.";
    case CURLE_OPERATION_TIMEDOUT:
        return phase == FetchPhase::Connecting ? "Socket Error # 10060 Connection timed out."
                                               : "Read timed out.";
    case CURLE_COULDNT_CONNECT: {
        std::string socket = socketErrorMessage(osErrno);
        return socket.empty() ? withDetail("Could not connect", detail) : socket;
    }
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR: {
        std::string socket = socketErrorMessage(osErrno);
        return socket.empty() ? withDetail("Connection failed", detail) : socket;
    }
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        return "Connection Closed Gracefully.";
    case CURLE_PEER_FAILED_VERIFICATION:
        return withDetail("Certificate verification failed", detail);
    case CURLE_SSL_CONNECT_ERROR:
        // The OS error survives from earlier attempts; only a reset during the
        // handshake is the transport's doing.
        if (osErrno == ECONNRESET || osErrno == EPIPE)
            return socketErrorMessage(osErrno);
        return withDetail("Secure connection failed", detail);
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CLIENTCERT:
    case CURLE_USE_SSL_FAILED:
        return withDetail("Secure connection failed", detail);
    case CURLE_TOO_MANY_REDIRECTS:
        return "Too many redirects (more than " + std::to_string(kMaxRedirects) + ").";
    case CURLE_UNSUPPORTED_PROTOCOL:
        return withDetail("Unsupported protocol", detail);
    case CURLE_URL_MALFORMAT:
        return withDetail("Malformed address", detail);
    case CURLE_BAD_CONTENT_ENCODING:
        return withDetail("The compressed page could not be decoded", detail);
    default: {
        std::string text =
            std::string("Download failed: ") + curl_easy_strerror(static_cast<CURLcode>(code));
        if (!detail.empty())
            text += " (" + detail + ")";
        return text;
    }
    }
}

std::string reasonPhrase(long status) {
    switch (status) {
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 402:
        return "Payment Required";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 406:
        return "Not Acceptable";
    case 407:
        return "Proxy Authentication Required";
    case 408:
        return "Request Timeout";
    case 409:
        return "Conflict";
    case 410:
        return "Gone";
    case 411:
        return "Length Required";
    case 412:
        return "Precondition Failed";
    case 413:
        return "Payload Too Large";
    case 414:
        return "URI Too Long";
    case 415:
        return "Unsupported Media Type";
    case 416:
        return "Range Not Satisfiable";
    case 417:
        return "Expectation Failed";
    case 421:
        return "Misdirected Request";
    case 422:
        return "Unprocessable Entity";
    case 423:
        return "Locked";
    case 425:
        return "Too Early";
    case 426:
        return "Upgrade Required";
    case 428:
        return "Precondition Required";
    case 429:
        return "Too Many Requests";
    case 431:
        return "Request Header Fields Too Large";
    case 451:
        return "Unavailable For Legal Reasons";
    case 500:
        return "Internal Server Error";
    case 501:
        return "Not Implemented";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    case 504:
        return "Gateway Timeout";
    case 505:
        return "HTTP Version Not Supported";
    case 507:
        return "Insufficient Storage";
    case 508:
        return "Loop Detected";
    case 511:
        return "Network Authentication Required";
    default:
        return {};
    }
}

std::string httpStatusMessage(long status, const std::string& statusLine) {
    const std::string number = std::to_string(status);
    std::string line = printable(statusLine);
    // "HTTP/1.1 404 Not Found" as the server sent it, when it names this status.
    const size_t sp = line.find(' ');
    if (line.rfind("HTTP/", 0) == 0 && sp != std::string::npos &&
        line.compare(sp + 1, number.size(), number) == 0) {
        const bool hasReason = line.size() > sp + 1 + number.size() + 1;
        if (!hasReason) {
            const std::string reason = reasonPhrase(status);
            if (!reason.empty())
                line = line.substr(0, sp + 1 + number.size()) + " " + reason;
        }
        return line;
    }
    const std::string reason = reasonPhrase(status);
    return "HTTP error " + number + (reason.empty() ? "" : " " + reason);
}

std::string proxyTunnelMessage(long status) {
    const std::string reason = reasonPhrase(status);
    return "The proxy refused the connection: HTTP " + std::to_string(status) +
           (reason.empty() ? "" : " " + reason);
}

std::string sizeLimitMessage(long long maxSize) {
    return "The page is larger than the maximum size of " + std::to_string(maxSize) +
           " bytes: only its first " + std::to_string(maxSize) + " bytes were read.";
}

std::string userStopMessage() {
    return "The download was stopped by the user.";
}

std::string deadlineMessage(long long deadlineMs) {
    return "Read timed out: the page was still arriving after " +
           std::to_string((deadlineMs + 999) / 1000) + " seconds.";
}

std::string headerTooLargeMessage(const std::string& detail) {
    return "The server sent a header that is too large; the page was not read" +
           (detail.empty() ? std::string(".") : " (" + detail + ").");
}

} // namespace varnel
