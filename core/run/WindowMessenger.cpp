#include "core/run/WindowMessenger.h"

#include "base/Error.h"
#include "base/UrlText.h"
#include "core/run/DeliveryBoard.h"
#include "core/run/ProcessingLog.h"
#include "core/run/ProcessingSink.h"
#include "core/run/WindowThread.h"

#include <thread>

namespace varnel {

WindowMessenger::WindowMessenger(ProcessingSink& sink, std::function<bool()> cancelled,
                                 std::shared_ptr<DeliveryBoard> board)
    : sink_(sink), cancelled_(std::move(cancelled)), board_(std::move(board)) {}

void WindowMessenger::setStatusOrLog(const std::string& text, const std::string& detail,
                                     const std::string& caption, int64_t a, int64_t b, int64_t c) {
    text_ = text;
    detail_ = detail;
    caption_ = caption;
    a_ = a;
    b_ = b;
    c_ = c;
}

void WindowMessenger::setNumbers(const std::string& text, const std::string& detail,
                                 const std::string& caption, int64_t a, int64_t b, int64_t c) {
    setStatusOrLog(text, detail, caption, a, b, c);
}

void WindowMessenger::deliver(const std::function<void()>& onWindowThread) {
    ignoreFailure("an update that cannot be delivered is dropped; the capture goes on", [&] {
        runOnWindowThread(
            [&] {
                ignoreFailure("a failure on the window thread stays there",
                              [&] { onWindowThread(); });
            },
            cancelled_);
    });
}

void WindowMessenger::deliverLog() {
    std::string text = flattenText(text_), detail = flattenText(detail_),
                caption = flattenText(caption_);
    const int kind = static_cast<int>(a_);
    if (board_) {
        // An abandoned thread's entries would land after its run was saved.
        if (cancelled_ && cancelled_())
            return;
        if (batching_)
            batch_.logs.push_back({kind, std::move(text), std::move(detail), std::move(caption),
                                   ProcessingLog::now()});
        else
            board_->addLog(kind, std::move(text), std::move(detail), std::move(caption));
        return;
    }
    deliver([&] { sink_.addLogEntry(kind, text, detail, caption); });
}

void WindowMessenger::deliverStatus() {
    // An abandoned thread's window may be gone: touch nothing of it.
    if (cancelled_ && cancelled_())
        return;
    if (board_) {
        if (board_->statusWanted())
            board_->putStatus(a_, static_cast<int>(b_), static_cast<int>(c_), text_, detail_);
        return;
    }
    if (!sink_.statusRowsVisible())
        return;
    deliver([&] {
        if (sink_.statusRowsVisible())
            sink_.updateStatusRow(a_, static_cast<int>(b_), static_cast<int>(c_), text_, detail_);
    });
}

void WindowMessenger::deliverSitesRemaining() {
    deliver([&] { sink_.setSitesRemaining(a_); });
}

void WindowMessenger::deliverBytesReceived() {
    if (board_) {
        if (cancelled_ && cancelled_())
            return;
        if (batching_)
            batch_.bytes.push_back(a_);
        else
            board_->addBytes(a_);
        return;
    }
    deliver([&] { sink_.addBytesReceived(a_); });
}

void WindowMessenger::deliverSiteProcessed() {
    if (board_) {
        if (cancelled_ && cancelled_())
            return;
        if (batching_)
            ++batch_.pagesStored;
        else
            board_->addPageStored();
        return;
    }
    deliver([&] { sink_.siteProcessed(); });
}

void WindowMessenger::deliverError() {
    flush();
    deliver([&] { sink_.processingError(); });
}

void WindowMessenger::flush() {
    if (board_ && !(cancelled_ && cancelled_()))
        board_->addBatch(batch_);
}

void WindowMessenger::deliverLogDirect() {
    lockBusy();
    deliverLog();
    busy_ = false;
}

void WindowMessenger::lockBusy() {
    bool expected = false;
    while (!busy_.compare_exchange_weak(expected, true)) {
        expected = false;
        std::this_thread::yield();
    }
}

void WindowMessenger::addEntry(int kind, const std::string& message, const std::string& detail,
                               const std::string& caption) {
    if (board_) {
        if (cancelled_ && cancelled_())
            return;
        if (batching_)
            batch_.logs.push_back({kind, flattenText(message), flattenText(detail),
                                   flattenText(caption), ProcessingLog::now()});
        else
            board_->addLog(kind, flattenText(message), flattenText(detail), flattenText(caption));
        return;
    }
    // The message is written only once the object is free, so two filters
    // sharing it never mix their texts.
    lockBusy();
    setStatusOrLog(message, detail, caption, kind, 0, 0);
    deliverLog();
    busy_ = false;
}

} // namespace varnel
