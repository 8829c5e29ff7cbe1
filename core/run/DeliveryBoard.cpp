#include "core/run/DeliveryBoard.h"

#include "core/run/ProcessingLog.h"

namespace varnel {

void DeliveryBoard::putStatus(int64_t threadId, int image, int progress, const std::string& text,
                              const std::string& detail) {
    std::lock_guard lock(m_);
    statuses_[threadId].merge(image, progress, text, detail);
}

void DeliveryBoard::addLog(int kind, std::string message, std::string detail, std::string caption) {
    std::string time = ProcessingLog::now();
    std::lock_guard lock(m_);
    logs_.push_back(
        {kind, std::move(message), std::move(detail), std::move(caption), std::move(time)});
}

void DeliveryBoard::addBytes(int64_t bytes) {
    std::lock_guard lock(m_);
    bytes_.push_back(bytes);
}

void DeliveryBoard::addPageStored() {
    std::lock_guard lock(m_);
    ++pagesStored_;
}

void DeliveryBoard::addBatch(Batch& batch) {
    if (batch.empty())
        return;
    {
        std::lock_guard lock(m_);
        logs_.insert(logs_.end(), std::make_move_iterator(batch.logs.begin()),
                     std::make_move_iterator(batch.logs.end()));
        bytes_.insert(bytes_.end(), batch.bytes.begin(), batch.bytes.end());
        pagesStored_ += batch.pagesStored;
    }
    batch.logs.clear();
    batch.bytes.clear();
    batch.pagesStored = 0;
}

DeliveryBoard::Taken DeliveryBoard::take() {
    Taken t;
    std::lock_guard lock(m_);
    t.statuses.reserve(statuses_.size());
    for (auto& [id, s] : statuses_)
        t.statuses.emplace_back(id, std::move(s));
    statuses_.clear();
    t.logs.swap(logs_);
    t.bytes.swap(bytes_);
    t.pagesStored = std::exchange(pagesStored_, 0);
    return t;
}

} // namespace varnel
