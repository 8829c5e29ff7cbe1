// The restart handshake between the real Mernix and the real Kestrov, headless,
// in a sandbox program folder that holds both programs.
#include "base/IniFile.h"
#include "base/ProgramIdentities.h"
#include "base/WindowPresence.h"
#include "core/research/Research.h"
#include "support/LanguageTexts.h"
#include "support/MernixProcess.h"
#include "support/Sandbox.h"
#include "support/StoredResearch.h"
#include "support/TestHttpServer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <thread>

using namespace varnel;
using namespace varnel::test;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr const char* kMainTitle = kMainWindowIdentity;
constexpr const char* kHelperTitle = kHelperWindowIdentity;

// A sandbox program folder with both programs in it, and a research over a
// slow local site whose pages each carry one e-mail address and enough
// padding that the smallest memory limit (3 MB) is passed after about 20.
class RestartRig {
public:
    static constexpr int kPages = 60;
    static constexpr size_t kPagePadding = 150 * 1000;

    RestartRig() : server(TestHttpServerOptions{8, 350ms}) {
        fs::create_symlink(VARNEL_BUILD_PROGRAM_DIR "/Mernix", box.path("Mernix"));
        fs::create_symlink(VARNEL_BUILD_PROGRAM_DIR "/Kestrov", box.path("Kestrov"));
        IniFile config(box.path("config.ini"));
        config.writeString("SYS CONFIG", "SimProcess_Capture", "2");
        config.writeString("SYS CONFIG", "Http_Time_Out", "5000");
        config.writeString("SYS CONFIG", "Repeated_emails", "0");
        config.writeString("SYS CONFIG", "Refresh_Memory", "600");
        std::string index = "<html><title>Index</title>";
        for (int i = 0; i < kPages; ++i) {
            const std::string page = "/p" + std::to_string(i) + ".html";
            index += "<a href=\"" + page + "\">" + std::to_string(i) + "</a>";
            server.reply(page, {200, "<html><title>Page " + std::to_string(i) + "</title>contact" +
                                         std::to_string(i) + "@site.test<!-- " +
                                         std::string(kPagePadding, 'x') + " --></html>"});
        }
        server.reply("/index.html", {200, index + "</html>"});
        const auto adjust = [](Research& r) {
            r.setCaptureList("email\r\ntitulo");
            r.setFollowIndoorLinks(2);
        };
        id = storeSiteListResearch(box, server.url("/index.html") + "\r\n", "restart", adjust);
    }

    ~RestartRig() {
        // Nothing started by the handshake outlives the test.
        for (const char* program : {"Kestrov", "Mernix"})
            for (pid_t pid : processesStartedAs(box.path(program)))
                ::kill(pid, SIGKILL);
    }

    int storedStep() const { return test::storedStep(box, id); }

    std::set<std::string> emails() const {
        std::set<std::string> found;
        const fs::path folder = box.path("export/restart");
        if (!fs::exists(folder))
            return found;
        for (const auto& f : fs::directory_iterator(folder)) {
            if (f.path().extension() != ".csv")
                continue;
            const std::string text = box.read(fs::relative(f.path(), box.dir()).string());
            for (size_t at = 0; (at = text.find("@site.test", at)) != std::string::npos; ++at) {
                const size_t begin = text.rfind('"', at) + 1;
                found.insert(text.substr(begin, at - begin));
            }
        }
        return found;
    }

    std::map<std::string, int> hits() const {
        std::map<std::string, int> h;
        for (int i = 0; i < kPages; ++i)
            h["/p" + std::to_string(i) + ".html"] = server.hits("/p" + std::to_string(i) + ".html");
        return h;
    }

    bool helperExists() const { return windowExists(kHelperTitle, box.dir(), 100); }
    bool mainExists() const { return windowExists(kMainTitle, box.dir(), 100); }
    std::vector<pid_t> restarted() const { return processesStartedAs(box.path("Mernix")); }
    std::vector<pid_t> helpers() const { return processesStartedAs(box.path("Kestrov")); }
    std::string frontierFile() const { return "d" + std::to_string(id) + "-lack.dat"; }

