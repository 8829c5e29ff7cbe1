#pragma once
#include "core/engines/SearchEngineForm.h"
#include "windows/common/TranslatedWindow.h"

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace varnel {

// The engine editor: the modal dialog in which one search engine's fields are
// typed. It neither reads nor writes the tables; its caller fills it, shows it
// and stores what it holds when it ends with OK.
class SearchEngineEditorDialog : public EditorDialog {
    Q_OBJECT
public:
    explicit SearchEngineEditorDialog(Language& lang, QWidget* parent = nullptr);

    // The title line above the fields.
    void setTitle(const std::string& title);
    void setValues(const SearchEngineEditorValues& values);
    // The memos' texts come back with "\r\n" after every line.
    SearchEngineEditorValues values() const;

    // Runs the checks of OK: the first failure is shown in the error box and
    // its control gets the focus; false then.
    bool runChecks();

    QLabel* lbEditorTitle = nullptr;
    QLineEdit* edtName = nullptr;
    QLineEdit* edtUnion = nullptr;
    QLineEdit* edtQuote = nullptr;
    QPlainTextEdit* mmoBegin = nullptr;
    QPlainTextEdit* mmoEnd = nullptr;
    QLineEdit* edtIdentificationText = nullptr;
    QComboBox* cmbTagURL = nullptr;
    QPlainTextEdit* mmoMustNotHave = nullptr;
    QComboBox* cmbKeywordFormat = nullptr;
    QLabel* lbKeywordFormat = nullptr;

protected:
    bool validate() override { return runChecks(); }

private:
    void buildFields();
    void layOutFields(QFormLayout* form);
    QWidget* control(EngineEditorField field) const;
};

} // namespace varnel
