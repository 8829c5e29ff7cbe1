#pragma once
#include "core/store/Table.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace varnel {

struct FieldDef;
class TableRecord;

class BrowseGrid;
class Language;
class ExportColumns;
class ProgressReporter;

// The repository of the harvested data: the browsing table tbDataExport, the
// loaders that fill it from research data files, CSV and text files and XML
// data packets, and the writers that export a table. Its other state is the
// stop flag of these long operations: the progress window's Stop sets it (from
// the window thread, while the operation lets events run) and the operation's
// loop clears it when it notices. Window thread only.
class HarvestStore {
public:
    // The seven exported columns, in line order.
    using LineValues = std::array<std::string, 7>;

    HarvestStore();
    ~HarvestStore();
    HarvestStore(const HarvestStore&) = delete;
    HarvestStore& operator=(const HarvestStore&) = delete;

    void requestStop() { stop_.store(1); }
    bool stopRequested() const { return stop_.load() != 0; }
    void resetStop() { stop_.store(0); }

    // The browsing table: ten fields (url, email, title, meta_tag_description,
    // meta_tag_keywords, fone, fax, then the hidden id_data_export, url_base,
    // id_research) and its sort indexes. It may be bound to a file: closing it
    // after a change writes the whole table there.
    Table& tbDataExport() { return tbDataExport_; }

    // The checkpoint of the loaders, in the program folder.
    static constexpr const char* kCheckpointFile = "tmpFile.xml";

    // Closes the table (writing it into its bound file when it changed),
    // unbinds it and recreates it empty and open; the grid, when given, is
    // pointed at it with columns 0-6 titled texts::dataColumns, 200 wide, and the
    // hidden fields 7-9. When the bound file cannot be written the table is
    // reset all the same and the varnel::Error is thrown afterwards.
    void resetBrowseTable(BrowseGrid* grid, Language& lang);

    // Each loader resets the table first and then appends every record of
    // every file. A record is a line, or in a quoted format (CSV, text with a
    // separator other than "TAB") the lines up to the one that closes its
    // quotes, joined by spaces: older data files hold values with line
    // breaks. A record is split on ";" (CSV) or on the separator ("TAB" for
    // the TAB character), quotes removed, and value j goes to field j; a value
    // a field cannot take is skipped. Stop ends the load. A file that cannot
    // be read throws varnel::Error (the progress window is closed and the
    // grid resumed). The CSV loader drops a record the table refuses; the text
    // loader stops there. Both write the checkpoint file after the first
    // record and then after a number of records that grows with the table (at
    // least 3000 for CSV, 5000 for text), so the time of a load stays in
    // proportion to its rows, and leave the table bound to it.
    void loadCsvFiles(BrowseGrid* grid, const std::vector<std::string>& files, Language& lang,
                      ProgressReporter& progress);
    void loadTextFiles(BrowseGrid* grid, const std::vector<std::string>& files,
                       const std::string& separator, Language& lang, ProgressReporter& progress);
    // One file: the table becomes that packet and stays bound to it, so edits
    // are written back into it when the table is next closed. Several files:
    // their records are appended, field by field by position, to an unbound
    // table. A packet that cannot be read throws varnel::Error.
    void loadPacketFiles(BrowseGrid* grid, const std::vector<std::string>& files, Language& lang,
                         ProgressReporter& progress);
    // JSON Lines files as the JSON Lines export writes them: each line one
    // object whose members url, email, title, description, keywords, phone and
    // fax fill their columns (other members are ignored; a number, true or
    // false is taken as its text). Lines may end in LF or CR LF; blank lines
    // are skipped; invalid UTF-8 becomes U+FFFD. A line that is not one JSON
    // object is left out and named in loadWarning(); the others are loaded.
    // Stop, checkpoints and unreadable files as for the CSV loader.
    void loadJsonLinesFiles(BrowseGrid* grid, const std::vector<std::string>& files, Language& lang,
                            ProgressReporter& progress);
    // The lines the last load left out, per file: "<path>: line 3, 9 (+2)"
    // (at most ten numbers, then how many more), files on lines of their own;
    // empty when every line was read.
    const std::string& loadWarning() const { return loadWarning_; }