    void startHelperByHand(QProcess& helper) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VARNEL_PROGRAM_DIR"), QString::fromStdString(box.dir()));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        helper.setProcessEnvironment(env);
        helper.start(QString::fromStdString(box.path("Kestrov")), {});
        ASSERT_TRUE(helper.waitForStarted(5000));
    }

    // The research goes on in a Mernix that the helper started: waits until it
    // has finished, closes that Mernix as a person would and checks what the
    // run left behind against what was there before the first program ended.
    void expectResumedToTheEnd(const std::set<std::string>& before,
                               const std::map<std::string, int>& hitsBefore) {
        ASSERT_TRUE(waitFor([&] { return restarted().size() == 1; }, 10s))
            << "the helper started no Mernix";
        const pid_t again = restarted().front();
        // The resumed run arms the restart again with a new helper.
        ASSERT_TRUE(waitFor([&] { return mainExists() && helperExists(); }, 30s));
        EXPECT_EQ(box.read("research.txt"), std::to_string(id) + "\n");
        // A finished research has no frontier file left.
        ASSERT_TRUE(waitFor([&] { return !box.exists(frontierFile()); }, 120s))
            << "the resumed research never ended";
        EXPECT_EQ(restarted(), std::vector<pid_t>{again}) << "exactly one Mernix was started";

        ::kill(again, SIGTERM);
        ASSERT_TRUE(waitFor([&] { return restarted().empty(); }, 30s));
        ASSERT_TRUE(waitFor([&] { return helpers().empty(); }, 3s))
            << "the closed Mernix left its helper waiting";
        EXPECT_FALSE(box.exists("research.txt"));
        // Nothing brought the frontier back after the finish.
        EXPECT_FALSE(box.exists(frontierFile()));
        EXPECT_FALSE(box.exists("d" + std::to_string(id) + "-lack_p.dat"));

        const auto after = emails();
        for (const auto& e : before)
            EXPECT_TRUE(after.count(e)) << e << " was written before the restart and is gone";
        // Only the pages being fetched when the first program ended (one per
        // capture thread at most) are fetched again; none is lost.
        int fetchedAgain = 0;
        for (const auto& [page, count] : hitsBefore) {
            EXPECT_LE(server.hits(page), count + 1) << page;
            fetchedAgain += count > 0 && server.hits(page) > count;
        }
        EXPECT_LE(fetchedAgain, 2) << "fetched again beyond the pages in flight";
        EXPECT_EQ(after.size(), size_t(kPages)) << "a page's rows are missing";
        EXPECT_EQ(storedStep(), Research::Finished);
    }

    Sandbox box;
    TestHttpServer server;
    int id = 0;
};

TEST(RestartTest, HelperStartedWithoutMainProgramEndsAtOnce) {
    RestartRig rig;
    rig.box.write("research.txt", std::to_string(rig.id) + "\n");
    QProcess helper;
    rig.startHelperByHand(helper);
    ASSERT_TRUE(helper.waitForFinished(5000))
        << "the helper waits for a main program that does not exist";
    EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(helper.exitCode(), 0);
    EXPECT_TRUE(rig.restarted().empty()) << "nothing is restarted";
    EXPECT_TRUE(rig.box.exists("research.txt"));
}

// The helper against a stand-in main window announced by this test: what it
// does with the marker once that window goes.
TEST(RestartTest, MarkerWithoutAResearchIdEndsTheHelperWithoutStartingAnything) {
    const std::array<std::string, 3> markers = {"abc\n", "", "-4\n"};
    for (const std::string& marker : markers) {
        SCOPED_TRACE("marker \"" + marker + "\"");
        RestartRig rig;
        WindowAnnouncer mainWindow(rig.box.dir());
        ASSERT_TRUE(mainWindow.announce(kMainTitle));
        rig.box.write("research.txt", marker);
        QProcess helper;
        rig.startHelperByHand(helper);
        ASSERT_TRUE(waitFor([&] { return rig.helperExists(); }, 10s));
        // It waits while the main window is there.
        waitFor([] { return false; }, 1500ms);
        EXPECT_EQ(helper.state(), QProcess::Running);

        mainWindow.withdraw();
        ASSERT_TRUE(helper.waitForFinished(5000));
        EXPECT_EQ(helper.exitCode(), 0);
        EXPECT_FALSE(rig.box.exists("research.txt")) << "a marker left behind would start a loop";
        waitFor([] { return false; }, 1000ms);
        EXPECT_TRUE(rig.restarted().empty());
        EXPECT_FALSE(rig.helperExists());
    }
}

