#include "app/RestartLink.h"

#include "base/AppPaths.h"
#include "base/Error.h"
#include "base/ProgramIdentities.h"
#include "base/WindowPresence.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <csignal>
#include <sys/types.h>

namespace varnel {

namespace {

// Waits without blocking the window thread: timers, captured pages and window
// messages keep running meanwhile.
void waitRunningEvents(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool arming = false;
qint64 startedHelper = 0;
QDeadlineTimer startedHelperGrace;

bool startedHelperStillStarting() {
    return startedHelper > 0 && !startedHelperGrace.hasExpired() &&
           ::kill(static_cast<pid_t>(startedHelper), 0) == 0;
}

} // namespace

void armRestart(const std::string& programDir, int researchId) {
    bool marked = false;
    ignoreFailure("without the marker a helper would end at once: the research runs without a "
                  "restart",
                  [&] {
                      writeFileAtomically(programDir + "research.txt",
                                          std::to_string(researchId) + "\n");
                      marked = true;
                  });
    if (!marked)
        return;
    // An arming already under way (a research started from inside its wait)
    // starts the helper itself; the marker above now names the newer research.
    if (arming)
        return;
    arming = true;
    struct Reset {
        ~Reset() { arming = false; }
    } reset;

    waitRunningEvents(2000);
    if (windowExists(kHelperWindowIdentity, programDir) || startedHelperStillStarting())
        return;
    waitRunningEvents(1000);
    qint64 pid = 0;
    const QString dir = QString::fromStdString(programDir);
    if (QProcess::startDetached(QString::fromStdString(companionProgramPath("Kestrov")), {}, dir,
                                &pid)) {
        startedHelper = pid;
        startedHelperGrace = QDeadlineTimer(10000);
    }
}

} // namespace varnel
