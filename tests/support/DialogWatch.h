#pragma once
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <functional>

namespace varnel::test {

// Runs fn once a dialog of type D is visible; a dialog fn leaves open is
// then ended with Cancel's result, so a test never hangs in a modal loop.
// The watcher ends itself once it has run; delete it to call it off.
template <typename D> QPointer<QTimer> whenDialogShown(std::function<void(D&)> fn) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, fn] {
        // The modal dialog first: a test may keep another dialog of the same
        // type open, and answering that one would leave the modal loop waiting.
        QWidgetList candidates = QApplication::topLevelWidgets();
        if (QWidget* modal = QApplication::activeModalWidget())
            candidates.prepend(modal);
        for (QWidget* w : candidates)
            if (auto* d = qobject_cast<D*>(w); d && d->isVisible()) {
                timer->stop();
                timer->deleteLater();
                fn(*d);
                if (d->isVisible())
                    d->QDialog::done(QDialog::Rejected);
                return;
            }
    });
    timer->start();
    return timer;
}

} // namespace varnel::test
