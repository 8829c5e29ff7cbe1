// Mernix: the main program. Start-up runs in a fixed order: main window, table
// store, main controller, progress windows, splash, then the event loop.
#include "app/MainController.h"
#include "app/RestartLink.h"
#include "app/SignalWatcher.h"
#include "base/AppPaths.h"
#include "base/Error.h"
#include "base/Language.h"
#include "core/directory/DirectoryDbCompaction.h"
#include "core/directory/DirectoryDefinitionFile.h"
#include "core/run/ResearchRun.h"
#include "core/run/WindowThread.h"
#include "core/store/TableStore.h"
#include "core/store/TableViews.h"
#include "windows/common/ProgressWindow.h"
#include "windows/common/SimpleProgressWindow.h"
#include "windows/common/VarnelApplication.h"
#include "windows/common/WidgetHelpers.h"
#include "windows/common/WidgetPrompt.h"
#include "windows/directory/DirectoryBrowserWindow.h"
#include "windows/engines/SearchEnginesWindow.h"
#include "windows/harvest/CleanupCommands.h"
#include "windows/harvest/HarvestBrowserWindow.h"
#include "windows/harvest/HarvestFilesWindow.h"
#include "windows/main/MainWindow.h"
#include "windows/processing/ProcessingLauncher.h"
#include "windows/research/FrontierViewerDialog.h"
#include "windows/research/ResearchCreation.h"
#include "windows/research/ResearchListWindow.h"
#include "windows/settings/LogSettingsDialog.h"
#include "windows/settings/SplashWindow.h"
#include "windows/settings/SystemSettingsDialog.h"
#include "windows/settings/TextsEditorWindow.h"
#include "windows/wizard/WizardInformationDialog.h"

#include <QAction>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <curl/curl.h>
#include <functional>
#include <memory>

using namespace varnel;

