#include "core/run/ProcessingLog.h"
#include "base/AppPaths.h"
#include "base/ConfigFile.h"
#include "base/IniFile.h"
#include "support/Sandbox.h"

#include <QDate>
#include <QDateTime>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace varnel {
namespace {

namespace fs = std::filesystem;
using test::Sandbox;

std::string today() {
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toStdString();
}

std::vector<std::string> messages(const ProcessingLog& log) {
    std::vector<std::string> out;
    for (const auto& e : log.entries())
        out.push_back(e.message);
    return out;
}

TEST(ProcessingLogTest, NetworkFailuresAreTheSocketErrorsOfALostNetwork) {
    const std::pair<const char*, bool> cases[] = {
        {"Socket Error # 11001 Host not found.", true},
        {"Socket Error # 10060 Connection timed out.", true},
        {"Socket Error # 10061 Connection refused.", false},
        {"Socket Error # 10022 Invalid argument.", false},
        {"SOCKET ERROR # 10054 Connection reset by peer.", true},
        {"Connect timed out.", true},
        {"Read timed out.", false},
        {"No buffer space available (10055)", true},
        {"HTTP/1.1 404 Not Found", false},
        {"Page accepted", false},
        {"", false},
    };
    for (const auto& [message, failure] : cases)
        EXPECT_EQ(ProcessingLog::isNetworkFailure(message), failure) << message;
}

TEST(ProcessingLogTest, WhatIsListedAndWhatIsCounted) {
    struct Case {
        const char* name;
        std::string message, caption;
        int kind;
        bool listed, counted;
    };
    const std::vector<Case> cases = {
        {"a positive entry", "Address accepted", "Filter", ProcessingLog::Positive, true, true},
        {"a blank message is ignored", " \t", "Filter", ProcessingLog::Positive, false, false},
        {"the message 0 is ignored", "0", "Filter", ProcessingLog::Error, false, false},
        {"a caption holding http is ignored", "Refused", "http://s.test/", ProcessingLog::Negative,
         false, false},
        {"an access violation is counted, not listed", "Access violation at address 0", "Thread",
         ProcessingLog::Error, false, true},
        {"a message with 00 is not the message 0", "00", "Filter", ProcessingLog::Negative, true,
         true},
    };
    for (const Case& c : cases) {
        ProcessingLog log;
        log.addEntry("", c.message, "detail", c.caption, c.kind);
        EXPECT_EQ(log.entries().size(), c.listed ? 1u : 0u) << c.name;
        EXPECT_EQ(log.total(), c.counted ? 1 : 0) << c.name;
        EXPECT_EQ(log.positives() + log.errors() + log.negatives(), c.counted ? 1 : 0) << c.name;
    }
}

TEST(ProcessingLogTest, CountersByKindAndTheEntry) {
    ProcessingLog log;
    log.addEntry("", "ok 1", "d", "c", ProcessingLog::Positive);
    log.addEntry("2024-05-06 07:08:09", "bad", "d2", "c2", ProcessingLog::Error);
    log.addEntry("", "no", "", "", ProcessingLog::Negative);
    log.addEntry("", "ok 2", "", "", ProcessingLog::Positive);
    EXPECT_EQ(log.total(), 4);
    EXPECT_EQ(log.positives(), 2);
    EXPECT_EQ(log.errors(), 1);
    EXPECT_EQ(log.negatives(), 1);
    EXPECT_EQ(log.entries()[1], (LogEntry{"2024-05-06 07:08:09", "bad", "d2", "c2", "1"}));
    const QString stamp = QString::fromStdString(log.entries()[0].dateTime);
    EXPECT_TRUE(QDateTime::fromString(stamp, QStringLiteral("yyyy-MM-dd HH:mm:ss")).isValid())
        << stamp.toStdString();

    log.clear(); // empties the list and the total only
    EXPECT_TRUE(log.entries().empty());
    EXPECT_EQ(log.total(), 0);
    EXPECT_EQ(log.positives(), 2);
}

TEST(ProcessingLogTest, DisabledLogIgnoresEverything) {
    ProcessingLog log;
    int stops = 0;
    log.setMaxError(1);
    log.setFailureLimitHandler([&] { ++stops; });
    log.setEnabled(false);
    log.addEntry("", "Socket Error # 11001 Host not found.", "", "", ProcessingLog::Error);
    EXPECT_EQ(log.total(), 0);
    EXPECT_EQ(stops, 0);
}

TEST(ProcessingLogTest, SizeLimitDropsTheOldestAndShowsTheLimit) {
    Sandbox box;
    IniFile(box.path("config.ini")).writeString("LOG", "LIMPAR_LOG", "20");
    ConfigFile config(box.dir());
    LogLimitSetting limit(config);
    ProcessingLog log;
    log.setLimitSource([&] { return limit.value(); });
    for (int i = 1; i <= 20; ++i)
        log.addEntry("", "entry " + std::to_string(i), "", "", ProcessingLog::Positive);
    EXPECT_EQ(log.total(), 20);
    EXPECT_EQ(messages(log).front(), "entry 1");
    log.addEntry("", "entry 21", "", "", ProcessingLog::Positive);
    EXPECT_EQ(log.total(), 20);
    ASSERT_EQ(log.entries().size(), 20u);
    EXPECT_EQ(messages(log).front(), "entry 2");
    EXPECT_EQ(messages(log).back(), "entry 21");
    EXPECT_EQ(log.positives(), 21); // the kind counters are not limited

    // Once read as non-zero the limit is kept for the run.
    IniFile(box.path("config.ini")).writeString("LOG", "LIMPAR_LOG", "0");
    IniFile::clearCache();
    EXPECT_EQ(limit.value(), 20);
}

TEST(ProcessingLogTest, LimitZeroIsReadAgainUntilItIsSet) {
    Sandbox box;
    IniFile ini(box.path("config.ini"));
    ini.deleteKey("LOG", "LIMPAR_LOG");
    ConfigFile config(box.dir());
    LogLimitSetting limit(config);
    EXPECT_EQ(limit.value(), 0);
    ini.writeString("LOG", "LIMPAR_LOG", "abc");
    IniFile::clearCache();
    EXPECT_EQ(limit.value(), 0);
    ini.writeString("LOG", "LIMPAR_LOG", "30");
    IniFile::clearCache();
    EXPECT_EQ(limit.value(), 30);
}

TEST(ProcessingLogTest, GuardStopsAtEveryMultipleOfMaxErrorInARow) {
    const std::string fail = "Socket Error # 10060 Connection timed out.";
    const std::string refused = "Socket Error # 10061 Connection refused.";
    struct Case {
        const char* name;
        int maxError;
        std::vector<std::string> messages;
        int stops;
    };
    const std::vector<std::string> four(4, fail);
    auto concat = [](std::initializer_list<std::vector<std::string>> parts) {
        std::vector<std::string> out;
        for (const auto& p : parts)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    const std::vector<Case> cases = {
        {"the fifth failure in a row stops", 5, concat({four, {fail}}), 1},
        {"a success in between starts the count again", 5, concat({four, {"Page accepted"}, four}),
         0},
        {"a refused connection is not a failure and breaks the run", 5,
         concat({four, {refused}, four}), 0},
        {"...and it stops after five more", 5, concat({four, {"ok"}, four, {fail}}), 1},
        {"every multiple stops again", 5, std::vector<std::string>(10, fail), 2},
        {"Max_Error 0 turns the guard off", 0, std::vector<std::string>(50, fail), 0},
    };
    for (const Case& c : cases) {
        ProcessingLog log;
        int stops = 0;
        log.setMaxError(c.maxError);
        log.setFailureLimitHandler([&] { ++stops; });
        for (const auto& m : c.messages)
            log.addEntry("", m, "http://s.test/", "Capture", ProcessingLog::Error);
        EXPECT_EQ(stops, c.stops) << c.name;
    }
}

TEST(ProcessingLogTest, IgnoredEntriesLeaveTheFailureCountAlone) {
    ProcessingLog log;
    int stops = 0;
    log.setMaxError(2);
    log.setFailureLimitHandler([&] { ++stops; });
    log.addEntry("", "Socket Error # 11001 Host not found.", "", "", ProcessingLog::Error);
    log.addEntry("", "0", "", "", ProcessingLog::Positive);
    log.addEntry("", "accepted", "", "http://s.test/", ProcessingLog::Positive);
    EXPECT_EQ(log.consecutiveFailures(), 1);
    log.addEntry("", "Socket Error # 11001 Host not found.", "", "", ProcessingLog::Error);
    EXPECT_EQ(stops, 1);
}

TEST(ProcessingLogTest, SaveAndOpenGiveBackTheRowsAndCounters) {
    Sandbox box(false);
    ProcessingLog log;
    log.addEntry("2024-01-02 03:04:05", "accepted", "http://s.test/a", "Address",
                 ProcessingLog::Positive);
    log.addEntry("2024-01-02 03:04:06", "failed", "", "Capture", ProcessingLog::Error);
    log.addEntry("2024-01-02 03:04:07", "refused", "word \"x\"", "", ProcessingLog::Negative);
    log.addEntry("2024-01-02 03:04:08", "tab\tand\r\nbreak", "d", "c", ProcessingLog::Positive);
    ASSERT_TRUE(log.save(box.path("log.txt")));
    EXPECT_EQ(box.read("log.txt").rfind(
                  "2024-01-02 03:04:05\taccepted\thttp://s.test/a\tAddress\t0\r\n2024-01-02", 0),
              0u);

    ProcessingLog loaded;
    ASSERT_TRUE(loaded.open(box.path("log.txt")));
    ASSERT_EQ(loaded.entries().size(), 4u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(loaded.entries()[i], log.entries()[i]) << i;
    // A field is one line of the file: its breaks and tabs are saved as spaces.
    EXPECT_EQ(loaded.entries()[3].message, "tab and  break");
    EXPECT_EQ(loaded.total(), log.total());
    EXPECT_EQ(loaded.positives(), log.positives());
    EXPECT_EQ(loaded.errors(), log.errors());
    EXPECT_EQ(loaded.negatives(), log.negatives());

    // Opening into a log that has entries starts it afresh.
    ASSERT_TRUE(loaded.open(box.path("log.txt")));
    EXPECT_EQ(loaded.entries().size(), 4u);
    EXPECT_EQ(loaded.total(), 4);
    EXPECT_EQ(loaded.positives(), 2);

    EXPECT_FALSE(loaded.open(box.path("missing.txt")));
    EXPECT_NE(loaded.lastError().find("missing.txt"), std::string::npos) << loaded.lastError();
    EXPECT_EQ(loaded.entries().size(), 4u);
    EXPECT_FALSE(log.save(box.path("no-folder/log.txt")));
    EXPECT_NE(log.lastError().find("no-folder"), std::string::npos) << log.lastError();
    ASSERT_TRUE(log.save(box.path("log.txt")));
    EXPECT_TRUE(log.lastError().empty());
}

TEST(ProcessingLogTest, OpeningStopsAtTheFirstIncompleteGroup) {
    ProcessingLog log;
    log.load("2024-01-01 00:00:00\tone\t\t\t0\r\n"
             "2024-01-01 00:00:01\ttwo\td\tc\t2\r\n"
             "2024-01-01 00:00:02\tthree\td\r\n");
    EXPECT_THAT(messages(log), ::testing::ElementsAre("one", "two"));
    EXPECT_EQ(log.negatives(), 1);
    log.load("2024-01-01 00:00:00\tone\t\t\tX\r\n2024-01-01 00:00:01\ttwo\td\tc\t2\r\n");
    EXPECT_TRUE(log.entries().empty());
}

// The end-of-pass marker saves the log; it is not an entry of its own (once it
// was listed and counted as an accepted address).
TEST(ProcessingLogTest, MarkerEntrySavesIntoTheResearchFolder) {
    Sandbox box(false);
    fs::create_directory(box.path("export"));
    const std::string folder = box.path("export/shops");
    ProcessingLog log;
    log.setResearchFolderSource([&] { return folder; });
    log.addEntry("", "accepted", "", "", ProcessingLog::Positive);
    log.addEntry("", ProcessingLog::kSaveMarker, "", "", ProcessingLog::Positive);
    // The folder was missing: made on the second try.
    const std::string file = folder + "/process [" + today() + "].log";
    EXPECT_EQ(ProcessingLog::researchLogPath(folder), file);
    ASSERT_TRUE(fileExists(file));
    ProcessingLog back;
    back.open(file);
    EXPECT_THAT(messages(back), ::testing::ElementsAre("accepted"));
    EXPECT_THAT(messages(log), ::testing::ElementsAre("accepted"));
    EXPECT_EQ(log.positives(), 1);
    EXPECT_EQ(log.total(), 1);

    // The end of a later pass overwrites it with the whole log.
    log.addEntry("", "later", "", "", ProcessingLog::Negative);
    log.addEntry("", "99999", "", "", ProcessingLog::Positive);
    back.open(file);
    EXPECT_THAT(messages(back), ::testing::ElementsAre("accepted", "later"));

    // Only one folder level is made.
    ProcessingLog deep;
    deep.setResearchFolderSource([&] { return box.path("nowhere/shops"); });
    deep.addEntry("", "99999", "", "", ProcessingLog::Positive);
    EXPECT_FALSE(fs::exists(box.path("nowhere")));
    EXPECT_TRUE(deep.entries().empty());
}

} // namespace
} // namespace varnel
