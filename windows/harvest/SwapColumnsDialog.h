#pragma once
#include "core/harvest/DataCleanup.h"
#include "windows/common/TranslatedWindow.h"

class QComboBox;
class QLabel;

namespace varnel {

// The swap-columns dialog: two data columns whose values are exchanged.
class SwapColumnsDialog : public EditorDialog {
    Q_OBJECT
public:
    static constexpr int kSection = 2100;

    explicit SwapColumnsDialog(Language& lang, QWidget* parent = nullptr);

    // The fields of the two choices; empty where none is chosen.
    std::string field1() const;
    std::string field2() const;

    QLabel* lbField1 = nullptr;
    QComboBox* cmbField1 = nullptr;
    QLabel* lbField2 = nullptr;
    QComboBox* cmbField2 = nullptr;
};

// Shows the dialog and, when it is accepted with two different columns,
// swaps them in the browsing table. Window thread only.
CleanupResult runSwapColumnsCommand(Table& table, CleanupDeps& deps, QWidget* parent = nullptr);

} // namespace varnel
