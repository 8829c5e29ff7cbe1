// The helper's window in this process, against a stand-in main window.
#include "base/ProgramIdentities.h"
#include "base/WindowPresence.h"
#include "programs/kestrov/KestrovWindow.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <array>

using namespace varnel::test;
using namespace std::chrono_literals;

namespace {

// Both programs must derive one name from one identity and folder, or neither
// finds the other; the helper carries its own copy of both identities.
TEST(KestrovWindowTest, PresenceNameIsTheMainProgramsName) {
    EXPECT_STREQ(KestrovWindow::kIdentity, varnel::kHelperWindowIdentity);
    EXPECT_STREQ(KestrovWindow::kMainIdentity, varnel::kMainWindowIdentity);
    const std::array<const char*, 3> dirs = {"/tmp/a/", "/opt/Varnel PRO/", "/home/jo\xc3\xa3o/programa/"};
    for (const char* dir : dirs)
        for (const char* identity : {KestrovWindow::kIdentity, KestrovWindow::kMainIdentity})
            EXPECT_EQ(presenceName(QString::fromUtf8(identity), QString::fromUtf8(dir)),
                      varnel::presenceSocketName(identity, dir))
                << dir << " " << identity;
}

// Regression: the helper showed an always-on-top window over the processing
// window for its first three seconds.
TEST(KestrovWindowTest, WaitsHiddenAndADoubleClickShowsItForThreeSeconds) {
    Sandbox box(false);
    varnel::WindowAnnouncer mainWindow(box.dir());
    ASSERT_TRUE(mainWindow.announce(KestrovWindow::kMainIdentity));
    box.write("research.txt", "100\n");

    KestrovWindow window(QString::fromStdString(box.dir()));
    ASSERT_TRUE(window.begin());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Kestrov - Varnel"));
    EXPECT_TRUE(varnel::windowExists(KestrovWindow::kIdentity, box.dir()));
    EXPECT_FALSE(window.isVisible());
    waitFor([] { return false; }, 1500ms);
    EXPECT_FALSE(window.isVisible()) << "the waiting helper came into view";

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        window.trayActivated(QSystemTrayIcon::DoubleClick);
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(waitFor([&] { return !window.isVisible(); }, 6s));
        EXPECT_GE(clock.elapsed(), 2500);
        EXPECT_TRUE(box.exists("research.txt")) << "the helper still waits";
    }

    // A second helper for the same folder cannot announce itself, so it does not wait too.
    KestrovWindow second(QString::fromStdString(box.dir()));
    EXPECT_FALSE(second.begin());
}

TEST(KestrovWindowTest, TextsComeFromTheProgramsLanguageFile) {
    Sandbox box(false);
    const QString dir = QString::fromStdString(box.dir());
    struct Case {
        const char* what;
        std::string config; // config.ini, none when empty
        std::string file;   // where the language file is written
        std::string text;   // its contents
        const char* title;  // 3000/1 as the helper reads it
    };
    const std::string section =
        "[5000]\n1=other\n[3000]\n1 = \"Restart helper \"\n2=Freeing memory\n";
    const std::array<Case, 5> cases{{
        {"no config.ini: config/text.ini", "", "config/text.ini", section, "Restart helper "},
        {"Text_Path with <APP_PATH>", "[SYS CONFIG]\nText_Path=<app_path>/lang/en.ini\n",
         "lang/en.ini", section, "Restart helper "},
        {"relative Text_Path", "[SYS CONFIG]\nText_Path=lang/en.ini\n", "lang/en.ini", section,
         "Restart helper "},
        {"key missing: the design text", "", "config/text.ini", "[3000]\n2=x\n",
         "Kestrov - Varnel"},
        {"not found text: the design text", "", "config/text.ini", "[3000]\n1=not found text\n",
         "Kestrov - Varnel"},
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* f : {"config.ini", "config/text.ini", "lang/en.ini"})
            if (box.exists(f))
                box.remove(f);
        if (!c.config.empty())
            box.write("config.ini", c.config);
        box.write(c.file, c.text);
        EXPECT_EQ(languageText(dir, 3000, 1, QStringLiteral("Kestrov - Varnel")),
                  QString::fromStdString(c.title));
        KestrovWindow window(dir);
        EXPECT_EQ(window.windowTitle(), QString::fromStdString(c.title));
    }
    box.write("config/text.ini", section);
    EXPECT_EQ(languageText(dir, 3000, 2, QStringLiteral("d")), QStringLiteral("Freeing memory"));
    EXPECT_EQ(languageText(dir, 5000, 2, QStringLiteral("d")), QStringLiteral("d"))
        << "another section's key";
    EXPECT_EQ(languageText(QStringLiteral("/nonexistent/"), 3000, 2, QStringLiteral("d")),
              QStringLiteral("d"));
}

} // namespace
