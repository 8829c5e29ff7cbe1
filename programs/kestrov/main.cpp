// Kestrov: the restart helper. Started by the main program when a research
// begins, it waits until the main window has gone, starts the main program
// again on that research and ends. It takes no arguments.
#include "programs/kestrov/KestrovWindow.h"

#include <QApplication>

#include <csignal>

int main(int argc, char** argv) {
    // The helper outlives the program that started it, and with it perhaps the
    // reader of its standard error: a warning written there must not end it.
    std::signal(SIGPIPE, SIG_IGN);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrov"));
    // The window hides itself and lives on in the tray; only its close ends the helper.
    QApplication::setQuitOnLastWindowClosed(false);

    KestrovWindow window(helperProgramDir());
    if (!window.begin()) {
        window.close();
        return 0;
    }
    return app.exec();
}
