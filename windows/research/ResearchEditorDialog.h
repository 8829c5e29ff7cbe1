#pragma once
#include "core/research/ResearchEditorRules.h"
#include "windows/common/TranslatedWindow.h"

#include <QDateTime>

#include <array>
#include <functional>
#include <string>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

namespace varnel {

class SearchEngines;

// The research editor: the modal dialog in which a research is defined. It
// neither reads nor writes the research table: its callers fill it from a
// research (or a new research's defaults), show it, and store what it holds
// when it ends with OK. The rules it applies live in ResearchEditorRules.
class ResearchEditorDialog : public EditorDialog {
    Q_OBJECT
public:
    // engines fills the engine list when the dialog is shown (nullptr: none);
    // nameExists answers the new-name check. Both must outlive the dialog.
    ResearchEditorDialog(Language& lang, SearchEngines* engines,
                         std::function<bool(const std::string& name)> nameExists,
                         QWidget* parent = nullptr);

    void setTitle(const std::string& title);
    // Every field the dialog maps; with the engine kind, engineList is the
    // stored engine-id list that pre-chooses the engines.
    void setValues(const ResearchEditorValues& values);
    ResearchEditorValues values() const;
    // The dialog shows a stored research: its name is not looked up, and
    // closing without OK asks whether to keep the changes.
    void setEditing(bool editing);
    bool editing() const { return editing_; }
    // The creation date of the research being changed (kept, not shown).
    void setCreationDate(const QDateTime& date) { creationDate_ = date; }
    const QDateTime& creationDate() const { return creationDate_; }
    // The phone and fax label lists ("\r\n" or "\n" between lines).
    void setPhoneKeywords(const std::string& text);
    void setFaxKeywords(const std::string& text);
    std::string phoneKeywords() const;
    std::string faxKeywords() const;
    // Writes both lists beside the language file. A list that cannot be
    // written is shown in the error box (texts::researchEditor::kLabelListsNotSaved
    // and the reasons); nothing is thrown.
    void writePhoneAndFaxLists();
    // How the help button opens a topic, and the interface language.
    void setHelp(std::function<void(const std::string& topic)> help, std::string language);

    // Runs the checks of OK; the first failure is shown in the error box, its
    // control gets the focus and the result is false.
    bool runChecks();
    // Applies the kind of research chosen by the radio buttons.
    void applyKind();
    // The generation of addresses is running.
    bool generating() const { return generating_; }

