#include "base/Error.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>

using namespace varnel;

namespace {

// Whatever a step throws stays inside ignoreFailure, and what the step did
// before it threw stands.
TEST(IgnoreFailureTest, SwallowsEveryKindOfThrowAndKeepsWhatWasDone) {
    struct Case {
        const char* name;
        std::function<void()> step;
        const char* done;
    };
    const Case cases[] = {
        {"program error", [] { throw Error("disk full"); }, "before"},
        {"standard exception", [] { throw std::bad_alloc(); }, "before"},
        {"not an exception class", [] { throw 42; }, "before"},
        {"no failure", [] {}, "before after"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string done;
        EXPECT_NO_THROW(ignoreFailure("test", [&] {
            done += "before";
            c.step();
            done += " after";
        }));
        EXPECT_EQ(done, c.done);
    }
}

TEST(IgnoreFailureTest, IsNoexceptSoDestructorsMayCallIt) {
    static_assert(noexcept(ignoreFailure("test", [] { throw 1; })));
    // A destructor that cleans up through it does not end the program.
    struct CleansUp {
        int& calls;
        ~CleansUp() {
            ignoreFailure("clean-up", [this] {
                ++calls;
                throw Error("cannot close");
            });
        }
    };
    int calls = 0;
    { CleansUp c{calls}; }
    EXPECT_EQ(calls, 1);
}

} // namespace
