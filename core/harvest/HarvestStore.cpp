#include "core/harvest/HarvestStore.h"

#include "core/extract/PhoneScan.h"

#include "base/AppPaths.h"
#include "base/Charset.h"
#include "base/Error.h"
#include "base/Language.h"
#include "base/ProgressReporter.h"
#include "base/StrUtil.h"
#include "base/Texts.h"
#include "base/UrlText.h"
#include "core/harvest/BrowseGrid.h"
#include "core/harvest/ExportColumns.h"
#include "core/harvest/JsonLines.h"
#include "core/store/TableDefinitions.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string_view>

namespace varnel {

namespace {

constexpr std::array<const char*, 7> kLineFields = {
    "url", "email", "title", "meta_tag_description", "meta_tag_keywords", "fone", "fax"};
// The member names of the same columns in a JSON Lines file.
constexpr std::array<std::string_view, 7> kJsonKeys = {"url",      "email", "title", "description",
                                                       "keywords", "phone", "fax"};
constexpr int kColumnWidth = 200;
constexpr size_t kPhoneColumn = 5, kFaxColumn = 6;

// The loaders and writers let the window run now and then: that is how a click
// on the progress window's Stop reaches the stop flag.
void letEventsRun() {
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

std::string separatorText(const std::string& separator) {
    return separator == "TAB" ? std::string("\t") : separator;
}

std::string withoutQuoteAndSemicolon(std::string s) {
    std::erase_if(s, [](char c) { return c == '"' || c == ';'; });
    return s;
}

// The columns chosen in the options, in line order.
std::array<bool, 7> selectedColumns(const ExportColumns& options) {
    return {options.exportUrl,         options.exportEmail,    options.exportTitle,
            options.exportDescription, options.exportKeywords, options.exportPhone,
            options.exportFax};
}

// A value after the column rules shared by the CSV and text lines: every
// column is made one line (a line break inside a value would start a new
// record for whoever reads the file), an unselected column is empty, and the
// quote and the semicolon never reach the file.
std::string exportValue(const HarvestStore::LineValues& values, size_t column,
                        const ExportColumns& options) {
    if (!selectedColumns(options)[column])
        return {};
    return withoutQuoteAndSemicolon(flattenText(values[column]));
}

// The physical lines of a loaded file joined into records. In a quoted
// format a record whose quotes are not yet closed goes on over the next lines
// (files written before values were kept on one line hold such records); the
// line break becomes a space. A quote that never closes within a few lines is
// taken as a stray one and its line stands alone, so one bad line cannot
// swallow the file.
std::vector<std::string> fileRecords(std::string_view text, bool quoted) {
    constexpr size_t kMaxLinesPerRecord = 100;
    std::vector<std::string> lines = splitLines(text);
    if (!quoted)
        return lines;
    auto oddQuotes = [](const std::string& line) {
        return std::count(line.begin(), line.end(), '"') % 2 != 0;
    };
    std::vector<std::string> records;
    records.reserve(lines.size());
    for (size_t i = 0; i < lines.size();) {
        size_t end = i + 1;
        if (oddQuotes(lines[i])) {
            bool closed = false;
            while (!closed && end < lines.size() && end - i < kMaxLinesPerRecord)
                closed = oddQuotes(lines[end++]);
            if (!closed)
                end = i + 1;
        }
        std::string record = std::move(lines[i]);
        for (size_t j = i + 1; j < end; ++j)
            record += ' ' + lines[j];
        records.push_back(std::move(record));
        i = end;
    }
    return records;
}

// A value a spreadsheet would run as a formula (its first character after
// blanks is "=", "+", "-" or "@") gets a leading single quote, which makes it
// text.
std::string neutraliseFormula(std::string value) {
    const size_t first = value.find_first_not_of(' ');
    if (first != std::string::npos &&
        std::string_view("=+-@").find(value[first]) != std::string_view::npos)
        value.insert(0, 1, '\'');
    return value;
}

// Puts a loaded text into the record for the field, unless the field cannot
// take it (then the field is left empty).
void putValue(TableRecord& record, const FieldDef& field, const std::string& text) {
    switch (field.type) {
    case FieldType::String:
    case FieldType::Memo:
        record.set(field.name, text);
        return;
    case FieldType::Integer:
    case FieldType::SmallInt: {
        const auto n = parseInt(text);
        const long long lo = field.type == FieldType::SmallInt ? -32768 : -2147483648LL;
        const long long hi = field.type == FieldType::SmallInt ? 32767 : 2147483647LL;
        if (n && *n >= lo && *n <= hi)
            record.set(field.name, *n);
        return;
    }
    case FieldType::Boolean: {
        const std::string t = trim(text);
        if (iequals(t, "true") || iequals(t, "false"))
            record.set(field.name, iequals(t, "true"));
        return;
    }
    case FieldType::DateTime: {
        const std::string t = trim(text);
        std::optional<QDateTime> d = parsePacketDateTime(t);
        if (!d) {
            QDateTime shown = QDateTime::fromString(QString::fromStdString(t),
                                                    QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (shown.isValid())
                d = shown;
        }
        if (d)
            record.set(field.name, *d);
        return;
    }
    }
}

// Files written by other programs (or on other systems) may carry a
// byte-order mark or be in Windows-1252; the table holds UTF-8.
std::string readTextFile(const std::string& path) {
    std::string bytes = readWholeFile(path);
    if (startsWith(bytes, "\xEF\xBB\xBF"))
        bytes.erase(0, 3);
    if (!isValidUtf8(bytes))
        bytes = windows1252ToUtf8(bytes);
    return bytes;
}

// The lines of a JSON Lines file: split at LF, a CR before it dropped, no
// line after a final LF; a byte-order mark at the start is not part of the
// first line.
std::vector<std::string> jsonLinesOf(const std::string& path) {
    std::string bytes = readWholeFile(path);
    if (startsWith(bytes, "\xEF\xBB\xBF"))
        bytes.erase(0, 3);
    std::vector<std::string> lines;
    for (size_t start = 0; start < bytes.size();) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        const size_t next = end + 1;
        if (end > start && bytes[end - 1] == '\r')
            --end;
        lines.emplace_back(bytes, start, end - start);
        start = next;
    }
    return lines;
}

// Closes a table without trying to write an unbound one.
void closeTable(Table& table) {
    if (!table.active())
        return;
    if (table.fileName().empty())
        table.cancel();
    else
        table.close();
}

} // namespace

// What every loader undoes however it ends: the grid is resumed, the table's
// order restored and the progress window closed.
struct HarvestStore::LoadRun {
    LoadRun(HarvestStore& store, BrowseGrid* grid, ProgressReporter& progress)
        : table(store.tbDataExport_), grid(grid), progress(progress), index(table.indexName()) {
        // A stop left from an earlier run is not this one's.
        store.resetStop();
        progress.setStopCallback([&store] { store.requestStop(); });
        // Sorting after every appended row would make a long load quadratic;
        // the order is applied once at the end.
        if (!index.empty())
            table.setIndexName("");
    }
    ~LoadRun() {
        resume();
        ignoreFailure("the loaded table has other fields: it stays in stored order", [&] {
            if (!index.empty() && table.active())
                table.setIndexName(index);
        });
        progress.finish();
        progress.setStopCallback({});
    }
    void suspend() {
        if (grid && !suspended) {
            grid->suspendUpdates();
            suspended = true;
        }
    }
    void resume() {
        if (grid && suspended) {
            suspended = false;
            grid->resumeUpdates();
        }
    }

