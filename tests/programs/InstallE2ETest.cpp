// The programs as `cmake --install` puts them into a staging prefix: the
// installed Mernix, started headless with an empty HOME, makes the user's own
// folder from the delivered files, runs a research there, and writes nothing
// into the prefix.
#include "base/AppPaths.h"
#include "base/ProgramIdentities.h"
#include "base/WindowPresence.h"
#include "core/research/Research.h"
#include "support/MernixProcess.h"
#include "support/Sandbox.h"
#include "support/StoredResearch.h"
#include "support/TestHttpServer.h"

#include <QProcess>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <string>

using namespace varnel;
using namespace varnel::test;
namespace fs = std::filesystem;

namespace {

// Every file and folder under root with its size and modification time.
std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> listing(const fs::path& root) {
    std::map<std::string, std::pair<uintmax_t, fs::file_time_type>> out;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const uintmax_t size = e.is_regular_file() ? e.file_size() : 0;
        out[fs::relative(e.path(), root).string()] = {size, e.last_write_time()};
    }
    return out;
}

class InstalledProgram {
public:
    InstalledProgram(const std::string& prefix, const std::string& home,
                     const std::string& xdgDataHome) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("VARNEL_PROGRAM_DIR")); // the layout decides
        env.remove(QStringLiteral("XDG_DATA_HOME"));
        if (!xdgDataHome.empty())
            env.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(xdgDataHome));
        env.insert(QStringLiteral("HOME"), QString::fromStdString(home));
        env.insert(QStringLiteral("VARNEL_NONINTERACTIVE"), QStringLiteral("1"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(QString::fromStdString(home));
        program_ = QString::fromStdString(prefix + "/bin/Mernix");
    }
    ~InstalledProgram() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(3000);
        }
    }
    void start(const QStringList& args = {}) {
        process.start(program_, args);
        process.waitForStarted(5000);
    }
    bool waitForError(const std::string& text, int seconds) {
        return waitFor(
                   [&] {
                       process.waitForReadyRead(10);
                       err_ += process.readAllStandardError().toStdString();
                       return err_.find(text) != std::string::npos ||
                              process.state() == QProcess::NotRunning;
                   },
                   std::chrono::seconds(seconds)) &&
               err_.find(text) != std::string::npos;
    }
    bool terminate() {
        ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
        const bool ended = process.waitForFinished(15000);
        err_ += process.readAllStandardError().toStdString();
        return ended;
    }
    const std::string& err() const { return err_; }
    QProcess process;

private:
    QString program_;
    std::string err_;
};

TEST(InstallE2ETest, TheInstalledProgramMakesTheUsersFolderAndRunsAResearchThere) {
    Sandbox work(false);
    const std::string prefix = work.path("prefix");
    QProcess install;
    install.start(QStringLiteral("cmake"),
                  {QStringLiteral("--install"), QStringLiteral(VARNEL_BUILD_DIR),
                   QStringLiteral("--prefix"), QString::fromStdString(prefix)});
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
    for (const char* f :
         {"bin/Mernix", "bin/Kestrov", "share/varnel/config.ini", "share/varnel/config/text.ini",
          "share/varnel/tbResearch.xml", "share/applications/org.varnel.Varnel.desktop",
          "share/metainfo/org.varnel.Varnel.metainfo.xml",
          "share/icons/hicolor/48x48/apps/org.varnel.Varnel.png",
          "share/icons/hicolor/scalable/apps/org.varnel.Varnel.svg"})
        EXPECT_TRUE(fs::exists(prefix + "/" + f)) << f;
    const auto installed = listing(prefix);

    struct Case {
        const char* name;
        std::string xdgDataHome; // empty: unset
        std::string folder;      // the user's folder expected
    };
    const std::string home = work.path("home");
    const std::vector<Case> cases = {
        {"HOME only", "", home + "/.local/share/varnel/"},
        {"XDG_DATA_HOME", work.path("xdg"), work.path("xdg") + "/varnel/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::create_directories(home);
        {
            InstalledProgram first(prefix, home, c.xdgDataHome);
            first.start();
            ASSERT_TRUE(waitFor([&] { return windowExists(kMainWindowIdentity, c.folder, 100); },
                                std::chrono::seconds(30)))
                << first.err();
            ASSERT_TRUE(first.terminate());
            EXPECT_EQ(first.process.exitCode(), 0) << first.err();
        }
        for (const char* f : {"config.ini", "config/text.ini", "config/phones.txt",
                              "tbSearchEngines.xml", "help/index.html", "backup/tbResearch.xml"})
            EXPECT_TRUE(fs::exists(c.folder + f)) << f;
        // The user's copies are the user's to change, the installed ones stay read-only.
        EXPECT_NE(fs::status(c.folder + "config.ini").permissions() & fs::perms::owner_write,
                  fs::perms::none);
    }

    // A research in the user's folder, run by the installed program.
    TestHttpServer site;
    site.reply("/index.html", {200, "<html><head><title>Shop</title></head><body>"
                                    "Write to sales@shop.test <a href=\"/about.html\">about</a>"
                                    "</body></html>"});
    site.reply("/about.html",
               {200, "<html><head><title>About</title></head><body>info@shop.test</body></html>"});
    const std::string folder = cases[0].folder;
    const int id = storeSiteListResearch(folder, site.url("/index.html") + "\r\n", "installed",
                                         [](Research& r) { r.setFollowIndoorLinks(1); });
    {
        InstalledProgram run(prefix, home, "");
        run.start({QString::number(id)});
        ASSERT_TRUE(run.waitForError("Research finished", 90)) << run.err();
        ASSERT_TRUE(run.terminate());
    }
    // The helper was found beside the installed program, and it ends with it.
    EXPECT_TRUE(waitFor([&] { return processesStartedAs(prefix + "/bin/Kestrov").empty(); },
                        std::chrono::seconds(20)));
    const auto files = researchDataFiles(folder, "installed");
    ASSERT_FALSE(files.empty());
    std::string rows;
    for (const auto& f : files)
        rows += readWholeFile(f.string());
    EXPECT_NE(rows.find("sales@shop.test"), std::string::npos) << rows;
    EXPECT_NE(rows.find("info@shop.test"), std::string::npos) << rows;

    EXPECT_EQ(listing(prefix), installed) << "the installed programs' folder was written";
}

} // namespace
