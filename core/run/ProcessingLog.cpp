#include "core/run/ProcessingLog.h"

#include "base/AppPaths.h"
#include "base/ConfigFile.h"
#include "base/Error.h"
#include "base/StrUtil.h"

#include <QDate>
#include <QDateTime>

#include <sys/stat.h>

namespace varnel {

namespace {

// A saved field must stay one field of one line.
std::string savedField(const std::string& s) {
    std::string out = s;
    for (char& c : out)
        if (c == '\t' || c == '\r' || c == '\n')
            c = ' ';
    return out;
}

} // namespace

std::string ProcessingLog::now() {
    // Capture threads stamp an entry per page: format once per second.
    // The second is read without the time zone (reading local time looks at
    // the zone file every time); local time is made once the second changes.
    thread_local qint64 second = -1;
    thread_local std::string text;
    const qint64 s = QDateTime::currentSecsSinceEpoch();
    if (s != second) {
        second = s;
        text = QDateTime::fromSecsSinceEpoch(s)
                   .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                   .toStdString();
    }
    return text;
}

std::string ProcessingLog::researchLogPath(const std::string& researchFolder) {
    return researchFolder + "/process [" +
           QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString() + "].log";
}

bool ProcessingLog::isNetworkFailure(std::string_view message) {
    const std::string m = asciiLower(message);
    auto has = [&m](std::string_view s) { return m.find(s) != std::string::npos; };
    // A refused connection (10061) means the host answered and an invalid
    // argument (10022) is a local fault; an unknown host (11001), time-outs and
    // exhausted buffers (10055) are what a lost network looks like.
    return has("11001") || (has("socket error") && !has("10061") && !has("10022")) ||
           has("connect timed out") || has("10055");
}

void ProcessingLog::addEntry(const std::string& dateTime, const std::string& message,
                             const std::string& detail, const std::string& caption, int kind) {
    if (!enabled_)
        return;
    // The end-of-pass marker asks for a save; it is no event of the run, so it
    // is neither listed nor counted, and leaves the failure streak alone.
    if (message == kSaveMarker) {
        saveToResearchFolder();
        return;
    }
    if (trim(message).empty() || message == "0" || caption.find("http") != std::string::npos)
        return;

    if (message.find("violation") == std::string::npos) {
        LogEntry entry{dateTime.empty() ? now() : dateTime, message, detail, caption,
                       std::to_string(kind)};
        if (observer_)
            observer_->aboutToAppend();
        entries_.push_back(std::move(entry));
        if (observer_)
            observer_->appended();
    }

    ++total_;
    switch (kind) {
    case Positive:
        ++positives_;
        break;
    case Error:
        ++errors_;
        break;
    case Negative:
        ++negatives_;
        break;
    default:
        break;
    }
    applyLimit();
    if (observer_)
        observer_->countersChanged();

    if (isNetworkFailure(message)) {
        ++consecutiveFailures_;
        if (maxError_ > 0 && consecutiveFailures_ % maxError_ == 0 && onFailureLimit_)
            onFailureLimit_();
    } else {
        consecutiveFailures_ = 0;
    }
}

void ProcessingLog::applyLimit() {
    const int limit = limit_ ? limit_() : 0;
    if (limit <= 0 || total_ <= limit)
        return;
    if (!entries_.empty()) {
        if (observer_)
            observer_->aboutToRemoveOldest();
        entries_.pop_front();
        if (observer_)
            observer_->oldestRemoved();
    }
    total_ = limit;
}

void ProcessingLog::clearEntries() {
    if (observer_)
        observer_->aboutToClear();
    entries_.clear();
    if (observer_)
        observer_->cleared();
}

void ProcessingLog::clear() {
    clearEntries();
    total_ = 0;
    if (observer_)
        observer_->countersChanged();
}

std::string ProcessingLog::text() const {
    std::string out;
    for (const LogEntry& e : entries_) {
        out += savedField(e.dateTime);
        out += '\t';
        out += savedField(e.message);
        out += '\t';
        out += savedField(e.detail);
        out += '\t';
        out += savedField(e.caption);
        out += '\t';
        out += savedField(e.kind);
        out += "\r\n";
    }
    return out;
}

bool ProcessingLog::save(const std::string& path) const {
    lastError_.clear();
    try {
        writeFileAtomically(path, text());
        return true;
    } catch (const std::exception& e) {
        lastError_ = e.what();
        return false;
    }
}

void ProcessingLog::saveToResearchFolder() const {
    if (!researchFolder_)
        return;
    ignoreFailure("a research folder that cannot take the log keeps no copy", [&] {
        const std::string folder = researchFolder_();
        if (save(researchLogPath(folder)))
            return;
        ::mkdir(folder.c_str(), 0777);
        save(researchLogPath(folder));
    });
}

bool ProcessingLog::open(const std::string& path) {
    lastError_.clear();
    std::string bytes;
    try {
        bytes = readWholeFile(path);
    } catch (const std::exception& e) {
        lastError_ = e.what();
        return false;
    }
    load(bytes);
    return true;
}

void ProcessingLog::load(const std::string& text) {
    std::string lines = text;
    for (char& c : lines)
        if (c == '\t')
            c = '\n';
    const std::vector<std::string> fields = splitLines(lines);

    clearEntries();
    total_ = positives_ = errors_ = negatives_ = consecutiveFailures_ = 0;
    if (observer_)
        observer_->countersChanged();
    for (std::size_t i = 0; i + 5 <= fields.size(); i += 5) {
        const auto kind = parseInt32(fields[i + 4]);
        if (!kind)
            break;
        bool added = false;
        ignoreFailure("an entry the log cannot take ends the reading; those before it stay", [&] {
            addEntry(fields[i], fields[i + 1], fields[i + 2], fields[i + 3], *kind);
            added = true;
        });
        if (!added)
            break;
    }
}

int LogLimitSetting::value() {
    if (cached_ != 0)
        return cached_;
    ignoreFailure("an unreadable setting reads as no limit", [&] {
        const auto v = parseInt32(config_.readText("LOG", "LIMPAR_LOG", "0"));
        if (v && *v > 0)
            cached_ = *v;
    });
    return cached_;
}

} // namespace varnel
