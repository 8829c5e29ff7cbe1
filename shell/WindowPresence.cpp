#include "shell/WindowPresence.h"

#include "shell/AppPaths.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>

#include <cstdio>

namespace varnel {

QString presenceSocketName(const std::string& title, const std::string& programDir) {
    const QByteArray key = QByteArray::fromStdString(programDir + "\n" + title);
    const QByteArray hex = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32);
    return QStringLiteral("varnel-") + QString::fromLatin1(hex);
}

bool windowExists(const std::string& title, const std::string& programDir, int timeoutMs) {
    QLocalSocket socket;
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(presenceSocketName(title, programDir));
    const bool ok = socket.state() == QLocalSocket::ConnectedState || socket.waitForConnected(timeoutMs);
    socket.abort();
    return ok;
}

void cancelRestart(const std::string& title, const std::string& programDir) {
    if (windowExists(title, programDir))
        std::remove((programDir + "research.txt").c_str());
    QCoreApplication::processEvents();
}

WindowAnnouncer::WindowAnnouncer(std::string programDir, QObject* parent)
    : QObject(parent), programDir_(std::move(programDir)) {}

WindowAnnouncer::~WindowAnnouncer() { withdraw(); }

bool WindowAnnouncer::announce(const std::string& title) {
    if (server_ && title == title_)
        return true;
    withdraw();
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::AbstractNamespaceOption);
    // Nobody talks over the socket: a successful connection is the whole answer.
    QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [s = server_.get()] {
        while (QLocalSocket* c = s->nextPendingConnection()) {
            c->abort();
            c->deleteLater();
        }
    });
    if (!server_->listen(presenceSocketName(title, programDir_))) {
        server_.reset();
        return false;
    }
    title_ = title;
    return true;
}

void WindowAnnouncer::withdraw() {
    if (server_)
        server_->close();
    server_.reset();
    title_.clear();
}

} // namespace varnel
