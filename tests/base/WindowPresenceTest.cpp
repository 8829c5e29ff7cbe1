#include "base/WindowPresence.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

using namespace varnel;
using varnel::test::Sandbox;

namespace {

TEST(WindowPresenceTest, AnnouncedTitleExistsOnlyForItsProgramFolder) {
    Sandbox box{false};
    const std::string title = "Quobit - Varnel PRO";
    EXPECT_FALSE(windowExists(title, box.dir()));
    {
        WindowAnnouncer announcer(box.dir());
        ASSERT_TRUE(announcer.announce(title));
        EXPECT_TRUE(windowExists(title, box.dir()));
        EXPECT_FALSE(windowExists(title + " ", box.dir()));
        EXPECT_FALSE(windowExists(title, box.dir() + "other/"));
        // A second owner of the same title cannot take it.
        WindowAnnouncer second(box.dir());
        EXPECT_FALSE(second.announce(title));
        announcer.announce("Renamed");
        EXPECT_FALSE(windowExists(title, box.dir()));
        EXPECT_TRUE(windowExists("Renamed", box.dir()));
    }
    EXPECT_FALSE(windowExists("Renamed", box.dir()));
}

TEST(WindowPresenceTest, CancelRestartDeletesTheMarkerOnlyWhileTheHelperIsThere) {
    Sandbox box{false};
    box.write("research.txt", "7");
    cancelRestart("Kestrov - Varnel", box.dir());
    EXPECT_TRUE(box.exists("research.txt"));
    WindowAnnouncer helper(box.dir());
    ASSERT_TRUE(helper.announce("Kestrov - Varnel"));
    cancelRestart("Kestrov - Varnel", box.dir());
    EXPECT_FALSE(box.exists("research.txt"));
}

} // namespace
