#pragma once
#include "windows/main/TfrmPrincipal.h"

#include <functional>

class QAction;
class QLabel;
class QToolBar;
class QTreeWidget;

namespace varnel {

class NegResearch;
class ProgressReporter;
class TdtmPrincipal;

// The research list: every research with its creation time, name, state and
// kind, and the commands that manage and process them. Frees itself when closed.
class TfrmResearchMain : public TfrmMatrizChild {
    Q_OBJECT
public:
    struct Commands {
        // Processes the research with this id (the processing window's start).
        std::function<void(int id)> process;
        // Opens a help topic by name.
        std::function<void(const std::string& topic)> help;
        // The research editor's ways of opening: a new research, a new one
        // from the research with this id, a change of it.
        std::function<void()> newResearch;
        std::function<void(int id)> newFromSelected;
        std::function<void(int id)> change;
        // The harvested-data browser on the research with this id.
        std::function<void(int id)> openData;
        // The first-run wizard, opened once the first research exists.
        std::function<void()> firstRunWizard;
    };

    TfrmResearchMain(TdtmPrincipal& controller, CLLang& lang, NegResearch& research, ProgressReporter& progress,
                     Commands commands, QWidget* parent = nullptr);

    // Rows again from the table; the first time a research exists, writes
    // firstExecute.dat and opens the first-run wizard once the list is shown.
    void loadList();
    // The id of the focused row; throws varnel::Error (texts::dialogs::kSelectItemFirst) without
    // one.
    int selectedId();

    void newResearch();
    void newFromSelected();
    void changeSelected();
    void openDataOfSelected();
    void deleteSelected();
    void processSelected();

    QTreeWidget* lvResearch = nullptr;
    QLabel* lbDescricaoJanela = nullptr;
    QAction* action(const char* name) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildColumns();
    void sortByColumn(int column);

    TdtmPrincipal& controller_;
    NegResearch& research_;
    ProgressReporter& progress_;
    Commands commands_;
    QToolBar* toolBar_ = nullptr;
    bool resumeHandled_ = false;
};

} // namespace varnel
