#include "programs/kestrov/KestrovWindow.h"

#include "base/ProgramFolderRule.h"
#include "base/Texts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCryptographicHash>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMenu>
#include <QProcess>
#include <QProgressBar>
#include <QScreen>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

QString helperProgramDir() {
    return QString::fromStdString(
        varnel::chooseProgramFolder(QCoreApplication::applicationDirPath().toStdString()).folder);
}

QString mainProgramPath() {
    const std::string programs = QCoreApplication::applicationDirPath().toStdString();
    return QString::fromStdString(
        varnel::companionProgram(varnel::chooseProgramFolder(programs), programs, "Mernix"));
}

QString presenceName(const QString& identity, const QString& programDir) {
    const QByteArray key = programDir.toUtf8() + '\n' + identity.toUtf8();
    const QByteArray hex =
        QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32);
    return QStringLiteral("varnel-") + QString::fromLatin1(hex);
}

bool windowExists(const QString& identity, const QString& programDir) {
    QLocalSocket socket;
    socket.setSocketOptions(QLocalSocket::AbstractNamespaceOption);
    socket.connectToServer(presenceName(identity, programDir));
    const bool ok = socket.state() == QLocalSocket::ConnectedState || socket.waitForConnected(300);
    socket.abort();
    return ok;
}

namespace {

// One value of an INI file (keys and sections compared without regard to
// case); nullopt when the file, the section or the key is missing.
std::optional<QString> iniValue(const QString& path, const QString& section, const QString& key) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    const QString wanted = QLatin1Char('[') + section + QLatin1Char(']');
    bool inSection = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inSection = line.compare(wanted, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!inSection || eq < 0 || line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0)
            continue;
        QString value = line.mid(eq + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(QLatin1Char('"')) &&
            value.endsWith(QLatin1Char('"')))
            value = value.mid(1, value.size() - 2);
        return value;
    }
    return std::nullopt;
}

} // namespace

QString languageText(const QString& programDir, int section, int key, const QString& def) {
    const QString folder =
        programDir.endsWith(QLatin1Char('/')) ? programDir.chopped(1) : programDir;
    QString path = iniValue(programDir + QStringLiteral("config.ini"), QStringLiteral("SYS CONFIG"),
                            QStringLiteral("Text_Path"))
                       .value_or(QString())
                       .trimmed();
    const qsizetype at = path.indexOf(QStringLiteral("<APP_PATH>"), 0, Qt::CaseInsensitive);
    if (at >= 0)
        path.replace(at, 10, folder);
    if (path.isEmpty() || path == QStringLiteral("not found text"))
        path = QStringLiteral("config/text.ini");
    if (QFileInfo(path).isRelative())
        path = programDir + path;
    const auto value = iniValue(path, QString::number(section), QString::number(key));
    return value && !value->isEmpty() && *value != QStringLiteral("not found text") ? *value : def;
}

QString KestrovWindow::text(varnel::TextKey key, const char* def) const {
    return languageText(programDir_, key.section, key.key, QString::fromUtf8(def));
}

