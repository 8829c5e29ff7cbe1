// Mernix: the main program. Start-up runs in a fixed order: main window, table
// store, main controller, progress windows, splash, then the event loop.
#include "capture/TfrmProgress.h"
#include "capture/TfrmProgressType2.h"
#include "capture/WindowThread.h"
#include "research/TdtmConsultas.h"
#include "research/TdtmInitialTables.h"
#include "shell/AppPaths.h"
#include "shell/CLLang.h"
#include "shell/SignalWatcher.h"
#include "shell/TdtmPrincipal.h"
#include "shell/TfrmMain.h"
#include "shell/VarnelApplication.h"
#include "shell/WidgetPrompt.h"
#include "windows/settings/TfrmSplash.h"

#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <csignal>
#include <curl/curl.h>
#include <memory>

using namespace varnel;

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    VarnelApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mernix"));
    QApplication::setQuitOnLastWindowClosed(false);

    std::unique_ptr<UserPrompt> prompt;
    if (nonInteractive())
        prompt = std::make_unique<NonInteractivePrompt>();
    else
        prompt = std::make_unique<WidgetPrompt>();
    const std::string dir = programDir();
    const std::string firstArgument = argc > 1 ? argv[1] : "";

    // The windows' own reader of texts: it outlives the facade, which shutdown destroys.
    CLLang windowLang(dir, *prompt);

    TfrmMain mainWindow(windowLang);
    TdtmInitialTables tables(dir, windowLang);
    tables.openStore();

    // The progress window comes after the controller; its hooks only run later.
    TfrmProgress* progressWindow = nullptr;
    NullProgress noProgress;
    auto progressOrNone = [&]() -> ProgressReporter& {
        return progressWindow ? static_cast<ProgressReporter&>(*progressWindow) : noProgress;
    };
    TdtmPrincipal::Hooks hooks;
    hooks.restoreTables = [&] { tables.restoreTables(progressOrNone()); };
    hooks.backupTables = [&] { tables.backupTables(progressOrNone()); };
    TdtmPrincipal controller(dir, *prompt, firstArgument, hooks);
    mainWindow.setController(&controller);
    app.setErrorHandler([&controller](const std::string& message) { controller.handleUncaughtError(message); });
    TfrmProgress progress(windowLang);
    progressWindow = &progress;
    TfrmProgressType2 progressType2(windowLang);

    // A termination signal that arrives before the main window is up closes it
    // as soon as it is shown.
    bool terminationPending = false;
    SignalWatcher signalWatcher;
    QObject::connect(&signalWatcher, &SignalWatcher::terminationRequested, &mainWindow, [&] {
        if (mainWindow.isVisible())
            mainWindow.close();
        else
            terminationPending = true;
    });

    QPointer<TfrmSplash> splash =
        new TfrmSplash(windowLang, [&controller] { controller.restoreConfiguration(); });
    if (firstArgument.empty())
        splash->show();
    {
        QEventLoop wait;
        QTimer::singleShot(2000, &wait, &QEventLoop::quit);
        wait.exec();
    }
    TdtmConsultas consultas(dir, windowLang);
    delete splash.data();

    QObject::connect(&mainWindow, &TfrmMain::closedForGood, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    mainWindow.show();
    if (terminationPending)
        QTimer::singleShot(0, &mainWindow, &QWidget::close);
    const int rc = app.exec();
    // Threads still waiting for the window thread give up instead of hanging.
    stopServingWindowCalls();
    curl_global_cleanup();
    return rc;
}
