#pragma once
#include "support/Sandbox.h"

#include <QProcess>
#include <QStringList>

#include <string>
#include <vector>

#include <sys/types.h>

namespace varnel::test {

// The real Mernix, run headless (offscreen, non-interactive) on a sandbox
// program folder. Killed when the object goes if it is still running.
class MernixProcess {
public:
    ~MernixProcess();
    void start(const Sandbox& box, const QStringList& args = {});
    // Waits until the main window is up (it announces itself when shown).
    bool waitForMainWindow(const Sandbox& box, int seconds = 30);
    // Waits until standard error holds text.
    bool waitForError(const std::string& text, int seconds);
    // SIGTERM closes the main window as its close command does; true when the program ended.
    bool terminate(int seconds = 15);
    // Standard error read so far.
    const std::string& err();

    QProcess process;

private:
    std::string err_;
};

// Pids of the running processes whose program path (argv[0]) is exactly
// this one (zombies left out): the programs a restart helper started.
std::vector<pid_t> processesStartedAs(const std::string& program);

} // namespace varnel::test
