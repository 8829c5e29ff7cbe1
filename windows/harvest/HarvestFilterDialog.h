#pragma once
#include "core/harvest/BrowseFilter.h"
#include "windows/common/TranslatedWindow.h"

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
class HarvestFilterDialog : public EditorDialog {
    Q_OBJECT
public:
    static constexpr int kSection = 1400;

    HarvestFilterDialog(Language& lang, FilterConditions& conditions, const FilterTexts& texts,
                        QWidget* parent = nullptr);

    void addCondition();
    void removeCondition();
    void editCondition(int row);

    QLabel* lbConnector = nullptr;
    QComboBox* cmbConnector = nullptr;
    QLabel* lbField = nullptr;
    QComboBox* cmbField = nullptr;
    QLabel* lbComparison = nullptr;
    QComboBox* cmbComparison = nullptr;
    QLabel* lbValue = nullptr;
    QLineEdit* edtValue = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnRemove = nullptr;
    QListWidget* lstConditions = nullptr;

protected:
    bool validate() override;

private:
    void buildConditionEditor();
    void readDesignTexts();
    void fillChoices(const FilterTexts& texts);
    void refreshList();
    void clearInputs();

    FilterConditions& conditions_;
};

} // namespace varnel
