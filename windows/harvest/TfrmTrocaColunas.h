#pragma once
#include "core/harvest/DataCleanup.h"
#include "windows/main/TfrmPrincipal.h"

class QComboBox;
class QLabel;

namespace varnel {

// The swap-columns dialog: two data columns whose values are exchanged.
class TfrmTrocaColunas : public TfrmMatrizCadastro {
    Q_OBJECT
public:
    static constexpr int kSection = 2100;

    explicit TfrmTrocaColunas(CLLang& lang, QWidget* parent = nullptr);

    // The fields of the two choices; empty where none is chosen.
    std::string field1() const;
    std::string field2() const;

    QLabel* lbCampo1 = nullptr;
    QComboBox* cmbCampo1 = nullptr;
    QLabel* lbCampo2 = nullptr;
    QComboBox* cmbCampo2 = nullptr;
};

// Shows the dialog and, when it is accepted with two different columns,
// swaps them in the browsing table. Window thread only.
CleanupResult runSwapColumnsCommand(CLTable& table, CleanupDeps& deps, QWidget* parent = nullptr);

} // namespace varnel
