#include "base/IniFile.h"

#include "base/AppPaths.h"
#include "base/Error.h"
#include "base/StrUtil.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <sys/stat.h>
#include <unordered_map>

namespace varnel {

struct IniFile::Doc {
    std::vector<std::string> lines; // without line ends
    bool crlf = false;
    bool finalNewline = true;
    // lower(section) -> index of its header line
    std::unordered_map<std::string, size_t> sectionLine;
    // lower(section) + '\n' + lower(key) -> index of its line
    std::unordered_map<std::string, size_t> keyLine;
    std::vector<std::string> sectionOrder;

    static std::string id(const std::string& section, const std::string& key) {
        return asciiLower(section) + '\n' + asciiLower(key);
    }
};

namespace {

const char* kWhite = " \t";

std::string trimmed(const std::string& s) {
    const size_t b = s.find_first_not_of(kWhite);
    if (b == std::string::npos)
        return {};
    const size_t e = s.find_last_not_of(kWhite);
    return s.substr(b, e - b + 1);
}

// "[name]" -> name; nullopt when the line is not a section header.
std::optional<std::string> sectionName(const std::string& line) {
    const std::string t = trimmed(line);
    if (t.size() < 2 || t.front() != '[')
        return std::nullopt;
    const size_t close = t.find(']');
    if (close == std::string::npos)
        return std::nullopt;
    return trimmed(t.substr(1, close - 1));
}

// "key=value" -> key; nullopt for blank, comment and malformed lines.
std::optional<std::string> keyName(const std::string& line) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos)
        return std::nullopt;
    std::string k = trimmed(line.substr(0, eq));
    if (k.empty() || k.front() == ';')
        return std::nullopt;
    return k;
}

std::string valueOf(const std::string& line) {
    std::string v = trimmed(line.substr(line.find('=') + 1));
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return v;
}

void index(IniFile::Doc& doc) {
    doc.sectionLine.clear();
    doc.keyLine.clear();
    doc.sectionOrder.clear();
    std::string current; // lower-cased; keys before any header belong to ""
    bool currentIsFirst = false;
    for (size_t i = 0; i < doc.lines.size(); ++i) {
        const std::string& line = doc.lines[i];
        if (auto s = sectionName(line)) {
            current = asciiLower(*s);
            currentIsFirst = doc.sectionLine.emplace(current, i).second;
            if (currentIsFirst)
                doc.sectionOrder.push_back(*s);
            continue;
        }
        if (!currentIsFirst)
            continue; // a repeated section is shadowed by the first one
        if (auto k = keyName(line))
            doc.keyLine.emplace(current + '\n' + asciiLower(*k), i);
    }
}

std::shared_ptr<IniFile::Doc> parse(std::string text) {
    auto doc = std::make_shared<IniFile::Doc>();
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.erase(0, 3);
    doc->crlf = text.find("\r\n") != std::string::npos;
    doc->finalNewline = text.empty() || text.back() == '\n';
    size_t start = 0;
    while (start < text.size()) {
        size_t nl = text.find('\n', start);
        size_t end = nl == std::string::npos ? text.size() : nl;
        size_t lineEnd = end;
        if (lineEnd > start && text[lineEnd - 1] == '\r')
            --lineEnd;
        doc->lines.emplace_back(text, start, lineEnd - start);
        if (nl == std::string::npos)
            break;
        start = nl + 1;
    }
    index(*doc);
    return doc;
}

std::string serialise(const IniFile::Doc& doc) {
    const char* eol = doc.crlf ? "\r\n" : "\n";
    std::string out;
    for (size_t i = 0; i < doc.lines.size(); ++i) {
        out += doc.lines[i];
        if (i + 1 < doc.lines.size() || doc.finalNewline)
            out += eol;
    }
    return out;
}

struct Stamp {
    bool exists = false;
    off_t size = 0;
    timespec mtime{};
    ino_t inode = 0;
    bool operator==(const Stamp& o) const {
        return exists == o.exists && size == o.size && mtime.tv_sec == o.mtime.tv_sec &&
               mtime.tv_nsec == o.mtime.tv_nsec && inode == o.inode;
    }
};

Stamp stampOf(const std::string& path) {
    struct stat st {};
    Stamp s;
    if (::stat(path.c_str(), &st) != 0) {
        if (errno != ENOENT && errno != ENOTDIR)
            throw Error("Cannot read " + path + ": " + std::strerror(errno));
        return s;
    }
    s.exists = true;
    s.size = st.st_size;
    s.mtime = st.st_mtim;
    s.inode = st.st_ino;
    return s;
}

struct CacheEntry {
    Stamp stamp;
    std::shared_ptr<const IniFile::Doc> doc;
};

std::mutex& cacheMutex() {
    static std::mutex m;
    return m;
}
std::unordered_map<std::string, CacheEntry>& cache() {
    static std::unordered_map<std::string, CacheEntry> c;
    return c;
}

const std::shared_ptr<const IniFile::Doc>& emptyDoc() {
    static const std::shared_ptr<const IniFile::Doc> d = std::make_shared<IniFile::Doc>();
    return d;
}

