#include "windows/processing/ProcessingLauncher.h"

#include "app/TdtmPrincipal.h"
#include "base/CLLang.h"
#include "base/Texts.h"
#include "core/capture/CLLogEnvio.h"
#include "core/harvest/NegData.h"
#include "core/research/EntResearch.h"
#include "core/research/NegResearch.h"
#include "windows/main/unUtilWindows.h"
#include "windows/processing/TfrmProcessResearch.h"
#include "windows/processing/TfrmProgress.h"

#include <QCoreApplication>

namespace varnel {

namespace {

enum class Origin { List, NewResearch };

void launch(TdtmPrincipal& controller, CLLang& lang, TfrmProgress& progress, int id,
            ProcessingWindowHooks hooks, Origin origin) {
    CLFacade* facade = controller.facade();
    if (!facade || !facade->research() || !facade->data())
        return;
    NegResearch& research = *facade->research();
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
    TfrmProcessResearch* window = nullptr;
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
        window = new TfrmProcessResearch(controller, lang, progress, std::move(hooks));
        if (origin == Origin::NewResearch)
            QCoreApplication::processEvents();
        std::unique_ptr<EntResearch> r = research.getResearch(id);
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
            if (r->researchStep() != EntResearch::Finished)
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
        NegData& data = *facade->data();
        // Without its folder and data file a run would harvest into nothing:
        // it does not start, and the research stays as it was.
        std::string failure;
        if (!data.CreateResearchFolder(r->shortName(), r->researchDescription(), r->idResearch())) {
            failure = data.FolderError();
        } else {
            try {
                if (!facade->dataLog().open(NegData::NextDataFileName(data.DataFileBase(r->shortName()), "csv")))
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
        window->setResearch(id, r->shortName(), r->qtdQuebra());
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

void processResearch(TdtmPrincipal& controller, CLLang& lang, TfrmProgress& progress, int id,
                     ProcessingWindowHooks hooks) {
    launch(controller, lang, progress, id, std::move(hooks), Origin::List);
}

void processNewResearch(TdtmPrincipal& controller, CLLang& lang, TfrmProgress& progress, int id,
                        ProcessingWindowHooks hooks) {
    launch(controller, lang, progress, id, std::move(hooks), Origin::NewResearch);
}

} // namespace varnel
