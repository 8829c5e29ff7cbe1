#pragma once
#include <string>

// The failure messages of a page fetch. The processing log tells network
// failures (the network or the name service is gone: stop the research after
// a run of them) from failures of one site by the classic Windows socket
// wording of the message, so transport failures are reported in that wording:
//
// clang-format off
// | libcurl result                           | OS error            | message                                               | network failure |
// |------------------------------------------|---------------------|-------------------------------------------------------|-----------------|
// | COULDNT_RESOLVE_HOST, COULDNT_RESOLVE_PROXY | -                | Socket Error # 11001 Host not found.                  | yes             |
// | OPERATION_TIMEDOUT, no connection yet    | -                   | Socket Error # 10060 Connection timed out.            | yes             |
// | OPERATION_TIMEDOUT, connected            | -                   | Read timed out.                                       | no              |
// | COULDNT_CONNECT, SEND_ERROR, RECV_ERROR  | ECONNREFUSED        | Socket Error # 10061 Connection refused.              | no              |
// |   (by the OS error of the failed call)   | EINVAL              | Socket Error # 10022 Invalid argument.                | no              |
// |                                          | ETIMEDOUT           | Socket Error # 10060 Connection timed out.            | yes             |
// |                                          | ECONNRESET, EPIPE   | Socket Error # 10054 Connection reset by peer.        | yes             |
// |                                          | ECONNABORTED        | Socket Error # 10053 Software caused connection abort.| yes             |
// |                                          | ENETRESET           | Socket Error # 10052 Network dropped connection on reset. | yes         |
// |                                          | ENETUNREACH         | Socket Error # 10051 Network is unreachable.          | yes             |
// |                                          | ENETDOWN            | Socket Error # 10050 Network is down.                 | yes             |
// |                                          | EHOSTUNREACH        | Socket Error # 10065 No route to host.                | yes             |
// |                                          | EHOSTDOWN           | Socket Error # 10064 Host is down.                    | yes             |
// |                                          | EADDRNOTAVAIL       | Socket Error # 10049 Cannot assign requested address. | yes             |
// |                                          | ENOBUFS, ENOMEM     | Socket Error # 10055 No buffer space available.       | yes             |
// |                                          | EMFILE, ENFILE      | Socket Error # 10024 Too many open files.             | yes             |
// |                                          | EACCES, EPERM       | Socket Error # 10013 Permission denied.               | yes             |
// | COULDNT_CONNECT                          | other               | Could not connect: <detail>                           | no              |
// | SEND_ERROR, RECV_ERROR                   | other               | Connection failed: <detail>                           | no              |
// | SSL_CONNECT_ERROR                        | ECONNRESET, EPIPE   | Socket Error # 10054 Connection reset by peer.        | yes             |
// | GOT_NOTHING, PARTIAL_FILE                | -                   | Connection Closed Gracefully.                         | no              |
// | PEER_FAILED_VERIFICATION                 | -                   | Certificate verification failed: <detail>             | no              |
// | other TLS results                        | -                   | Secure connection failed: <detail>                    | no              |
// | TOO_MANY_REDIRECTS                       | -                   | Too many redirects (more than 10).                    | no              |
// | UNSUPPORTED_PROTOCOL                     | -                   | Unsupported protocol: <detail>                        | no              |
// | URL_MALFORMAT                            | -                   | Malformed address: <detail>                           | no              |
// | BAD_CONTENT_ENCODING                     | -                   | The compressed page could not be decoded: <detail>    | no              |
// | anything else                            | -                   | Download failed: <libcurl's text> (<detail>)          | no              |
// clang-format on
//
// Failures that are not transport failures (the user's stop, the size limit,
// an HTTP error status, a proxy that refuses a tunnel) have messages of
// their own, built by the functions below; none of them is a network failure.
namespace varnel {

// When a time-out strikes before the connection is made it is the network's
// fault; after it, the site's.
enum class FetchPhase { Connecting, Connected };

inline constexpr int kMaxRedirects = 10;

// The message for a failed transfer: code is a CURLcode, osErrno the value of
// CURLINFO_OS_ERRNO, detail libcurl's error buffer (may be empty).
std::string transferFailureMessage(int code, long osErrno, FetchPhase phase,
                                   const std::string& detail);

// "Socket Error # <code> <text>" for an OS error, or empty when the error has no
// socket class.
std::string socketErrorMessage(long osErrno);

// The message for an HTTP error status. statusLine is the status line the
// server sent ("HTTP/1.1 404 Not Found"), empty when unknown; the message
// always holds the status number.
std::string httpStatusMessage(long status, const std::string& statusLine);

// The message for a proxy that answered a tunnel request with an error status.
std::string proxyTunnelMessage(long status);

std::string sizeLimitMessage(long long maxSize);
std::string userStopMessage();
// The answer took longer than the deadline from its first byte: a read time-out.
std::string deadlineMessage(long long deadlineMs);
// The server sent more header than is read; detail is libcurl's text (may be empty).
std::string headerTooLargeMessage(const std::string& detail);

// The usual reason phrase of an HTTP status ("Not Found"), empty when unknown.
std::string reasonPhrase(long status);

} // namespace varnel