    // Write the table's rows in its current order and filter, recordsPerFile
    // to a file (0 or less: all in one file); the first file has the given
    // name, each further one splitFileName(name, records written so far).
    // Every value is one line (CR, LF and TAB become spaces). A file is
    // written beside its name and renamed over it once complete, so a failed
    // file leaves what was there before. An empty table writes no file. Stop
    // ends the current file only. False when a file cannot be written;
    // exportError() then says which and why. A row that cannot be read is
    // left out and counted in exportWarning().
    bool exportCsv(Table& table, const std::string& fileName, int recordsPerFile,
                   const ExportColumns& options, Language& lang, ProgressReporter& progress);
    bool exportText(Table& table, const std::string& fileName, int recordsPerFile,
                    const ExportColumns& options, const std::string& separator, Language& lang,
                    ProgressReporter& progress);
    // One JSON object per row, each on its own line ending in LF, UTF-8:
    // the chosen columns only, as members url, email, title, description,
    // keywords, phone and fax in that order. Values are written exactly as
    // held (line breaks, TABs and quotes escaped, not removed); invalid UTF-8
    // becomes U+FFFD. Splitting, stop and failures as for exportCsv.
    bool exportJsonLines(Table& table, const std::string& fileName, int recordsPerFile,
                         const ExportColumns& options, Language& lang, ProgressReporter& progress);
    // The whole table (every row and field) as an XML data packet, the layout
    // of the table files, texts made one line; the options are not consulted.
    // False when it cannot be written (exportError() says why).
    bool exportPacket(Table& table, const std::string& fileName, const ExportColumns& options,
                      Language& lang, ProgressReporter& progress);

    // Why the last export failed, naming the file; empty after a success.
    const std::string& exportError() const { return lastError_; }
    // After an export that succeeded: how many rows could not be read and
    // were left out (texts::dataExport::kRowsLeftOut, the count and the
    // first reason); empty when every row was written.
    const std::string& exportWarning() const { return exportWarning_; }

    // "_" and done with at least seven digits inserted before the extension
    // of the file name (at its end when it has none): "out.csv", 500 gives
    // "out_0000500.csv".
    static std::string splitFileName(const std::string& name, int done);
    // The CSV line (without line end): every value quoted, ";" between. With
    // options.neutraliseFormulas a value whose first character after blanks
    // is "=", "+", "-" or "@" gets a leading "'", so a spreadsheet takes it as
    // text and never runs it.
    static std::string csvLine(const LineValues& values, const ExportColumns& options);
    // The text line (without line end); empty when nothing is left to write.
    static std::string textLine(const LineValues& values, const ExportColumns& options,
                                const std::string& separator);
    // The JSON Lines line (without line end).
    static std::string jsonLine(const LineValues& values, const ExportColumns& options);
    // The values of a loaded line: separator occurrences end a value ("TAB"
    // means the TAB character), quotes are removed; a final empty value is
    // not one.
    static std::vector<std::string> splitValues(const std::string& line,
                                                const std::string& separator);
    // The seven columns of a table row, in line order.
    static LineValues rowValues(const Table& table, int row);

private:
    struct LoadRun;
    enum class Refused { DropRecord, EndLoad };
    enum class Parsed { Record, Blank, Bad };
    // How a line loader reads its files: the records of a file (one text
    // each), and the record one text gives.
    struct LineFormat {
        std::function<std::vector<std::string>(const std::string& path)> records;
        std::function<Parsed(const std::string& text, const std::vector<FieldDef>& fields,
                             TableRecord& record)>
            parse;
        int checkpointEvery;
        Refused refused;
    };
    // CSV and text: a record split on the separator, value j to field j.
    static LineFormat separatedFormat(const std::string& separator, int checkpointEvery,
                                      Refused refused);
    void loadLines(BrowseGrid* grid, const std::vector<std::string>& files,
                   const LineFormat& format, Language& lang, ProgressReporter& progress);
    bool exportLines(Table& table, const std::string& fileName, int recordsPerFile,
                     const std::string& recordText, const std::string& partialText,
                     const std::function<std::string(const LineValues&)>& line,
                     std::string_view lineEnd, Language& lang, ProgressReporter& progress);
    // Adds the numbers of the lines of path that were left out to loadWarning().
    void noteBadLines(const std::string& path, const std::vector<size_t>& lines);
    void checkpoint(Language& lang);
    bool takeStop();

    std::atomic<std::uint8_t> stop_{0};
    Table tbDataExport_;
    std::string lastError_;
    std::string exportWarning_;
    std::string loadWarning_;
};

} // namespace varnel
