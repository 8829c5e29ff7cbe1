#include "core/research/FrontierFiles.h"

#include "base/AppPaths.h"
#include "base/Error.h"
#include "base/ProgressReporter.h"
#include "base/StrUtil.h"
#include "core/research/AnchoredMatcher.h"
#include "core/research/FrontierEvents.h"
#include "core/research/KnownAddresses.h"
#include "core/research/Research.h"
#include "core/research/SubstringMatcher.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace varnel {

namespace {

constexpr std::string_view kMark1 = "#%1";
constexpr std::string_view kMark2 = "#%2";
constexpr std::string_view kMark3 = "#%3";
constexpr size_t kShortestStruck = 17; // 16 characters or fewer are never struck out

} // namespace

FrontierFiles::FrontierFiles(std::string programDir, ProgressReporter& progress)
    : programDir_(std::move(programDir)), progress_(progress) {}

std::string FrontierFiles::frontierPath(int id) const {
    return programDir_ + "d" + std::to_string(id) + "-lack.dat";
}

std::string FrontierFiles::visitedPath(int id) const {
    return programDir_ + "d" + std::to_string(id) + "-lack_p.dat";
}

std::string FrontierFiles::knownPath(int id) const {
    return programDir_ + "d" + std::to_string(id) + "-known.dat";
}

void FrontierFiles::removeAll(int id) const {
    // The frontier file last: while it is there the research is not finished
    // on disk, so whoever looks in between sees the other files go first.
    for (const std::string& path : {visitedPath(id), knownPath(id), frontierPath(id)})
        std::remove(path.c_str());
}

std::string FrontierFiles::formatKnownLine(uint64_t hash) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string line(18, '\n');
    for (int i = 15; i >= 0; --i, hash >>= 4)
        line[static_cast<size_t>(i)] = digits[hash & 15];
    line[16] = '\r';
    return line;
}

std::optional<uint64_t> FrontierFiles::parseKnownLine(std::string_view line) {
    if (line.size() != 16)
        return std::nullopt; // a line cut by a crash, or damage
    uint64_t hash = 0;
    for (char c : line) {
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else
            return std::nullopt;
        hash = hash << 4 | static_cast<uint64_t>(v);
    }
    return hash;
}

std::string FrontierFiles::formatLine(const FrontierEntry& e) {
    std::string line = std::to_string(e.entryId());
    line += kMark1;
    line += e.address();
    line += kMark2;
    line += std::to_string(e.level());
    line += kMark3;
    line += std::to_string(e.entryType());
    return line;
}

std::optional<FrontierEntry> FrontierFiles::parseLine(std::string_view line, int idResearch) {
    const size_t m1 = line.find(kMark1);
    if (m1 == std::string_view::npos)
        return std::nullopt;
    const size_t m2 = line.find(kMark2, m1 + kMark1.size());
    if (m2 == std::string_view::npos)
        return std::nullopt;
    const size_t m3 = line.find(kMark3, m2 + kMark2.size());
    if (m3 == std::string_view::npos)
        return std::nullopt;
    const auto id = parseInt32(line.substr(0, m1));
    const auto level = parseInt32(line.substr(m2 + kMark2.size(), m3 - m2 - kMark2.size()));
    const auto type = parseInt32(line.substr(m3 + kMark3.size()));
    if (!id || !level || !type)
        return std::nullopt;
    const std::string_view address = line.substr(m1 + kMark1.size(), m2 - m1 - kMark1.size());
    if (address.size() > kMaxAddress)
        return std::nullopt;
    const bool control = std::any_of(address.begin(), address.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return (b < 0x20 && b != '\t') || b == 0x7F;
    });
    if (control)
        return std::nullopt;
    return FrontierEntry(idResearch, std::string(address), *level, *type, *id);
}

bool FrontierFiles::resumableInPlace(int id) const {
    std::error_code ec;
    const auto frontier = std::filesystem::file_size(frontierPath(id), ec);
    if (ec || !std::filesystem::exists(knownPath(id), ec) || ec)
        return false;
    const auto visited = std::filesystem::file_size(visitedPath(id), ec);
    return ec || visited <= frontier; // no visited file: nothing to strike out
}

void FrontierFiles::save(const Research& research, const std::vector<FrontierEntry>& more) const {
    std::string text;
    const auto add = [&text](const FrontierEntry& e) {
        text += formatLine(e);
        text += "\r\n";
    };
    if (research.hasFrontier())
        for (const FrontierEntry& e : research.frontier().items())
            add(e);
    for (const FrontierEntry& e : more)
        add(e);
    writeFileAtomically(frontierPath(research.idResearch()), text);
    std::remove(visitedPath(research.idResearch()).c_str()); // a failure here is of no account
}

void FrontierFiles::saveKnown(int id, const KnownAddresses& known) const {
    std::string text;
    text.reserve(known.size() * 18);
    for (uint64_t h : known.hashes())
        text += formatKnownLine(h);
    writeFileAtomically(knownPath(id), text);
}

