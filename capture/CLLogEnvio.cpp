#include "capture/CLLogEnvio.h"


#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace varnel {

namespace {

// Whether the file holds nothing but blanks (spaces and control characters).
bool onlyBlanks(int fd) {
    char buf[65536];
    if (::lseek(fd, 0, SEEK_SET) < 0)
        return false;
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            return true;
        for (ssize_t i = 0; i < n; ++i)
            if (static_cast<unsigned char>(buf[i]) > ' ')
                return false;
    }
}

} // namespace

CLLogEnvio::~CLLogEnvio() {
    std::lock_guard lock(mutex_);
    closeLocked();
}

void CLLogEnvio::closeLocked() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool CLLogEnvio::openLocked(const std::string& path, int flags) {
    closeLocked();
    path_ = path;
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | flags, 0644);
    return fd_ >= 0;
}

bool CLLogEnvio::open(const std::string& path) {
    std::lock_guard lock(mutex_);
    return openLocked(path, O_TRUNC);
}

bool CLLogEnvio::openAppend(const std::string& path) {
    std::lock_guard lock(mutex_);
    return openLocked(path, 0);
}

void CLLogEnvio::append(const std::string& text) {
    std::lock_guard lock(mutex_);
    if (fd_ < 0)
        return;
    const std::string line = text + "\r\n";
    writeLocked(line.data(), line.size());
}

void CLLogEnvio::appendRaw(std::string_view bytes) {
    std::lock_guard lock(mutex_);
    if (fd_ >= 0)
        writeLocked(bytes.data(), bytes.size());
}

void CLLogEnvio::writeLocked(const char* p, size_t left) {
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return; // a journal write never raises
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
}

void CLLogEnvio::finish() {
    std::lock_guard lock(mutex_);
    if (fd_ < 0)
        return;
    const bool blank = onlyBlanks(fd_);
    closeLocked();
    if (blank)
        std::remove(path_.c_str());
}

bool CLLogEnvio::isOpen() const {
    std::lock_guard lock(mutex_);
    return fd_ >= 0;
}

std::string CLLogEnvio::path() const {
    std::lock_guard lock(mutex_);
    return path_;
}

} // namespace varnel
