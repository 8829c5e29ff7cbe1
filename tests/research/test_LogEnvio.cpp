#include "capture/CLLogEnvio.h"

#include "support/Sandbox.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

namespace varnel {
namespace {

using test::Sandbox;

TEST(LogEnvio, AppendsFlushedLinesOnlyWhileOpen) {
    Sandbox box(false);
    CLLogEnvio log;
    log.append("before open"); // ignored
    box.write("j.dat", "old content\r\n");
    ASSERT_TRUE(log.open(box.path("j.dat")));
    EXPECT_EQ(box.read("j.dat"), ""); // an existing file is emptied
    log.append("first");
    log.append("second");
    EXPECT_EQ(box.read("j.dat"), "first\r\nsecond\r\n"); // on disk before finish
    log.finish();
    EXPECT_FALSE(log.isOpen());
    log.append("after finish"); // ignored
    EXPECT_EQ(box.read("j.dat"), "first\r\nsecond\r\n");
    EXPECT_EQ(log.path(), box.path("j.dat"));
}

TEST(LogEnvio, FinishDeletesABlankJournal) {
    struct Case {
        std::vector<std::string> lines;
        bool kept;
    };
    const std::array<Case, 4> cases{{{{}, false}, {{"", "  ", "\t"}, false}, {{"", "x"}, true}, {{"0#%1a#%20#%30"}, true}}};
    Sandbox box(false);
    for (const Case& c : cases) {
        CLLogEnvio log;
        ASSERT_TRUE(log.open(box.path("j.dat")));
        for (const auto& l : c.lines)
            log.append(l);
        log.finish();
        EXPECT_EQ(box.exists("j.dat"), c.kept) << c.lines.size();
    }
}

TEST(LogEnvio, OpeningAgainMovesToTheNewFile) {
    Sandbox box(false);
    CLLogEnvio log;
    ASSERT_TRUE(log.open(box.path("a.dat")));
    log.append("a");
    ASSERT_TRUE(log.open(box.path("b.dat")));
    log.append("b");
    EXPECT_EQ(box.read("a.dat"), "a\r\n");
    EXPECT_EQ(box.read("b.dat"), "b\r\n");
    EXPECT_FALSE(log.open(box.path("missing/c.dat")));
    EXPECT_FALSE(log.isOpen());
}

TEST(LogEnvio, LinesOfManyThreadsNeverMix) {
    Sandbox box(false);
    CLLogEnvio log;
    ASSERT_TRUE(log.open(box.path("j.dat")));
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 500; ++i)
                log.append("thread " + std::to_string(t) + " line " + std::to_string(i) + " " +
                           std::string(static_cast<size_t>(i % 97), 'x'));
        });
    for (auto& th : threads)
        th.join();
    log.finish();
    const std::string text = box.read("j.dat");
    std::set<std::string> seen;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        ASSERT_NE(end, std::string::npos);
        const std::string line = text.substr(start, end - start);
        int t = -1, i = -1;
        ASSERT_EQ(std::sscanf(line.c_str(), "thread %d line %d", &t, &i), 2) << line;
        EXPECT_EQ(line, "thread " + std::to_string(t) + " line " + std::to_string(i) + " " +
                            std::string(static_cast<size_t>(i % 97), 'x'));
        seen.insert(line);
        start = end + 2;
    }
    EXPECT_EQ(seen.size(), 4000u);
}

} // namespace
} // namespace varnel
