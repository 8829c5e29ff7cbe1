#pragma once
#include <QObject>

class QSocketNotifier;

namespace varnel {

// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the window thread (a
// self-pipe; the handler itself only writes one byte).
class SignalWatcher : public QObject {
    Q_OBJECT
public:
    explicit SignalWatcher(QObject* parent = nullptr);
    ~SignalWatcher() override;

signals:
    void terminationRequested(int signalNumber);

private:
    void readSignal();
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace varnel
