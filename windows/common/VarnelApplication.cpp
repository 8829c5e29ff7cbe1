#include "windows/common/VarnelApplication.h"

#include <QIcon>

#include <cstdio>

// The resources of a static library are registered by hand, outside any namespace.
static void registerProgramIcon() {
    Q_INIT_RESOURCE(varnel_icons);
}

namespace varnel {

VarnelApplication::VarnelApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setWindowIcon(programIcon()); // every window shows it
    // Ties the windows to the desktop entry (its icon and name in the panel).
    setDesktopFileName(QStringLiteral("org.varnel.Varnel"));
}

QIcon VarnelApplication::programIcon() {
    registerProgramIcon();
    QIcon icon;
    icon.addFile(QStringLiteral(":/varnel/icon-48.png"), QSize(48, 48));
    icon.addFile(QStringLiteral(":/varnel/icon-128.png"), QSize(128, 128));
    return icon;
}

bool VarnelApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        if (handler_)
            handler_(e.what());
        else
            std::fprintf(stderr, "varnel: unhandled error: %s\n", e.what());
    } catch (...) {
        // The last boundary before the program would end: an exception that
        // is no std::exception carries no reason, but is never dropped unseen.
        std::fprintf(stderr, "varnel: unhandled error of an unknown type\n");
        if (handler_)
            handler_("Unknown error");
    }
    return false;
}

} // namespace varnel
