#include "app/SystemTexts.h"

#include "base/AppPaths.h"
#include "base/Error.h"
#include "base/IniFile.h"
#include "base/StrUtil.h"

#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace varnel {

namespace {

std::string trimmedBlanks(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    const size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// "[name]" -> name, as the INI reader takes a section header.
std::optional<std::string> sectionOf(const std::string& line) {
    const std::string t = trimmedBlanks(line);
    if (t.size() < 2 || t.front() != '[')
        return std::nullopt;
    const size_t close = t.find(']');
    if (close == std::string::npos)
        return std::nullopt;
    return trimmedBlanks(t.substr(1, close - 1));
}

// Every text of the file in file order, with the INI reader's rules: lines
// before the first header and repeated sections or keys are not read.
std::vector<SystemTextRow> readAll(const std::string& path) {
    std::vector<SystemTextRow> rows;
    std::string bytes;
    ignoreFailure("an unreadable file lists nothing, as a missing one does", [&] {
        if (fileExists(path))
            bytes = readWholeFile(path);
    });
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        bytes.erase(0, 3);

    std::unordered_set<std::string> seenSections;
    std::unordered_set<std::string> seenKeys; // of the current section
    std::string section;
    bool reading = false;
    size_t start = 0;
    while (start < bytes.size()) {
        const size_t nl = bytes.find('\n', start);
        const size_t end = nl == std::string::npos ? bytes.size() : nl;
        std::string line = bytes.substr(start, end - start);
        start = nl == std::string::npos ? bytes.size() : nl + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();

        if (auto name = sectionOf(line)) {
            reading = seenSections.insert(asciiLower(*name)).second;
            section = *name;
            seenKeys.clear();
            continue;
        }
        if (!reading)
            continue;
        const size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = trimmedBlanks(line.substr(0, eq));
        if (key.empty() || key.front() == ';')
            continue;
        if (!seenKeys.insert(asciiLower(key)).second)
            continue;
        rows.push_back({section, key, line.substr(eq + 1)});
    }
    return rows;
}

std::string rowId(const std::string& section, const std::string& key) {
    return asciiLower(section) + '\n' + asciiLower(key);
}

std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\r' || c == '\n')
            c = ' ';
    return text;
}

} // namespace

std::vector<SystemTextRow> loadSystemTexts(const std::string& path, const std::string& filter) {
    std::vector<SystemTextRow> rows = readAll(path);
    if (filter.empty())
        return rows;
    const std::string wanted = asciiUpper(filter);
    std::vector<SystemTextRow> kept;
    for (SystemTextRow& row : rows)
        if (asciiUpper(row.text).find(wanted) != std::string::npos)
            kept.push_back(std::move(row));
    return kept;
}

bool saveSystemTexts(const std::string& path, const std::vector<SystemTextRow>& rows,
                     std::string* reason) {
    try {
        // Rewriting the whole file once per row would take seconds for a full
        // list; only the texts that differ from the file are written.
        std::unordered_map<std::string, std::string> stored;
        for (SystemTextRow& row : readAll(path))
            stored.emplace(rowId(row.section, row.key), std::move(row.text));
        IniFile file(path);
        for (const SystemTextRow& row : rows) {
            if (row.section.empty())
                continue;
            const std::string text = oneLine(row.text);
            const auto it = stored.find(rowId(row.section, row.key));
            if (it != stored.end() && it->second == text)
                continue;
            file.writeString(row.section, row.key, text);
            stored[rowId(row.section, row.key)] = text;
        }
        return true;
    } catch (const std::exception& e) {
        if (reason)
            *reason = e.what();
        return false;
    }
}

SystemTextShade systemTextShade(const std::string& section, const std::string& key) {
    if (key == "1")
        return SystemTextShade::Caption;
    std::string digits;
    for (char c : section)
        if (c != '0')
            digits += c;
    const std::optional<long long> number = parseInt(digits);
    if (number && *number % 2 != 0)
        return SystemTextShade::Window;
    return SystemTextShade::Alternate;
}

RgbColour rgbOfColourValue(std::uint32_t value) {
    return {static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
            static_cast<int>((value >> 16) & 0xFF)};
}

} // namespace varnel
