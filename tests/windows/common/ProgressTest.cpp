#include "base/Language.h"
#include "base/ProgressClock.h"
#include "support/ProgramFixture.h"
#include "windows/common/ProgressWindow.h"
#include "windows/common/SimpleProgressWindow.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace varnel;
using varnel::test::kLanguageOnly;
using varnel::test::ProgramFixture;

namespace {

TEST(ProgressClockTest, EstimatesFromTheRateAndCountsDownWhileStalled) {
    ProgressClock clock;
    clock.start(0);
    // After 10 of 40 steps in 20 s: 30 steps left at 2 s each.
    auto r = clock.tick(20000, 40, 10);
    EXPECT_TRUE(r.elapsedShown);
    EXPECT_EQ(ProgressClock::format(r.remainingMs), "00:01:00");
    EXPECT_EQ(ProgressClock::format(r.elapsedMs), "00:00:20");
    r = clock.tick(21000, 40, 10);
    EXPECT_EQ(ProgressClock::format(r.remainingMs), "00:00:59");
    r = clock.tick(22000, 40, 20);
    EXPECT_EQ(ProgressClock::format(r.remainingMs), "00:00:22"); // 22 s for 20 steps, 20 left
}

TEST(ProgressClockTest, NothingDoneShowsZeroAndCountdownStopsAtZero) {
    ProgressClock clock;
    clock.start(0);
    auto r = clock.tick(5000, 10, 0);
    EXPECT_FALSE(r.elapsedShown);
    EXPECT_EQ(r.remainingMs, 0);
    clock.tick(6000, 10, 9); // about 0.67 s left
    r = clock.tick(7000, 10, 9);
    EXPECT_EQ(r.remainingMs, 0);
}

TEST(ProgressClockTest, FormatIsATimeOfDay) {
    const std::pair<int64_t, const char*> cases[] = {{0, "00:00:00"},
                                                     {999, "00:00:00"},
                                                     {61000, "00:01:01"},
                                                     {3600000 * 25LL, "01:00:00"},
                                                     {-5, "00:00:00"}};
    for (const auto& [ms, text] : cases)
        EXPECT_EQ(ProgressClock::format(ms), text) << ms;
}

struct ProgressWindowTest : ProgramFixture {
    ProgressWindowTest() : ProgramFixture(kLanguageOnly) {}
};

TEST_F(ProgressWindowTest, StepsWriteOnlyNonEmptyTextsAndStopCallsBack) {
    ProgressWindow p(*lang);
    p.resetAndShow(6, 3);
    EXPECT_TRUE(p.isVisible());
    EXPECT_TRUE(p.tmLeft->isActive());
    p.stepTotal("first");
    p.stepTotal("");
    EXPECT_EQ(p.gaTotal->value(), 2);
    EXPECT_EQ(p.lbTotal->text(), QStringLiteral("first"));
    p.stepPartial("copy");
    EXPECT_EQ(p.gaPartial->value(), 1);

    p.enableStop(true);
    p.btnStop->click(); // no callback: nothing happens
    int stops = 0;
    p.setStopCallback([&] { ++stops; });
    p.btnStop->click();
    EXPECT_EQ(stops, 1);

    p.finish();
    EXPECT_FALSE(p.isVisible());
    EXPECT_FALSE(p.tmLeft->isActive());
    EXPECT_EQ(p.gaTotal->value(), 0);
    EXPECT_TRUE(p.lbTotal->text().isEmpty());
}

TEST_F(ProgressWindowTest, ClosingOnlyHides) {
    ProgressWindow p(*lang);
    p.resetAndShow(1, 1);
    p.close();
    EXPECT_FALSE(p.isVisible());
    EXPECT_FALSE(p.tmLeft->isActive());
    p.resetAndShow(2, 2); // still usable
    EXPECT_TRUE(p.isVisible());
}

TEST_F(ProgressWindowTest, SecondWindowStartsAndKeepsUnchangedTexts) {
    SimpleProgressWindow p(*lang);
    p.start("Directory", "Categories", 5, false, "reading");
    EXPECT_EQ(p.windowTitle(), QStringLiteral("Directory"));
    EXPECT_FALSE(p.btnStop->isEnabled());
    p.step();
    p.step();
    EXPECT_EQ(p.bar->value(), 2);
    p.setTexts("", "links");
    EXPECT_EQ(p.lbOperationName->text(), QStringLiteral("Categories"));
    EXPECT_EQ(p.lbOperation->text(), QStringLiteral("links"));
    p.setMaximum(9);
    EXPECT_EQ(p.bar->value(), 0);
    EXPECT_EQ(p.bar->maximum(), 9);
}

} // namespace
