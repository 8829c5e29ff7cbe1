#include "windows/settings/SplashWindow.h"

#include "app/UpdateCheck.h"
#include "base/AppPaths.h"
#include "base/ConfigFile.h"
#include "base/Language.h"
#include "base/Texts.h"
#include "windows/common/HelpWindow.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QUrl>
#include <QVBoxLayout>

namespace varnel {

SplashWindow::SplashWindow(Language& lang, std::function<void()> onMissingLanguageFile,
                           QWidget* parent)
    : TranslatedWindow(lang, 2400, parent,
                       Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      onMissingLanguageFile_(std::move(onMissingLanguageFile)) {
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kDesignWidth, kDesignHeight);
    setStyleSheet(QStringLiteral("SplashWindow, varnel--SplashWindow { background: #14324a; }"
                                 "QLabel { color: #e8f0f6; }"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x14, 0x32, 0x4a));
    setPalette(pal);

    auto* layout = new QVBoxLayout(this);
    auto* picture = new QLabel(this);
    picture_ = picture;
    picture->setAlignment(Qt::AlignCenter);
    picture->setCursor(Qt::PointingHandCursor);
    lbVersion = new QLabel(QStringLiteral("v2.5"), this);
    lbBuild = new QLabel(this);
    lbSite = new QLabel(this);
    lbSite->setCursor(Qt::PointingHandCursor);
    const std::string site = lang.getConfig("Maker_Site");
    lbSite->setText(QStringLiteral("<a href='site' style='color:#9fd3ff;'>%1</a>")
                        .arg(QString::fromStdString(site).toHtmlEscaped()));
    for (QLabel* link : {picture, lbSite})
        connect(link, &QLabel::linkActivated, this, [this] { openSite(); });
    layout->addWidget(picture, 1);
    layout->addWidget(lbVersion, 0, Qt::AlignRight);
    layout->addWidget(lbBuild, 0, Qt::AlignRight);
    layout->addWidget(lbSite, 0, Qt::AlignCenter);
}

void SplashWindow::showEvent(QShowEvent* event) {
    if (!fileExists(lang().programDir() + "config/text.ini") && onMissingLanguageFile_)
        onMissingLanguageFile_();
    // Read once the language file is back.
    picture_->setText(
        QStringLiteral("<a href='site' style='text-decoration:none; color:#e8f0f6;'>"
                       "<div style='font-size:40pt; font-weight:bold;'>Varnel "
                       "<span style='color:#f2a541;'>PRO</span></div>"
                       "<div style='font-size:11pt;'>%1</div></a>")
            .arg(QString::fromStdString(
                     lang().getText(texts::mainWindow::kSplashTagline, "coletor de dados da web"))
                     .toHtmlEscaped()));
    lbBuild->setText(QString::fromStdString(
        lang().getText(texts::mainWindow::kSplashBuild, "Build: ") + kVersionCode));
    TranslatedWindow::showEvent(event);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void SplashWindow::showAsAbout() {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowStaysOnTopHint);
    setFixedSize(kDesignWidth + 5, kDesignHeight + 23);
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    connect(this, &SplashWindow::closed, &loop, &QEventLoop::quit);
    show();
    loop.exec();
}

void SplashWindow::closeEvent(QCloseEvent* event) {
    emit closed();
    TranslatedWindow::closeEvent(event);
}

void SplashWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    TranslatedWindow::keyPressEvent(event);
}

void SplashWindow::openSite() {
    const std::string site = lang().getConfig("Maker_Site");
    if (site.empty() || site == kNotFoundText)
        return;
    openWithDesktop(lang(), site, false);
}

} // namespace varnel
