#pragma once
#include "core/engines/SearchEngineForm.h"
#include "windows/main/TfrmPrincipal.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace varnel {

// The engine editor: the modal dialog in which one search engine's fields are
// typed. It neither reads nor writes the tables; its caller fills it, shows it
// and stores what it holds when it ends with OK.
class TfrmCadastroSearchEngine : public TfrmMatrizCadastro {
    Q_OBJECT
public:
    explicit TfrmCadastroSearchEngine(CLLang& lang, QWidget* parent = nullptr);

    // The title line above the fields.
    void setTitle(const std::string& title);
    void setValues(const SearchEngineEditorValues& values);
    // The memos' texts come back with "\r\n" after every line.
    SearchEngineEditorValues values() const;

    // Runs the checks of OK: the first failure is shown in the error box and
    // its control gets the focus; false then.
    bool runChecks();

    QLabel* lbTituloCadastro = nullptr;
    QLineEdit* edtName = nullptr;
    QLineEdit* edtUnion = nullptr;
    QLineEdit* edtQuote = nullptr;
    QPlainTextEdit* mmoBegin = nullptr;
    QPlainTextEdit* mmoEnd = nullptr;
    QLineEdit* edtTextoIdentificacao = nullptr;
    QComboBox* cmbTagURL = nullptr;
    QPlainTextEdit* mmoMustNotHave = nullptr;
    QComboBox* cmbTipoFormat = nullptr;
    QLabel* lbTipoFormat = nullptr;

protected:
    bool validate() override { return runChecks(); }

private:
    QWidget* control(EngineEditorField field) const;
};

} // namespace varnel
