#include "windows/common/HelpWindow.h"

#include "base/AppPaths.h"
#include "base/Language.h"
#include "base/Texts.h"
#include "windows/common/WindowTranslator.h"

#include <QApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace varnel {

namespace {

QPushButton* button(QWidget* parent, const char* name, int tag, const char* caption) {
    auto* b = new QPushButton(QString::fromUtf8(caption), parent);
    nameObject(b, name, tag);
    return b;
}

} // namespace

HelpWindow::HelpWindow(Language& lang, QWidget* parent)
    : TranslatedWindow(lang, kSection, parent, Qt::Window) {
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Ajuda"));
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    btnBack = button(this, "btnVoltar", 2, "&Voltar");
    btnNext = button(this, "btnAvancar", 3, "&Avançar");
    btnIndex = button(this, "btnIndice", 4, "Í&ndice");
    btnClose = button(this, "btnFechar", 5, "&Fechar");
    for (QPushButton* b : {btnBack, btnNext, btnIndex})
        bar->addWidget(b);
    bar->addStretch(1);
    bar->addWidget(btnClose);
    layout->addLayout(bar);
    browser = new QTextBrowser(this);
    browser->setObjectName(QStringLiteral("browser"));
    browser->setOpenLinks(false);
    layout->addWidget(browser, 1);
    btnBack->setEnabled(false);
    btnNext->setEnabled(false);

    connect(btnBack, &QPushButton::clicked, browser, &QTextBrowser::backward);
    connect(btnNext, &QPushButton::clicked, browser, &QTextBrowser::forward);
    connect(browser, &QTextBrowser::backwardAvailable, btnBack, &QWidget::setEnabled);
    connect(browser, &QTextBrowser::forwardAvailable, btnNext, &QWidget::setEnabled);
    connect(btnIndex, &QPushButton::clicked, this,
            [this] { showPage(helpPagePath(this->lang().programDir(), "index")); });
    connect(btnClose, &QPushButton::clicked, this, &QWidget::close);
    // Pages of the help stay here; anything else belongs to the desktop.
    connect(browser, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        if (url.isLocalFile() || url.isRelative())
            browser->setSource(browser->source().resolved(url));
        else
            openWithDesktop(this->lang(), url.toString().toStdString(), false);
    });

    // Wide enough for the pages' text columns, and never larger than the screen.
    QSize size(820, 640);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.9);
    resize(size);
}

bool HelpWindow::showPage(const std::string& path) {
    if (!fileExists(path))
        return false;
    browser->setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
    return true;
}

std::string HelpWindow::currentPage() const {
    return browser->source().toLocalFile().toStdString();
}

std::string helpPagePath(const std::string& programDir, const std::string& topic) {
    return programDir + "help/" + topic + ".html";
}

HelpWindow* showHelpTopic(Language& lang, const std::string& topic) {
    const std::string page = helpPagePath(lang.programDir(), topic);
    if (!fileExists(page)) {
        lang.showError(lang.getText(texts::help::kPageNotFound) + page);
        return nullptr;
    }
    // A modal dialog blocks every window but its own: the help it asks for is its own.
    QWidget* owner = QApplication::activeModalWidget();
    HelpWindow* help = nullptr;
    for (QWidget* w : QApplication::allWidgets())
        if (auto* h = qobject_cast<HelpWindow*>(w); h && h->parentWidget() == owner)
            help = h;
    if (!help)
        help = new HelpWindow(lang, owner);
    help->showPage(page);
    help->show();
    help->raise();
    help->activateWindow();
    return help;
}

bool openWithDesktop(Language& lang, const std::string& target, bool isLocalPath) {
    const QString text = QString::fromStdString(target);
    const QUrl url = isLocalPath ? QUrl::fromLocalFile(text) : QUrl(text);
    if (QDesktopServices::openUrl(url))
        return true;
    lang.showError(lang.getText(texts::help::kNoProgramToOpen) + target);
    return false;
}

} // namespace varnel
