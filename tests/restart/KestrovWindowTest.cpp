// The helper's window in this process, against a stand-in main window.
#include "restart/KestrovWindow.h"
#include "shell/WindowPresence.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <array>

using namespace varnel::test;
using namespace std::chrono_literals;

namespace {

// Both programs must derive one name from one title and folder, or neither finds the other.
TEST(KestrovWindowTest, PresenceNameIsTheMainProgramsName) {
    const std::array<const char*, 3> dirs = {"/tmp/a/", "/opt/Varnel PRO/", "/home/jo\xc3\xa3o/programa/"};
    for (const char* dir : dirs)
        for (const char* title : {KestrovWindow::kTitle, KestrovWindow::kMainTitle})
            EXPECT_EQ(presenceName(QString::fromUtf8(title), QString::fromUtf8(dir)),
                      varnel::presenceSocketName(title, dir))
                << dir << " " << title;
}

TEST(KestrovWindowTest, HidesAfterThreeSecondsAndADoubleClickShowsItForThreeMore) {
    Sandbox box(false);
    varnel::WindowAnnouncer mainWindow(box.dir());
    ASSERT_TRUE(mainWindow.announce(KestrovWindow::kMainTitle));
    box.write("research.txt", "100\n");

    KestrovWindow window(QString::fromStdString(box.dir()));
    window.show();
    ASSERT_TRUE(window.begin());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Kestrov - Varnel"));
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(varnel::windowExists(KestrovWindow::kTitle, box.dir()));
    EXPECT_TRUE(window.isVisible());

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "after the start" : "after a double click");
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(waitFor([&] { return !window.isVisible(); }, 6s));
        EXPECT_GE(clock.elapsed(), 2500);
        EXPECT_TRUE(box.exists("research.txt")) << "the helper still waits";
        window.trayActivated(QSystemTrayIcon::DoubleClick);
        EXPECT_TRUE(window.isVisible());
    }

    // A second helper for the same folder cannot announce itself, so it does not wait too.
    KestrovWindow second(QString::fromStdString(box.dir()));
    EXPECT_FALSE(second.begin());
}

} // namespace
