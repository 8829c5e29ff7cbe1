#include "support/TestHttpServer.h"

#include <curl/curl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <zlib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace varnel::test {

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

Reply redirectTo(const std::string& location, int status) {
    Reply r;
    r.status = status;
    r.headers.emplace_back("Location", location);
    return r;
}

std::string SeenRequest::header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
}

// ---------------------------------------------------------------------------
// Certificates

namespace {

[[noreturn]] void fail(const char* what) {
    throw std::runtime_error(std::string("test CA: ") + what);
}

EVP_PKEY* newKey() {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    if (!key)
        fail("key generation");
    return key;
}

void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext || X509_add_ext(cert, ext, -1) != 1)
        fail("certificate extension");
    X509_EXTENSION_free(ext);
}

X509* newCertificate(EVP_PKEY* key, const std::string& commonName, int fromDays, int toDays) {
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    unsigned char serial[16];
    RAND_bytes(serial, sizeof serial);
    serial[0] &= 0x7F;
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert));
    BN_free(bn);
    X509_gmtime_adj(X509_getm_notBefore(cert), long(fromDays) * 86400);
    X509_gmtime_adj(X509_getm_notAfter(cert), long(toDays) * 86400);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1,
                               0);
    return cert;
}

std::string pemOf(X509* cert) {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    std::string pem(data, static_cast<size_t>(n));
    BIO_free(bio);
    return pem;
}

std::string pemOf(EVP_PKEY* key) {
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    std::string pem(data, static_cast<size_t>(n));
    BIO_free(bio);
    return pem;
}

} // namespace

