#pragma once
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

namespace varnel {

// The one exception type of the program; its message is meant for the user.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

// Runs f and swallows whatever it throws. Only for failures that are ignored
// on purpose: clean-up in destructors, best-effort writes and deletes,
// probes, notices that must not disturb the work they report on. why says
// what stands when f fails; it is there for the reader. A failure the user
// should hear of does not belong here.
template <class F> void ignoreFailure(const char* why, F&& f) noexcept {
    (void)why;
    try {
        std::forward<F>(f)();
    } catch (...) {
    }
}

// Runs f; an error it throws is written to the standard error stream under
// `where` and goes no further. For work that is repeated (a timer's tick) or
// that must not take the caller down with it, where stopping would lose more
// than the one failure does: say at the call why that holds.
template <class F> void logAndContinue(const char* where, F&& f) {
    try {
        std::forward<F>(f)();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "varnel: %s: %s\n", where, e.what());
    } catch (...) {
        std::fprintf(stderr, "varnel: %s: unknown error\n", where);
    }
}

} // namespace varnel
