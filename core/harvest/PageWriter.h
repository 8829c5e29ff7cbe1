#pragma once
#include "core/harvest/RowIntake.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace varnel {

class PageData;

// The one writer of a run's pages: the capture threads hand it each page they
// extracted, and it stores them one at a time (RowIntake's rules, the page
// whole or not at all), counts the rows of the running data file for the
// split by size, and keeps the newest rows for the window, which takes them
// on its own timer. Every member may be called from any thread.
class PageWriter {
public:
    // The rows the window is handed at most at one take: older ones are not
    // shown anyway.
    static constexpr std::size_t kNewRowsKept = 1000;

    struct Callbacks {
        // Appends one page's lines to the running data file in one write;
        // throws varnel::Error naming the file and the reason. Called under
        // the writer's lock, so pages never interleave.
        std::function<void(const std::string& lines)> writeLines;
        // A row (or a page's rows) that could not be judged or made was left
        // out, with the reason (see RowIntake::Callbacks::rowLost).
        std::function<void(const std::string& reason)> rowLost;
    };

    explicit PageWriter(Callbacks callbacks);
    PageWriter(const PageWriter&) = delete;
    PageWriter& operator=(const PageWriter&) = delete;

    // The setting Repeated_emails (see RowIntake).
    void setRepeatedEmails(std::string settingValue);
    // Rows a data file takes before the pass ends (qtd_quebra); 0 never splits.
    void setSplitCount(int rows) { splitCount_ = rows; }

    // Stores one page's rows (RowIntake::storePage): the rows handled, or -1
    // when they could not be written (lastError() says why).
    int store(const PageData& page, bool capturesEmail);
    // Stores the page and, while still holding the writer, runs whenFull if
    // the running data file now holds more rows than the split count: no
    // other page reaches the file until the pass has ended.
    int store(const PageData& page, bool capturesEmail, const std::function<void()>& whenFull);

    // The running data file holds more rows than the split count (the count
    // includes a grid's header row and its empty last row, as it always did).
    bool passFull() const;
    // A new data file was opened: its rows count from 0, and the rows not yet
    // shown belong to the file before.
    void newDataFile();
    int rowsInFile() const { return rowsInFile_; }
    long long storedRows() const { return storedRows_; }
    // The rows stored since the last take, the newest kNewRowsKept of them.
    std::vector<DataRowValues> takeNewRows();
    std::string lastError() const;

private:
    RowIntake::Callbacks intakeCallbacks(Callbacks& callbacks);
    int storeLocked(RowIntake::PreparedRows& rows, bool capturesEmail);

    mutable std::mutex writeLock_; // one page at a time into the file
    RowIntake intake_;
    std::atomic<int> splitCount_{0};
    std::atomic<int> rowsInFile_{0};
    std::atomic<long long> storedRows_{0};

    std::mutex newRowsLock_; // never held with writeLock_ by the window
    std::vector<DataRowValues> newRows_;
};

} // namespace varnel
