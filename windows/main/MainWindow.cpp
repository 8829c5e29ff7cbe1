#include "windows/main/MainWindow.h"

#include "app/MainController.h"
#include "app/UpdateCheck.h"
#include "base/AppPaths.h"
#include "base/Error.h"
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

const std::array<MainCommandEntry, 22> kMainCommands{{
    // clang-format off
    {MainCommand::BrowseDirectories, "browseDirectories", 30, "Diretórios de busca", 0, "Browse web directories", true, true},
    {MainCommand::NewResearch, "newResearch", 3, "&Nova pesquisa", Qt::Key_F2, "Create a new research", true, true},
    {MainCommand::ListResearches, "listResearches", 4, "&Visualizar pesquisas", Qt::Key_F3, "List, process and edit the researches", true, true},
    {MainCommand::HarvestedData, "harvestedData", 5, "&Dados exportados", Qt::Key_F5, "Browse, clean and export the harvested data", true, true},
    {MainCommand::CloseProgram, "closeProgram", 6, "&Fechar programa", Qt::Key_F4, "Close Varnel", true, false},
    {MainCommand::SearchEngines, "searchEngines", 9, "&Engenhos de busca", 0, "Register the search engines", true, true},
    {MainCommand::SystemSettings, "systemSettings", 10, "&Configurações do sistema", 0, "Edit the settings", true, true},
    {MainCommand::SystemTexts, "systemTexts", 11, "&Textos do sistema", 0, "Edit the interface texts", false, true},
    {MainCommand::LogSettings, "logSettings", 12, "&Log de processamento", 0, "Choose what the processing log records", true, true},
    {MainCommand::Help, "help", 28, "&Ajuda", Qt::Key_F1, "Open the help", true, false},
    {MainCommand::CheckForUpdates, "checkForUpdates", 26, "&Verificar updates", 0, "Look for a newer version", true, false},
    {MainCommand::Suggestions, "suggestions", 22, "&Sugestões", 0, "Send a suggestion", false, false},
    {MainCommand::ReportBug, "reportBug", 23, "&Bugs", 0, "Report a bug", false, false},
    {MainCommand::Recommend, "recommend", 24, "&Indique este software para um amigo", 0, "Recommend Varnel to a friend", false, false},
    {MainCommand::MakerSite, "makerSite", 25, "&Quobit", 0, "Visit the maker's web site", true, false},
    {MainCommand::About, "about", 20, "S&obre", 0, "About Varnel", true, false},
    {MainCommand::WizardButton, "wizardButton", 29, "Assistente", 0, "Create a research step by step", true, true},
    {MainCommand::ResearchesButton, "researchesButton", 14, "Pesquisas", 0, "List, process and edit the researches", true, true},
    {MainCommand::DirectoriesButton, "directoriesButton", 16, "Diretórios", 0, "Browse web directories", true, true},
    {MainCommand::HarvestedDataButton, "harvestedDataButton", 15, "&Dados Exportados", 0, "Browse, clean and export the harvested data", true, true},
    {MainCommand::SettingsButton, "settingsButton", 17, "&Configurações", 0, "Edit the settings", true, true},
    {MainCommand::ExitButton, "exitButton", 18, "&Sair", 0, "Close Varnel", true, false},
    // clang-format on
}};

const MainCommandEntry& mainCommandEntry(MainCommand command) {
    for (const MainCommandEntry& e : kMainCommands)
        if (e.command == command)
            return e;
    throw Error("main window: no entry for a command");
}

QAction* MainWindow::addAction(MainCommand command) {
    const MainCommandEntry& e = mainCommandEntry(command);
    auto* a = new QAction(QString::fromUtf8(e.caption), this);
    a->setObjectName(QString::fromLatin1(e.objectName));
    setTag(a, e.tag);
    if (e.key != 0)
        a->setShortcut(QKeySequence(e.key));
    a->setStatusTip(QString::fromUtf8(e.hint));
    a->setVisible(e.visible);
    actions_[command] = a;
    return a;
}

QMenu* MainWindow::addMenu(MainMenu which, const char* name, int tag, const char* caption) {
    QMenu* m = menuBar()->addMenu(QString::fromUtf8(caption));
    m->setObjectName(QString::fromLatin1(name));
    setTag(m, tag);
    setTag(m->menuAction(), 0);
    menus_[which] = m;
    return m;
}

void MainWindow::buildMenus() {
    using C = MainCommand;
    QMenu* research = addMenu(MainMenu::Research, "researchMenu", 2, "&Pesquisa");
    for (C c : {C::BrowseDirectories, C::NewResearch, C::ListResearches, C::HarvestedData})
        research->addAction(addAction(c));
    research->addSeparator();
    research->addAction(addAction(C::CloseProgram));

    QMenu* settings = addMenu(MainMenu::Settings, "settingsMenu", 7, "&Configurações");
    for (C c : {C::SearchEngines, C::SystemSettings, C::SystemTexts, C::LogSettings})
        settings->addAction(addAction(c));

    QMenu* about = addMenu(MainMenu::About, "aboutMenu", 19, "&Sobre");
    for (C c :
         {C::Help, C::CheckForUpdates, C::Suggestions, C::ReportBug, C::Recommend, C::MakerSite})
        about->addAction(addAction(c));
    about->addSeparator();
    about->addAction(addAction(C::About));
}

