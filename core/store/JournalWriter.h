#pragma once
#include <mutex>
#include <string>
#include <string_view>

namespace varnel {

// A journal writer: appends text lines to one file, each line followed by CR LF
// and handed to the system at once, so a crash loses at most the line being
// written. Safe to use from several threads: a line is one write under the
// writer's lock, so lines of different threads never mix.
//
// A write is whole or nothing: when the system takes only part of it (a full
// disk, a file system gone read-only) the file is cut back to where the write
// began, so it always ends with a complete line, and the failure is reported.
class JournalWriter {
public:
    JournalWriter() = default;
    ~JournalWriter();
    JournalWriter(const JournalWriter&) = delete;
    JournalWriter& operator=(const JournalWriter&) = delete;

    // Closes the file in use (errors ignored), then creates the file at path or
    // empties it. False when it cannot be created; the writer is then closed
    // and lastError() says why.
    bool open(const std::string& path);
    // The same without emptying an existing file: later writes go to its end.
    bool openAppend(const std::string& path);
    // Writes text and a line break (CR LF) in one write. False, with the file
    // as it was before the call, when the writer is not open or the line
    // could not be written whole; lastError() says why.
    bool append(const std::string& text);
    // Writes the bytes as they are, no line break added, with the same
    // whole-or-nothing rule as append; a failure is kept for lastError().
    void appendRaw(std::string_view bytes);
    // Closes the file and deletes it when its text, trimmed, is empty. Nothing
    // happens when the writer is not open.
    void finish();

    bool isOpen() const;
    // The file opened last (kept after finish()).
    std::string path() const;
    // Why the last open or write failed, naming the file ("Cannot write to
    // /x/data.csv: No space left on device"); empty when the last open
    // succeeded and no write has failed since.
    std::string lastError() const;

private:
    bool openLocked(const std::string& path, bool truncate);
    bool writeLocked(std::string_view bytes);
    void closeLocked();

    mutable std::mutex mutex_;
    int fd_ = -1;
    std::string path_;
    std::string error_;
};

} // namespace varnel
