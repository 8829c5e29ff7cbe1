#include "windows/research/KeywordListDialog.h"

#include "base/StrUtil.h"
#include "windows/common/WindowTranslator.h"

#include <QFont>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace varnel {

KeywordListDialog::KeywordListDialog(Language& lang, QWidget* parent)
    : EditorDialog(lang, 2900, parent) {
    setObjectName(QStringLiteral("frmListaKeywords"));
    auto* layout = new QVBoxLayout(body());
    lbEditorTitle = new QLabel(QStringLiteral("Lista de palavras-chave"), body());
    lbEditorTitle->setObjectName(QStringLiteral("lbTituloCadastro"));
    setTag(lbEditorTitle, 2);
    QFont bold = lbEditorTitle->font();
    bold.setBold(true);
    lbEditorTitle->setFont(bold);
    mmoKeys = new QPlainTextEdit(body());
    mmoKeys->setObjectName(QStringLiteral("mmoKeys"));
    mmoKeys->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(lbEditorTitle);
    layout->addWidget(mmoKeys, 1);
    resize(420, 380);
}

void KeywordListDialog::setKeywords(const std::vector<std::string>& keywords) {
    mmoKeys->setPlainText(QString::fromStdString(joinLines(keywords, "\n")));
}

std::vector<std::string> KeywordListDialog::keywords() const {
    return splitLines(mmoKeys->toPlainText().toStdString());
}

} // namespace varnel
