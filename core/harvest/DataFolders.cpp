#include "core/harvest/DataFolders.h"

#include "base/Charset.h"
#include "base/Error.h"
#include "base/IniFile.h"
#include "base/StrUtil.h"
#include "core/harvest/FileFinder.h"

#include <QLocale>
#include <QString>

#include <cctype>
#include <cstdlib>
#include <optional>

namespace varnel {

namespace {

// Files that are not UTF-8 hold Windows-1252 text.
std::string asUtf8(const std::string& bytes) {
    return isValidUtf8(bytes) ? bytes : windows1252ToUtf8(bytes);
}

std::string readInfo(const IniFile& ini, const std::string& key) {
    std::string value;
    ignoreFailure("an unreadable info.ini shows the value empty",
                  [&] { value = asUtf8(ini.readString("INFO", key, "")); });
    return value;
}

std::string folderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool isDataPath(const std::string& path) {
    return path.find(".txt") != std::string::npos || path.find(".csv") != std::string::npos ||
           path.find(".xml") != std::string::npos || path.find(".jsonl") != std::string::npos;
}

std::optional<double> readNumber(std::string text) {
    const size_t kb = text.find(" kb");
    if (kb != std::string::npos)
        text.erase(kb);
    text = trim(replaceAll(text, ".", ""));
    if (text.empty())
        return std::nullopt;
    for (char c : text)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == 'e' ||
              c == 'E'))
            return std::nullopt;
    char* end = nullptr;
    const double v = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size())
        return std::nullopt;
    return v;
}

} // namespace

std::vector<ResearchFolderRow> listResearchFolders(const std::string& exportPath,
                                                   int researchFilter) {
    std::vector<ResearchFolderRow> rows;
    FileFinder finder;
    finder.setCallback([&](FileFinder& f) {
        const std::string path = f.currentPath();
        if (asciiLower(path).find("info.ini") == std::string::npos)
            return;
        const IniFile ini(path);
        ResearchFolderRow row;
        row.name = readInfo(ini, "NOME_PESQUISA");
        row.date = readInfo(ini, "DATA_ATUALIZACAO");
        row.description = readInfo(ini, "DESCRIÇÃO");
        if (row.description.empty()) // the key written in Windows-1252
            row.description = readInfo(ini, "DESCRI\xC7\xC3O");
        row.id = parseInt32(readInfo(ini, "RESEARCH_ID")).value_or(-1);
        if (researchFilter != 0 && row.id != researchFilter)
            return;
        row.folder = folderOf(path);
        FileFinder files;
        files.find(row.folder);
        for (const std::string& p : files.files())
            if (isDataPath(p))
                ++row.fileCount;
        rows.push_back(std::move(row));
    });
    finder.find(exportPath);
    return rows;
}

std::vector<std::string> researchRowCells(const ResearchFolderRow& row) {
    return {std::to_string(row.fileCount), row.date, row.folder, row.description,
            std::to_string(row.id)};
}

int compareResearchListTexts(const std::string& a, const std::string& b, bool descending) {
    int r;
    const auto na = readNumber(a);
    const auto nb = readNumber(b);
    if (na && nb)
        r = *na < *nb ? -1 : (*na > *nb ? 1 : 0);
    else
        r = QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive);
    r = r < 0 ? -1 : (r > 0 ? 1 : 0);
    return descending ? -r : r;
}

DataFileKind dataFileKind(const std::string& path) {
    const std::string p = asciiLower(path);
    DataFileKind kind = DataFileKind::None;
    if (p.find(".txt") != std::string::npos)
        kind = DataFileKind::Text;
    if (p.find(".csv") != std::string::npos)
        kind = DataFileKind::Csv;
    if (p.find(".xml") != std::string::npos)
        kind = DataFileKind::Xml;
    if (p.find(".jsonl") != std::string::npos)
        kind = DataFileKind::JsonLines;
    return kind;
}

std::string dataFileExtension(DataFileKind kind) {
    switch (kind) {
    case DataFileKind::Text:
        return ".txt";
    case DataFileKind::Csv:
        return ".csv";
    case DataFileKind::Xml:
        return ".xml";
    case DataFileKind::JsonLines:
        return ".jsonl";
    case DataFileKind::None:
        break;
    }
    return {};
}

std::string kilobytesText(long long bytes) {
    QLocale c(QLocale::C);
    c.setNumberOptions(QLocale::DefaultNumberOptions); // keeps the thousands separator
    return c.toString(static_cast<double>(bytes) / 1024.0, 'f', 2).toStdString() + " kb";
}

DataFileRow dataFileRow(const FileFinder& finder) {
    DataFileRow row;
    const std::string& path = finder.currentPath();
    const size_t slash = path.rfind('/');
    row.name = slash == std::string::npos ? path : path.substr(slash + 1);
    row.kind = dataFileKind(path);
    row.extension = dataFileExtension(row.kind);
    row.bytes = parseInt(finder.currentSize()).value_or(0);
    row.size = kilobytesText(row.bytes);
    row.date = finder.currentDate();
    return row;
}

LoadKinds loadKinds(const std::vector<std::string>& paths) {
    const std::string all = asciiUpper(joinLines(paths));
    LoadKinds k;
    k.xml = all.find(".XML") != std::string::npos;
    k.csv = all.find(".CSV") != std::string::npos;
    k.txt = all.find(".TXT") != std::string::npos;
    k.jsonl = all.find(".JSONL") != std::string::npos;
    return k;
}

} // namespace varnel
