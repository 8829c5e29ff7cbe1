#include "core/harvest/PageWriter.h"

#include "core/extract/PageData.h"

namespace varnel {

PageWriter::PageWriter(Callbacks callbacks) : intake_(intakeCallbacks(callbacks)) {}

RowIntake::Callbacks PageWriter::intakeCallbacks(Callbacks& cb) {
    RowIntake::Callbacks out;
    out.writeLines = std::move(cb.writeLines);
    out.rowLost = std::move(cb.rowLost);
    // Shown rows are collected here, so that storing a page never waits for
    // the window; only the newest are kept for it.
    out.showRow = [this](const DataRowValues& values) {
        std::lock_guard lock(newRowsLock_);
        newRows_.push_back(values);
        if (newRows_.size() >= 2 * kNewRowsKept)
            newRows_.erase(newRows_.begin(), newRows_.end() - kNewRowsKept);
    };
    return out;
}

void PageWriter::setRepeatedEmails(std::string settingValue) {
    std::lock_guard lock(writeLock_);
    intake_.setRepeatedEmails(std::move(settingValue));
}

int PageWriter::storeLocked(RowIntake::PreparedRows& rows, bool capturesEmail) {
    const long long before = intake_.storedRows();
    const int handled = intake_.storePrepared(rows, capturesEmail);
    const long long added = intake_.storedRows() - before;
    if (added <= 0)
        return handled;
    rowsInFile_ += static_cast<int>(added);
    storedRows_ += added;
    return handled;
}

int PageWriter::store(const PageData& page, bool capturesEmail) {
    return store(page, capturesEmail, {});
}

int PageWriter::store(const PageData& page, bool capturesEmail,
                      const std::function<void()>& whenFull) {
    // The rows are made and cleaned before the lock: under it they are only
    // judged against the recent e-mails and written.
    RowIntake::PreparedRows rows = RowIntake::prepare(page);
    std::lock_guard lock(writeLock_);
    const int handled = storeLocked(rows, capturesEmail);
    if (handled > 0 && whenFull && passFull())
        whenFull();
    return handled;
}

bool PageWriter::passFull() const {
    const int split = splitCount_;
    return split != 0 && split < rowsInFile_ + 2;
}

void PageWriter::newDataFile() {
    rowsInFile_ = 0;
    std::lock_guard lock(newRowsLock_);
    newRows_.clear();
}

std::vector<DataRowValues> PageWriter::takeNewRows() {
    std::vector<DataRowValues> taken;
    std::lock_guard lock(newRowsLock_);
    taken.swap(newRows_);
    return taken;
}

std::string PageWriter::lastError() const {
    std::lock_guard lock(writeLock_);
    return intake_.lastError();
}

} // namespace varnel