    Table& table;
    BrowseGrid* grid;
    ProgressReporter& progress;
    std::string index;
    bool suspended = false;
};

HarvestStore::HarvestStore() {
    const TableDefinition def = dataExportTable();
    tbDataExport_.setFields(def.fields);
    tbDataExport_.setIndexDefs(def.indexes);
}

HarvestStore::~HarvestStore() = default;

bool HarvestStore::takeStop() {
    if (!stopRequested())
        return false;
    resetStop();
    return true;
}

void HarvestStore::resetBrowseTable(BrowseGrid* grid, Language& lang) {
    Table& t = tbDataExport_;
    if (grid)
        grid->suspendUpdates();
    std::optional<Error> notSaved;
    try {
        closeTable(t);
    } catch (const Error& e) {
        notSaved = e;
    }
    t.setFileName("");
    if (grid)
        grid->bindTable(t);
    t.cancel();
    t.createDataSet();
    if (grid) {
        for (int f = 7; f <= 9; ++f)
            grid->setFieldVisible(f, false);
        for (int c = 0; c < 7; ++c)
            grid->setColumn(c, lang.getText(texts::dataColumns::kAll[static_cast<size_t>(c)]),
                            kColumnWidth);
        grid->resumeUpdates();
    }
    if (notSaved)
        throw *notSaved;
}

void HarvestStore::checkpoint(Language& lang) {
    // Saving and binding leave the table exactly as reopening the saved file
    // would, without reading it back.
    tbDataExport_.setFileName(lang.programDir() + kCheckpointFile);
    tbDataExport_.saveToFile();
}

HarvestStore::LineFormat HarvestStore::separatedFormat(const std::string& separator,
                                                       int checkpointEvery, Refused refused) {
    const bool quoted = separator != "TAB";
    return {[quoted](const std::string& path) { return fileRecords(readTextFile(path), quoted); },
            [separator](const std::string& text, const std::vector<FieldDef>& fields,
                        TableRecord& record) {
                const std::vector<std::string> values = splitValues(text, separator);
                for (size_t j = 0; j < values.size() && j < fields.size(); ++j)
                    putValue(record, fields[j], values[j]);
                return Parsed::Record;
            },
            checkpointEvery, refused};
}

void HarvestStore::loadCsvFiles(BrowseGrid* grid, const std::vector<std::string>& files,
                                Language& lang, ProgressReporter& progress) {
    loadLines(grid, files, separatedFormat(";", 3000, Refused::DropRecord), lang, progress);
}

void HarvestStore::loadTextFiles(BrowseGrid* grid, const std::vector<std::string>& files,
                                 const std::string& separator, Language& lang,
                                 ProgressReporter& progress) {
    loadLines(grid, files, separatedFormat(separator, 5000, Refused::EndLoad), lang, progress);
    if (tbDataExport_.active())
        tbDataExport_.setFilter(TableFilter());
}

void HarvestStore::loadJsonLinesFiles(BrowseGrid* grid, const std::vector<std::string>& files,
                                      Language& lang, ProgressReporter& progress) {
    auto parse = [](const std::string& text, const std::vector<FieldDef>&, TableRecord& record) {
        if (text.find_first_not_of(" \t\r") == std::string::npos)
            return Parsed::Blank;
        const std::optional<std::vector<JsonMember>> members = parseJsonObject(text);
        if (!members)
            return Parsed::Bad;
        for (const JsonMember& m : *members)
            for (size_t c = 0; c < kJsonKeys.size(); ++c)
                if (m.key == kJsonKeys[c])
                    record.set(kLineFields[c], m.value);
        return Parsed::Record;
    };
    loadLines(grid, files, {jsonLinesOf, parse, 3000, Refused::DropRecord}, lang, progress);
}

void HarvestStore::loadLines(BrowseGrid* grid, const std::vector<std::string>& files,
                             const LineFormat& format, Language& lang, ProgressReporter& progress) {
    loadWarning_.clear();
    resetBrowseTable(grid, lang);
    Table& t = tbDataExport_;
    LoadRun run(*this, grid, progress);
    const std::vector<FieldDef> fields = t.fields();
    const int n = static_cast<int>(files.size());
    progress.resetAndShow(n, 0);
    progress.enableStop(true);
    progress.setPartial(0, lang.getText(texts::dialogs::kPleaseWait));
    const std::string fileText = lang.getText(texts::browser::kFile);
    const std::string ofText = lang.getText(texts::browser::kOf);
    const std::string readText = lang.getText(texts::browser::kRecordsRead);

    // The checkpoint rewrites the whole table: taken at fixed steps it would
    // make a long load quadratic, so the steps grow with the table.
    long long sinceCheckpoint = 0;
    long long nextCheckpoint = 1;
    for (int i = 1; i <= n; ++i) {
        progress.stepTotal(fileText + " " + std::to_string(i) + " " + ofText + " " +
                           std::to_string(n));
        const std::string& path = files[size_t(i - 1)];
        const std::vector<std::string> lines = format.records(path);
        progress.setPartialMax(static_cast<int>(lines.size()));
        progress.setPartial(0, "");
        int partial = 0;
        run.suspend();
        std::vector<size_t> badLines;
        // Named once the file is done, also when Stop ends the load in it.
        struct NoteBad {
            HarvestStore& store;
            const std::string& path;
            const std::vector<size_t>& lines;
            ~NoteBad() {
                ignoreFailure("out of memory for the note: the load itself stands",
                              [&] { store.noteBadLines(path, lines); });
            }
        } noteBad{*this, path, badLines};
        for (size_t k = 0; k < lines.size(); ++k) {
            // Stop ends the load, not only this file.
            if (takeStop())
                return;
            if (k % 100 == 0) {
                partial += 100;
                progress.setPartial(partial, readText + std::to_string(k) + ")");
                letEventsRun();
                if (takeStop())
                    return;
            }
            TableRecord record;
            const Parsed parsed = format.parse(lines[k], fields, record);
            if (parsed == Parsed::Bad)
                badLines.push_back(k + 1);
            if (parsed != Parsed::Record)
                continue;
            try {
                t.append(record);
            } catch (const Error&) {
                if (format.refused == Refused::EndLoad)
                    return;
            }
            if (++sinceCheckpoint >= nextCheckpoint) {
                checkpoint(lang);
                nextCheckpoint = std::max<long long>(format.checkpointEvery, t.totalCount());
                sinceCheckpoint = 0;
            }
        }
        run.resume();
    }
}

void HarvestStore::noteBadLines(const std::string& path, const std::vector<size_t>& lines) {
    if (lines.empty())
        return;
    constexpr size_t kNamed = 10;
    if (!loadWarning_.empty())
        loadWarning_ += '\n';
    loadWarning_ += path + ": line";
    for (size_t i = 0; i < lines.size() && i < kNamed; ++i)
        loadWarning_ += (i ? ", " : " ") + std::to_string(lines[i]);
    if (lines.size() > kNamed)
        loadWarning_ += " (+" + std::to_string(lines.size() - kNamed) + ")";
}

void HarvestStore::loadPacketFiles(BrowseGrid* grid, const std::vector<std::string>& files,
                                   Language& lang, ProgressReporter& progress) {
    resetBrowseTable(grid, lang);
    Table& t = tbDataExport_;
    LoadRun run(*this, grid, progress);
    if (files.size() == 1) {
        progress.resetAndShow(0, 0);
        progress.setPartial(0, lang.getText(texts::browser::kOpeningXmlFile));
        run.suspend();
        closeTable(t);
        t.setFileName(trim(files.front()));
        t.open();
        return;
    }

    const int n = static_cast<int>(files.size());
    progress.resetAndShow(n, 0);
    progress.setPartial(0, lang.getText(texts::dialogs::kPleaseWait));
    progress.enableStop(true);
    run.suspend();
    closeTable(t);
    t.createDataSet();
    const std::vector<FieldDef> fields = t.fields();
    const std::string fileText = lang.getText(texts::browser::kFile);
    const std::string ofText = lang.getText(texts::browser::kOf);
    const std::string readText = lang.getText(texts::browser::kRecordsRead);
    for (int i = 1; i <= n; ++i) {
        progress.stepTotal(fileText + " " + std::to_string(i) + ofText + " " + std::to_string(n));
        Table packet;
        packet.setFileName(trim(files[size_t(i - 1)]));
        packet.open();
        const std::vector<FieldDef>& from = packet.fields();
        const int count = packet.recordCount();
        progress.setPartialMax(count);
        progress.setPartial(0, "");
        for (int r = 0; r < count; ++r) {
            if (takeStop())
                return;
            progress.stepPartial(readText);
            if (r % 100 == 0)
                letEventsRun();
            TableRecord record;
            for (size_t j = 0; j < from.size() && j < fields.size(); ++j)
                if (!packet.isNull(r, from[j].name))
                    putValue(record, fields[j], packet.asString(r, from[j].name));
            try {
                t.append(record);
            } catch (const Error&) {
                return;
            }
        }
    }
}

std::string HarvestStore::splitFileName(const std::string& name, int done) {
    char digits[24];
    std::snprintf(digits, sizeof digits, "%07d", done);
    const size_t dot = name.rfind('.');
    const size_t slash = name.rfind('/');
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos ? dot > 0 : dot > slash + 1);
    const size_t keep = hasExtension ? dot : name.size();
    return name.substr(0, keep) + "_" + digits + name.substr(keep);
}

std::string HarvestStore::csvLine(const LineValues& values, const ExportColumns& options) {
    std::string line;
    for (size_t c = 0; c < values.size(); ++c) {
        if (c)
            line += ';';
        line += '"';
        std::string value = exportValue(values, c, options);
        line += options.neutraliseFormulas ? neutraliseFormula(std::move(value)) : value;
        line += '"';
    }
    return line;
}

std::string HarvestStore::textLine(const LineValues& values, const ExportColumns& options,
                                   const std::string& separator) {
    const bool tab = separator == "TAB";
    const std::string s = separatorText(separator);
    const std::string q = tab ? "" : "\"";
    std::string line;
    for (size_t c = 0; c < values.size(); ++c) {
        if (c)
            line += s;
        line += q + trim(exportValue(values, c, options)) + q;
    }
    if (!q.empty())
        line = replaceAll(line, q + q + s, "");
    // Only a one-character separator can equal the first or last character.
    if (s.size() == 1) {
        while (!line.empty() && (line.front() == s[0] || line.back() == s[0])) {
            if (line.front() == s[0])
                line.erase(0, 1);
            if (!line.empty() && line.back() == s[0])
                line.pop_back();
        }
    }
    return line;
}

std::string HarvestStore::jsonLine(const LineValues& values, const ExportColumns& options) {
    const std::array<bool, 7> selected = selectedColumns(options);
    std::string line = "{";
    for (size_t c = 0; c < values.size(); ++c) {
        if (!selected[c])
            continue;
        if (line.size() > 1)
            line += ',';
        line += '"';
        line += kJsonKeys[c];
        line += "\":";
        appendJsonString(line, values[c]);
    }
    // The phone and fax numbers in E.164 form beside them, when they read as
    // numbers (an import passes these arrays over).
    for (size_t c : {kPhoneColumn, kFaxColumn}) {
        if (!selected[c])
            continue;
        const std::vector<std::string> numbers =
            e164Numbers(values[c], values[0], kDefaultPhoneRegion);
        if (numbers.empty())
            continue;
        line += ",\"";
        line += kJsonKeys[c];
        line += "_e164\":[";
        for (size_t i = 0; i < numbers.size(); ++i) {
            if (i)
                line += ',';
            appendJsonString(line, numbers[i]);
        }
        line += ']';
    }
    line += '}';
    return line;
}

std::vector<std::string> HarvestStore::splitValues(const std::string& line,
                                                   const std::string& separator) {
    const std::string s = separatorText(separator);
    std::string text = s.empty() ? line : replaceAll(line, s, "\n");
    std::erase(text, '"');
    std::vector<std::string> values;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        values.emplace_back(text, start, end - start);
        start = end + 1;
    }
    return values;
}

