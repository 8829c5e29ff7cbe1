#pragma once
#include "windows/main/TfrmPrincipal.h"

#include <string>

class QComboBox;
class QLabel;

namespace varnel {

// Asks for the field separator of text files: "TAB" (the TAB character) or
// any text typed in; "TAB" is preset.
class TfrmSeparadorTXT : public TfrmMatrizCadastro {
    Q_OBJECT
public:
    static constexpr int kSection = 1200;
    explicit TfrmSeparadorTXT(CLLang& lang, QWidget* parent = nullptr);

    std::string separator() const;

    QLabel* Label1 = nullptr;
    QComboBox* cmbSeparador = nullptr;
};

} // namespace varnel
