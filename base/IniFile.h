#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace varnel {

// A Windows-style INI file: "[section]" lines, then "key=value" lines. Section
// and key names compare without regard to ASCII case; the first occurrence of a
// section or key wins. Writing one key rewrites only that line (or adds one) and
// keeps every other line of the file as it was, then replaces the file
// atomically.
//
// Every call sees the file as it is on disk now: parsed contents are cached per
// path and reused only while the file's size and modification time are
// unchanged. Safe to call from any thread.
class IniFile {
public:
    explicit IniFile(std::string path);

    const std::string& path() const { return path_; }

    // The value, trimmed, with one pair of enclosing quotes removed; nullopt
    // when the key (or the file) does not exist. Throws varnel::Error when the
    // file exists but cannot be read.
    std::optional<std::string> value(const std::string& section, const std::string& key) const;

    // value() with a default for a missing key or file.
    std::string readString(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const;
    // Any non-zero integer reads as true; a missing key or a text that is not a
    // number gives the default.
    bool readBool(const std::string& section, const std::string& key, bool defaultValue) const;

    // Creates the file or section when missing. Throws varnel::Error on failure.
    void writeString(const std::string& section, const std::string& key, const std::string& value);
    void writeBool(const std::string& section, const std::string& key, bool value);

    // Removes a key; nothing happens when it is not there.
    void deleteKey(const std::string& section, const std::string& key);

    bool sectionExists(const std::string& section) const;
    std::vector<std::string> sections() const;
    // The keys of a section in file order (first occurrences only).
    std::vector<std::string> keys(const std::string& section) const;

    // The file as read now: the same pointer while the file is unchanged, so
    // a reader that keeps it can tell a change with one look at the file.
    std::shared_ptr<const void> asRead() const { return load(); }

    // Drops every cached parse (tests that rewrite files within one clock tick).
    static void clearCache();

    struct Doc;

private:
    std::shared_ptr<const Doc> load() const;

    std::string path_;
};

// A whole file's bytes, read again only when its size, time or inode has
// changed: for lists read once per page. Throws varnel::Error when the file
// cannot be read. Any thread.
std::shared_ptr<const std::string> readFileCached(const std::string& path);

} // namespace varnel
