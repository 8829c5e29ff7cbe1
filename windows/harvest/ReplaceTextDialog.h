#pragma once
#include "core/harvest/DataCleanup.h"
#include "windows/common/TranslatedWindow.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace varnel {

// The replace-text dialog of the harvested-data browser: a data column, the
// text to find, its replacement and whether only the first occurrence of each
// value is replaced.
class ReplaceTextDialog : public EditorDialog {
    Q_OBJECT
public:
    static constexpr int kSection = 1300;

    explicit ReplaceTextDialog(Language& lang, QWidget* parent = nullptr);

    // The field is empty when no column is chosen.
    ReplaceTextRequest request() const;

    QLabel* lbEditorTitle = nullptr;
    QLabel* lbField = nullptr;
    QComboBox* cmbField = nullptr;
    QLabel* lbValue = nullptr;
    QLineEdit* edtValue = nullptr;
    QLabel* lbReplace = nullptr;
    QLineEdit* edtReplace = nullptr;
    QCheckBox* ckbOccurrences = nullptr;
};

// Shows the dialog (title line texts::replaceText::kTitle) and, when it is accepted, replaces the
// text in the browsing table. Window thread only.
CleanupResult runReplaceTextCommand(Table& table, CleanupDeps& deps, QWidget* parent = nullptr);

} // namespace varnel
