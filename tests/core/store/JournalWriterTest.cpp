#include "core/store/JournalWriter.h"
#include "base/AppPaths.h"

#include "support/Sandbox.h"
#include "support/TmpfsMount.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <thread>

namespace varnel {
namespace {

using test::Sandbox;
using test::TmpfsMount;

TEST(JournalWriter, AppendsFlushedLinesOnlyWhileOpen) {
    Sandbox box(false);
    JournalWriter log;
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

TEST(JournalWriter, FinishDeletesABlankJournal) {
    struct Case {
        std::vector<std::string> lines;
        bool kept;
    };
    const std::array<Case, 4> cases{
        {{{}, false}, {{"", "  ", "\t"}, false}, {{"", "x"}, true}, {{"0#%1a#%20#%30"}, true}}};
    Sandbox box(false);
    for (const Case& c : cases) {
        JournalWriter log;
        ASSERT_TRUE(log.open(box.path("j.dat")));
        for (const auto& l : c.lines)
            log.append(l);
        log.finish();
        EXPECT_EQ(box.exists("j.dat"), c.kept) << c.lines.size();
    }
}

TEST(JournalWriter, OpeningAgainMovesToTheNewFile) {
    Sandbox box(false);
    JournalWriter log;
    ASSERT_TRUE(log.open(box.path("a.dat")));
    log.append("a");
    ASSERT_TRUE(log.open(box.path("b.dat")));
    log.append("b");
    EXPECT_EQ(box.read("a.dat"), "a\r\n");
    EXPECT_EQ(box.read("b.dat"), "b\r\n");
    EXPECT_FALSE(log.open(box.path("missing/c.dat")));
    EXPECT_FALSE(log.isOpen());
}

TEST(JournalWriter, LinesOfManyThreadsNeverMix) {
    Sandbox box(false);
    JournalWriter log;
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

// Every line of a journal is whole: the text ends with CR LF and each line is
// one of the lines written.
void expectWholeLines(const std::string& text, const std::string& line) {
    ASSERT_FALSE(text.empty());
    ASSERT_EQ(text.size() % (line.size() + 2), 0u) << "a cut line is left at the end";
    for (size_t at = 0; at < text.size(); at += line.size() + 2)
        ASSERT_EQ(text.substr(at, line.size() + 2), line + "\r\n") << "at byte " << at;
}

TEST(JournalWriter, AFailedOpenSaysWhichFileAndWhy) {
    Sandbox box(false);
    TmpfsMount readOnly(1024 * 1024, TmpfsMount::Mode::ReadOnly);
    struct Case {
        const char* name;
        std::string path;
        int error;
    };
    std::vector<Case> cases = {{"missing folder", box.path("missing/data.csv"), ENOENT}};
    if (readOnly.mounted())
        cases.push_back({"read-only disk", readOnly.path("data.csv"), EROFS});
    for (const Case& c : cases) {
        JournalWriter log;
        EXPECT_FALSE(log.open(c.path)) << c.name;
        EXPECT_FALSE(log.isOpen()) << c.name;
        EXPECT_EQ(log.lastError(), "Cannot create " + c.path + ": " + std::strerror(c.error))
            << c.name;
        // Writing to it fails too, and keeps the reason of the open.
        EXPECT_FALSE(log.append("row")) << c.name;
        EXPECT_EQ(log.lastError(), "Cannot create " + c.path + ": " + std::strerror(c.error))
            << c.name;
        EXPECT_FALSE(std::filesystem::exists(c.path)) << c.name;
    }
    if (!readOnly.mounted())
        GTEST_SKIP() << readOnly.skipReason();
}

TEST(JournalWriter, ANeverOpenedWriterRefusesLines) {
    JournalWriter log;
    EXPECT_FALSE(log.append("row"));
    EXPECT_EQ(log.lastError(), "No file is open for writing");
}

// Regression: on a full disk the data file kept the first part of a row and
// the run went on as if it had been stored.
TEST(JournalWriter, AFullDiskNeverLeavesHalfALineAndIsReported) {
    TmpfsMount disk(2 * 1024 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.skipReason();
    const std::string path = disk.path("data.csv");
    JournalWriter log;
    ASSERT_TRUE(log.open(path));
    EXPECT_TRUE(log.lastError().empty());
    const std::string line =
        "\"http://shop.test/page\";\"sales@shop.test\";\"" + std::string(180, 't') + "\"";
    int written = 0;
    for (; written < 3; ++written)
        ASSERT_TRUE(log.append(line));
    disk.fill();
    // The file's last page still takes a dozen lines; then one meets the end
    // of the disk part way through, and the system takes only its first part.
    while (log.append(line))
        ASSERT_LT(++written, 100000);
    EXPECT_GT(written, 3);
    EXPECT_EQ(log.lastError(), "Cannot write to " + path + ": " + std::strerror(ENOSPC));
    const std::string text = readWholeFile(path);
    EXPECT_EQ(text.size(), static_cast<size_t>(written) * (line.size() + 2));
    expectWholeLines(text, line);
    EXPECT_FALSE(log.append(line)) << "still full";

    // Room again: the next lines follow the last whole one.
    std::filesystem::remove(disk.path(".filler"));
    EXPECT_TRUE(log.append(line));
    log.appendRaw("0#%1x#%20#%30\r\n");
    log.finish();
    const std::string after = readWholeFile(path);
    expectWholeLines(after.substr(0, after.size() - 15), line);
    EXPECT_EQ(after.substr(after.size() - 15), "0#%1x#%20#%30\r\n");
}

TEST(JournalWriter, AJournalOnADiskGoneReadOnlyCannotBeReopenedAndIsKept) {
    TmpfsMount disk(2 * 1024 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.skipReason();
    const std::string path = disk.path("j.dat");
    JournalWriter log;
    ASSERT_TRUE(log.open(path));
    EXPECT_TRUE(log.append("first"));
    log.finish();
    // (The system refuses to make a disk read-only while a file on it is open
    // for writing, so the journal is reopened on the read-only disk.)
    ASSERT_TRUE(disk.remount(TmpfsMount::Mode::ReadOnly));
    EXPECT_FALSE(log.openAppend(path));
    EXPECT_EQ(log.lastError(), "Cannot create " + path + ": " + std::strerror(EROFS));
    EXPECT_FALSE(log.append("second"));
    log.appendRaw("raw");
    EXPECT_FALSE(log.open(path)) << "never emptied either";
    ASSERT_TRUE(disk.remount(TmpfsMount::Mode::Writable));
    ASSERT_TRUE(log.openAppend(path));
    EXPECT_TRUE(log.append("third"));
    log.finish();
    EXPECT_EQ(readWholeFile(path), "first\r\nthird\r\n");
}

TEST(JournalWriter, OpenAppendKeepsTheFileAndAppendRawAddsNoLineBreak) {
    Sandbox box(false);
    box.write("j.dat", "old\r\n");
    JournalWriter log;
    ASSERT_TRUE(log.openAppend(box.path("j.dat")));
    log.appendRaw("a#");
    log.appendRaw("b\r\n");
    EXPECT_TRUE(log.append("c"));
    EXPECT_EQ(box.read("j.dat"), "old\r\na#b\r\nc\r\n");
    EXPECT_TRUE(log.lastError().empty());
    // A file that is not there yet is created.
    ASSERT_TRUE(log.openAppend(box.path("new.dat")));
    EXPECT_TRUE(log.append("x"));
    EXPECT_EQ(box.read("new.dat"), "x\r\n");
    EXPECT_FALSE(log.openAppend(box.path("missing/j.dat")));
    EXPECT_NE(log.lastError().find(box.path("missing/j.dat")), std::string::npos);
}

} // namespace
} // namespace varnel
