#include "core/harvest/NegData.h"

#include <filesystem>

#include "base/AppPaths.h"
#include "base/CLLang.h"
#include "base/Error.h"
#include "base/IniFile.h"
#include "base/StrUtil.h"
#include "core/capture/EntPageData.h"
#include "core/harvest/RepData.h"
#include "core/research/TableTypes.h"

#include <QDate>
#include <QDateTime>

#include <cerrno>
#include <climits>
#include <cstdio>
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

NegData::NegData(RepData& repository, CLLang& lang) : rep_(repository), lang_(lang) {}

CLTable& NegData::tbDataExport() { return rep_.tbDataExport(); }

void NegData::ResetBrowseTable(BrowseGrid* grid) { rep_.ResetBrowseTable(grid, lang_); }

void NegData::LoadCsvFiles(BrowseGrid* grid, const std::vector<std::string>& files,
                           ProgressReporter& progress) {
    rep_.LoadCsvFiles(grid, files, lang_, progress);
}

void NegData::LoadTextFiles(BrowseGrid* grid, const std::vector<std::string>& files,
                            const std::string& separator, ProgressReporter& progress) {
    rep_.LoadTextFiles(grid, files, separator, lang_, progress);
}

void NegData::LoadPacketFiles(BrowseGrid* grid, const std::vector<std::string>& files,
                              ProgressReporter& progress) {
    rep_.LoadPacketFiles(grid, files, lang_, progress);
}

void NegData::LoadJsonLinesFiles(BrowseGrid* grid, const std::vector<std::string>& files,
                                 ProgressReporter& progress) {
    rep_.LoadJsonLinesFiles(grid, files, lang_, progress);
}

const std::string& NegData::LoadWarning() const {
    return rep_.loadWarning();
}

bool NegData::ExportCsv(CLTable& table, const std::string& fileName, int recordsPerFile,
                        const EntExportData& options, ProgressReporter& progress) {
    return rep_.ExportCsv(table, fileName, recordsPerFile, options, lang_, progress);
}

bool NegData::ExportText(CLTable& table, const std::string& fileName, int recordsPerFile,
                         const EntExportData& options, const std::string& separator,
                         ProgressReporter& progress) {
    return rep_.ExportText(table, fileName, recordsPerFile, options, separator, lang_, progress);
}

bool NegData::ExportJsonLines(CLTable& table, const std::string& fileName, int recordsPerFile,
                              const EntExportData& options, ProgressReporter& progress) {
    return rep_.ExportJsonLines(table, fileName, recordsPerFile, options, lang_, progress);
}

bool NegData::ExportPacket(CLTable& table, const std::string& fileName,
                           const EntExportData& options, ProgressReporter& progress) {
    return rep_.ExportPacket(table, fileName, options, lang_, progress);
}

const std::string& NegData::ExportError() const {
    return rep_.exportError();
}

std::string NegData::ExportFolder() {
    return resolveExportPath(lang_.getConfig("Export_Path"), lang_.programDir());
}

std::string NegData::ResearchFolderPath(const std::string& shortName) {
    return ExportFolder() + shortName;
}

std::string NegData::DataFileBase(const std::string& shortName) {
    // Cut by characters: half a character would make a name the file list
    // cannot hand back to the loaders.
    return ResearchFolderPath(shortName) + "/" + cutToWidth(shortName, 15);
}

bool NegData::CreateResearchFolder(const std::string& shortName, const std::string& description,
                                   int researchId) {
    folderError_.clear();
    const std::string folder = ResearchFolderPath(shortName);
    try {
        // The export folder too: a fresh installation has none, and without it
        // every row of the run would be shown but never stored.
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            folderError_ = "Cannot create the folder " + folder + ": " + ec.message();
            return false;
        }
        WriteResearchInfo(folder + "/info.ini", shortName, researchId, description);
        return true;
    } catch (const std::exception& e) {
        folderError_ = "Cannot write " + folder + "/info.ini: " + e.what();
        return false;
    }
}

void NegData::WriteResearchInfo(const std::string& iniPath, const std::string& shortName,
                                int researchId, const std::string& description) {
    IniFile ini(iniPath);
    ini.writeString("INFO", "RESEARCH_ID", std::to_string(researchId));
    ini.writeString("INFO", "NOME_PESQUISA", oneLine(shortName));
    ini.writeString("INFO", "DESCRIÇÃO", oneLine(description));
    ini.writeString(
        "INFO", "DATA_ATUALIZACAO",
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString());
}

std::string NegData::NextDataFileName(const std::string& base, const std::string& extension) {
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
        break; // the folder cannot be searched: no name can be told free
    }
    throw Error("Erro ao criar arquivo de Exportação");
}

std::vector<EntData> NegData::RowsFromPage(const EntPageData& page) {
    try {
        const std::string title = trim(page.title());
        const std::string description = trim(page.description());
        const std::string keywords = trim(page.keywords());
        const std::string& url = page.url();
        const std::string fone = trim(joinLines(page.phones(), "\r\n"));
        const std::string fax = trim(joinLines(page.faxes(), "\r\n"));

        auto row = [&](const std::string& email, const std::string& rowUrl) {
            return EntData(0, 0, "", "", email, title, description, keywords, rowUrl, fone, fax);
        };

        std::vector<EntData> rows;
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
        if (!url.empty() && title.empty() && description.empty() && keywords.empty() &&
            fone.empty()) {
            for (const std::string& link : page.externalLinks())
                rows.push_back(row("", link));
        }
        return rows;
    } catch (...) {
        return {};
    }
}

} // namespace varnel