struct TestCa::Impl {
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    ~Impl() {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
};

TestCa::TestCa(const std::string& commonName) : impl_(std::make_unique<Impl>()) {
    impl_->key = newKey();
    impl_->cert = newCertificate(impl_->key, commonName, -1, 30);
    X509_set_issuer_name(impl_->cert, X509_get_subject_name(impl_->cert));
    addExtension(impl_->cert, impl_->cert, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(impl_->cert, impl_->cert, NID_key_usage, "critical,keyCertSign,cRLSign");
    addExtension(impl_->cert, impl_->cert, NID_subject_key_identifier, "hash");
    if (X509_sign(impl_->cert, impl_->key, EVP_sha256()) == 0)
        fail("signing the authority");
    caPem_ = pemOf(impl_->cert);

    std::string pattern =
        (std::filesystem::temp_directory_path() / "varnel-test-ca-XXXXXX").string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        fail("temporary file");
    if (::write(fd, caPem_.data(), caPem_.size()) != static_cast<ssize_t>(caPem_.size()))
        fail("writing the authority");
    ::close(fd);
    caFile_ = pattern;
}

TestCa::~TestCa() {
    std::error_code ec;
    std::filesystem::remove(caFile_, ec);
}

CertifiedKey TestCa::issue(const std::vector<std::string>& dnsNames,
                           const std::vector<std::string>& ipAddresses, int validFromDays,
                           int validToDays) const {
    EVP_PKEY* key = newKey();
    const std::string cn = dnsNames.empty() ? ipAddresses.at(0) : dnsNames.front();
    X509* cert = newCertificate(key, cn, validFromDays, validToDays);
    X509_set_issuer_name(cert, X509_get_subject_name(impl_->cert));
    std::string san;
    for (const std::string& d : dnsNames)
        san += (san.empty() ? "DNS:" : ",DNS:") + d;
    for (const std::string& ip : ipAddresses)
        san += (san.empty() ? "IP:" : ",IP:") + ip;
    addExtension(cert, impl_->cert, NID_basic_constraints, "critical,CA:FALSE");
    addExtension(cert, impl_->cert, NID_key_usage, "critical,digitalSignature");
    addExtension(cert, impl_->cert, NID_ext_key_usage, "serverAuth");
    addExtension(cert, impl_->cert, NID_subject_key_identifier, "hash");
    addExtension(cert, impl_->cert, NID_authority_key_identifier, "keyid:always");
    if (!san.empty())
        addExtension(cert, impl_->cert, NID_subject_alt_name, san.c_str());
    if (X509_sign(cert, impl_->key, EVP_sha256()) == 0)
        fail("signing a certificate");
    CertifiedKey out{pemOf(cert), pemOf(key)};
    X509_free(cert);
    EVP_PKEY_free(key);
    return out;
}

// ---------------------------------------------------------------------------
// HTTP server

namespace {

// The library listens with a queue of 5 connections; a crowd of capture
// threads overflows it and waits a second for each dropped connect. The
// listening socket is a protected member: a pointer to it, taken in a
// subclass, reaches it in any server.
struct ListeningSocket : httplib::Server {
    static int of(const httplib::Server& server) {
        return int(server.*(&ListeningSocket::svr_sock_));
    }
};

std::string gzipped(const std::string& data) {
    z_stream zs{};
    if (deflateInit2(&zs, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("gzip");
    std::string out(deflateBound(&zs, data.size()) + 32, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// The generated body: 99 'x' and a line break, repeated.
void fillGenerated(std::string& piece, long long offset, size_t n) {
    piece.resize(n);
    for (size_t i = 0; i < n; ++i)
        piece[i] = ((offset + static_cast<long long>(i)) % 100 == 99) ? '\n' : 'x';
}

} // namespace

TestHttpServer::TestHttpServer(Options options) : server_(std::make_unique<httplib::Server>()) {
    start(options);
}

TestHttpServer::TestHttpServer(const CertifiedKey& certificate, Options options) : tls_(true) {
    BIO* certBio = BIO_new_mem_buf(certificate.certPem.data(), int(certificate.certPem.size()));
    BIO* keyBio = BIO_new_mem_buf(certificate.keyPem.data(), int(certificate.keyPem.size()));
    X509* cert = PEM_read_bio_X509(certBio, nullptr, nullptr, nullptr);
    EVP_PKEY* key = PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr);
    BIO_free(certBio);
    BIO_free(keyBio);
    if (!cert || !key)
        throw std::runtime_error("TestHttpServer: unreadable certificate or key");
    // The server's context takes its own references.
    server_ = std::make_unique<httplib::SSLServer>(cert, key);
    X509_free(cert);
    EVP_PKEY_free(key);
    if (!server_->is_valid())
        throw std::runtime_error("TestHttpServer: TLS context refused the certificate");
    start(options);
}

void TestHttpServer::start(Options options) {
    initCurlOnce();
    delay_ = options.delay;
    const int threads = options.threads;
    server_->new_task_queue = [threads] { return new httplib::ThreadPool(size_t(threads)); };
    // Headers and body go out in separate writes: without this, the body
    // waits for the client's delayed acknowledgement (40 ms a page).
    server_->set_tcp_nodelay(true);
    server_->Get(".*",
                 [this](const httplib::Request& req, httplib::Response& res) { serve(req, res); });
    port_ = server_->bind_to_any_port("127.0.0.1");
    if (port_ <= 0)
        throw std::runtime_error("TestHttpServer: no free port");
    ::listen(ListeningSocket::of(*server_), 1024);
    // The socket listens from here on; connections wait in its queue until
    // the accept loop runs.
    thread_ = std::thread([this] {
        server_->listen_after_bind();
        listenEnded_ = true;
    });
}

TestHttpServer::~TestHttpServer() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // stop() does nothing until the accept loop has started: a server made and
    // dropped at once would otherwise leave its thread in accept() for good.
    while (!listenEnded_) {
        if (server_->is_running()) {
            server_->stop();
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (thread_.joinable())
        thread_.join();
}

std::string TestHttpServer::url(const std::string& path) const {
    return url("127.0.0.1", path);
}

std::string TestHttpServer::url(const std::string& host, const std::string& path) const {
    return std::string(tls_ ? "https://" : "http://") + host + ":" + std::to_string(port_) + path;
}

void TestHttpServer::reply(const std::string& path, Reply reply) {
    std::lock_guard lock(mutex_);
    replies_[path] = std::move(reply);
    handlers_.erase(path);
}

void TestHttpServer::handle(const std::string& path, httplib::Server::Handler handler) {
    std::lock_guard lock(mutex_);
    handlers_[path] = std::move(handler);
    replies_.erase(path);
}

void TestHttpServer::fallback(httplib::Server::Handler handler) {
    std::lock_guard lock(mutex_);
    fallback_ = std::move(handler);
}

void TestHttpServer::setDelay(std::chrono::milliseconds delay) {
    std::lock_guard lock(mutex_);
    delay_ = delay;
}

std::vector<SeenRequest> TestHttpServer::requests() const {
    std::lock_guard lock(mutex_);
    return seen_;
}

int TestHttpServer::hits(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
}

bool TestHttpServer::sleepFor(std::chrono::milliseconds d) {
    std::unique_lock lock(mutex_);
    return !wake_.wait_for(lock, d, [this] { return stopping_.load(); });
}

void TestHttpServer::serve(const httplib::Request& req, httplib::Response& res) {
    Reply canned;
    bool haveCanned = false;
    httplib::Server::Handler handler;
    std::chrono::milliseconds delay;
    {
        std::lock_guard lock(mutex_);
        seen_.push_back({req.method, req.target, {req.headers.begin(), req.headers.end()}});
        ++hits_[req.path];
        delay = delay_;
        if (auto it = replies_.find(req.path); it != replies_.end()) {
            canned = it->second;
            haveCanned = true;
        } else if (auto h = handlers_.find(req.path); h != handlers_.end()) {
            handler = h->second;
        } else {
            handler = fallback_;
        }
    }
    if (haveCanned)
        delay += canned.delay;
    if (delay.count() > 0 && !sleepFor(delay))
        return;
    if (haveCanned)
        send(canned, res);
    else if (handler)
        handler(req, res);
    else
        res.status = 404;
}

void TestHttpServer::send(const Reply& reply, httplib::Response& res) {
    res.status = reply.status;
    for (const auto& [name, value] : reply.headers)
        res.set_header(name, value);

    if (reply.generatedBytes > 0) {
        const long long total = reply.generatedBytes;
        constexpr size_t piece = 64 * 1024;
        // Only a provider without a length may, and must, say it is done.
        const bool chunked = reply.chunked;
        auto writePiece = [this, total, chunked](size_t offset, httplib::DataSink& sink) {
            if (stopping_)
                return false;
            const size_t n =
                size_t(std::min<long long>(piece, total - static_cast<long long>(offset)));
            std::string data;
            fillGenerated(data, static_cast<long long>(offset), n);
            if (!sink.write(data.data(), data.size()))
                return false;
            streamed_ += static_cast<long long>(n);
            if (chunked && static_cast<long long>(offset + n) >= total)
                sink.done();
            return true;
        };
        if (reply.chunked)
            res.set_chunked_content_provider(reply.contentType, writePiece);
        else
            res.set_content_provider(size_t(total), reply.contentType,
                                     [writePiece](size_t offset, size_t, httplib::DataSink& sink) {
                                         return writePiece(offset, sink);
                                     });
        return;
    }

    auto body = std::make_shared<std::string>(reply.gzip ? gzipped(reply.body) : reply.body);
    if (reply.gzip)
        res.set_header("Content-Encoding", "gzip");
    if (body->empty()) {
        res.set_content("", reply.contentType);
        return;
    }
    if (reply.chunked && !reply.gzip) {
        res.set_chunked_content_provider(
            reply.contentType, [body](size_t offset, httplib::DataSink& sink) {
                const size_t n = std::min<size_t>(16 * 1024, body->size() - offset);
                if (!sink.write(body->data() + offset, n))
                    return false;
                if (offset + n >= body->size())
                    sink.done();
                return true;
            });
        return;
    }
    // A provider with a length: the library sends it as it stands, uncompressed.
    res.set_content_provider(body->size(), reply.contentType,
                             [body](size_t offset, size_t length, httplib::DataSink& sink) {
                                 const size_t n = std::min<size_t>(length, 64 * 1024);
                                 return sink.write(body->data() + offset, n);
                             });
}

// ---------------------------------------------------------------------------
// Raw TCP server

RawTcpServer::RawTcpServer(Mode mode, std::string reply) : mode_(mode), reply_(std::move(reply)) {
    initCurlOnce();
    listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listenFd_, 64) != 0)
        throw std::runtime_error("RawTcpServer: cannot listen");
    socklen_t len = sizeof addr;
    ::getsockname(listenFd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { run(); });
}

RawTcpServer::~RawTcpServer() {
    stop_ = true;
    if (thread_.joinable())
        thread_.join();
    ::close(listenFd_);
}

std::string RawTcpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> RawTcpServer::requests() const {
    std::lock_guard lock(mutex_);
    return heads_;
}

void RawTcpServer::run() {
    struct Client {
        int fd;
        std::string head;
        bool answered = false;
    };
    std::vector<Client> clients;
    while (!stop_) {
        std::vector<pollfd> fds;
        fds.push_back({listenFd_, POLLIN, 0});
        for (const Client& c : clients)
            fds.push_back({c.fd, POLLIN, 0});
        if (::poll(fds.data(), fds.size(), 50) <= 0)
            continue;
        if (fds[0].revents & POLLIN) {
            const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) {
                ++connections_;
                clients.push_back({fd, {}});
            }
        }
        for (size_t i = 1; i < fds.size(); ++i) {
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            Client& c = clients[i - 1];
            char buf[4096];
            const ssize_t n = ::read(c.fd, buf, sizeof buf);
            if (n <= 0) {
                ::close(c.fd);
                c.fd = -1;
                continue;
            }
            if (c.answered)
                continue;
            c.head.append(buf, size_t(n));
            if (c.head.find("\r\n\r\n") == std::string::npos)
                continue;
            c.answered = true;
            {
                std::lock_guard lock(mutex_);
                heads_.push_back(c.head);
            }
            if (mode_ == Mode::ResetAfterRead) {
                linger lg{1, 0}; // closing with a zero linger sends a reset
                ::setsockopt(c.fd, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
                ::close(c.fd);
                c.fd = -1;
            } else if (mode_ == Mode::FixedReply) {
                (void)!::write(c.fd, reply_.data(), reply_.size());
                ::shutdown(c.fd, SHUT_WR);
            }
        }
        std::erase_if(clients, [](const Client& c) { return c.fd < 0; });
    }
    for (const Client& c : clients)
        ::close(c.fd);
}

} // namespace varnel::test
