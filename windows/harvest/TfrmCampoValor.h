#pragma once
#include "core/harvest/DataCleanup.h"
#include "windows/main/TfrmPrincipal.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace varnel {

// The replace-text dialog of the harvested-data browser: a data column, the
// text to find, its replacement and whether only the first occurrence of each
// value is replaced.
class TfrmCampoValor : public TfrmMatrizCadastro {
    Q_OBJECT
public:
    static constexpr int kSection = 1300;

    explicit TfrmCampoValor(CLLang& lang, QWidget* parent = nullptr);

    // The field is empty when no column is chosen.
    ReplaceTextRequest request() const;

    QLabel* lbTituloCadastro = nullptr;
    QLabel* lbCampo = nullptr;
    QComboBox* cmbCampo = nullptr;
    QLabel* lbValor = nullptr;
    QLineEdit* edtValor = nullptr;
    QLabel* lbSubstituir = nullptr;
    QLineEdit* edtSubstituir = nullptr;
    QCheckBox* ckbOcorrencias = nullptr;
};

// Shows the dialog (title line texts::replaceText::kTitle) and, when it is accepted, replaces the
// text in the browsing table. Window thread only.
CleanupResult runReplaceTextCommand(CLTable& table, CleanupDeps& deps, QWidget* parent = nullptr);

} // namespace varnel