void FrontierFiles::loadKnown(int id, KnownAddresses& known) const {
    const std::string path = knownPath(id);
    if (!fileExists(path))
        return; // a research of an older version: the frontier files rebuild it
    const std::string text = readWholeFile(path);
    known.reserve(known.size() + text.size() / 18);
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string_view line(text.data() + start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (auto h = parseKnownLine(line))
            known.insert(*h);
        start = end + 1;
    }
}

std::string_view FrontierFiles::strikeOutAddress(std::string_view line) {
    const size_t http = line.find("http");
    std::string_view address = http == std::string_view::npos ? line : line.substr(http);
    const size_t hash = address.find('#');
    if (hash != std::string_view::npos)
        address = address.substr(0, hash);
    return address;
}

size_t FrontierFiles::strikeOut(std::vector<std::string>& lines, std::string_view visitedText,
                                const std::function<void(size_t)>& onStruck) {
    // Every address of a line that holds "http" begins with it, so it can only
    // occur where "http" occurs in the visited text: the anchored matcher walks
    // from those places only. The rare other lines (damaged ones) go through
    // the general matcher. Both take one pass over the visited text.
    AnchoredMatcher anchored("http");
    SubstringMatcher general;
    std::vector<int> keys(lines.size(), -1);
    std::vector<bool> isAnchored(lines.size(), false);
    bool anyGeneral = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string_view address = strikeOutAddress(lines[i]);
        // An address longer than the visited text cannot occur in it.
        if (address.size() < kShortestStruck || address.size() > visitedText.size())
            continue;
        if (startsWith(address, "http")) {
            keys[i] = anchored.add(address);
            isAnchored[i] = true;
        } else {
            keys[i] = general.add(address);
            anyGeneral = true;
        }
    }
    anchored.scan(visitedText);
    if (anyGeneral)
        general.scan(visitedText);
    const auto occurs = [&](size_t i) {
        return keys[i] >= 0 && (isAnchored[i] ? anchored.occurs(keys[i]) : general.occurs(keys[i]));
    };
    std::vector<bool> struck(lines.size(), false);
    for (size_t i = 0; i < lines.size(); ++i)
        struck[i] = occurs(i);
    size_t keep = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (struck[i])
            continue;
        if (keep != i)
            lines[keep] = std::move(lines[i]);
        ++keep;
    }
    const size_t removed = lines.size() - keep;
    lines.resize(keep);
    if (onStruck)
        for (size_t count = 1; count <= removed; ++count)
            onStruck(count);
    return removed;
}

void FrontierFiles::strikeOutVisited(int id, std::vector<std::string>& lines,
                                     KnownAddresses* known) {
    if (events_)
        events_->pauseTimers();
    const std::string visited = visitedPath(id);
    ignoreFailure("the frontier stays as read", [&] {
        if (fileExists(visited)) {
            const std::string text = readWholeFile(visited);
            if (known)
                for (const std::string& address : splitLines(text))
                    known->insert(address);
            const auto steps = std::count(text.begin(), text.end(), '\n');
            progress_.resetAndShow(static_cast<int>(std::min<long>(steps, 0x7fffffff)), 0);
            progress_.setTotal(0, "Processando...");
            // An error while matching leaves the frontier as read.
            strikeOut(lines, text, [this](size_t count) {
                progress_.setTotal(static_cast<int>(count), "Identificando links processados...(" +
                                                                std::to_string(count) + ")");
            });
        }
    });
    if (events_)
        events_->resumeTimers();
    progress_.hide();
}

void FrontierFiles::load(Research& research, KnownAddresses* known) {
    const int id = research.idResearch();
    const std::string path = frontierPath(id);
    // Only a frontier file that is not there at all means nothing is left:
    // one that is there but cannot be read is an error, not an empty frontier.
    std::error_code missing;
    if (!std::filesystem::exists(path, missing) && !missing) {
        research.setResearchStep(Research::Finished);
        research.setFrontier(std::nullopt);
        return;
    }
    std::string text;
    try {
        text = readWholeFile(path);
    } catch (const Error& e) {
        throw Error("The frontier file " + path + " cannot be read: " + e.what());
    }
    std::vector<std::string> lines = splitLines(text);
    text.clear();
    text.shrink_to_fit();
    if (known) {
        try {
            loadKnown(id, *known);
        } catch (const Error& e) {
            throw Error("The file " + knownPath(id) + " cannot be read: " + e.what());
        }
    }
    bool anyEntry = false, anyText = false;
    for (const std::string& line : lines) {
        anyText = anyText || !trim(line).empty();
        if (auto entry = parseLine(line, id)) {
            anyEntry = true;
            if (known)
                known->insert(entry->address());
        }
    }
    if (anyText && !anyEntry)
        throw Error("The frontier file " + path + " is damaged: none of its lines is an entry.");
    strikeOutVisited(id, lines, known);
    FrontierList list;
    for (const std::string& line : lines)
        if (auto entry = parseLine(line, id))
            list.add(std::move(*entry));
    research.setFrontier(std::move(list));
}

} // namespace varnel
