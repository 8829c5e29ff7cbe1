#pragma once
#include <cstdint>
#include <string>

namespace varnel {

class PageData;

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
    // The row intake for one page; the rows handled, or -1 when the page's
    // rows could not be written to the data file (nothing of it is stored).
    virtual int storePage(const PageData& page) = 0;
    // Why the last page that could not be stored failed, naming the data file
    // and the reason; empty while every page was stored.
    virtual std::string storageError() const { return {}; }
    // Ends the program for the restart helper.
    virtual void closeMainWindow() = 0;
};

} // namespace varnel
