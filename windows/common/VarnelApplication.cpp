#include "windows/common/VarnelApplication.h"

#include <cstdio>

namespace varnel {

VarnelApplication::VarnelApplication(int& argc, char** argv) : QApplication(argc, argv) {}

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
