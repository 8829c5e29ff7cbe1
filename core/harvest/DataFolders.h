#pragma once
#include <string>
#include <vector>

namespace varnel {

class FileFinder;

// One research that has a data folder, as the browser lists it.
struct ResearchFolderRow {
    std::string name;   // NOME_PESQUISA
    int fileCount = 0;  // data files (.txt, .csv, .xml, .jsonl in small letters) in and below it
    std::string date;   // DATA_ATUALIZACAO, as stored
    std::string folder; // the folder of info.ini, ending with "/"
    std::string description; // DESCRIÇÃO
    int id = -1;             // RESEARCH_ID; -1 when empty or not a number
};

// The researches whose folders under exportPath hold an info.ini (any file
// whose path, in small letters, contains "info.ini"), in the order the finder
// meets them. researchFilter 0 lists all; any other id only the folders of that
// research (a folder without an id is then left out). A missing or unreadable
// export folder lists nothing; an unreadable info.ini reads as empty values.
std::vector<ResearchFolderRow> listResearchFolders(const std::string& exportPath,
                                                   int researchFilter);

// The cells of a research row after its name: count, date, folder, description, id.
std::vector<std::string> researchRowCells(const ResearchFolderRow& row);

// The research list's comparison: texts that, cut at " kb" and without ".",
// both read as numbers compare as numbers; others as text without regard to
// case. Negative, zero or positive; reversed when descending.
int compareResearchListTexts(const std::string& a, const std::string& b, bool descending);

// The kinds of data file; the value is the file list's image.
enum class DataFileKind { None = 0, Text = 1, Csv = 2, Xml = 3, JsonLines = 4 };

// By the path in small letters: text if it contains ".txt", CSV if ".csv",
// XML if ".xml", JSON Lines if ".jsonl"; when several occur the last of these
// tests wins.
DataFileKind dataFileKind(const std::string& path);
// ".txt", ".csv", ".xml", ".jsonl" or "".
std::string dataFileExtension(DataFileKind kind);
// Bytes / 1024 as "#,##0.00 kb", e.g. "1,234.57 kb".
std::string kilobytesText(long long bytes);

// A row of the file list window.
struct DataFileRow {
    std::string name; // without folder
    DataFileKind kind = DataFileKind::None;
    std::string extension;
    std::string size; // kilobytesText
    long long bytes = 0;
    std::string date;
};

// The row of the file the finder just found; kind None for a file that is not a data file.
DataFileRow dataFileRow(const FileFinder& finder);

// Which loaders a selection needs: the paths (joined) in capitals contain
// ".XML", ".CSV", ".TXT", ".JSONL". The loaders run in this order.
struct LoadKinds {
    bool xml = false, csv = false, txt = false, jsonl = false;
};
LoadKinds loadKinds(const std::vector<std::string>& paths);

} // namespace varnel
