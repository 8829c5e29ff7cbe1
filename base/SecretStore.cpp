#include "base/SecretStore.h"

#include "base/Error.h"

#include <sodium.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace varnel {

namespace {

constexpr const char* kKeyFileName = "secret.key";
constexpr size_t kKeyBytes = crypto_secretbox_KEYBYTES;
constexpr size_t kNonceBytes = crypto_secretbox_NONCEBYTES;
constexpr size_t kMacBytes = crypto_secretbox_MACBYTES;

// The key never outlives the call that needed it.
struct Key {
    std::array<unsigned char, kKeyBytes> bytes{};
    ~Key() { sodium_memzero(bytes.data(), bytes.size()); }
};

void initSodium() {
    if (sodium_init() < 0)
        throw Error(
            "The encryption library could not be started; the proxy password cannot be protected.");
}

std::string systemReason() {
    return std::strerror(errno);
}

// Closes a descriptor on every way out.
struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0)
            ::close(fd);
    }
};

// Creates each missing folder of path with mode 0700.
void makeFolders(const std::string& folder) {
    for (size_t pos = 1; pos <= folder.size(); ++pos) {
        if (pos < folder.size() && folder[pos] != '/')
            continue;
        const std::string part = folder.substr(0, pos);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            throw Error("The folder " + part +
                        " for the password key cannot be created: " + systemReason());
    }
}

// Reads the key; false when the file does not exist.
bool readKey(const std::string& path, Key& key) {
    Fd f{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    if (f.fd < 0) {
        if (errno == ENOENT)
            return false;
        throw Error("The password key " + path + " cannot be read: " + systemReason());
    }
    struct stat st {};
    if (::fstat(f.fd, &st) != 0 || !S_ISREG(st.st_mode) ||
        st.st_size != static_cast<off_t>(kKeyBytes))
        throw Error("The password key " + path + " is damaged (it must hold exactly " +
                    std::to_string(kKeyBytes) + " bytes).");
    size_t got = 0;
    while (got < kKeyBytes) {
        const ssize_t n = ::read(f.fd, key.bytes.data() + got, kKeyBytes - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw Error("The password key " + path + " cannot be read: " +
                        (n < 0 ? systemReason() : std::string("it is shorter than expected")));
        got += static_cast<size_t>(n);
    }
    return true;
}

// Writes a new random key under a temporary name and links it into place, so
// that of two programs making the key at once both end up with the same one.
void createKey(const std::string& folder, const std::string& path, Key& key) {
    makeFolders(folder);
    crypto_secretbox_keygen(key.bytes.data());
    const std::string tmp = folder + ".secret.key." + std::to_string(::getpid()) + ".tmp";
    ::unlink(tmp.c_str());
    {
        Fd f{::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)};
        if (f.fd < 0)
            throw Error("The password key " + path + " cannot be created: " + systemReason());
        // The umask may only take bits away; make sure nothing was added.
        ::fchmod(f.fd, 0600);
        size_t done = 0;
        while (done < kKeyBytes) {
            const ssize_t n = ::write(f.fd, key.bytes.data() + done, kKeyBytes - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                const std::string reason = systemReason();
                ::unlink(tmp.c_str());
                throw Error("The password key " + path + " cannot be written: " + reason);
            }
            done += static_cast<size_t>(n);
        }
        if (::fsync(f.fd) != 0) {
            const std::string reason = systemReason();
            ::unlink(tmp.c_str());
            throw Error("The password key " + path + " cannot be written: " + reason);
        }
    }
    const int linked = ::link(tmp.c_str(), path.c_str());
    const int linkErrno = errno;
    ::unlink(tmp.c_str());
    if (linked == 0)
        return;
    if (linkErrno == EEXIST && readKey(path, key))
        return;
    errno = linkErrno;
    throw Error("The password key " + path + " cannot be created: " + systemReason());
}

const char* damagedMessage() {
    return "The protected proxy password in config.ini is damaged or was protected with another "
           "key; "
           "type the password again in the system settings.";
}

} // namespace

std::string secretKeyFolder() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (xdg && xdg[0] == '/')
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        base = std::string(home) + "/.config";
    else
        throw Error("Neither XDG_CONFIG_HOME nor HOME names a folder for the password key.");
    while (base.size() > 1 && base.back() == '/')
        base.pop_back();
    return base + "/varnel/";
}

std::string secretKeyPath() {
    return secretKeyFolder() + kKeyFileName;
}

bool isProtectedSecret(const std::string& stored) {
    return std::string_view(stored).starts_with(kProtectedPrefix);
}

std::string protectSecret(const std::string& plain) {
    if (plain.empty())
        return {};
    initSodium();
    const std::string folder = secretKeyFolder();
    const std::string path = folder + kKeyFileName;
    Key key;
    if (!readKey(path, key))
        createKey(folder, path, key);

    std::vector<unsigned char> box(kNonceBytes + kMacBytes + plain.size());
    randombytes_buf(box.data(), kNonceBytes);
    crypto_secretbox_easy(box.data() + kNonceBytes,
                          reinterpret_cast<const unsigned char*>(plain.data()), plain.size(),
                          box.data(), key.bytes.data());

    std::string text(sodium_base64_ENCODED_LEN(box.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), box.data(), box.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    text.resize(std::strlen(text.c_str()));
    return kProtectedPrefix + text;
}

std::string unprotectSecret(const std::string& stored) {
    if (!isProtectedSecret(stored))
        return stored;
    initSodium();
    const std::string_view encoded = std::string_view(stored).substr(std::strlen(kProtectedPrefix));

    std::vector<unsigned char> box(encoded.size());
    size_t boxLen = 0;
    const char* end = nullptr;
    if (sodium_base642bin(box.data(), box.size(), encoded.data(), encoded.size(), nullptr, &boxLen,
                          &end, sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != encoded.data() + encoded.size() || boxLen < kNonceBytes + kMacBytes)
        throw Error(damagedMessage());

    const std::string path = secretKeyPath();
    Key key;
    if (!readKey(path, key))
        throw Error(
            "The password key " + path +
            " is missing, so the protected proxy password cannot be read; type the password "
            "again in the system settings.");

    std::string plain(boxLen - kNonceBytes - kMacBytes, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                   box.data() + kNonceBytes, boxLen - kNonceBytes, box.data(),
                                   key.bytes.data()) != 0)
        throw Error(damagedMessage());
    return plain;
}

} // namespace varnel
