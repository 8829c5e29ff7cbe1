#include "support/MernixProcess.h"

#include "base/ProgramIdentities.h"
#include "base/WindowPresence.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>

namespace varnel::test {

MernixProcess::~MernixProcess() {
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(3000);
    }
}

void MernixProcess::start(const Sandbox& box, const QStringList& args) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VARNEL_PROGRAM_DIR"), QString::fromStdString(box.dir()));
    env.insert(QStringLiteral("VARNEL_NONINTERACTIVE"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(VARNEL_BUILD_PROGRAM_DIR "/Mernix"), args);
    process.waitForStarted(5000);
}

const std::string& MernixProcess::err() {
    err_ += process.readAllStandardError().toStdString();
    return err_;
}

bool MernixProcess::waitForMainWindow(const Sandbox& box, int seconds) {
    return waitFor([&] { return windowExists(kMainWindowIdentity, box.dir(), 100); },
                   std::chrono::seconds(seconds));
}

bool MernixProcess::waitForError(const std::string& text, int seconds) {
    return waitFor(
        [&] {
            process.waitForReadyRead(10);
            return err().find(text) != std::string::npos || process.state() == QProcess::NotRunning;
        },
        std::chrono::seconds(seconds)) &&
           err().find(text) != std::string::npos;
}

bool MernixProcess::terminate(int seconds) {
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    const bool ended = process.waitForFinished(seconds * 1000);
    err();
    return ended;
}

std::vector<pid_t> processesStartedAs(const std::string& program) {
    std::vector<pid_t> pids;
    for (const auto& e : std::filesystem::directory_iterator("/proc")) {
        const std::string name = e.path().filename().string();
        if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit))
            continue;
        std::ifstream in(e.path() / "cmdline", std::ios::binary);
        std::string argv0;
        if (in && std::getline(in, argv0, '\0') && argv0 == program) {
            std::ifstream stat(e.path() / "stat");
            std::string line;
            std::getline(stat, line);
            const size_t close = line.rfind(')');
            if (close != std::string::npos && line.size() > close + 2 && line[close + 2] == 'Z')
                continue;
            pids.push_back(static_cast<pid_t>(std::stoi(name)));
        }
    }
    return pids;
}

} // namespace varnel::test
