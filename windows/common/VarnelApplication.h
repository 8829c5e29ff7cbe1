#pragma once
#include <QApplication>

#include <functional>
#include <string>

namespace varnel {

// The application object: every exception that escapes an event handler ends
// here, in one place, instead of ending the program. It gives every window
// the program's icon.
class VarnelApplication : public QApplication {
    Q_OBJECT
public:
    VarnelApplication(int& argc, char** argv);
    void setErrorHandler(std::function<void(const std::string&)> handler) {
        handler_ = std::move(handler);
    }
    bool notify(QObject* receiver, QEvent* event) override;
    // The program's icon (48 and 128 pixels), drawn for the project.
    static QIcon programIcon();

private:
    std::function<void(const std::string&)> handler_;
};

} // namespace varnel
