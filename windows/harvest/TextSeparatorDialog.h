#pragma once
#include "windows/common/TranslatedWindow.h"

#include <string>

class QComboBox;
class QLabel;

namespace varnel {

// Asks for the field separator of text files: "TAB" (the TAB character) or
// any text typed in; "TAB" is preset.
class TextSeparatorDialog : public EditorDialog {
    Q_OBJECT
public:
    static constexpr int kSection = 1200;
    explicit TextSeparatorDialog(Language& lang, QWidget* parent = nullptr);

    std::string separator() const;

    QLabel* Label1 = nullptr;
    QComboBox* cmbSeparator = nullptr;
};

} // namespace varnel