HarvestStore::LineValues HarvestStore::rowValues(const Table& table, int row) {
    LineValues v;
    for (size_t c = 0; c < kLineFields.size(); ++c)
        v[c] = table.asString(row, kLineFields[c]);
    return v;
}

bool HarvestStore::exportLines(Table& table, const std::string& fileName, int recordsPerFile,
                               const std::string& recordText, const std::string& partialText,
                               const std::function<std::string(const LineValues&)>& line,
                               std::string_view lineEnd, Language& lang,
                               ProgressReporter& progress) {
    struct Finish {
        ProgressReporter& p;
        ~Finish() {
            p.finish();
            p.setStopCallback({});
        }
    } finish{progress};
    resetStop(); // a stop left from an earlier run is not this one's
    lastError_.clear();
    exportWarning_.clear();
    progress.setStopCallback([this] { requestStop(); });
    const int count = table.recordCount();
    int leftOut = 0;
    std::string firstReason;
    progress.resetAndShow(count, count);
    progress.enableStop(true);
    progress.setPartial(0, lang.getText(texts::dialogs::kPleaseWait));
    const std::string writtenText = lang.getText(texts::dataExport::kFileWritten);
    // A count below 1 would never move on to the next file.
    if (recordsPerFile <= 0 || recordsPerFile > count)
        recordsPerFile = count;

    int done = 0;
    bool first = true;
    while (done < count) {
        const std::string name = first ? fileName : splitFileName(fileName, done);
        first = false;
        std::string bytes;
        for (int i = 0; i < recordsPerFile; ++i) {
            progress.stepTotal(recordText);
            if (takeStop())
                break;
            if (done >= count)
                break;
            progress.stepPartial(partialText);
            try {
                std::string text = line(rowValues(table, done));
                if (!text.empty()) {
                    bytes += text;
                    bytes += lineEnd;
                }
            } catch (const std::exception& e) {
                // A row that cannot be read is left out; the others are
                // written, and the end of the export says how many were not.
                if (leftOut++ == 0)
                    firstReason = e.what();
            }
            ++done;
            if (done % 100 == 0)
                letEventsRun();
        }
        progress.stepTotal(writtenText);
        // Written beside and renamed over: a full disk leaves no half file and
        // keeps the file that was there.
        try {
            writeFileAtomically(name, bytes);
        } catch (const Error& e) {
            lastError_ = "The file " + name + " could not be written: " + e.what();
            return false;
        }
    }
    if (leftOut > 0)
        exportWarning_ = lang.getText(texts::dataExport::kRowsLeftOut) + std::to_string(leftOut) +
                         " (" + firstReason + ")";
    return true;
}

