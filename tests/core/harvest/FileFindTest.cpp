// The recursive file finder: what it lists, in which form, what it skips, and
// how it ends on stop, on folders it cannot read and on link loops.
#include "base/StrUtil.h"
#include "core/harvest/FileFinder.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <unistd.h>

namespace varnel {
namespace {

namespace fs = std::filesystem;
using test::Sandbox;

struct FileFindTest : ::testing::Test {
    Sandbox box{false};
    void file(const std::string& relative, const std::string& bytes = "x") {
        fs::create_directories(fs::path(box.path(relative)).parent_path());
        box.write(relative, bytes);
    }
    std::set<std::string> found(FileFinder& f) { return {f.files().begin(), f.files().end()}; }
};

TEST_F(FileFindTest, ListsEveryFileBelowTheFolderDepthFirstAndSkipsDotEntries) {
    file("root/a.csv", "12345");
    file("root/sub/b.txt", "");
    file("root/sub/deeper/c.xml", "abc");
    file("root/other/e.txt", "e");
    file("root/other/deep/f.csv", "f");
    file("root/.hidden", "h");
    file("root/.git/config", "g");
    fs::create_directories(box.path("root/empty"));

    FileFinder f;
    std::vector<std::string> reported;
    f.setCallback([&](FileFinder& self) {
        reported.push_back(self.currentPath());
        // The current values belong to the file being reported.
        EXPECT_EQ(self.currentSize(), std::to_string(fs::file_size(self.currentPath())));
        EXPECT_EQ(self.currentDate().size(), 19u) << self.currentDate();
    });
    f.find(box.path("root")); // without the final "/": one is added

    const std::set<std::string> want = {
        box.path("root/a.csv"), box.path("root/sub/b.txt"), box.path("root/sub/deeper/c.xml"),
        box.path("root/other/e.txt"), box.path("root/other/deep/f.csv")};
    EXPECT_EQ(found(f), want);
    EXPECT_EQ(reported, f.files());
    // Each sub-folder's files come right after each other (searched at once,
    // depth first); level by level, the two sub-folders' files would interleave.
    const auto pos = [&](const std::string& p) {
        return std::find(reported.begin(), reported.end(), box.path(p)) - reported.begin();
    };
    EXPECT_EQ(std::abs(pos("root/sub/b.txt") - pos("root/sub/deeper/c.xml")), 1);
    EXPECT_EQ(std::abs(pos("root/other/e.txt") - pos("root/other/deep/f.csv")), 1);

    // The lists hold one line per file, each ended by CR LF, sizes in the same order.
    EXPECT_EQ(f.fileList(), joinLines(f.files()) + "\r\n");
    std::vector<std::string> sizes;
    for (const std::string& p : f.files())
        sizes.push_back(std::to_string(fs::file_size(p)));
    EXPECT_EQ(f.sizeList(), joinLines(sizes) + "\r\n");
}

TEST_F(FileFindTest, FindStartsAfreshAndClearEmptiesTheLists) {
    file("one/a.csv");
    file("two/b.csv");
    FileFinder f;
    f.find(box.path("one/"));
    f.find(box.path("two/"));
    EXPECT_EQ(f.files(), std::vector<std::string>{box.path("two/b.csv")});
    f.clear();
    EXPECT_TRUE(f.files().empty());
    EXPECT_TRUE(f.fileList().empty());
    EXPECT_TRUE(f.sizeList().empty());
}

TEST_F(FileFindTest, StopEndsTheWholeSearchAfterTheCurrentEntry) {
    for (int i = 0; i < 5; ++i)
        file("root/sub" + std::to_string(i) + "/f.csv");
    FileFinder f;
    int calls = 0;
    f.setCallback([&](FileFinder& self) {
        if (++calls == 2)
            self.stop = true;
    });
    f.find(box.path("root"));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(f.files().size(), 2u);
}

TEST_F(FileFindTest, FoldersThatCannotBeSearchedYieldNothingAndNoError) {
    file("plain.txt");
    fs::create_directory_symlink(box.path("loop"), box.path("loop")); // ELOOP, even for root
    const struct {
        const char* name;
        std::string folder;
    } cases[] = {
        {"missing folder", box.path("nowhere/")},
        {"a file, not a folder", box.path("plain.txt")},
        {"a link to itself", box.path("loop")},
        {"empty path", ""},
    };
    for (const auto& c : cases) {
        FileFinder f;
        int calls = 0;
        f.setCallback([&](FileFinder&) { ++calls; });
        EXPECT_NO_THROW(f.find(c.folder)) << c.name;
        EXPECT_TRUE(f.files().empty()) << c.name;
        EXPECT_EQ(calls, 0) << c.name;
    }
}

TEST_F(FileFindTest, AnUnreadableSubFolderIsPassedOverAndTheRestIsListed) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    file("root/a.csv");
    file("root/locked/b.csv");
    fs::permissions(box.path("root/locked"), fs::perms::none);
    FileFinder f;
    f.find(box.path("root"));
    fs::permissions(box.path("root/locked"), fs::perms::owner_all);
    EXPECT_EQ(f.files(), std::vector<std::string>{box.path("root/a.csv")});
}

TEST_F(FileFindTest, ALinkBackToAnOuterFolderIsNotWalkedAgain) {
    file("root/a.csv");
    file("root/sub/b.csv");
    fs::create_directory_symlink(box.path("root"), box.path("root/sub/up"));
    FileFinder f;
    f.find(box.path("root"));
    EXPECT_EQ(found(f),
              (std::set<std::string>{box.path("root/a.csv"), box.path("root/sub/b.csv")}));
}

TEST_F(FileFindTest, ALinkedFolderIsSearchedAndABrokenLinkIsNoFile) {
    file("elsewhere/c.csv");
    file("root/a.csv");
    fs::create_directory_symlink(box.path("elsewhere"), box.path("root/linked"));
    fs::create_symlink(box.path("gone.csv"), box.path("root/broken.csv"));
    FileFinder f;
    f.find(box.path("root"));
    EXPECT_EQ(found(f),
              (std::set<std::string>{box.path("root/a.csv"), box.path("root/linked/c.csv")}));
}

} // namespace
} // namespace varnel
