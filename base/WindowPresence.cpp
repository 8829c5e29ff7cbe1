#include "base/WindowPresence.h"

#include "base/AppPaths.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QLocalServer>
#include <QLocalSocket>

#include <cstdio>

namespace varnel {

QString presenceSocketName(const std::string& identity, const std::string& programDir) {
    const QByteArray key = QByteArray::fromStdString(programDir + "\n" + identity);
    const QByteArray hex = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32);
    return QStringLiteral("varnel-") + QString::fromLatin1(hex);
}

bool windowExists(const std::string& identity, const std::string& programDir, int timeoutMs) {
    QLocalSocket socket;
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(presenceSocketName(identity, programDir));
    const bool ok = socket.state() == QLocalSocket::ConnectedState || socket.waitForConnected(timeoutMs);
    socket.abort();
    return ok;
}

void cancelRestart(const std::string& identity, const std::string& programDir) {
    if (windowExists(identity, programDir))
        std::remove((programDir + "research.txt").c_str());
    QCoreApplication::processEvents();
}

WindowAnnouncer::WindowAnnouncer(std::string programDir, QObject* parent)
    : QObject(parent), programDir_(std::move(programDir)) {}

WindowAnnouncer::~WindowAnnouncer() { withdraw(); }

bool WindowAnnouncer::announce(const std::string& identity) {
    if (server_ && identity == identity_)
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
    if (!server_->listen(presenceSocketName(identity, programDir_))) {
        server_.reset();
        return false;
    }
    identity_ = identity;
    return true;
}

void WindowAnnouncer::withdraw() {
    if (server_)
        server_->close();
    server_.reset();
    identity_.clear();
}

} // namespace varnel