    // Controls by their names.
    QLabel* lbEditorTitle = nullptr;
    QTabWidget* pcEditor = nullptr;
    QWidget* tsDefinition = nullptr;
    QWidget* tsFilters = nullptr;
    QWidget* tsConfig = nullptr;
    QLabel* lbResearchType = nullptr;
    QRadioButton* rdbSearchEngines = nullptr;
    QRadioButton* rdbSiteList = nullptr;
    QLineEdit* edtShortName = nullptr;
    QPlainTextEdit* mmoDescription = nullptr;
    QComboBox* cmbFileType = nullptr;
    QTabWidget* pcDefinition = nullptr;
    QWidget* tsExtraction = nullptr;
    QWidget* tsEngines = nullptr;
    QWidget* tsUrlList = nullptr;
    QLabel* lbKeywords = nullptr;
    QLabel* lbKeywordsHint = nullptr;
    QLineEdit* edtKeywords = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnRemove = nullptr;
    QListWidget* mmoKeywords = nullptr;
    QPushButton* btnListKeys = nullptr;
    QGroupBox* gbSiteInformation = nullptr;
    QGroupBox* gbCompanyInformation = nullptr;
    QCheckBox* ckEmail = nullptr;
    QCheckBox* ckHiddenEmails = nullptr;
    QCheckBox* ckFalseEmails = nullptr;
    QCheckBox* ckTitle = nullptr;
    QCheckBox* ckURL = nullptr;
    QCheckBox* ckMetaTags = nullptr;
    QCheckBox* ckPhone = nullptr;
    QCheckBox* ckFax = nullptr;
    QCheckBox* ckAddress = nullptr;
    QCheckBox* ckCompanyName = nullptr;
    QCheckBox* ckMission = nullptr;
    QCheckBox* ckAbout = nullptr;
    QCheckBox* ckProducts = nullptr;
    QTreeWidget* lstSearchEngines = nullptr;
    QPlainTextEdit* mmoUrlList = nullptr;
    QToolButton* btnAddressGeneration = nullptr;
    QWidget* pnlGeneration = nullptr;
    QLineEdit* edtGenerationUrl = nullptr;
    QLineEdit* edtGenerationFrom = nullptr;
    QLineEdit* edtGenerationTo = nullptr;
    QPushButton* btnGenerationGo = nullptr;
    QPlainTextEdit* mmoURLHave = nullptr;
    QPlainTextEdit* mmoURLNotHave = nullptr;
    QPlainTextEdit* mmoEmailHave = nullptr;
    QPlainTextEdit* mmoEmailNotHave = nullptr;
    QPlainTextEdit* mmoSiteHave = nullptr;
    QPlainTextEdit* mmoSiteNotHave = nullptr;
    QPushButton* btnRestoreDomains = nullptr;
    QCheckBox* ckbValidDomain = nullptr;
    QPlainTextEdit* mmoDomains = nullptr;
    QPlainTextEdit* mmoBinaries = nullptr;
    QLineEdit* edtInternalLinks = nullptr;
    QCheckBox* ckbNoInternalLinks = nullptr;
    QLineEdit* edtExternalLinks = nullptr;
    QCheckBox* ckbNoExternalLinks = nullptr;
    QLineEdit* edtMaxLinks = nullptr;
    QCheckBox* ckbNoLinkLimit = nullptr;
    QCheckBox* ckbStopAtEmail = nullptr;
    QLineEdit* edtSplit = nullptr;
    QCheckBox* ckbNoSplit = nullptr;
    QTabWidget* pcConfig = nullptr;
    QWidget* tsPhoneFax = nullptr;
    QPlainTextEdit* mmoPhoneKeywords = nullptr;
    QPlainTextEdit* mmoFaxKeyWords = nullptr;
    QPushButton* btnHelp = nullptr;

    // Whether an engine row is chosen (its check image is 0).
    static bool engineChosen(const QTreeWidgetItem* item);

protected:
    void showEvent(QShowEvent* event) override;
    bool validate() override;
    void reject() override;
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildDefinitionTab();
    void buildKindChoice(QVBoxLayout* layout);
    void buildNameField(QVBoxLayout* layout);
    QVBoxLayout* buildKeywordList();
    void buildExtractionTab();
    void buildSiteInformationBox(QVBoxLayout* extraction);
    void buildCompanyInformationBox(QVBoxLayout* extraction);
    void buildEnginesTab();
    void buildSiteListTab();
    void buildGenerationPanel();
    void buildFiltersTab();
    QTabWidget* buildFilterPairs();
    QHBoxLayout* buildDomainFilter();
    void buildSettingsTab();
    void buildGeneralSettingsTab();
    int buildLinkLimits(QWidget* general, QGridLayout* grid);
    void buildPhoneFaxTab();
    void buildButtons();
    void fillEngines();
    void setEngineChosen(QTreeWidgetItem* item, bool chosen);
    void addKeyword();
    void removeKeyword();
    void listKeywords();
    void toggleGeneration();
    void generationGo();
    void restoreDomains();
    void openHelp();
    QWidget* fieldControl(EditorField field) const;

    SearchEngines* engines_;
    std::function<bool(const std::string&)> nameExists_;
    std::function<void(const std::string&)> help_;
    std::string language_ = "en";
    std::array<QCheckBox*, CaptureKeyCount> captureBoxes_{};
    std::string storedEngineList_;
    bool enginesFilled_ = false;
    bool editing_ = false;
    bool generationOpen_ = false;
    bool generating_ = false;
    bool stopGeneration_ = false;
    bool closingAsked_ = false;
    bool hoverChecked_ = false;
    QDateTime creationDate_;
};

} // namespace varnel
