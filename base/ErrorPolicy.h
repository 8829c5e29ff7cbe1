#pragma once
#include <cstdio>
#include <exception>

namespace varnel {

// Runs f; an error it throws is written to the standard error stream under
// `where` and goes no further. For work that is repeated (a timer's tick) or
// that must not take the caller down with it, where stopping would lose more
// than the one failure does: say at the call why that holds.
template <class F>
void logAndContinue(const char* where, F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "varnel: %s: %s\n", where, e.what());
    } catch (...) {
        std::fprintf(stderr, "varnel: %s: unknown error\n", where);
    }
}

} // namespace varnel
