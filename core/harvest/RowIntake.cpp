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
                                       DataRowValues& values) {
    // Every e-mail met counts here, the empty one too, as it was found.
    const bool repeated = recent_.touch(row.email);
    if (repeated && repeatedEmails_ != "1" && capturesEmail)
        return Verdict::Skip;

    values = dataRowValues(row);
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

int RowIntake::storeRows(const std::vector<HarvestedRow>& rows, bool capturesEmail) {
    int handled = 0;
    std::vector<DataRowValues> passed;
    for (const HarvestedRow& row : rows) {
        Verdict verdict = Verdict::Skip;
        DataRowValues values;
        try {
            verdict = judgeRow(row, capturesEmail, values);
        } catch (const std::exception& e) {
            rowLost(e); // the page goes on without it
        }
        if (verdict == Verdict::StopPage)
            break;
        if (verdict == Verdict::Store)
            passed.push_back(std::move(values));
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

int RowIntake::storePage(const PageData& page, bool capturesEmail) {
    std::vector<HarvestedRow> rows;
    try {
        rows = HarvestedData::rowsFromPage(page);
    } catch (const std::exception& e) {
        rowLost(e);
        return 0;
    }
    return storeRows(rows, capturesEmail);
}

void RowIntake::rowLost(const std::exception& e) {
    ++lostRows_;
    // The count above stands even when the report cannot be made.
    logAndContinue("row intake", [&] {
        if (cb_.rowLost)
            cb_.rowLost(e.what());
    });
}

} // namespace varnel
