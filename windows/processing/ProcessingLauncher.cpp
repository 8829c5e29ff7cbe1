#include "windows/processing/ProcessingLauncher.h"

#include "app/MainController.h"
#include "base/Language.h"
#include "base/Texts.h"
#include "core/research/Research.h"
#include "core/run/ResearchRun.h"
#include "core/run/RunStart.h"
#include "windows/common/ProgressWindow.h"
#include "windows/common/WidgetHelpers.h"
#include "windows/processing/ProcessingWindow.h"

#include <QCoreApplication>
#include <QPointer>

namespace varnel {

namespace {

// A window whose run never started goes the way it came, closable at once.
void closeUnstarted(ProcessingWindow* window) {
    if (!window)
        return;
    window->markEnded();
    window->close();
}

// A start that failed on an error: its reason reaches the user (a general
// text when it has none). A started run keeps its window, which shows it and
// can stop it; a window whose run never started goes.
void startFailed(Language& lang, const std::string& why, ProcessingWindow* unstarted) {
    lang.showError(why.empty() ? lang.getText(texts::processing::kStartFailed) : why);
    closeUnstarted(unstarted);
}

void launch(MainController& controller, Language& lang, ProgressWindow& progress, int id,
            ProcessingWindowHooks hooks, RunOrigin origin) {
    Facade* facade = controller.facade();
    if (!facade || !facade->research() || !facade->data())
        return;
    ResearchRun& research = *facade->research();
    // A run in progress keeps its flags: the open window only comes to the front.
    if (activateOpenWindow("frmProcessResearch"))
        return;
    RunStart run(
        lang,
        {research, *facade->data(), facade->dataLog(), controller.logged(), controller.settings()},
        origin);
    run.resetFlags();
    if (origin == RunOrigin::List) {
        progress.resetAndShow(0, 0);
        progress.setTotal(0, lang.getText(texts::processing::kPreparingResearch));
    }
    QPointer<ProcessingWindow> window;
    bool started = false;
    try {
        hooks.closed = [&research, closed = std::move(hooks.closed)] {
            detachRunWindow(research);
            if (closed)
                closed();
        };
        window = new ProcessingWindow(controller, lang, progress, std::move(hooks));
        if (origin == RunOrigin::NewResearch)
            QCoreApplication::processEvents();
        if (!run.prepare(id, *window)) {
            lang.showError(run.failure());
            closeUnstarted(window);
            progress.hide();
            return;
        }
        window->setResearch(id, run.research()->shortName(), run.research()->splitCount());
        run.handOver({window, window, window, &progress});
        window->show();
        QCoreApplication::processEvents();
        started = true;
        run.start();
    } catch (const std::exception& e) {
        startFailed(lang, e.what(), started ? nullptr : window.data());
    } catch (...) {
        startFailed(lang, "", started ? nullptr : window.data());
    }
    progress.hide();
}

} // namespace

void processResearch(MainController& controller, Language& lang, ProgressWindow& progress, int id,
                     ProcessingWindowHooks hooks) {
    launch(controller, lang, progress, id, std::move(hooks), RunOrigin::List);
}

void processNewResearch(MainController& controller, Language& lang, ProgressWindow& progress,
                        int id, ProcessingWindowHooks hooks) {
    launch(controller, lang, progress, id, std::move(hooks), RunOrigin::NewResearch);
}

} // namespace varnel