// A marker naming a research that is gone (deleted meanwhile): the helper
// starts the program once, which says so and arms nothing, so no loop starts.
TEST(RestartTest, MarkerWithAnIdNoResearchHasStartsTheProgramOnceAndArmsNothing) {
    RestartRig rig;
    WindowAnnouncer mainWindow(rig.box.dir());
    ASSERT_TRUE(mainWindow.announce(kMainTitle));
    rig.box.write("research.txt", "999\n");
    QProcess helper;
    rig.startHelperByHand(helper);
    ASSERT_TRUE(waitFor([&] { return rig.helperExists(); }, 10s));
    mainWindow.withdraw();
    ASSERT_TRUE(helper.waitForFinished(10000));
    ASSERT_TRUE(waitFor([&] { return rig.restarted().size() == 1; }, 10s))
        << "the helper started no Mernix";
    const pid_t started = rig.restarted().front();
    ASSERT_TRUE(waitFor([&] { return rig.mainExists(); }, 30s));
    waitFor([] { return false; }, 4000ms); // the resume has long run by now
    EXPECT_FALSE(rig.helperExists()) << "a resume of nothing armed a restart";
    EXPECT_FALSE(rig.box.exists("research.txt"));
    EXPECT_EQ(rig.restarted(), std::vector<pid_t>{started}) << "the program keeps running, once";
    ::kill(started, SIGTERM);
    ASSERT_TRUE(waitFor([&] { return rig.restarted().empty(); }, 30s));
    EXPECT_TRUE(rig.helpers().empty());
}

TEST(RestartTest, MarkerDeletedWhileWaitingEndsTheHelperWithinASecond) {
    RestartRig rig;
    WindowAnnouncer mainWindow(rig.box.dir());
    ASSERT_TRUE(mainWindow.announce(kMainTitle));
    rig.box.write("research.txt", std::to_string(rig.id) + "\n");
    QProcess helper;
    rig.startHelperByHand(helper);
    ASSERT_TRUE(waitFor([&] { return rig.helperExists(); }, 10s));
    rig.box.remove("research.txt");
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(helper.waitForFinished(3000));
    EXPECT_LE(clock.elapsed(), 1500);
    mainWindow.withdraw();
    waitFor([] { return false; }, 1500ms);
    EXPECT_TRUE(rig.restarted().empty());
}

TEST(RestartTest, KilledMainProgramIsStartedAgainAndTheResearchFinishes) {
    RestartRig rig;
    MernixProcess first;
    first.start(rig.box, {QString::number(rig.id)});
    ASSERT_TRUE(waitFor([&] { return rig.helperExists(); }, 30s)) << first.err();
    EXPECT_EQ(rig.box.read("research.txt"), std::to_string(rig.id) + "\n");
    ASSERT_TRUE(waitFor([&] { return rig.emails().size() >= 8; }, 60s)) << first.err();
    first.process.kill();
    ASSERT_TRUE(first.process.waitForFinished(5000));
    const auto before = rig.emails();
    ASSERT_LT(before.size(), size_t(RestartRig::kPages - 10))
        << "the kill came too late to test a resume";
    rig.expectResumedToTheEnd(before, rig.hits());
}