int main(int argc, char** argv) {
    std::signal(SIGPIPE, SIG_IGN);
    curl_global_init(CURL_GLOBAL_DEFAULT);
    VarnelApplication app(argc, argv);
    // Termination signals are caught from the start: one that arrives before
    // the main window is up closes it as soon as it is shown.
    bool terminationPending = false;
    bool mainWindowUp = false;
    std::function<void()> closeMainWindow;
    SignalWatcher signalWatcher;
    QObject::connect(&signalWatcher, &SignalWatcher::terminationRequested, &app, [&] {
        // The main window may be hidden behind the processing window: it closes all the same.
        if (mainWindowUp && closeMainWindow)
            closeMainWindow();
        else
            terminationPending = true;
    });
    QApplication::setApplicationName(QStringLiteral("Mernix"));
    QApplication::setQuitOnLastWindowClosed(false);

    std::unique_ptr<UserPrompt> prompt;
    if (nonInteractive())
        prompt = std::make_unique<NonInteractivePrompt>();
    else
        prompt = std::make_unique<WidgetPrompt>();
    // Installed, each user's folder is made from the delivered files at first start.
    try {
        prepareProgramFolder();
    } catch (const std::exception& e) {
        prompt->error(QApplication::applicationName().toStdString(), e.what());
        return 1;
    }
    const std::string dir = programDir();
    const std::string firstArgument = argc > 1 ? argv[1] : "";

    // Restored before the first read: a read of a missing setting writes it back alone.
    const std::vector<std::string> restoredSettings =
        MainController::restoreMissingSettingsFiles(dir);
    // The windows' own reader of texts: it outlives the facade, which shutdown destroys.
    Language windowLang(dir, *prompt);
    MainController::sayRestored(windowLang, restoredSettings);

    MainWindow mainWindow(windowLang);
    TableStore tables(dir, windowLang);
    tables.openStore();

    // The progress window comes after the controller; its hooks only run later.
    ProgressWindow* progressWindow = nullptr;
    NullProgress noProgress;
    auto progressOrNone = [&]() -> ProgressReporter& {
        return progressWindow ? static_cast<ProgressReporter&>(*progressWindow) : noProgress;
    };
    MainController::Hooks hooks;
    hooks.restoreTables = [&] { tables.restoreTables(progressOrNone()); };
    hooks.backupTables = [&] {
        tables.backupTables(progressOrNone(), [&] { compactDirectoryDatabase(dir); });
    };
    MainController controller(dir, *prompt, firstArgument, hooks, &tables);
    mainWindow.setController(&controller);
    app.setErrorHandler(
        [&controller](const std::string& message) { controller.handleUncaughtError(message); });
    ProgressWindow progress(windowLang);
    progressWindow = &progress;
    SimpleProgressWindow progressType2(windowLang);

    closeMainWindow = [&mainWindow] { mainWindow.close(); };
    QPointer<SplashWindow> splash =
        new SplashWindow(windowLang, [&controller] { controller.restoreConfiguration(); });
    if (firstArgument.empty())
        splash->show();
    {
        QEventLoop wait;
        QTimer::singleShot(2000, &wait, &QEventLoop::quit);
        wait.exec();
    }
    TableViews views(dir, windowLang);
    if (Facade* facade = controller.facade(); facade && facade->research())
        facade->research()->setProgress(&progress);
    if (Facade* facade = controller.facade(); facade && facade->research())
        facade->research()->setArmRestart([research = facade->research(), dir] {
            if (research->current())
                armRestart(dir, research->current()->idResearch());
        });

    // The research list and the processing it starts.
    auto researchLists = [](auto&& each) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* list = qobject_cast<ResearchListWindow*>(w))
                each(*list);
    };
    auto reloadResearchList = [&] {
        researchLists([](ResearchListWindow& list) { list.loadList(); });
    };
    // The processing window takes the screen from the main window and the
    // research list, and gives it back reloaded; the browser is set below.
    ProcessingWindowHooks processingHooks;
    processingHooks.closed = reloadResearchList;
    processingHooks.showOthers = [&](bool visible) {
        mainWindow.setVisible(visible);
        researchLists([visible](ResearchListWindow& list) { list.setVisible(visible); });
    };
    processingHooks.closeMainWindow = [&mainWindow] {
        mainWindow.show();
        mainWindow.close();
    };
    // The research editor's ways of opening; a research created there is
    // processed through this one call when the user agrees.
    ResearchCreation::Hooks creationHooks;
    creationHooks.processNew = [&](int id) {
        processNewResearch(controller, windowLang, progress, id, processingHooks);
    };
    creationHooks.help = [&](const std::string& topic) { mainWindow.openHelpTopic(topic); };
    creationHooks.parent = &mainWindow;
    ResearchCreation creation(controller, windowLang, creationHooks);
    mainWindow.setCommand(MainCommand::NewResearch, [&] {
        creation.newResearch();
        reloadResearchList();
    });

    ResearchListWindow::Commands listCommands;
    listCommands.process = [&](int id) {
        processResearch(controller, windowLang, progress, id, processingHooks);
    };
    listCommands.help = [&](const std::string& topic) { mainWindow.openHelpTopic(topic); };
    listCommands.newResearch = [&] { creation.newResearch(); };
    listCommands.newFromSelected = [&](int id) { creation.newResearchFromSelected(id); };
    listCommands.change = [&](int id) { creation.changeResearch(id); };
    // The wizard presets the research editor, or opens the directory browser.
    WizardHooks wizardHooks;
    wizardHooks.createFromWizard = [&](const std::vector<std::string>& lines) {
        creation.newResearchFromWizard(lines);
        reloadResearchList();
    };
    // The directory browser turns its selection into a new list-of-sites research.
    DirectoryBrowserWindow::Hooks directoryHooks;
    directoryHooks.createResearch = [&](const std::string& sites, QWidget* window) {
        creation.newResearchWithSites(sites, window);
        reloadResearchList();
    };
    directoryHooks.help = [&](const std::string& topic) { mainWindow.openHelpTopic(topic); };
    auto openDirectories = [&] {
        openDirectoryBrowser(controller, windowLang, progress, directoryHooks);
    };
    for (MainCommand c : {MainCommand::BrowseDirectories, MainCommand::DirectoriesButton})
        mainWindow.setCommand(c, openDirectories);
    wizardHooks.openDirectoryIndex = openDirectories;
    wizardHooks.directoriesDefined = [&] {
        bool defined = true;
        ignoreFailure(
            "a file that cannot be read counts as defined: the browser says what is "
            "wrong with it",
            [&] { defined = !readDirectoryDefinitions(directoryDefinitionsPath(dir)).empty(); });
        return defined;
    };
    auto openWizard = [&] {
        runWizard(windowLang, controller.language(), wizardHooks, &mainWindow);
    };
    mainWindow.setCommand(MainCommand::WizardButton, openWizard);
    // Nobody is at the screen to answer a wizard that opens by itself.
    listCommands.firstRunWizard = [&] {
        if (!nonInteractive())
            openWizard();
    };
    // The harvested-data browser with its clean-up menu; one file list window serves it.
    HarvestFilesWindow dataFiles(windowLang);
    HarvestBrowserWindow::Hooks browserHooks;
    browserHooks.operations = cleanupOperations();
    browserHooks.help = [&](const std::string& topic) { mainWindow.openHelpTopic(topic); };
    auto openHarvestedData = [&](int researchId, BrowserOpening how) {
        openHarvestBrowser(controller, windowLang, progress, dataFiles, browserHooks, researchId,
                           how);
    };
    for (MainCommand c : {MainCommand::HarvestedData, MainCommand::HarvestedDataButton})
        mainWindow.setCommand(c, [&] { openHarvestedData(0, BrowserOpening::Maximised); });
    listCommands.openData = [&](int id) { openHarvestedData(id, BrowserOpening::Maximised); };
    processingHooks.openHarvestedData = [&](int id) {
        openHarvestedData(id, BrowserOpening::ToFront);
    };
    auto openResearchList = [&](bool resuming) {
        Facade* facade = controller.facade();
        if (!facade || !facade->research())
            return;
        if (!resuming) {
            controller.setResumeId(0);
            if (activateOpenWindow("frmResearchMain"))
                return;
        }
        auto* list = new ResearchListWindow(controller, windowLang, *facade->research(), progress,
                                            listCommands);
        // The frontier view stays hidden in the list; it is wired all the same.
        if (QAction* showFrontier = list->action("tlbShowLackSites"))
            QObject::connect(showFrontier, &QAction::triggered, list, [&, list] {
                showFrontierViewer(windowLang, views.tbLackSites(), list->selectedId(), list);
            });
        QCoreApplication::processEvents();
        list->showMaximized();
    };
    for (MainCommand c : {MainCommand::ListResearches, MainCommand::ResearchesButton})
        mainWindow.setCommand(c, [&] { openResearchList(false); });
    mainWindow.setCommand(MainCommand::SystemTexts, [&] { openTextsEditor(windowLang); });
    mainWindow.setCommand(MainCommand::LogSettings,
                          [&] { runLogSettingsDialog(windowLang, &mainWindow); });
    mainWindow.setCommand(MainCommand::SearchEngines,
                          [&] { openSearchEnginesWindow(controller, &mainWindow); });
    for (MainCommand c : {MainCommand::SystemSettings, MainCommand::SettingsButton})
        mainWindow.setCommand(c, [&] { runSystemSettingsDialog(controller, &mainWindow); });
    // A command left without what it does is a fault of this file: the
    // program does not start with it.
    if (const std::vector<MainCommand> missing = mainWindow.missingCommands(); !missing.empty()) {
        for (MainCommand c : missing)
            std::fprintf(stderr, "varnel: error: the main window's command \"%s\" does nothing\n",
                         mainCommandEntry(c).objectName);
        return 1;
    }
    mainWindow.setResumeCommand([&] { openResearchList(true); });
    delete splash.data();

    // exit, not quit: quit would ask every window to close, and the processing
    // window refuses while its run goes on, which would keep the program alive.
    QObject::connect(
        &mainWindow, &MainWindow::closedForGood, &app, [] { QCoreApplication::exit(0); },
        Qt::QueuedConnection);
    mainWindow.show();
    mainWindowUp = true;
    if (terminationPending)
        QTimer::singleShot(0, &mainWindow, &QWidget::close);
    const int rc = app.exec();
    // Threads still waiting for the window thread give up instead of hanging.
    stopServingWindowCalls();
    // The capture threads end before libcurl goes.
    controller.destroyRetiredFacade();
    curl_global_cleanup();
    return rc;
}
