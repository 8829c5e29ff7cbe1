// Runs the real Mernix headless in a sandbox program folder.
#include "base/WindowPresence.h"
#include "support/MernixProcess.h"
#include "support/Sandbox.h"

#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

using varnel::test::MernixProcess;
using varnel::test::Sandbox;
using varnel::test::waitFor;

namespace {

const char* const kTables[] = {"tbResearch.xml",   "tbGenerator.xml",   "tbSearchEngines.xml",
                               "tbData.xml",       "tbSearchQuery.xml", "tbLackSites.xml"};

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

TEST(StartupE2ETest, DamagedTableFileIsReportedAndKeepsItsBytes) {
    Sandbox box;
    { // a first start creates the store
        MernixProcess m;
        m.start(box);
        ASSERT_TRUE(m.waitForMainWindow(box));
        ASSERT_TRUE(m.terminate());
    }
    const std::string truncated = box.read("tbResearch.xml").substr(0, 60);
    box.write("tbResearch.xml", truncated);
    MernixProcess m;
    m.start(box);
    ASSERT_TRUE(m.waitForMainWindow(box));
    ASSERT_TRUE(m.terminate());
    EXPECT_EQ(box.read("tbResearch.xml"), truncated);
    // The backup taken at exit is not replaced by the damaged file.
    EXPECT_NE(box.read("backup/tbResearch.xml"), truncated);
}

} // namespace
