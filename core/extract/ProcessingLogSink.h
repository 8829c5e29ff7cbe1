#pragma once
#include <string>

namespace varnel {

// Where the filters (and later the capture threads) put their entries for the
// processing log. The capture engine implements it by handing each entry to
// the window thread; an implementation may be called from any capture thread
// and must not block on the caller's locks.
class ProcessingLogSink {
public:
    enum Kind : int { Positive = 0, Error = 1, Negative = 2 };

    virtual ~ProcessingLogSink() = default;
    virtual void addEntry(int kind, const std::string& message, const std::string& detail,
                          const std::string& caption) = 0;
};

} // namespace varnel
