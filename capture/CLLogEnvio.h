#pragma once
#include <mutex>
#include <string>
#include <string_view>

namespace varnel {

// A journal writer: appends text lines to one file, each line followed by CR LF
// and handed to the system at once, so a crash loses at most the line being
// written. Safe to use from several threads: a line is one write under the
// writer's lock, so lines of different threads never mix.
class CLLogEnvio {
public:
    CLLogEnvio() = default;
    ~CLLogEnvio();
    CLLogEnvio(const CLLogEnvio&) = delete;
    CLLogEnvio& operator=(const CLLogEnvio&) = delete;

    // Closes the file in use (errors ignored), then creates the file at path or
    // empties it. False when it cannot be created; the writer is then closed.
    bool open(const std::string& path);
    // Closes the file in use, then opens the file at path (created when
    // missing) to append to what it holds. False when it cannot be opened.
    bool openAppend(const std::string& path);
    // Writes text and a line break. Ignored when the writer is not open; errors
    // are ignored.
    void append(const std::string& text);
    // Writes bytes as they are, in one write, no line break added. Ignored
    // when the writer is not open.
    void appendRaw(std::string_view bytes);
    // Closes the file and deletes it when its text, trimmed, is empty. Nothing
    // happens when the writer is not open.
    void finish();

    bool isOpen() const;
    // The file opened last (kept after finish()).
    std::string path() const;

private:
    void closeLocked();
    bool openLocked(const std::string& path, int flags);
    void writeLocked(const char* p, size_t left);

    mutable std::mutex mutex_;
    int fd_ = -1;
    std::string path_;
};

} // namespace varnel
