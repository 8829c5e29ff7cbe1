#pragma once
#include "core/harvest/HarvestedRow.h"

#include <string>
#include <vector>

namespace varnel {

class BrowseGrid;
class Language;
class Table;
class ExportColumns;
class PageData;
class ProgressReporter;
class HarvestStore;

// The business object of the harvested data: research data folders, their
// info.ini, the names of the research data files, the rows of a page, and the
// browsing table with its loaders and writers.
// Window thread only.
class HarvestedData {
public:
    // Neither is owned; both must outlive this object. lang supplies the
    // Export_Path setting, read afresh on every call.
    HarvestedData(HarvestStore& repository, Language& lang);

    HarvestStore& repository() { return store_; }

    // The browsing table and its loaders and writers, done by the repository
    // (see HarvestStore); the program folder and the texts come from lang. A null
    // grid is allowed.
    Table& tbDataExport();
    void resetBrowseTable(BrowseGrid* grid);
    void loadCsvFiles(BrowseGrid* grid, const std::vector<std::string>& files,
                      ProgressReporter& progress);
    void loadTextFiles(BrowseGrid* grid, const std::vector<std::string>& files,
                       const std::string& separator, ProgressReporter& progress);
    void loadPacketFiles(BrowseGrid* grid, const std::vector<std::string>& files,
                         ProgressReporter& progress);
    void loadJsonLinesFiles(BrowseGrid* grid, const std::vector<std::string>& files,
                            ProgressReporter& progress);
    // The lines the last load left out (see HarvestStore::loadWarning); empty when none.
    const std::string& loadWarning() const;
    bool exportCsv(Table& table, const std::string& fileName, int recordsPerFile,
                   const ExportColumns& options, ProgressReporter& progress);
    bool exportText(Table& table, const std::string& fileName, int recordsPerFile,
                    const ExportColumns& options, const std::string& separator,
                    ProgressReporter& progress);
    bool exportJsonLines(Table& table, const std::string& fileName, int recordsPerFile,
                         const ExportColumns& options, ProgressReporter& progress);
    bool exportPacket(Table& table, const std::string& fileName, const ExportColumns& options,
                      ProgressReporter& progress);
    // Why the last export failed, naming the file; empty after a success.
    const std::string& exportError() const;
    // The rows the last export left out (see HarvestStore::exportWarning).
    const std::string& exportWarning() const;

    // Makes the research data folder (the export folder too, when missing)
    // and writes its info.ini. False when either failed; folderError() then
    // names the folder or file and the reason.
    bool createResearchFolder(const std::string& shortName, const std::string& description,
                              int researchId);
    // Why the last createResearchFolder failed; empty after a success.
    const std::string& folderError() const { return folderError_; }
    // Writes the four keys of section INFO. Throws varnel::Error when the file
    // cannot be written.
    void writeResearchInfo(const std::string& iniPath, const std::string& shortName, int researchId,
                           const std::string& description);
    // The export folder: Export_Path, or the program folder's "export/" when
    // it is empty, a relative path taken from the program folder.
    std::string exportFolder();
    // exportFolder() followed directly by the short name (Export_Path is
    // expected to end with "/"; nothing is inserted).
    std::string researchFolderPath(const std::string& shortName);
    // The base of the research's data file names: the research data folder,
    // "/" and the first 15 characters (not bytes) of the short name.
    std::string dataFileBase(const std::string& shortName);

    // The first name base + ".[yyyy-mm-dd].[file NNN]." + extension that does
    // not exist yet, NNN counting up from 000 (at least three digits), the
    // date being today's, taken anew for every candidate. Throws varnel::Error
    // with the name tried and the system's reason when no name can be told
    // free (the caller puts texts::processing::kDataFileNotCreated before it).
    static std::string nextDataFileName(const std::string& base, const std::string& extension);

    // The rows one processed page yields: one per e-mail; without e-mails one
    // row for the page (when it has any value) and, for a page that is only an
    // address, one more per external link.
    static std::vector<HarvestedRow> rowsFromPage(const PageData& page);

private:
    HarvestStore& store_;
    Language& lang_;
    std::string folderError_;
};

} // namespace varnel
