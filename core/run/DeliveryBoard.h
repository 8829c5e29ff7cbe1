#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace varnel {

// Where capture threads leave what the processing window shows without
// waiting for it: the latest status of each thread's row, log entries in the
// order they were made, byte counts and the count of pages stored. The window takes everything on
// its own thread at a steady pace. Shared by the window and the threads, so a thread that outlives
// the window writes into a board nobody reads.
class DeliveryBoard {
public:
    struct Status {
        int image = -1;           // -1 leaves the row's image
        int progress = 0;         // 0 leaves the progress
        std::string text, detail; // empty leaves the cell
        // Only the parts given replace what came before, as the row takes them.
        void merge(int newImage, int newProgress, const std::string& newText,
                   const std::string& newDetail) {
            if (newImage >= 0)
                image = newImage;
            if (newProgress != 0)
                progress = newProgress;
            if (!newText.empty())
                text = newText;
            if (!newDetail.empty())
                detail = newDetail;
        }
    };
    struct LogEntry {
        int kind = 0;
        std::string message, detail, caption;
        std::string time; // when it was made, as the log shows it
    };
    struct Taken {
        std::vector<std::pair<int64_t, Status>> statuses;
        std::vector<LogEntry> logs;
        std::vector<int64_t> bytes;
        int64_t pagesStored = 0;
        bool empty() const {
            return statuses.empty() && logs.empty() && bytes.empty() && pagesStored == 0;
        }
    };

    // Whether status rows are wanted now (any thread).
    bool statusWanted() const { return statusWanted_.load(std::memory_order_relaxed); }
    void setStatusWanted(bool on) { statusWanted_.store(on, std::memory_order_relaxed); }

    // Merged into the row's pending status the way the row itself takes it:
    // only the parts that are given replace what came before.
    void putStatus(int64_t threadId, int image, int progress, const std::string& text,
                   const std::string& detail);
    void addLog(int kind, std::string message, std::string detail, std::string caption);
    void addBytes(int64_t bytes);
    void addPageStored();
    // What one thread left since its last hand-over, in the order it was made.
    struct Batch {
        std::vector<LogEntry> logs;
        std::vector<int64_t> bytes;
        int64_t pagesStored = 0;
        bool empty() const { return logs.empty() && bytes.empty() && pagesStored == 0; }
    };
    // Adds a batch in one step (the batch is emptied).
    void addBatch(Batch& batch);

    // Everything left since the last take, statuses in no particular order.
    Taken take();

private:
    std::mutex m_;
    std::unordered_map<int64_t, Status> statuses_;
    std::vector<LogEntry> logs_;
    std::vector<int64_t> bytes_;
    int64_t pagesStored_ = 0;
    std::atomic<bool> statusWanted_{true};
};

} // namespace varnel
