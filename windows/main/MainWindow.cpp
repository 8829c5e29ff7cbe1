#include "windows/main/MainWindow.h"

#include "app/MainController.h"
#include "app/UpdateCheck.h"
#include "base/AppPaths.h"
#include "base/Language.h"
#include "base/ProgramIdentities.h"
#include "base/Texts.h"
#include "base/UserPrompt.h"
#include "base/WindowPresence.h"
#include "windows/common/HelpWindow.h"
#include "windows/common/WindowTranslator.h"
#include "windows/settings/SplashWindow.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

namespace varnel {

MainWindow::MainWindow(Language& lang, QWidget* parent) : QMainWindow(parent), lang_(lang) {
    setObjectName(QStringLiteral("frmMain"));
    setTag(this, 100);
    announcer_ = std::make_unique<WindowAnnouncer>(lang_.programDir());
    buildMenus();
    buildToolBar();
    firstPanel_ = new QLabel(this);
    firstPanel_->setMinimumWidth(160);
    hintPanel_ = new QLabel(this);
    statusBar()->addWidget(firstPanel_);
    statusBar()->addWidget(hintPanel_, 1);
    wireCommands();
    setMinimumHeight(120);
}

MainWindow::~MainWindow() = default;

QAction* MainWindow::addEntry(QMenu* menu, const char* name, int tag, const char* caption,
                              const QKeySequence& key, const char* hint) {
    auto* a = new QAction(QString::fromUtf8(caption), this);
    a->setObjectName(QString::fromLatin1(name));
    setTag(a, tag);
    if (!key.isEmpty())
        a->setShortcut(key);
    a->setStatusTip(QString::fromUtf8(hint));
    menu->addAction(a);
    actions_[name] = a;
    return a;
}

QAction* MainWindow::addButton(const char* name, int tag, const char* caption, const char* hint) {
    auto* a = new QAction(QString::fromUtf8(caption), this);
    a->setObjectName(QString::fromLatin1(name));
    setTag(a, tag);
    a->setStatusTip(QString::fromUtf8(hint));
    toolBar_->addAction(a);
    actions_[name] = a;
    return a;
}

void MainWindow::buildMenus() {
    auto makeMenu = [this](const char* name, int tag, const char* caption) {
        QMenu* m = menuBar()->addMenu(QString::fromUtf8(caption));
        m->setObjectName(QString::fromLatin1(name));
        setTag(m, tag);
        setTag(m->menuAction(), 0);
        menus_[name] = m;
        return m;
    };
    QMenu* research = makeMenu("Pesquisa1", 2, "&Pesquisa");
    addEntry(research, "Diretriosdebusca1", 30, "Diretórios de busca", {},
             "Browse web directories");
    addEntry(research, "NovaPesquisa1", 3, "&Nova pesquisa", QKeySequence(Qt::Key_F2),
             "Create a new research");
    addEntry(research, "VisualizarPesquisas1", 4, "&Visualizar pesquisas", QKeySequence(Qt::Key_F3),
             "List, process and edit the researches");
    addEntry(research, "DadosExportados1", 5, "&Dados exportados", QKeySequence(Qt::Key_F5),
             "Browse, clean and export the harvested data");
    research->addSeparator();
    addEntry(research, "FecharPrograma1", 6, "&Fechar programa", QKeySequence(Qt::Key_F4),
             "Close Varnel");

    QMenu* settings = makeMenu("Configuraes1", 7, "&Configurações");
    addEntry(settings, "EngenhosdeBusca1", 9, "&Engenhos de busca", {},
             "Register the search engines");
    addEntry(settings, "ConfiguraesdoSistema1", 10, "&Configurações do sistema", {},
             "Edit the settings");
    addEntry(settings, "extosdoSistema1", 11, "&Textos do sistema", {}, "Edit the interface texts")
        ->setVisible(false);
    addEntry(settings, "LogdeProcessamento1", 12, "&Log de processamento", {},
             "Choose what the processing log records");

    QMenu* about = makeMenu("Sobre1", 19, "&Sobre");
    addEntry(about, "Ajuda1", 28, "&Ajuda", QKeySequence(Qt::Key_F1), "Open the help");
    addEntry(about, "VerificarUpdates1", 26, "&Verificar updates", {}, "Look for a newer version");
    addEntry(about, "Sugestes1", 22, "&Sugestões", {}, "Send a suggestion")->setVisible(false);
    addEntry(about, "Bugs1", 23, "&Bugs", {}, "Report a bug")->setVisible(false);
    addEntry(about, "Indiqueestesoftwareparaumamigo1", 24, "&Indique este software para um amigo",
             {}, "Recommend Varnel to a friend")
        ->setVisible(false);
    addEntry(about, "Quobit1", 25, "&Quobit", {}, "Visit the maker's web site");
    about->addSeparator();
    addEntry(about, "Sobre2", 20, "S&obre", {}, "About Varnel");
}

void MainWindow::buildToolBar() {
    toolBar_ = addToolBar(QStringLiteral("ToolBar1"));
    toolBar_->setObjectName(QStringLiteral("ToolBar1"));
    toolBar_->setMovable(false);
    toolBar_->setIconSize(QSize(24, 24));
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    addButton("ToolButton4", 29, "Assistente", "Create a research step by step");
    addButton("ToolButton6", 14, "Pesquisas", "List, process and edit the researches");
    addButton("ToolButton7", 16, "Diretórios", "Browse web directories");
    addButton("ToolButton1", 15, "&Dados Exportados",
              "Browse, clean and export the harvested data");
    addButton("ToolButton3", 17, "&Configurações", "Edit the settings");
    addButton("ToolButton2", 18, "&Sair", "Close Varnel");
    // A button of its own: an action given the menu would take over the menu's
    // title in the menu bar.
    aboutButton_ = new QToolButton(toolBar_);
    aboutButton_->setObjectName(QStringLiteral("ToolButton9"));
    setTag(aboutButton_, 27);
    aboutButton_->setText(QStringLiteral("&Sobre -"));
    aboutButton_->setStatusTip(QStringLiteral("About Varnel"));
    aboutButton_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    aboutButton_->setMenu(menus_["Sobre1"]);
    aboutButton_->setPopupMode(QToolButton::MenuButtonPopup);
    toolBar_->addWidget(aboutButton_);
    const auto& icons = style();
    actions_["ToolButton4"]->setIcon(icons->standardIcon(QStyle::SP_DialogHelpButton));
    actions_["ToolButton6"]->setIcon(icons->standardIcon(QStyle::SP_FileDialogDetailedView));
    actions_["ToolButton7"]->setIcon(icons->standardIcon(QStyle::SP_DirIcon));
    actions_["ToolButton1"]->setIcon(icons->standardIcon(QStyle::SP_DialogSaveButton));
    actions_["ToolButton3"]->setIcon(icons->standardIcon(QStyle::SP_FileDialogContentsView));
    actions_["ToolButton2"]->setIcon(icons->standardIcon(QStyle::SP_DialogCloseButton));
    aboutButton_->setIcon(icons->standardIcon(QStyle::SP_MessageBoxInformation));
}

void MainWindow::wireCommands() {
    // The window commands are given by the program (setCommand); until then
    // they stay disabled, so nothing pretends to work.
    for (const char* pending :
         {"Diretriosdebusca1", "NovaPesquisa1", "VisualizarPesquisas1", "DadosExportados1",
          "EngenhosdeBusca1", "ConfiguraesdoSistema1", "extosdoSistema1", "LogdeProcessamento1",
          "ToolButton4", "ToolButton6", "ToolButton7", "ToolButton1", "ToolButton3"})
        actions_[pending]->setEnabled(false);

    for (const char* close : {"FecharPrograma1", "ToolButton2"})
        connect(actions_[close], &QAction::triggered, this, &QWidget::close);
    connect(actions_["Ajuda1"], &QAction::triggered, this, &MainWindow::openHelp);
    connect(actions_["Sobre2"], &QAction::triggered, this, &MainWindow::showAbout);
    connect(actions_["VerificarUpdates1"], &QAction::triggered, this, &MainWindow::checkForUpdates);
    connect(actions_["Quobit1"], &QAction::triggered, this, [this] { openMakerPage(""); });
    connect(actions_["Sugestes1"], &QAction::triggered, this,
            [this] { openMakerPage("redirect/contato.htm"); });
    connect(actions_["Bugs1"], &QAction::triggered, this,
            [this] { openMakerPage("redirect/bugs.htm"); });
    connect(actions_["Indiqueestesoftwareparaumamigo1"], &QAction::triggered, this,
            [this] { openMakerPage("redirect/indic_mernix.htm"); });
    // Releasing the mouse on the about button itself (not its arrow) shows
    // texts::mainWindow::kAbout.
    connect(aboutButton_, &QToolButton::clicked, this,
            [this] { lang_.showInformation(lang_.getText(texts::mainWindow::kAbout)); });
}

void MainWindow::setCommand(const std::string& actionName, std::function<void()> command) {
    QAction* a = action(actionName);
    if (!a)
        return;
    a->setEnabled(true);
    connect(a, &QAction::triggered, this, [command = std::move(command)] { command(); });
}

QAction* MainWindow::action(const std::string& name) const {
    auto it = actions_.find(name);
    return it == actions_.end() ? nullptr : it->second;
}

QMenu* MainWindow::menu(const std::string& name) const {
    auto it = menus_.find(name);
    return it == menus_.end() ? nullptr : it->second;
}

void MainWindow::showEvent(QShowEvent* event) {
    translateWindow(this, lang_);
    // The hints shown in the status bar: key 1000 + the entry's tag.
    auto translateHint = [this](QObject* o, const QString& hint, auto set) {
        if (const int tag = tagOf(o))
            set(QString::fromStdString(lang_.getText(100, kHintKeyBase + tag, hint.toStdString())));
    };
    for (const auto& [name, a] : actions_)
        translateHint(a, a->statusTip(), [a](const QString& t) { a->setStatusTip(t); });
    translateHint(aboutButton_, aboutButton_->statusTip(),
                  [this](const QString& t) { aboutButton_->setStatusTip(t); });
    namespace t = texts::mainWindow;
    const std::pair<const char*, TextKey> buttons[] = {
        {"ToolButton6", t::kResearchesButton},  {"ToolButton4", t::kWizardButton},
        {"ToolButton7", t::kDirectoriesButton}, {"ToolButton1", t::kExportedDataButton},
        {"ToolButton3", t::kSettingsButton},    {"ToolButton2", t::kExitButton}};
    for (const auto& [name, caption] : buttons)
        actions_[name]->setText(QString::fromStdString(lang_.getText(caption)));
    if (!shownOnce_) {
        shownOnce_ = true;
        if (controller_ && controller_->resumeId() != 0 && resume_)
            QTimer::singleShot(0, this, [this] { resume_(); });
    }
    if (QScreen* screen = this->screen())
        resize(screen->availableGeometry().width() - 3, height());
    // Found by the restart helper under a fixed identity: the caption is translated.
    announcer_->announce(kMainWindowIdentity);
    QMainWindow::showEvent(event);
}

bool MainWindow::event(QEvent* event) {
    // Hints go to the second panel of the status bar.
    if (event->type() == QEvent::StatusTip) {
        hintPanel_->setText(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (closing_) {
        event->accept();
        return;
    }
    if (controller_ && controller_->requestClose() == MainController::CloseDecision::Stay) {
        event->ignore();
        return;
    }
    closing_ = true;
    // The fetch uses the HTTP library, which the program shuts down right after
    // the event loop: it may not outlive the window.
    if (updateCheck_)
        updateCheck_->cancel();
    announcer_->withdraw();
    event->accept();
    emit closedForGood();
}

void MainWindow::openHelp() {
    const bool pt = controller_ && controller_->language() == "pt_br";
    openHelpTopic(pt ? "Apresentacao" : "Presentation");
}

void MainWindow::openHelpTopic(const std::string& topic) {
    showHelpTopic(lang_, topic);
}

void MainWindow::showAbout() {
    auto* splash = new SplashWindow(lang_, {}, this);
    splash->setParent(nullptr);
    splash->showAsAbout();
    splash->deleteLater();
}

void MainWindow::openMakerPage(const std::string& page) {
    std::string site = lang_.getConfig("Maker_Site");
    if (site.empty() || site == kNotFoundText)
        return;
    if (site.back() != '/')
        site += '/';
    openAddress(site + page);
}

void MainWindow::checkForUpdates() {
    if (!updateCheck_)
        updateCheck_ =
            std::make_unique<UpdateCheck>(lang_, [this](const std::string& a) { openAddress(a); });
    QAction* entry = actions_["VerificarUpdates1"];
    // Settings not read yet count as 0, which the check reads as its own default.
    const int httpTimeOut = controller_ ? controller_->settings().httpTimeOut : 0;
    if (updateCheck_->start(httpTimeOut, [entry] { entry->setEnabled(true); }))
        entry->setEnabled(false);
}

void MainWindow::openAddress(const std::string& address) {
    if (opener_) {
        opener_(address);
        return;
    }
    // Without a person at the screen no browser is started.
    if (nonInteractive())
        return;
    openWithDesktop(lang_, address, false);
}

} // namespace varnel
