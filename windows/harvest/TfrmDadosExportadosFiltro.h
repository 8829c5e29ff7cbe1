#pragma once
#include "core/harvest/BrowseFilter.h"
#include "windows/main/TfrmPrincipal.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace varnel {

// The custom filter dialog. It edits the browser's condition lists in place
// (in their display form): "+" adds the inputs as a condition when a field is
// chosen, "-" removes the selected one, a click on a line puts it back into
// the inputs, and OK adds what is still in the inputs. The caller turns the
// lists back into stored form and applies them when the dialog is accepted.
class TfrmDadosExportadosFiltro : public TfrmMatrizCadastro {
    Q_OBJECT
public:
    static constexpr int kSection = 1400;

    TfrmDadosExportadosFiltro(CLLang& lang, FilterConditions& conditions, const FilterTexts& texts,
                              QWidget* parent = nullptr);

    void btnAdicionarClick();
    void btnRemoverClick();
    void lstCondicoesClick(int row);

    QLabel* lbConector = nullptr;
    QComboBox* cmbConector = nullptr;
    QLabel* lbCampo = nullptr;
    QComboBox* cmbCampo = nullptr;
    QLabel* lbComparacao = nullptr;
    QComboBox* cmbComparacao = nullptr;
    QLabel* lbValor = nullptr;
    QLineEdit* edtValor = nullptr;
    QPushButton* btnAdicionar = nullptr;
    QPushButton* btnRemover = nullptr;
    QListWidget* lstCondicoes = nullptr;

protected:
    bool validate() override;

private:
    void refreshList();
    void clearInputs();

    FilterConditions& conditions_;
};

} // namespace varnel
