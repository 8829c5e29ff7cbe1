#include "core/harvest/RowIntake.h"

#include "base/Error.h"
#include "base/StrUtil.h"
#include "base/UrlText.h"
#include "core/harvest/HarvestedData.h"

namespace varnel {

std::string cleanDataValue(std::string_view value) {
    std::string out = flattenText(value);
    std::erase(out, ';');
    return trim(out);
}

DataRowValues dataRowValues(const HarvestedRow& row) {
    return {cleanDataValue(row.url),
            cleanDataValue(trim(row.email)),
            cleanDataValue(row.title),
            cleanDataValue(row.meta_tag_description),
            cleanDataValue(row.meta_tag_keywords),
            cleanDataValue(row.phone),
            cleanDataValue(row.fax)};
}

std::string dataLine(const DataRowValues& values) {
    std::string line;
    std::size_t size = 20;
    for (const auto& v : values)
        size += v.size();
    line.reserve(size);
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i)
            line += ';';
        line += '"';
        line += values[i];
        line += '"';
    }
    return line;
}

std::string capturedPanelText(const std::string& language, int capturedRows) {
    return (language == "pt_br" ? "Capturados:  " : "Captured:  ") + std::to_string(capturedRows);
}

std::string filesPanelText(const std::string& language, int files, int recordsPerFile) {
    if (language == "pt_br")
        return "Arquivos: " + std::to_string(files) + " ,com cerca de " +
               std::to_string(recordsPerFile) + " registros cada";
    return "files: " + std::to_string(files) + " ,with about of " + std::to_string(recordsPerFile) +
           " records each";
}

RowIntake::RowIntake(Callbacks callbacks) : cb_(std::move(callbacks)) {}

RowIntake::Verdict RowIntake::judgeRow(const HarvestedRow& row, bool capturesEmail,
                                       const DataRowValues& values) {
    // Every e-mail met counts here, the empty one too, as it was found.
    const bool repeated = recent_.touch(row.email);
    if (repeated && repeatedEmails_ != "1" && capturesEmail)
        return Verdict::Skip;

    const std::string& email = values[1];
    const bool worthStoring = !email.empty() || !capturesEmail || !values[4].empty() ||
                              !values[5].empty() || !values[6].empty() || !values[2].empty();
    if (!worthStoring)
        return Verdict::Skip;
    // A research after e-mails has nothing more to take from this page.
    if (email.empty() && capturesEmail)
        return Verdict::StopPage;

    const std::string cut = trim(row.email);
    if (!cut.empty() && stored_.touch(cut) && repeatedEmails_ == "0")
        return Verdict::Skip;
    return Verdict::Store;
}

void RowIntake::cleanValues(const std::vector<HarvestedRow>& rows, PreparedRows& out) {
    out.values.resize(rows.size());
    out.failed.resize(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        try {
            out.values[i] = dataRowValues(rows[i]);
        } catch (const std::exception& e) {
            out.failed[i] = e.what(); // reported when the rows are stored
        }
    }
}

RowIntake::PreparedRows RowIntake::prepare(const PageData& page) {
    PreparedRows out;
    try {
        out.rows = HarvestedData::rowsFromPage(page);
    } catch (const std::exception& e) {
        out.rows.clear();
        out.pageFailed = e.what();
        return out;
    }
    cleanValues(out.rows, out);
    return out;
}

int RowIntake::storeRows(const std::vector<HarvestedRow>& rows, bool capturesEmail) {
    PreparedRows cleaned;
    cleanValues(rows, cleaned);
    return storeCleaned(rows, cleaned, capturesEmail);
}

int RowIntake::storePage(const PageData& page, bool capturesEmail) {
    PreparedRows prepared = prepare(page);
    return storePrepared(prepared, capturesEmail);
}

int RowIntake::storePrepared(PreparedRows& prepared, bool capturesEmail) {
    if (!prepared.pageFailed.empty()) {
        rowLost(prepared.pageFailed);
        return 0;
    }
    return storeCleaned(prepared.rows, prepared, capturesEmail);
}

int RowIntake::storeCleaned(const std::vector<HarvestedRow>& rows, PreparedRows& cleaned,
                            bool capturesEmail) {
    int handled = 0;
    std::vector<DataRowValues> passed;
    for (size_t i = 0; i < rows.size(); ++i) {
        Verdict verdict = Verdict::Skip;
        try {
            if (!cleaned.failed[i].empty())
                throw Error(cleaned.failed[i]);
            verdict = judgeRow(rows[i], capturesEmail, cleaned.values[i]);
        } catch (const std::exception& e) {
            rowLost(e.what()); // the page goes on without it
        }
        if (verdict == Verdict::StopPage)
            break;
        if (verdict == Verdict::Store)
            passed.push_back(std::move(cleaned.values[i]));
        ++handled;
        if (cb_.processEvents)
            cb_.processEvents();
    }
    if (passed.empty())
        return handled;

    std::string lines;
    for (const DataRowValues& values : passed) {
        if (!lines.empty())
            lines += "\r\n";
        lines += dataLine(values);
    }
    try {
        if (cb_.writeLines)
            cb_.writeLines(lines);
    } catch (const std::exception& e) {
        // A row that is not in the file is not harvested: it is neither shown
        // nor counted, and the caller hears of it.
        lastError_ = e.what();
        return -1;
    }
    storedRows_ += static_cast<long long>(passed.size());
    for (const DataRowValues& values : passed) {
        ignoreFailure("stored all the same; the grid only shows what the file holds", [&] {
            if (cb_.showRow)
                cb_.showRow(values);
        });
    }
    return handled;
}

void RowIntake::rowLost(const std::string& reason) {
    ++lostRows_;
    // The count above stands even when the report cannot be made.
    logAndContinue("row intake", [&] {
        if (cb_.rowLost)
            cb_.rowLost(reason);
    });
}

} // namespace varnel
