#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

namespace varnel {

class Facade;
class Language;
class Research;
class ResearchEditorDialog;
class MainController;

// The ways the research editor is opened, and what is stored when it ends
// with OK. Every way first reads the phone and fax label lists beside the
// language file (and a new research its default binary-file and domain
// lists): a list that cannot be read ends the command with varnel::Error
// before the editor is shown.
class ResearchCreation {
public:
    struct Hooks {
        // Processes a research just created, when the user agrees to.
        std::function<void(int id)> processNew;
        // Opens a help topic by name.
        std::function<void(const std::string& topic)> help;
        QWidget* parent = nullptr;
    };

    // controller (its facade) and lang must outlive this object.
    ResearchCreation(MainController& controller, Language& lang, Hooks hooks);

    // Each returns the id of the research stored, or -1 when nothing was
    // (cancelled, or an error that was shown).
    int newResearch();
    // A new list-of-sites research holding these addresses (one per line);
    // the editor opens over `over` when given (the window the addresses come
    // from), else over the hooks' parent.
    int newResearchWithSites(const std::string& sites, QWidget* over = nullptr);
    // lines: name, internal levels, external levels, links per page, stop at
    // the first e-mail ("TRUE"), list of sites ("TRUE").
    int newResearchFromWizard(const std::vector<std::string>& lines);
    // A copy of the stored research, as a new research.
    int newResearchFromSelected(int id);
    // Changes the stored research; true when it was rewritten.
    bool changeResearch(int id);

private:
    enum class Way { New, WithSites, Wizard, FromSelected };
    Facade& facade();
    // The editor with its title, help and the phone and fax lists; throws
    // when a list cannot be read (the editor is then never shown).
    std::unique_ptr<ResearchEditorDialog> openEditor(const std::string& title,
                                                     QWidget* over = nullptr);
    void fillNew(ResearchEditorDialog& editor);
    bool showEditor(ResearchEditorDialog& editor);
    int saveNew(ResearchEditorDialog& editor, Research research, Way way);

    MainController& controller_;
    Language& lang_;
    Hooks hooks_;
};

} // namespace varnel
