#include "support/TmpfsMount.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <stdexcept>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace varnel::test {

TmpfsMount::TmpfsMount(long long bytes, Mode mode) : bytes_(bytes) {
    std::string tmpl = (std::filesystem::temp_directory_path() / "varnel-tmpfs-XXXXXX").string();
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data()))
        throw std::runtime_error("cannot create a mount point: " +
                                 std::string(std::strerror(errno)));
    dir_ = std::string(name.data()) + "/";
    const std::string options = "size=" + std::to_string(bytes_) + ",mode=0777";
    const unsigned long flags = mode == Mode::ReadOnly ? MS_RDONLY : 0;
    if (::mount("tmpfs", name.data(), "tmpfs", flags, options.c_str()) == 0) {
        mounted_ = true;
    } else {
        skipReason_ = "cannot mount a tmpfs on " + dir_ + " (" + std::strerror(errno) +
                      "): run as root or where mounting is allowed to test full and "
                      "read-only disks";
    }
}

TmpfsMount::~TmpfsMount() {
    if (mounted_)
        ::umount2(dir_.c_str(), MNT_DETACH);
    ::rmdir(dir_.c_str());
}

bool TmpfsMount::remount(Mode mode) {
    if (!mounted_)
        return false;
    const std::string options = "size=" + std::to_string(bytes_) + ",mode=0777";
    const unsigned long flags = MS_REMOUNT | (mode == Mode::ReadOnly ? MS_RDONLY : 0);
    return ::mount("tmpfs", dir_.c_str(), "tmpfs", flags, options.c_str()) == 0;
}

bool TmpfsMount::resize(long long bytes) {
    bytes_ = bytes;
    return remount(Mode::Writable);
}

long long TmpfsMount::freeBytes() const {
    struct statvfs st {};
    if (::statvfs(dir_.c_str(), &st) != 0)
        return -1;
    return static_cast<long long>(st.f_bavail) * static_cast<long long>(st.f_frsize);
}

void TmpfsMount::fill(long long keepFree) {
    const int fd = ::open((dir_ + ".filler").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (fd < 0)
        throw std::runtime_error("cannot create the filler file");
    std::vector<char> block(4096, 'f');
    while (freeBytes() > keepFree) {
        const long long room = freeBytes() - keepFree;
        const size_t n =
            static_cast<size_t>(std::min<long long>(room, static_cast<long long>(block.size())));
        if (n == 0 || ::write(fd, block.data(), n) <= 0)
            break;
    }
    ::close(fd);
}

} // namespace varnel::test
