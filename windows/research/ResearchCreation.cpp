#include "windows/research/ResearchCreation.h"

#include "app/Facade.h"
#include "app/MainController.h"
#include "base/AppPaths.h"
#include "base/Error.h"
#include "base/Language.h"
#include "base/Texts.h"
#include "core/research/Research.h"
#include "core/research/ResearchEditorRules.h"
#include "core/run/ResearchRun.h"
#include "core/store/IdGenerator.h"
#include "windows/research/ResearchEditorDialog.h"

#include <QDateTime>
#include <QTabWidget>

namespace varnel {

namespace {

// Raises the permission to write a research in progress for one update.
class SavingPermission {
public:
    explicit SavingPermission(ResearchRun& research)
        : research_(research), was_(research.saving()) {
        research_.setSaving(true);
    }
    ~SavingPermission() { research_.setSaving(was_); }

private:
    ResearchRun& research_;
    bool was_;
};

} // namespace

ResearchCreation::ResearchCreation(MainController& controller, Language& lang, Hooks hooks)
    : controller_(controller), lang_(lang), hooks_(std::move(hooks)) {}

Facade& ResearchCreation::facade() {
    Facade* f = controller_.facade();
    if (!f || !f->research() || !f->generator())
        throw Error(lang_.getText(texts::research::kStoreNotOpen));
    return *f;
}

std::unique_ptr<ResearchEditorDialog> ResearchCreation::openEditor(const std::string& title,
                                                                   QWidget* over) {
    Facade& f = facade();
    auto editor = std::make_unique<ResearchEditorDialog>(
        lang_, f.engine(),
        [&f](const std::string& name) { return f.research()->researchNameExists(name); },
        over ? over : hooks_.parent);
    const std::string folder = languageFolder(lang_.textPath());
    editor->setPhoneKeywords(readWholeFile(folder + "phones.txt"));
    editor->setFaxKeywords(readWholeFile(folder + "fax.txt"));
    editor->setTitle(title);
    editor->setHelp(hooks_.help, controller_.language());
    return editor;
}

void ResearchCreation::fillNew(ResearchEditorDialog& editor) {
    ConfigFile& config = lang_.config();
    const std::string binaries = readWholeFile(config.readText("DATA LOCATION", "BINARIES", ""));
    const std::string domains = readWholeFile(config.readText("DATA LOCATION", "DOMAINS", ""));
    editor.setValues(newResearchValues(binaries, domains));
}

bool ResearchCreation::showEditor(ResearchEditorDialog& editor) {
    return editor.exec() == QDialog::Accepted;
}

int ResearchCreation::saveNew(ResearchEditorDialog& editor, Research research, Way way) {
    Facade& f = facade();
    int id = -1;
    try {
        id = f.generator()->nextId();
    } catch (const std::exception& e) {
        lang_.showError(lang_.getText(texts::research::kNotSaved) + "\n" + e.what());
        return -1;
    }
    research.setIdResearch(id);
    applyValuesToResearch(editor.values(), research);
    research.setResearchStep(Research::New);
    research.setCreationDate(QDateTime::currentDateTime());
    if (way == Way::WithSites || way == Way::Wizard)
        editor.writePhoneAndFaxLists();
    if (!f.research()->insertResearch(research)) {
        lang_.showError(lang_.getText(texts::research::kNotSaved) + "\n" +
                        f.research()->updateError());
        return -1;
    }
    try {
        if (lang_.ask(lang_.getText(texts::research::kStartProcessingQuestion)) &&
            hooks_.processNew)
            hooks_.processNew(id);
    } catch (const std::exception& e) {
        // The research is stored: what failed is the start of its processing.
        lang_.showError(e.what());
    }
    return id;
}

int ResearchCreation::newResearch() {
    const std::unique_ptr<ResearchEditorDialog> owned =
        openEditor(lang_.getText(texts::researchEditor::kNewResearchTitle));
    ResearchEditorDialog& editor = *owned;
    fillNew(editor);
    if (!showEditor(editor))
        return -1;
    return saveNew(editor, Research{}, Way::New);
}

int ResearchCreation::newResearchWithSites(const std::string& sites, QWidget* over) {
    const std::unique_ptr<ResearchEditorDialog> owned =
        openEditor(lang_.getText(texts::researchEditor::kNewResearchTitle), over);
    ResearchEditorDialog& editor = *owned;
    fillNew(editor);
    ResearchEditorValues values = editor.values();
    values.splitEvery = std::string(1, '0'); // no split preset: the field keeps its "none"
    values.researchType = Research::SiteList;
    values.siteList = sites;
    editor.setValues(values);
    editor.pcEditor->setCurrentWidget(editor.tsConfig);
    if (!showEditor(editor))
        return -1;
    return saveNew(editor, Research{}, Way::WithSites);
}

int ResearchCreation::newResearchFromWizard(const std::vector<std::string>& lines) {
    const std::unique_ptr<ResearchEditorDialog> owned =
        openEditor(lang_.getText(texts::researchEditor::kNewResearchTitle));
    ResearchEditorDialog& editor = *owned;
    fillNew(editor);
    ResearchEditorValues values = editor.values();
    applyWizardLines(values, lines);
    editor.setValues(values);
    if (values.researchType == Research::SiteList)
        editor.pcDefinition->setCurrentWidget(editor.tsUrlList);
    if (!showEditor(editor))
        return -1;
    return saveNew(editor, Research{}, Way::Wizard);
}

int ResearchCreation::newResearchFromSelected(int id) {
    Facade& f = facade();
    std::unique_ptr<Research> selected = f.research()->getResearch(id);
    if (!selected) {
        // Gone meanwhile, or the table cannot be read: nothing can be copied.
        lang_.showError(lang_.getText(texts::research::kNotSaved));
        return -1;
    }
    // A copy is a new research: titled as such, not as an edit of the original.
    const std::unique_ptr<ResearchEditorDialog> owned =
        openEditor(lang_.getText(texts::researchEditor::kCopyResearchTitle));
    ResearchEditorDialog& editor = *owned;
    ResearchEditorValues values = valuesFromResearch(*selected);
    values.shortName += " copy";
    editor.setValues(values);
    if (!showEditor(editor))
        return -1;
    // Fields the editor does not show keep the selected research's values.
    return saveNew(editor, *selected, Way::FromSelected);
}

bool ResearchCreation::changeResearch(int id) {
    Facade& f = facade();
    std::unique_ptr<Research> research = f.research()->getResearch(id);
    if (!research) {
        lang_.showError(lang_.getText(texts::researchEditor::kNotChanged));
        return false;
    }
    const std::unique_ptr<ResearchEditorDialog> owned =
        openEditor(lang_.getText(texts::researchEditor::kEditResearchTitle));
    ResearchEditorDialog& editor = *owned;
    editor.setValues(valuesFromResearch(*research));
    editor.setEditing(true);
    editor.setCreationDate(research->creationDate());
    if (!showEditor(editor))
        return false;
    // Kept by the closing question, the values have met no check.
    const ApplyOutcome outcome = applyValuesToResearch(editor.values(), *research);
    for (TextKey notice : outcome.notices)
        lang_.showError(lang_.getText(notice));
    if (outcome.splitInvalid) {
        lang_.showError(lang_.getText(texts::researchEditor::kNotChanged));
        return false;
    }
    research->setCreationDate(editor.creationDate());
    bool stored = false;
    {
        // A research in progress is rewritten as well.
        SavingPermission permission(*f.research());
        stored = f.research()->updateResearch(*research, false);
    }
    if (!stored)
        lang_.showError(lang_.getText(texts::researchEditor::kNotChanged));
    return stored;
}

} // namespace varnel
