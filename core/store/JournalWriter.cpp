#include "core/store/JournalWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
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

std::string reason(int error) {
    return std::strerror(error);
}

} // namespace

JournalWriter::~JournalWriter() {
    std::lock_guard lock(mutex_);
    closeLocked();
}

void JournalWriter::closeLocked() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool JournalWriter::openLocked(const std::string& path, bool truncate) {
    closeLocked();
    path_ = path;
    error_.clear();
    const int flags = O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | (truncate ? O_TRUNC : 0);
    fd_ = ::open(path.c_str(), flags, 0644);
    if (fd_ < 0)
        error_ = "Cannot create " + path + ": " + reason(errno);
    return fd_ >= 0;
}

bool JournalWriter::open(const std::string& path) {
    std::lock_guard lock(mutex_);
    return openLocked(path, true);
}

bool JournalWriter::openAppend(const std::string& path) {
    std::lock_guard lock(mutex_);
    return openLocked(path, false);
}

bool JournalWriter::writeLocked(std::string_view bytes) {
    if (fd_ < 0) {
        // A failed open keeps its own reason, which says more than this.
        if (error_.empty())
            error_ = path_.empty() ? std::string("No file is open for writing")
                                   : "Cannot write to " + path_ + ": the file is not open";
        return false;
    }
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd_, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            // Only this writer appends to the file, under its lock: this
            // write began where the end is now, less what it wrote.
            const off_t end = ::lseek(fd_, 0, SEEK_END);
            const off_t start = end < 0 ? end : end - static_cast<off_t>(p - bytes.data());
            // Never leave half a line behind: the next reader would take it
            // for a record.
            if (start >= 0 && ::ftruncate(fd_, start) != 0)
                error_ = "Cannot write to " + path_ + ": " + reason(error) +
                         "; the part written could not be removed: " + reason(errno);
            else
                error_ = "Cannot write to " + path_ + ": " + reason(error);
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

bool JournalWriter::append(const std::string& text) {
    std::string line;
    line.reserve(text.size() + 2);
    line += text;
    line += "\r\n";
    std::lock_guard lock(mutex_);
    return writeLocked(line);
}

void JournalWriter::appendRaw(std::string_view bytes) {
    std::lock_guard lock(mutex_);
    writeLocked(bytes);
}

void JournalWriter::finish() {
    std::lock_guard lock(mutex_);
    if (fd_ < 0)
        return;
    const bool blank = onlyBlanks(fd_);
    closeLocked();
    if (blank)
        std::remove(path_.c_str());
}

bool JournalWriter::isOpen() const {
    std::lock_guard lock(mutex_);
    return fd_ >= 0;
}

std::string JournalWriter::path() const {
    std::lock_guard lock(mutex_);
    return path_;
}

std::string JournalWriter::lastError() const {
    std::lock_guard lock(mutex_);
    return error_;
}

} // namespace varnel
