#pragma once
#include <string>

namespace varnel::test {

// A small tmpfs mounted on a fresh folder for the life of the object: a disk
// that fills up (a few megabytes) or one that is read-only, so storage
// failures are met on a real file system. Mounting needs the right to mount
// (root, or a user namespace that allows it); without it mounted() is false
// and skipReason() says why, for GTEST_SKIP.
class TmpfsMount {
public:
    enum class Mode { Writable, ReadOnly };
    explicit TmpfsMount(long long bytes = 2 * 1024 * 1024, Mode mode = Mode::Writable);
    ~TmpfsMount();
    TmpfsMount(const TmpfsMount&) = delete;
    TmpfsMount& operator=(const TmpfsMount&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& skipReason() const { return skipReason_; }
    // The mount point with a trailing "/".
    const std::string& dir() const { return dir_; }
    std::string path(const std::string& relative) const { return dir_ + relative; }
    // Mounts it again read-only or writable, keeping its files.
    bool remount(Mode mode);
    // Mounts it again writable with another size (room made on a full disk).
    bool resize(long long bytes);
    // Fills the file system up to the last few bytes with a filler file.
    void fill(long long keepFree = 0);
    long long freeBytes() const;

private:
    std::string dir_;
    std::string skipReason_;
    bool mounted_ = false;
    long long bytes_;
};

} // namespace varnel::test