bool HarvestStore::exportCsv(Table& table, const std::string& fileName, int recordsPerFile,
                             const ExportColumns& options, Language& lang,
                             ProgressReporter& progress) {
    return exportLines(
        table, fileName, recordsPerFile, lang.getText(texts::dataExport::kExportingRecords), "",
        [&options](const LineValues& v) { return csvLine(v, options); }, "\r\n", lang, progress);
}

bool HarvestStore::exportText(Table& table, const std::string& fileName, int recordsPerFile,
                              const ExportColumns& options, const std::string& separator,
                              Language& lang, ProgressReporter& progress) {
    return exportLines(
        table, fileName, recordsPerFile, lang.getText(texts::dataExport::kExportingTextRecords),
        "...", [&](const LineValues& v) { return textLine(v, options, separator); }, "\r\n", lang,
        progress);
}

bool HarvestStore::exportJsonLines(Table& table, const std::string& fileName, int recordsPerFile,
                                   const ExportColumns& options, Language& lang,
                                   ProgressReporter& progress) {
    return exportLines(
        table, fileName, recordsPerFile, lang.getText(texts::dataExport::kExportingRecords), "",
        [&options](const LineValues& v) { return jsonLine(v, options); }, "\n", lang, progress);
}

bool HarvestStore::exportPacket(Table& table, const std::string& fileName, const ExportColumns&,
                                Language& lang, ProgressReporter& progress) {
    lastError_.clear();
    exportWarning_.clear();
    progress.resetAndShow(0, 0);
    progress.setPartial(0, lang.getText(texts::dataExport::kSavingXmlFile));
    bool saved = true;
    try {
        // Texts one line each, as in the other formats.
        table.saveCopyTo(fileName, lineBreaksToSpaces);
    } catch (const std::exception& e) {
        lastError_ = e.what();
        saved = false;
    }
    progress.finish();
    return saved;
}

} // namespace varnel
