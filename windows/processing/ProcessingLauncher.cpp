#include "windows/processing/ProcessingLauncher.h"

#include "app/MainController.h"
#include "base/Language.h"
#include "base/Texts.h"
#include "core/harvest/HarvestedData.h"
#include "core/research/Research.h"
#include "core/run/ResearchRun.h"
#include "core/store/JournalWriter.h"
#include "windows/common/ProgressWindow.h"
#include "windows/common/WidgetHelpers.h"
#include "windows/processing/ProcessingWindow.h"

#include <QCoreApplication>

namespace varnel {

namespace {

enum class Origin { List, NewResearch };

void launch(MainController& controller, Language& lang, ProgressWindow& progress, int id,
            ProcessingWindowHooks hooks, Origin origin) {
    Facade* facade = controller.facade();
    if (!facade || !facade->research() || !facade->data())
        return;
    ResearchRun& research = *facade->research();
    // A run in progress keeps its flags: the open window only comes to the front.
    if (activateOpenWindow("frmProcessResearch"))
        return;
    if (origin == Origin::List) {
        research.resetRunFlags();
        progress.resetAndShow(0, 0);
        progress.setTotal(0, lang.getText(texts::processing::kPreparingResearch));
    } else {
        research.run().setStopRequested(false);
    }
    ProcessingWindow* window = nullptr;
    try {
        hooks.closed = [&research, closed = std::move(hooks.closed)] {
            // The window is going: nothing of the run may reach it any more.
            research.setFrontierEvents(nullptr);
            ResearchRunServices none = research.runServices();
            none.window = nullptr;
            none.sink = nullptr;
            research.setRunServices(none);
            if (closed)
                closed();
        };
        window = new ProcessingWindow(controller, lang, progress, std::move(hooks));
        if (origin == Origin::NewResearch)
            QCoreApplication::processEvents();
        std::unique_ptr<Research> r = research.getResearch(id);
        if (!r) {
            // Typically a resume for a research deleted meanwhile: said once,
            // and no restart is armed, so nothing starts again.
            lang.showError(lang.getText(texts::processing::kNoResearchWithId));
            window->markEnded();
            window->close();
            progress.hide();
            return;
        }
        auto refuseFinished = [&] {
            if (r->researchStep() != Research::Finished)
                return false;
            lang.showError(lang.getText(texts::processing::kResearchIsFinished));
            window->markEnded();
            window->close();
            progress.hide();
            return true;
        };
        // A new research is refused before anything is made for it.
        if (origin == Origin::NewResearch && refuseFinished())
            return;
        HarvestedData& data = *facade->data();
        // Without its folder and data file a run would harvest into nothing:
        // it does not start, and the research stays as it was.
        std::string failure;
        if (!data.createResearchFolder(r->shortName(), r->researchDescription(), r->idResearch())) {
            failure = data.folderError();
        } else {
            try {
                if (!facade->dataLog().open(
                        HarvestedData::nextDataFileName(data.dataFileBase(r->shortName()), "csv")))
                    failure = facade->dataLog().lastError();
            } catch (const std::exception& e) {
                failure = e.what();
            }
        }
        if (!failure.empty()) {
            lang.showError(failure);
            window->markEnded();
            window->close();
            progress.hide();
            return;
        }
        window->dataFileOpened();
        if (refuseFinished())
            return;
        window->setResearch(id, r->shortName(), r->splitCount());
        ResearchRunServices services;
        services.window = window;
        services.sink = window;
        services.data = &data;
        services.dataLog = &facade->dataLog();
        services.logged = &controller.logged();
        services.settings = controller.settings();
        research.setRunServices(services);
        research.setProgress(&progress);
        research.setFrontierEvents(window);
        window->show();
        QCoreApplication::processEvents();
        research.startResearch(std::move(r));
    } catch (...) {
    }
    progress.hide();
}

} // namespace

void processResearch(MainController& controller, Language& lang, ProgressWindow& progress, int id,
                     ProcessingWindowHooks hooks) {
    launch(controller, lang, progress, id, std::move(hooks), Origin::List);
}

void processNewResearch(MainController& controller, Language& lang, ProgressWindow& progress,
                        int id, ProcessingWindowHooks hooks) {
    launch(controller, lang, progress, id, std::move(hooks), Origin::NewResearch);
}

} // namespace varnel
