#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace varnel {

class DeliveryBoard;

// What the processing window offers the capture threads' deliveries. Every
// member but statusRowsVisible() runs on the window thread.
class ProcessingSink {
public:
    virtual ~ProcessingSink() = default;
    // kind: 0 positive, 1 error, 2 negative.
    virtual void addLogEntry(int kind, const std::string& message, const std::string& detail,
                             const std::string& caption) = 0;
    // Whether status rows are shown now (the status page is active and the
    // window is not minimised). Read from any thread.
    virtual bool statusRowsVisible() const = 0;
    virtual void updateStatusRow(int64_t threadId, int image, int progress, const std::string& text,
                                 const std::string& detail) = 0;
    virtual void setSitesRemaining(int64_t count) = 0;
    virtual void addBytesReceived(int64_t bytes) = 0;
    virtual void siteProcessed() = 0;
    virtual void processingError() = 0;
    // Where threads leave status rows, log entries and byte counts instead of
    // waiting for the window thread; none means every delivery waits.
    // Window thread.
    virtual std::shared_ptr<DeliveryBoard> deliveryBoard() { return nullptr; }
};

} // namespace varnel