// Caller holds cacheMutex.
std::shared_ptr<const IniFile::Doc> loadLocked(const std::string& path) {
    Stamp now = stampOf(path);
    if (!now.exists)
        return emptyDoc();
    auto& c = cache();
    auto it = c.find(path);
    if (it != c.end() && it->second.stamp == now)
        return it->second.doc;
    std::shared_ptr<const IniFile::Doc> doc = parse(readWholeFile(path));
    c[path] = CacheEntry{now, doc};
    return doc;
}

} // namespace

std::shared_ptr<const std::string> readFileCached(const std::string& path) {
    struct Entry {
        Stamp stamp;
        std::shared_ptr<const std::string> bytes;
    };
    static std::mutex m;
    static std::unordered_map<std::string, Entry> files;
    std::lock_guard lock(m);
    const Stamp now = stampOf(path);
    if (now.exists) {
        const auto it = files.find(path);
        if (it != files.end() && it->second.stamp == now)
            return it->second.bytes;
    }
    auto bytes = std::make_shared<const std::string>(readWholeFile(path)); // throws for a missing file
    files[path] = Entry{now, bytes};
    return bytes;
}

IniFile::IniFile(std::string path) : path_(std::move(path)) {}

std::shared_ptr<const IniFile::Doc> IniFile::load() const {
    std::lock_guard lock(cacheMutex());
    return loadLocked(path_);
}

void IniFile::clearCache() {
    std::lock_guard lock(cacheMutex());
    cache().clear();
}

std::optional<std::string> IniFile::value(const std::string& section, const std::string& key) const {
    auto doc = load();
    auto it = doc->keyLine.find(Doc::id(section, key));
    if (it == doc->keyLine.end())
        return std::nullopt;
    return valueOf(doc->lines[it->second]);
}

std::string IniFile::readString(const std::string& section, const std::string& key,
                                const std::string& defaultValue) const {
    auto v = value(section, key);
    return v ? *v : defaultValue;
}

bool IniFile::readBool(const std::string& section, const std::string& key, bool defaultValue) const {
    auto v = value(section, key);
    if (!v)
        return defaultValue;
    auto n = parseInt(*v);
    return n ? *n != 0 : defaultValue;
}

bool IniFile::sectionExists(const std::string& section) const {
    return load()->sectionLine.count(asciiLower(section)) != 0;
}

std::vector<std::string> IniFile::sections() const { return load()->sectionOrder; }

std::vector<std::string> IniFile::keys(const std::string& section) const {
    auto doc = load();
    std::vector<std::string> out;
    auto it = doc->sectionLine.find(asciiLower(section));
    if (it == doc->sectionLine.end())
        return out;
    for (size_t i = it->second + 1; i < doc->lines.size(); ++i) {
        if (sectionName(doc->lines[i]))
            break;
        if (auto k = keyName(doc->lines[i]))
            if (doc->keyLine.count(Doc::id(section, *k)) && doc->keyLine.at(Doc::id(section, *k)) == i)
                out.push_back(*k);
    }
    return out;
}

void IniFile::writeString(const std::string& section, const std::string& key, const std::string& value) {
    std::lock_guard lock(cacheMutex());
    auto doc = std::make_shared<Doc>(*loadLocked(path_));
    auto line = doc->keyLine.find(Doc::id(section, key));
    if (line != doc->keyLine.end()) {
        std::string& text = doc->lines[line->second];
        text = trimmed(text.substr(0, text.find('='))) + '=' + value;
    } else {
        auto sec = doc->sectionLine.find(asciiLower(section));
        if (sec == doc->sectionLine.end()) {
            if (!doc->lines.empty() && !trimmed(doc->lines.back()).empty())
                doc->lines.emplace_back();
            doc->lines.push_back('[' + section + ']');
            doc->lines.push_back(key + '=' + value);
        } else {
            // After the section's last non-blank line, so blank separators stay between sections.
            size_t end = sec->second + 1;
            while (end < doc->lines.size() && !sectionName(doc->lines[end]))
                ++end;
            size_t insertAt = end;
            while (insertAt > sec->second + 1 && trimmed(doc->lines[insertAt - 1]).empty())
                --insertAt;
            doc->lines.insert(doc->lines.begin() + static_cast<long>(insertAt), key + '=' + value);
        }
    }
    doc->finalNewline = true;
    index(*doc);
    writeFileAtomically(path_, serialise(*doc));
    cache()[path_] = CacheEntry{stampOf(path_), doc};
}

void IniFile::writeBool(const std::string& section, const std::string& key, bool value) {
    writeString(section, key, value ? "1" : "0");
}

void IniFile::deleteKey(const std::string& section, const std::string& key) {
    std::lock_guard lock(cacheMutex());
    auto doc = std::make_shared<Doc>(*loadLocked(path_));
    auto line = doc->keyLine.find(Doc::id(section, key));
    if (line == doc->keyLine.end())
        return;
    doc->lines.erase(doc->lines.begin() + static_cast<long>(line->second));
    index(*doc);
    writeFileAtomically(path_, serialise(*doc));
    cache()[path_] = CacheEntry{stampOf(path_), doc};
}

} // namespace varnel
