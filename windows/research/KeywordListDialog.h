#pragma once
#include "windows/common/TranslatedWindow.h"

#include <string>
#include <vector>

class QLabel;
class QPlainTextEdit;

namespace varnel {

// The keyword-list dialog of the research editor: all keywords in one memo,
// one per line, to be edited as a text.
class KeywordListDialog : public EditorDialog {
    Q_OBJECT
public:
    explicit KeywordListDialog(Language& lang, QWidget* parent = nullptr);

    void setKeywords(const std::vector<std::string>& keywords);
    // The memo's lines.
    std::vector<std::string> keywords() const;

    QLabel* lbEditorTitle = nullptr;
    QPlainTextEdit* mmoKeys = nullptr;
};

} // namespace varnel
