#pragma once
#include "windows/main/TfrmPrincipal.h"

#include <string>
#include <vector>

class QLabel;
class QPlainTextEdit;

namespace varnel {

// The keyword-list dialog of the research editor: all keywords in one memo,
// one per line, to be edited as a text.
class TfrmListaKeywords : public TfrmMatrizCadastro {
    Q_OBJECT
public:
    explicit TfrmListaKeywords(CLLang& lang, QWidget* parent = nullptr);

    void setKeywords(const std::vector<std::string>& keywords);
    // The memo's lines.
    std::vector<std::string> keywords() const;

    QLabel* lbTituloCadastro = nullptr;
    QPlainTextEdit* mmoKeys = nullptr;
};

} // namespace varnel
