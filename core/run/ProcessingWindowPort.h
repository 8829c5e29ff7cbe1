#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace varnel {

class PageWriter;

// What the processing cycle asks of the processing window. Window thread only.
class ProcessingWindowPort {
public:
    virtual ~ProcessingWindowPort() = default;
    virtual int64_t remainingSites() const = 0;
    virtual int64_t processedSites() const = 0;
    virtual int64_t failedSites() const = 0;
    // A status row for a new capture thread with this text.
    virtual void addThreadRow(int64_t threadId, const std::string& text) = 0;
    virtual void clearThreadList() = 0;
    virtual void enableCleanupTimer() = 0;
    // all: every run timer; otherwise the process, threads, clean-up,
    // forced-stop and memory timers.
    virtual void switchOffTimers(bool all) = 0;
    virtual void setForcedStopTimer(int intervalMs) = 0;
    virtual void disableStopAndAnimation() = 0;
    virtual void enableClose() = 0;
    virtual void resetCounters() = 0;
    // Processing is over: the window may be closed.
    virtual void processingOver() = 0;
    // A line in the processing log (the end-of-pass marker).
    virtual void addLogLine(const std::string& message) = 0;
    // A new research data file was opened.
    virtual void dataFileOpened() = 0;
    // The writer the capture threads store their pages with, without waiting
    // for this window (it shows the newest rows on its own timer); none: the
    // run writes the rows to its data file without showing them.
    virtual std::shared_ptr<PageWriter> pageWriter() { return nullptr; }
    // Ends the program for the restart helper.
    virtual void closeMainWindow() = 0;
};

} // namespace varnel
