#pragma once
#include "core/harvest/HarvestedRow.h"
#include "core/harvest/RecentEmails.h"

#include <array>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace varnel {

class PageData;

// The seven values of a stored row in the order of the data file line and of
// the captured-rows grid: url, email, title, meta_tag_description,
// meta_tag_keywords, fone, fax.
using DataRowValues = std::array<std::string, 7>;

// A value as it goes into a data file line: a line break (CR LF, CR or LF)
// and a TAB each become one space, so a row is always one line; double quotes
// and semicolons are removed; then characters 0-32 are cut at both ends.
std::string cleanDataValue(std::string_view value);
// The cleaned values of a row (the e-mail is cut before it is cleaned).
DataRowValues dataRowValues(const HarvestedRow& row);
// The values each in double quotes, joined by ";", without the line break
// (the data-file writer adds CR LF).
std::string dataLine(const DataRowValues& values);

// The status texts of the processing window's data page. language is the
// language code; "pt_br" gives the Portuguese texts.
std::string capturedPanelText(const std::string& language, int capturedRows);
std::string filesPanelText(const std::string& language, int files, int recordsPerFile);

// Decides which rows of a processed page are stored, writes their lines and
// reports them for display. It holds the run's two recent e-mail lists: the
// 1000 e-mails last met (empty ones included) decide whether a row goes on
// at all, the 500 last stored non-empty ones whether it is dropped as a
// repeat. Lives as long as the processing window. Not thread-safe: the
// run's PageWriter calls it under its write lock.
class RowIntake {
public:
    static constexpr std::size_t kRecentLimit = 1000;
    static constexpr std::size_t kStoredRecentLimit = 500;

    struct Callbacks {
        // Shows a stored row in the captured-rows grid (and the status panel).
        // Called once its line is in the data file; a row that cannot be shown
        // stays stored.
        std::function<void(const DataRowValues&)> showRow;
        // Appends the lines of one page (joined by CR LF, without the final
        // line break) to the running data file in one write, whole or not at
        // all. Throws varnel::Error naming the file and the reason when they
        // could not be stored.
        std::function<void(const std::string& lines)> writeLines;
        // Lets pending window events run; called after every row.
        std::function<void()> processEvents;
        // A row that could not be judged, or a page whose rows could not be
        // made, is left out and the page goes on: called with the reason, so
        // the loss reaches the processing log instead of passing unseen.
        std::function<void(const std::string& reason)> rowLost{};
    };

    explicit RowIntake(Callbacks callbacks);

    // The setting Repeated_emails as read: "1" lets a repeated e-mail through
    // the first list, "0" drops it at the second.
    void setRepeatedEmails(std::string settingValue) { repeatedEmails_ = std::move(settingValue); }
    const std::string& repeatedEmails() const { return repeatedEmails_; }

    // Stores the rows of one page; capturesEmail tells whether the research
    // captures e-mail. The rows that pass are written together: a page is in
    // the data file whole or not at all. Returns the number of rows gone
    // through before the end of the rows or the stop that a row without
    // e-mail causes in a research that captures e-mail; -1 when the rows
    // could not be written (nothing of the page is stored or shown, and
    // lastError() says why).
    int storeRows(const std::vector<HarvestedRow>& rows, bool capturesEmail);
    // rowsFromPage, then storeRows.
    int storePage(const PageData& page, bool capturesEmail);

    // A page's rows with their cleaned values, made without the intake (any
    // thread, no lock): what storing them then does is judge and write.
    struct PreparedRows {
        std::vector<HarvestedRow> rows;
        std::vector<DataRowValues> values; // per row
        std::vector<std::string> failed;   // per row: why its values could not be made
        std::string pageFailed;            // why the page gave no rows
    };
    static PreparedRows prepare(const PageData& page);
    // storeRows for prepared rows; the values are moved out.
    int storePrepared(PreparedRows& prepared, bool capturesEmail);

    // Rows stored (written) since the intake was made.
    long long storedRows() const { return storedRows_; }
    // Rows (or pages' rows) left out since the intake was made because they
    // could not be judged or made; each was reported through rowLost.
    long long lostRows() const { return lostRows_; }
    // Why the last page that could not be stored failed, naming the data file
    // and the reason; empty while every page was stored.
    const std::string& lastError() const { return lastError_; }
    const RecentEmails& recentEmails() const { return recent_; }
    const RecentEmails& storedEmails() const { return stored_; }

private:
    enum class Verdict { Store, Skip, StopPage };
    Verdict judgeRow(const HarvestedRow& row, bool capturesEmail, const DataRowValues& values);
    // Fills the values and failures of prepared for these rows.
    static void cleanValues(const std::vector<HarvestedRow>& rows, PreparedRows& prepared);
    int storeCleaned(const std::vector<HarvestedRow>& rows, PreparedRows& cleaned,
                     bool capturesEmail);
    void rowLost(const std::string& reason);

    Callbacks cb_;
    std::string repeatedEmails_ = "0";
    RecentEmails recent_{kRecentLimit};
    RecentEmails stored_{kStoredRecentLimit};
    long long storedRows_ = 0;
    long long lostRows_ = 0;
    std::string lastError_;
};

} // namespace varnel
