#pragma once
#include "windows/common/TranslatedWindow.h"

#include <functional>

class QAction;
class QLabel;
class QToolBar;
class QTreeWidget;

namespace varnel {

class ResearchRun;
class ProgressReporter;
class MainController;

// The research list: every research with its creation time, name, state and
// kind, and the commands that manage and process them. Frees itself when closed.
class ResearchListWindow : public ChildWindow {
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

    ResearchListWindow(MainController& controller, Language& lang, ResearchRun& research,
                       ProgressReporter& progress, Commands commands, QWidget* parent = nullptr);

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
    QLabel* lbWindowDescription = nullptr;
    QAction* action(const char* name) const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildToolBar();
    void buildNewButton();
    void buildResearchList();
    void buildColumns();
    void sortByColumn(int column);

    MainController& controller_;
    ResearchRun& research_;
    ProgressReporter& progress_;
    Commands commands_;
    QToolBar* toolBar_ = nullptr;
    bool resumeHandled_ = false;
};

} // namespace varnel
