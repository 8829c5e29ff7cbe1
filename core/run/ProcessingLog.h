#pragma once
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace varnel {

class ConfigFile;

// One entry of the processing log. kind is "0" positive, "1" error,
// "2" negative.
struct LogEntry {
    std::string dateTime;
    std::string message;
    std::string detail;
    std::string caption;
    std::string kind;
    bool operator==(const LogEntry&) const = default;
};

// The record of a run: what happened to addresses, pages and e-mails, with
// counters, an optional size limit, saving and loading as TAB-separated text,
// and a guard that stops the research after a run of network failures.
// Window thread only; the log panel shows it.
class ProcessingLog {
public:
    enum Kind : int { Positive = 0, Error = 1, Negative = 2 };

    // Told of every change, before and after it, so a view can follow the
    // entries without copying them (as an item model must).
    class Observer {
    public:
        virtual ~Observer() = default;
        virtual void aboutToAppend() {} // one entry goes at the end
        virtual void appended() {}
        virtual void aboutToRemoveOldest() {} // the front entry goes
        virtual void oldestRemoved() {}
        virtual void aboutToClear() {} // every entry goes
        virtual void cleared() {}
        virtual void countersChanged() {}
    };

    // The message "99999" saves the log into the research's folder; it is
    // not an entry itself.
    static constexpr const char* kSaveMarker = "99999";

    void setObserver(Observer* observer) { observer_ = observer; }

    // When false, entries are ignored.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool enabled() const { return enabled_; }
    // The largest number of entries kept (LIMPAR_LOG), asked whenever the total
    // changes; 0 or no source means no limit.
    void setLimitSource(std::function<int()> limit) { limit_ = std::move(limit); }
    // Max_Error: every time this many network failures in a row are reached,
    // onFailureLimit runs. 0 turns the guard off.
    void setMaxError(int maxError) { maxError_ = maxError; }
    int maxError() const { return maxError_; }
    // Stops the research without asking and marks the stop as requested.
    void setFailureLimitHandler(std::function<void()> onFailureLimit) {
        onFailureLimit_ = std::move(onFailureLimit);
    }
    // The running research's folder (Export_Path followed by its short name),
    // where the "99999" entry saves the log.
    void setResearchFolderSource(std::function<std::string()> folder) {
        researchFolder_ = std::move(folder);
    }

    // Adds an entry (an empty date-time means now). Ignored when disabled,
    // when the message is blank or "0", or when the caption contains "http".
    // A message containing "violation" is counted but not listed.
    void addEntry(const std::string& dateTime, const std::string& message,
                  const std::string& detail, const std::string& caption, int kind);
    // Empties the list and sets the total to 0.
    void clear();

    // One line per entry: date-time, message, detail, caption and kind joined
    // by TAB, lines ending in CR LF.
    std::string text() const;
    // Writes the file whole; false when it cannot be written (lastError()
    // then names the file and the reason).
    bool save(const std::string& path) const;
    // Starts afresh (entries and counters) and adds the saved entries again
    // through addEntry, so its rules apply to each. Stops at the first
    // incomplete group of five fields, or at an entry that cannot be added.
    // False when the file cannot be read (lastError() says why; the log is
    // then left as it was).
    bool open(const std::string& path);
    // Why the last save or open failed; empty after a success.
    const std::string& lastError() const { return lastError_; }
    // Reads the saved text into the log as open() does.
    void load(const std::string& text);

    // The file the "99999" entry writes: folder + "/process [yyyy-mm-dd].log".
    static std::string researchLogPath(const std::string& researchFolder);
    // Whether a message reports a network failure (the guard's test; the
    // message is compared in lower case).
    static bool isNetworkFailure(std::string_view message);
    // Now as "yyyy-MM-dd HH:mm:ss", local time.
    static std::string now();

    const std::deque<LogEntry>& entries() const { return entries_; }
    int total() const { return total_; }
    int positives() const { return positives_; }
    int errors() const { return errors_; }
    int negatives() const { return negatives_; }
    int consecutiveFailures() const { return consecutiveFailures_; }

private:
    void applyLimit();
    void clearEntries();
    void saveToResearchFolder() const;

    bool enabled_ = true;
    std::function<int()> limit_;
    int maxError_ = 0;
    std::function<void()> onFailureLimit_;
    std::function<std::string()> researchFolder_;
    Observer* observer_ = nullptr;
    mutable std::string lastError_; // set by the const save() as well

    std::deque<LogEntry> entries_;
    int total_ = 0;
    int positives_ = 0;
    int errors_ = 0;
    int negatives_ = 0;
    int consecutiveFailures_ = 0;
};

// LOG/LIMPAR_LOG read with the default "0" until it reads non-zero; from then
// on the value is kept for the rest of the run.
class LogLimitSetting {
public:
    explicit LogLimitSetting(ConfigFile& config) : config_(config) {}
    int value();

private:
    ConfigFile& config_;
    int cached_ = 0;
};

} // namespace varnel
