#include "windows/research/ResearchCreation.h"

#include "app/CLFacade.h"
#include "app/TdtmPrincipal.h"
#include "base/AppPaths.h"
#include "base/CLLang.h"
#include "base/Error.h"
#include "base/Texts.h"
#include "core/research/EntResearch.h"
#include "core/research/NegGenerator.h"
#include "core/research/NegResearch.h"
#include "core/research/ResearchEditorRules.h"
#include "windows/research/TfrmCadastroPesquisa.h"

#include <QDateTime>
#include <QTabWidget>

namespace varnel {

namespace {

// Raises the permission to write a research in progress for one update.
class SavingPermission {
public:
    explicit SavingPermission(NegResearch& research)
        : research_(research), was_(research.saving()) {
        research_.setSaving(true);
    }
    ~SavingPermission() { research_.setSaving(was_); }

private:
    NegResearch& research_;
    bool was_;
};

} // namespace

ResearchCreation::ResearchCreation(TdtmPrincipal& controller, CLLang& lang, Hooks hooks)
    : controller_(controller), lang_(lang), hooks_(std::move(hooks)) {}

CLFacade& ResearchCreation::facade() {
    CLFacade* f = controller_.facade();
    if (!f || !f->research() || !f->generator())
        throw Error("The research store is not open.");
    return *f;
}

std::unique_ptr<TfrmCadastroPesquisa> ResearchCreation::openEditor(const std::string& title, QWidget* over) {
    CLFacade& f = facade();
    auto editor = std::make_unique<TfrmCadastroPesquisa>(
        lang_, f.engine(), [&f](const std::string& name) { return f.research()->researchNameExists(name); },
        over ? over : hooks_.parent);
    const std::string folder = languageFolder(lang_.textPath());
    editor->setPhoneKeywords(readWholeFile(folder + "phones.txt"));
    editor->setFaxKeywords(readWholeFile(folder + "fax.txt"));
    editor->setTitle(title);
    editor->setHelp(hooks_.help, controller_.language());
    return editor;
}

void ResearchCreation::fillNew(TfrmCadastroPesquisa& editor) {
    ConfigFile& config = lang_.config();
    const std::string binaries = readWholeFile(config.readText("DATA LOCATION", "BINARIES", ""));
    const std::string domains = readWholeFile(config.readText("DATA LOCATION", "DOMAINS", ""));
    editor.setValues(newResearchValues(binaries, domains));
}

bool ResearchCreation::showEditor(TfrmCadastroPesquisa& editor) {
    return editor.exec() == QDialog::Accepted;
}

int ResearchCreation::saveNew(TfrmCadastroPesquisa& editor, EntResearch research, Way way) {
    CLFacade& f = facade();
    const int id = f.generator()->nextId();
    if (id < 0) {
        lang_.showError(lang_.getText(texts::research::kNotSaved));
        return -1;
    }
    research.setIdResearch(id);
    applyValuesToResearch(editor.values(), research);
    research.setResearchStep(EntResearch::New);
    research.setCreationDate(QDateTime::currentDateTime());
    if (way == Way::WithSites || way == Way::Wizard)
        editor.writePhoneAndFaxLists();
    try {
        // The store reports a failed insert by its result, not by raising.
        if (!f.research()->insertResearch(research)) {
            lang_.showError(lang_.getText(texts::research::kNotSaved));
            return -1;
        }
        if (lang_.ask(lang_.getText(texts::research::kStartProcessingQuestion)) &&
            hooks_.processNew)
            hooks_.processNew(id);
    } catch (const std::exception&) {
        lang_.showError(lang_.getText(texts::research::kNotSaved));
    }
    return id;
}

int ResearchCreation::newResearch() {
    const std::unique_ptr<TfrmCadastroPesquisa> owned =
        openEditor(lang_.getText(texts::researchEditor::kNewResearchTitle));
    TfrmCadastroPesquisa& editor = *owned;
    fillNew(editor);
    if (!showEditor(editor))
        return -1;
    return saveNew(editor, EntResearch{}, Way::New);
}

int ResearchCreation::newResearchWithSites(const std::string& sites, QWidget* over) {
    const std::unique_ptr<TfrmCadastroPesquisa> owned =
        openEditor(lang_.getText(texts::researchEditor::kNewResearchTitle), over);
    TfrmCadastroPesquisa& editor = *owned;
    fillNew(editor);
    ResearchEditorValues values = editor.values();
    values.splitEvery = std::string(1, '0'); // no split preset: the field keeps its "none"
    values.researchType = EntResearch::SiteList;
    values.siteList = sites;
    editor.setValues(values);
    editor.pcCadastro->setCurrentWidget(editor.tsConfig);
    if (!showEditor(editor))
        return -1;
    return saveNew(editor, EntResearch{}, Way::WithSites);
}

int ResearchCreation::newResearchFromWizard(const std::vector<std::string>& lines) {
    const std::unique_ptr<TfrmCadastroPesquisa> owned =
        openEditor(lang_.getText(texts::researchEditor::kNewResearchTitle));
    TfrmCadastroPesquisa& editor = *owned;
    fillNew(editor);
    ResearchEditorValues values = editor.values();
    applyWizardLines(values, lines);
    editor.setValues(values);
    if (values.researchType == EntResearch::SiteList)
        editor.pcDefinicao->setCurrentWidget(editor.tsListaURL);
    if (!showEditor(editor))
        return -1;
    return saveNew(editor, EntResearch{}, Way::Wizard);
}

int ResearchCreation::newResearchFromSelected(int id) {
    CLFacade& f = facade();
    std::unique_ptr<EntResearch> selected = f.research()->getResearch(id);
    if (!selected) {
        // Gone meanwhile, or the table cannot be read: nothing can be copied.
        lang_.showError(lang_.getText(texts::research::kNotSaved));
        return -1;
    }
    // A copy is a new research: titled as such, not as an edit of the original.
    const std::unique_ptr<TfrmCadastroPesquisa> owned =
        openEditor(lang_.getText(texts::researchEditor::kCopyResearchTitle));
    TfrmCadastroPesquisa& editor = *owned;
    ResearchEditorValues values = valuesFromResearch(*selected);
    values.shortName += " copy";
    editor.setValues(values);
    if (!showEditor(editor))
        return -1;
    // Fields the editor does not show keep the selected research's values.
    return saveNew(editor, *selected, Way::FromSelected);
}

bool ResearchCreation::changeResearch(int id) {
    CLFacade& f = facade();
    std::unique_ptr<EntResearch> research = f.research()->getResearch(id);
    if (!research) {
        lang_.showError(lang_.getText(texts::researchEditor::kNotChanged));
        return false;
    }
    const std::unique_ptr<TfrmCadastroPesquisa> owned =
        openEditor(lang_.getText(texts::researchEditor::kEditResearchTitle));
    TfrmCadastroPesquisa& editor = *owned;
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
