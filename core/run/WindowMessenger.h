#pragma once
#include "core/extract/ProcessingLogSink.h"
#include "core/run/DeliveryBoard.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace varnel {

class DeliveryBoard;
class ProcessingSink;

// The message object of one capture thread (or one filter run): the thread
// fills it, then a delivery runs on the window thread, reads it and calls the
// processing window. The thread waits for each delivery before it writes the
// next message, so the object is never read and written at once. Errors
// inside a delivery are ignored.
//
// Given a delivery board, status lines, log entries, byte counts and stored
// pages are left on the board and the thread goes on at once; the window
// takes them from there. The other deliveries (a failed page, which the error
// limit must count at once) still wait for the window thread.
class WindowMessenger : public ProcessingLogSink {
public:
    // cancelled (optional) is polled while a delivery waits for the window
    // thread: a stopping thread gives up instead of waiting on a busy window.
    explicit WindowMessenger(ProcessingSink& sink, std::function<bool()> cancelled = {},
                             std::shared_ptr<DeliveryBoard> board = nullptr);

    void setStatusOrLog(const std::string& text, const std::string& detail,
                        const std::string& caption, int64_t a, int64_t b, int64_t c);
    void setNumbers(const std::string& text, const std::string& detail, const std::string& caption,
                    int64_t a, int64_t b, int64_t c);

    // Keeps log entries, byte counts and stored pages meant for the board
    // until flush(), which hands them over in one step: a capture thread
    // hands over once per entry instead of at every step. A failed page's
    // delivery flushes first, so the error limit sees its log entry.
    void setBatching(bool on) { batching_ = on; }
    void flush();

    // A = kind; the texts are made single-line first.
    void deliverLog();
    // A = thread id, B = image, C = progress. Dropped without reaching the
    // window thread while the status rows are not shown.
    void deliverStatus();
    void deliverSitesRemaining(); // A
    void deliverBytesReceived();  // A
    void deliverSiteProcessed();
    void deliverError();
    // The filters' form of the log delivery: waits while another direct
    // delivery on this object runs.
    void deliverLogDirect();

    // ProcessingLogSink: one direct log delivery.
    void addEntry(int kind, const std::string& message, const std::string& detail,
                  const std::string& caption) override;

    const std::string& text() const { return text_; }
    const std::string& detail() const { return detail_; }
    const std::string& caption() const { return caption_; }
    int64_t a() const { return a_; }
    int64_t b() const { return b_; }
    int64_t c() const { return c_; }

private:
    void deliver(const std::function<void()>& onWindowThread);
    void lockBusy();

    ProcessingSink& sink_;
    std::function<bool()> cancelled_;
    std::shared_ptr<DeliveryBoard> board_;
    bool batching_ = false;
    DeliveryBoard::Batch batch_;
    std::atomic<bool> busy_{false};
    std::string text_, detail_, caption_;
    int64_t a_ = 0, b_ = 0, c_ = 0;
};

} // namespace varnel