void MainWindow::buildToolBar() {
    using C = MainCommand;
    toolBar_ = addToolBar(QStringLiteral("toolBar"));
    toolBar_->setObjectName(QStringLiteral("toolBar"));
    toolBar_->setMovable(false);
    toolBar_->setIconSize(QSize(24, 24));
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const auto& icons = style();
    const std::pair<C, QStyle::StandardPixmap> buttons[] = {
        {C::WizardButton, QStyle::SP_DialogHelpButton},
        {C::ResearchesButton, QStyle::SP_FileDialogDetailedView},
        {C::DirectoriesButton, QStyle::SP_DirIcon},
        {C::HarvestedDataButton, QStyle::SP_DialogSaveButton},
        {C::SettingsButton, QStyle::SP_FileDialogContentsView},
        {C::ExitButton, QStyle::SP_DialogCloseButton}};
    for (const auto& [command, icon] : buttons) {
        QAction* a = addAction(command);
        a->setIcon(icons->standardIcon(icon));
        toolBar_->addAction(a);
    }
    // A button of its own: an action given the menu would take over the menu's
    // title in the menu bar.
    aboutButton_ = new QToolButton(toolBar_);
    aboutButton_->setObjectName(QStringLiteral("aboutButton"));
    setTag(aboutButton_, 27);
    aboutButton_->setText(QStringLiteral("&Sobre -"));
    aboutButton_->setStatusTip(QStringLiteral("About Varnel"));
    aboutButton_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    aboutButton_->setMenu(menus_[MainMenu::About]);
    aboutButton_->setPopupMode(QToolButton::MenuButtonPopup);
    aboutButton_->setIcon(icons->standardIcon(QStyle::SP_MessageBoxInformation));
    toolBar_->addWidget(aboutButton_);
}

void MainWindow::wireCommands() {
    using C = MainCommand;
    // What the program hands in (setCommand) stays disabled until then, so
    // nothing pretends to work.
    for (const MainCommandEntry& e : kMainCommands)
        if (e.givenByProgram)
            actions_[e.command]->setEnabled(false);

    for (C close : {C::CloseProgram, C::ExitButton})
        connect(actions_[close], &QAction::triggered, this, &QWidget::close);
    connect(actions_[C::Help], &QAction::triggered, this, &MainWindow::openHelp);
    connect(actions_[C::About], &QAction::triggered, this, &MainWindow::showAbout);
    connect(actions_[C::CheckForUpdates], &QAction::triggered, this, &MainWindow::checkForUpdates);
    connect(actions_[C::MakerSite], &QAction::triggered, this, [this] { openMakerPage(""); });
    connect(actions_[C::Suggestions], &QAction::triggered, this,
            [this] { openMakerPage("redirect/contato.htm"); });
    connect(actions_[C::ReportBug], &QAction::triggered, this,
            [this] { openMakerPage("redirect/bugs.htm"); });
    connect(actions_[C::Recommend], &QAction::triggered, this,
            [this] { openMakerPage("redirect/indic_mernix.htm"); });
    // Releasing the mouse on the about button itself (not its arrow) shows
    // texts::mainWindow::kAbout.
    connect(aboutButton_, &QToolButton::clicked, this,
            [this] { lang_.showInformation(lang_.getText(texts::mainWindow::kAbout)); });
}

void MainWindow::setCommand(MainCommand command, std::function<void()> run) {
    const MainCommandEntry& e = mainCommandEntry(command);
    if (!e.givenByProgram)
        throw Error(std::string("main window: \"") + e.objectName +
                    "\" is a command of the window itself");
    QAction* a = actions_.at(command);
    a->setEnabled(true);
    given_[command] = true;
    connect(a, &QAction::triggered, this, [run = std::move(run)] { run(); });
}

std::vector<MainCommand> MainWindow::missingCommands() const {
    std::vector<MainCommand> missing;
    for (const MainCommandEntry& e : kMainCommands)
        if (e.givenByProgram && !given_.count(e.command))
            missing.push_back(e.command);
    return missing;
}

QAction* MainWindow::action(MainCommand command) const {
    return actions_.at(command);
}

QMenu* MainWindow::menu(MainMenu which) const {
    return menus_.at(which);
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
    using C = MainCommand;
    const std::pair<C, TextKey> buttons[] = {{C::ResearchesButton, t::kResearchesButton},
                                             {C::WizardButton, t::kWizardButton},
                                             {C::DirectoriesButton, t::kDirectoriesButton},
                                             {C::HarvestedDataButton, t::kExportedDataButton},
                                             {C::SettingsButton, t::kSettingsButton},
                                             {C::ExitButton, t::kExitButton}};
    for (const auto& [command, caption] : buttons)
        actions_[command]->setText(QString::fromStdString(lang_.getText(caption)));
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
    QAction* entry = actions_[MainCommand::CheckForUpdates];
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
