// Runs the real Mernix headless in a sandbox program folder.
#include "base/WindowPresence.h"
#include "support/MernixProcess.h"
#include "support/Sandbox.h"

#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <string>

using varnel::test::MernixProcess;
using varnel::test::Sandbox;
using varnel::test::waitFor;

namespace {

const char* const kTables[] = {"tbResearch.xml", "tbGenerator.xml",   "tbSearchEngines.xml",
                               "tbData.xml",     "tbSearchQuery.xml", "tbLackSites.xml"};

TEST(StartupE2ETest, FreshFolderGetsTablesMarkerAndBackupsAndSigtermBacksTablesUp) {
    Sandbox box;
    for (const char* t : kTables)
        box.remove(t);
    MernixProcess m;
    m.start(box);
    ASSERT_TRUE(waitFor([&] { return box.exists("registry.txt") && box.exists("backup/text.ini"); },
                        std::chrono::seconds(20)));
    for (const char* t : kTables)
        EXPECT_TRUE(box.exists(t)) << t;
    EXPECT_TRUE(box.exists("backup/text.ini"));
    ASSERT_TRUE(m.waitForMainWindow(box));
    ASSERT_TRUE(m.terminate());
    EXPECT_EQ(m.process.exitCode(), 0);
    EXPECT_NE(m.err().find("varnel: question: "), std::string::npos) << m.err();
    for (const char* t : kTables) {
        ASSERT_TRUE(box.exists(std::string("backup/") + t)) << t;
        EXPECT_EQ(box.read(std::string("backup/") + t), box.read(t)) << t;
    }
}

TEST(StartupE2ETest, TerminationDuringTheSplashStillClosesCleanly) {
    Sandbox box;
    MernixProcess m;
    m.start(box);
    ASSERT_TRUE(waitFor([&] { return box.exists("backup/text.ini"); }, std::chrono::seconds(20)));
    ASSERT_TRUE(m.terminate()); // the splash wait is still running
    EXPECT_EQ(m.process.exitCode(), 0);
    EXPECT_TRUE(box.exists("backup/tbResearch.xml"));
}

TEST(StartupE2ETest, BadNumbersAtStartAreNamedInOneLineAndTheProgramRuns) {
    Sandbox box;
    const std::string good = box.read("config.ini");
    box.write("backup/config.ini", good);
    box.write("backup/text.ini", box.read("config/text.ini"));
    std::string bad = good;
    bad.replace(bad.find("Proxy_Port=8080"), 15, "Proxy_Port=port");
    bad.replace(bad.find("Max_Size=512000"), 15, "Max_Size=abc");
    box.write("config.ini", bad);
    MernixProcess m;
    m.start(box, {QStringLiteral("not-a-number")});
    ASSERT_TRUE(m.waitForMainWindow(box));
    EXPECT_EQ(box.read("config.ini"), bad) << "the user's file is not replaced by the backup";
    ASSERT_TRUE(m.terminate());
    const std::string err = m.err();
    const size_t at = err.find("varnel: error: ");
    ASSERT_NE(at, std::string::npos) << err;
    EXPECT_EQ(err.find("varnel: error: ", at + 1), std::string::npos) << "told once: " << err;
    const std::string line = err.substr(at, err.find('\n', at) - at);
    EXPECT_NE(line.find("Max_Size \"abc\" (512000)"), std::string::npos) << line;
    EXPECT_NE(line.find("Proxy_Port \"port\" (8080)"), std::string::npos) << line;
}

// config.ini missing at start comes back from its backup copy before the
// program reads a setting, and a "varnel: error:" line says so.
TEST(StartupE2ETest, AMissingConfigIsRestoredFromItsCopyAndSaid) {
    Sandbox box;
    const std::string config = box.read("config.ini");
    box.write("backup/config.ini", config);
    box.write("backup/text.ini", box.read("config/text.ini"));
    box.remove("config.ini");
    MernixProcess m;
    m.start(box);
    ASSERT_TRUE(m.waitForMainWindow(box));
    ASSERT_TRUE(m.terminate());
    EXPECT_EQ(box.read("config.ini"), config);
    const std::string err = m.err();
    const size_t at = err.find("varnel: error: ");
    ASSERT_NE(at, std::string::npos) << err;
    const std::string line = err.substr(at, err.find('\n', at) - at);
    EXPECT_NE(line.find(box.path("config.ini")), std::string::npos) << line;
}

// A table file cut or missing at start: named in a "varnel: error:" line,
// restored from its backup copy (headless takes the offer), the cut bytes kept
// beside; the other tables and the backup copies keep their bytes, also
// through the exit backup. (A missing tbResearch.xml used to recreate all six.)
TEST(StartupE2ETest, AMissingOrCutTableIsNamedAndRestoredFromItsCopy) {
    Sandbox box;
    { // a first start creates the store, its exit backs it up
        MernixProcess m;
        m.start(box);
        ASSERT_TRUE(m.waitForMainWindow(box));
        ASSERT_TRUE(m.terminate());
    }
    struct Case {
        const char* file;
        bool cut; // else missing
    };
    for (const Case c : {Case{"tbResearch.xml", true}, Case{"tbResearch.xml", false},
                         Case{"tbSearchEngines.xml", false}, Case{"tbGenerator.xml", true}}) {
        SCOPED_TRACE(std::string(c.file) + (c.cut ? " cut" : " missing"));
        std::map<std::string, std::string> tables, copies;
        for (const char* t : kTables) {
            tables[t] = box.read(t);
            copies[t] = box.read(std::string("backup/") + t);
        }
        const std::string damaged = tables[c.file].substr(0, tables[c.file].size() / 2);
        if (c.cut)
            box.write(c.file, damaged);
        else
            box.remove(c.file);
        MernixProcess m;
        m.start(box);
        ASSERT_TRUE(m.waitForMainWindow(box));
        ASSERT_TRUE(m.terminate());
        const std::string err = m.err();
        const size_t at = err.find("varnel: error: ");
        ASSERT_NE(at, std::string::npos) << err;
        const std::string line = err.substr(at, err.find('\n', at) - at);
        EXPECT_NE(line.find(box.path(c.file)), std::string::npos) << line;
        EXPECT_EQ(box.read(c.file), copies[c.file]);
        for (const char* t : kTables) {
            if (t != std::string(c.file)) {
                EXPECT_EQ(box.read(t), tables[t]) << t;
            }
            EXPECT_EQ(box.read(std::string("backup/") + t), copies[t]) << t;
        }
        int kept = 0;
        for (const auto& entry : std::filesystem::directory_iterator(box.dir()))
            if (entry.path().filename().string().rfind(std::string(c.file) + ".damaged-", 0) == 0) {
                ++kept;
                EXPECT_EQ(box.read(entry.path().filename().string()), damaged);
                std::filesystem::remove(entry.path());
            }
        EXPECT_EQ(kept, c.cut ? 1 : 0);
    }
}

} // namespace