KestrovWindow::KestrovWindow(QString programDir) : programDir_(std::move(programDir)) {
    setWindowTitle(text(varnel::texts::restarter::kTitle, kDefaultTitle));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // The window and the tray show the program's icon; the picture inside
    // says what the helper does.
    const QIcon programIcon(QStringLiteral(":/varnel/icon-48.png"));
    setWindowIcon(programIcon);
    const QIcon icon = style()->standardIcon(QStyle::SP_BrowserReload);

    auto* image = new QLabel(this);
    image->setPixmap(icon.pixmap(48, 48));
    auto* busy = new QProgressBar(this);
    busy->setRange(0, 0); // an endless bar: the small animation while the helper waits
    busy->setTextVisible(false);
    busy->setFixedHeight(12);
    status_ = new QLabel(this);
    auto* right = new QVBoxLayout;
    right->addWidget(busy);
    right->addWidget(status_);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(image);
    layout->addLayout(right, 1);
    resize(320, 90);
    if (QScreen* screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    checkTimer_ = new QTimer(this);
    checkTimer_->setInterval(1000);
    connect(checkTimer_, &QTimer::timeout, this, &KestrovWindow::checkMainWindow);
    hideTimer_ = new QTimer(this);
    hideTimer_->setInterval(3000);
    hideTimer_->setSingleShot(true);
    connect(hideTimer_, &QTimer::timeout, this, &KestrovWindow::hideToTray);

    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        tray_ = new QSystemTrayIcon(programIcon, this);
        tray_->setToolTip(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
        connect(tray_, &QSystemTrayIcon::activated, this, &KestrovWindow::trayActivated);
    }
}

void KestrovWindow::trayActivated(QSystemTrayIcon::ActivationReason why) {
    if (why == QSystemTrayIcon::Context) {
        show();
        raise();
        activateWindow();
        if (!menu_) {
            menu_ = new QMenu(this);
            menu_->addAction(text(varnel::texts::restarter::kClose, kDefaultClose), this,
                             &KestrovWindow::end);
        }
        menu_->popup(QCursor::pos());
    } else if (why == QSystemTrayIcon::DoubleClick) {
        show();
        hideTimer_->start();
    }
}

KestrovWindow::~KestrovWindow() {
    if (tray_)
        tray_->hide();
}

bool KestrovWindow::begin() {
    if (!windowExists(QString::fromLatin1(kMainIdentity), programDir_))
        return false;
    // A second helper would start a second main program on the same research.
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::AbstractNamespaceOption);
    connect(server_, &QLocalServer::newConnection, server_, [s = server_] {
        while (QLocalSocket* c = s->nextPendingConnection()) {
            c->abort();
            c->deleteLater();
        }
    });
    if (!server_->listen(presenceName(QString::fromLatin1(kIdentity), programDir_)))
        return false;
    if (tray_)
        tray_->show();
    checkTimer_->start();
    return true;
}

void KestrovWindow::checkMainWindow() {
    const QString marker = programDir_ + QStringLiteral("research.txt");
    if (!QFile::exists(marker)) {
        end();
        return;
    }
    if (windowExists(QString::fromLatin1(kMainIdentity), programDir_))
        return;
    status_->setText(text(varnel::texts::restarter::kRestarting, kDefaultRestarting));
    QCoreApplication::processEvents();
    checkTimer_->stop();
    if (QFile::exists(marker)) {
        show();
        restartMainProgram();
    }
    end();
}

void KestrovWindow::restartMainProgram() {
    const QString marker = programDir_ + QStringLiteral("research.txt");
    QFile file(marker);
    QString firstLine;
    if (file.open(QIODevice::ReadOnly)) {
        firstLine = QString::fromUtf8(file.readLine()).trimmed();
        file.close();
    }
    bool isNumber = false;
    const int id = firstLine.toInt(&isNumber);
    // A marker without a research id would only start a main program with
    // nothing to resume; it is dropped so that no restart loop can begin.
    if (isNumber && id > 0)
        QProcess::startDetached(mainProgramPath(), {QString::number(id)}, programDir_);
    QFile::remove(marker);
}

void KestrovWindow::hideToTray() {
    hideTimer_->stop();
    hide();
}

void KestrovWindow::changeEvent(QEvent* event) {
    // Some trays lose icons added before they were ready; adding it again on
    // activation brings it back.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && tray_) {
        tray_->hide();
        tray_->show();
    }
    QWidget::changeEvent(event);
}

void KestrovWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    finish();
}

void KestrovWindow::end() {
    // A hidden window may not see its close event: the ending runs either way.
    close();
    finish();
}

void KestrovWindow::finish() {
    if (finished_)
        return;
    finished_ = true;
    checkTimer_->stop();
    hideTimer_->stop();
    if (tray_)
        tray_->hide();
    if (server_)
        server_->close();
    QCoreApplication::quit();
}