TEST(RestartTest, MainProgramRestartsItselfWhenTheReceivedBytesPassTheLimit) {
    RestartRig rig;
    // Regression: the helper looked for the main window's translated caption.
    // Renamed captions change nothing: the programs find each other by identity.
    // The main window's caption is key 1 of its section, as for every window.
    IniFile(rig.box.path("config/text.ini")).writeString("100", "1", "Renamed main window");
    writeText(rig.box.path("config/text.ini"), texts::restarter::kTitle, "Renamed helper");
    // 3 MB, the smallest limit: about 20 of the rig's pages. (0 means never.)
    IniFile config(rig.box.path("config.ini"));
    config.writeString("SYS CONFIG", "Refresh_Memory", "3");
    MernixProcess first;
    first.start(rig.box, {QString::number(rig.id)});
    ASSERT_TRUE(waitFor([&] { return rig.helperExists(); }, 30s)) << first.err();
    ASSERT_TRUE(waitFor([&] { return !rig.emails().empty(); }, 60s)) << first.err();
    ASSERT_TRUE(first.process.waitForFinished(30000)) << "the program did not end for the restart";
    EXPECT_EQ(first.process.exitStatus(), QProcess::NormalExit)
        << "the restart ends the program cleanly";
    EXPECT_EQ(first.process.exitCode(), 0);
    // The resumed program must be able to finish.
    config.writeString("SYS CONFIG", "Refresh_Memory", "600");
    const auto before = rig.emails();
    const auto hitsBefore = rig.hits();
    EXPECT_EQ(first.err().find("question"), std::string::npos)
        << "a restart asks nothing: " << first.err();
    ASSERT_TRUE(rig.box.exists(rig.frontierFile())) << "the frontier was saved for the resume";
    ASSERT_LT(before.size(), size_t(RestartRig::kPages - 10))
        << "the restart came too late to test a resume";
    rig.expectResumedToTheEnd(before, hitsBefore);
}

// Regression: with no helper waiting (closed from its tray icon, or never
// started) the memory limit ended the program mid-research, and nothing
// started it again.
TEST(RestartTest, WithoutAnAnsweringHelperTheProgramGoesOnAndSaysWhy) {
    RestartRig rig;
    // No helper can start (its program is gone), as when it was closed from
    // its tray icon: the limit is passed, and no helper answers.
    fs::remove(rig.box.path("Kestrov"));
    IniFile(rig.box.path("config.ini")).writeString("SYS CONFIG", "Refresh_Memory", "3");
    MernixProcess m;
    m.start(rig.box, {QString::number(rig.id)});

    ASSERT_TRUE(m.waitForError("varnel: restart skipped: ", 60)) << m.err();
    ASSERT_TRUE(waitFor([&] { return !rig.box.exists(rig.frontierFile()); }, 120s))
        << "the research never ended";
    EXPECT_EQ(m.process.state(), QProcess::Running) << m.err();
    EXPECT_EQ(rig.emails().size(), size_t(RestartRig::kPages));
    EXPECT_TRUE(rig.restarted().empty()) << "nothing was started again";
    ASSERT_TRUE(m.terminate(30));
    EXPECT_EQ(m.process.exitCode(), 0);
    // Saved as finished by the end of the run at the latest.
    EXPECT_EQ(rig.storedStep(), Research::Finished);
}

TEST(RestartTest, ClosingTheMainProgramDuringAResearchEndsTheHelperWithoutRestarting) {
    RestartRig rig;
    MernixProcess m;
    m.start(rig.box, {QString::number(rig.id)});
    ASSERT_TRUE(waitFor([&] { return rig.helperExists(); }, 30s)) << m.err();
    ASSERT_TRUE(waitFor([&] { return !rig.emails().empty(); }, 60s)) << m.err();
    ::kill(static_cast<pid_t>(m.process.processId()), SIGTERM);
    ASSERT_TRUE(m.process.waitForFinished(30000))
        << "a confirmed close ends the program: " << m.err();
    EXPECT_EQ(m.process.exitCode(), 0);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(waitFor([&] { return rig.helpers().empty(); }, 5s));
    EXPECT_LE(clock.elapsed(), 1500) << "the helper ends within a second of the close";
    EXPECT_FALSE(rig.box.exists("research.txt"));
    waitFor([] { return false; }, 2000ms);
    EXPECT_TRUE(rig.restarted().empty()) << "a closed program is not started again";
    EXPECT_FALSE(rig.mainExists());
}

} // namespace
