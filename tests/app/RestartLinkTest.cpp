// The main program's arming step, with a stand-in helper program that notes
// each start and then just waits.
#include "app/RestartLink.h"
#include "base/ProgramIdentities.h"
#include "base/WindowPresence.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

#include <csignal>
#include <filesystem>

using namespace varnel;
using namespace varnel::test;
namespace fs = std::filesystem;

namespace {

// Arming waits for the helper for real (about three seconds): every test here is slow.
class RestartLinkSlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        box.write("Kestrov",
                  "#!/bin/sh\necho $$ >> \"$VARNEL_PROGRAM_DIR/started.log\"\nexec sleep 30\n");
        fs::permissions(box.path("Kestrov"), fs::perms::owner_all);
    }
    void TearDown() override {
        for (const std::string& pid : startedPids())
            ::kill(std::stoi(pid), SIGKILL);
    }
    std::vector<std::string> startedPids() const {
        if (!box.exists("started.log"))
            return {};
        std::vector<std::string> pids;
        const std::string text = box.read("started.log");
        for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos;
             start = end + 1)
            pids.push_back(text.substr(start, end - start));
        return pids;
    }
    bool waitStarts(size_t n) {
        waitFor([&] { return startedPids().size() >= n; }, std::chrono::seconds(3));
        return startedPids().size() == n;
    }

    Sandbox box{false};
};

TEST_F(RestartLinkSlowTest, WritesTheMarkerAndStartsOneHelperWhileWindowsKeepRunning) {
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(100);
    QElapsedTimer clock;
    clock.start();
    armRestart(box.dir(), 42);
    EXPECT_GE(clock.elapsed(), 2900);
    EXPECT_GE(ticks, 20) << "the wait blocked the event loop";
    EXPECT_EQ(box.read("research.txt"), "42\n");
    EXPECT_TRUE(waitStarts(1));

    // The helper started a moment ago has not announced itself yet: it counts as waiting.
    armRestart(box.dir(), 43);
    EXPECT_EQ(box.read("research.txt"), "43\n");
    EXPECT_TRUE(waitStarts(1)) << "a second helper was started";
}

TEST_F(RestartLinkSlowTest, AnnouncedHelperIsNotStartedAgain) {
    WindowAnnouncer helper(box.dir());
    ASSERT_TRUE(helper.announce(kHelperWindowIdentity));
    armRestart(box.dir(), 7);
    EXPECT_EQ(box.read("research.txt"), "7\n");
    EXPECT_TRUE(waitStarts(0));
}

TEST_F(RestartLinkSlowTest, ArmingFromInsideTheWaitStartsOneHelperForTheNewerResearch) {
    QTimer::singleShot(500, [&] { armRestart(box.dir(), 9); });
    armRestart(box.dir(), 8);
    EXPECT_EQ(box.read("research.txt"), "9\n");
    EXPECT_TRUE(waitStarts(1));
}

} // namespace
