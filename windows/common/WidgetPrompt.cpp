#include "windows/common/WidgetPrompt.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QThread>

#include <functional>

namespace varnel {

namespace {

void onWindowThread(const std::function<void()>& f) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread())
        f();
    else
        QMetaObject::invokeMethod(app, f, Qt::BlockingQueuedConnection);
}

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

void WidgetPrompt::information(const std::string& caption, const std::string& text) {
    onWindowThread(
        [&] { QMessageBox::information(QApplication::activeWindow(), q(caption), q(text)); });
}

void WidgetPrompt::error(const std::string& caption, const std::string& text) {
    onWindowThread(
        [&] { QMessageBox::critical(QApplication::activeWindow(), q(caption), q(text)); });
}

bool WidgetPrompt::ask(const std::string& caption, const std::string& text) {
    bool yes = false;
    onWindowThread([&] {
        yes = QMessageBox::question(QApplication::activeWindow(), q(caption), q(text),
                                    QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    });
    return yes;
}

std::optional<std::string> WidgetPrompt::input(const std::string& caption,
                                               const std::string& prompt,
                                               const std::string& proposed) {
    std::optional<std::string> result;
    onWindowThread([&] {
        bool ok = false;
        QString v = QInputDialog::getText(QApplication::activeWindow(), q(caption), q(prompt),
                                          QLineEdit::Normal, q(proposed), &ok);
        if (ok)
            result = v.toStdString();
    });
    return result;
}

} // namespace varnel
