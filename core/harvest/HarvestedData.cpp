#include "core/harvest/HarvestedData.h"

#include <filesystem>

#include "base/AppPaths.h"
#include "base/Error.h"
#include "base/IniFile.h"
#include "base/Language.h"
#include "base/StrUtil.h"
#include "core/extract/PageData.h"
#include "core/harvest/HarvestStore.h"
#include "core/store/TableTypes.h"

#include <QDate>
#include <QDateTime>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace varnel {

namespace {

// An INI value is one line; a line break in a description would split it and
// leave its tail as stray lines (or keys) of the file.
std::string oneLine(std::string s) {
    for (char& c : s)
        if (c == '\r' || c == '\n')
            c = ' ';
    return s;
}

std::string indexText(int index) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%03d", index);
    return buf;
}

} // namespace

HarvestedData::HarvestedData(HarvestStore& repository, Language& lang)
    : store_(repository), lang_(lang) {}

Table& HarvestedData::tbDataExport() {
    return store_.tbDataExport();
}

void HarvestedData::resetBrowseTable(BrowseGrid* grid) {
    store_.resetBrowseTable(grid, lang_);
}

void HarvestedData::loadCsvFiles(BrowseGrid* grid, const std::vector<std::string>& files,
                                 ProgressReporter& progress) {
    store_.loadCsvFiles(grid, files, lang_, progress);
}

void HarvestedData::loadTextFiles(BrowseGrid* grid, const std::vector<std::string>& files,
                                  const std::string& separator, ProgressReporter& progress) {
    store_.loadTextFiles(grid, files, separator, lang_, progress);
}

void HarvestedData::loadPacketFiles(BrowseGrid* grid, const std::vector<std::string>& files,
                                    ProgressReporter& progress) {
    store_.loadPacketFiles(grid, files, lang_, progress);
}

void HarvestedData::loadJsonLinesFiles(BrowseGrid* grid, const std::vector<std::string>& files,
                                       ProgressReporter& progress) {
    store_.loadJsonLinesFiles(grid, files, lang_, progress);
}

const std::string& HarvestedData::loadWarning() const {
    return store_.loadWarning();
}

bool HarvestedData::exportCsv(Table& table, const std::string& fileName, int recordsPerFile,
                              const ExportColumns& options, ProgressReporter& progress) {
    return store_.exportCsv(table, fileName, recordsPerFile, options, lang_, progress);
}

bool HarvestedData::exportText(Table& table, const std::string& fileName, int recordsPerFile,
                               const ExportColumns& options, const std::string& separator,
                               ProgressReporter& progress) {
    return store_.exportText(table, fileName, recordsPerFile, options, separator, lang_, progress);
}

bool HarvestedData::exportJsonLines(Table& table, const std::string& fileName, int recordsPerFile,
                                    const ExportColumns& options, ProgressReporter& progress) {
    return store_.exportJsonLines(table, fileName, recordsPerFile, options, lang_, progress);
}

bool HarvestedData::exportPacket(Table& table, const std::string& fileName,
                                 const ExportColumns& options, ProgressReporter& progress) {
    return store_.exportPacket(table, fileName, options, lang_, progress);
}

const std::string& HarvestedData::exportError() const {
    return store_.exportError();
}

const std::string& HarvestedData::exportWarning() const {
    return store_.exportWarning();
}

std::string HarvestedData::exportFolder() {
    return resolveExportPath(lang_.getConfig("Export_Path"), lang_.programDir());
}

std::string HarvestedData::researchFolderPath(const std::string& shortName) {
    return exportFolder() + shortName;
}

std::string HarvestedData::dataFileBase(const std::string& shortName) {
    // Cut by characters: half a character would make a name the file list
    // cannot hand back to the loaders.
    return researchFolderPath(shortName) + "/" + cutToWidth(shortName, 15);
}

bool HarvestedData::createResearchFolder(const std::string& shortName,
                                         const std::string& description, int researchId) {
    folderError_.clear();
    const std::string folder = researchFolderPath(shortName);
    try {
        // The export folder too: a fresh installation has none, and without it
        // every row of the run would be shown but never stored.
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            folderError_ = "Cannot create the folder " + folder + ": " + ec.message();
            return false;
        }
        writeResearchInfo(folder + "/info.ini", shortName, researchId, description);
        return true;
    } catch (const std::exception& e) {
        folderError_ = "Cannot write " + folder + "/info.ini: " + e.what();
        return false;
    }
}

void HarvestedData::writeResearchInfo(const std::string& iniPath, const std::string& shortName,
                                      int researchId, const std::string& description) {
    IniFile ini(iniPath);
    ini.writeString("INFO", "RESEARCH_ID", std::to_string(researchId));
    ini.writeString("INFO", "NOME_PESQUISA", oneLine(shortName));
    ini.writeString("INFO", "DESCRIÇÃO", oneLine(description));
    ini.writeString(
        "INFO", "DATA_ATUALIZACAO",
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString());
}

std::string HarvestedData::nextDataFileName(const std::string& base, const std::string& extension) {
    for (int index = 0; index < INT_MAX; ++index) {
        const std::string date =
            QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
        std::string candidate =
            base + ".[" + date + "].[file " + indexText(index) + "]." + extension;
        struct stat st;
        if (::lstat(candidate.c_str(), &st) == 0)
            continue;
        if (errno == ENOENT)
            return candidate;
        // The folder cannot be searched: no name can be told free.
        throw Error(candidate + ": " + std::strerror(errno));
    }
    throw Error(base + ": " + std::strerror(EEXIST));
}

std::vector<HarvestedRow> HarvestedData::rowsFromPage(const PageData& page) {
    const std::string title = trim(page.title());
    const std::string description = trim(page.description());
    const std::string keywords = trim(page.keywords());
    const std::string& url = page.url();
    const std::string phone = trim(joinLines(page.phones(), "\r\n"));
    const std::string fax = trim(joinLines(page.faxes(), "\r\n"));

    auto row = [&](const std::string& email, const std::string& rowUrl) {
        return HarvestedRow(0, 0, "", "", email, title, description, keywords, rowUrl, phone, fax);
    };

    std::vector<HarvestedRow> rows;
    if (!page.emails().empty()) {
        rows.reserve(page.emails().size());
        for (const std::string& email : page.emails())
            rows.push_back(row(email, url));
        return rows;
    }
    if (url.empty() && title.empty() && description.empty() && keywords.empty())
        return rows;
    rows.push_back(row("", url));
    // A page that is nothing but an address still tells where it leads; its
    // link rows carry the page's values, which are all empty but the fax.
    if (!url.empty() && title.empty() && description.empty() && keywords.empty() && phone.empty()) {
        for (const std::string& link : page.externalLinks())
            rows.push_back(row("", link));
    }
    return rows;
}

} // namespace varnel
