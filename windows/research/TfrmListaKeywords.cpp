#include "windows/research/TfrmListaKeywords.h"

#include "base/StrUtil.h"
#include "windows/main/WindowTranslator.h"

#include <QFont>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace varnel {

TfrmListaKeywords::TfrmListaKeywords(CLLang& lang, QWidget* parent)
    : TfrmMatrizCadastro(lang, 2900, parent) {
    setObjectName(QStringLiteral("frmListaKeywords"));
    auto* layout = new QVBoxLayout(body());
    lbTituloCadastro = new QLabel(QStringLiteral("Lista de palavras-chave"), body());
    lbTituloCadastro->setObjectName(QStringLiteral("lbTituloCadastro"));
    setTag(lbTituloCadastro, 2);
    QFont bold = lbTituloCadastro->font();
    bold.setBold(true);
    lbTituloCadastro->setFont(bold);
    mmoKeys = new QPlainTextEdit(body());
    mmoKeys->setObjectName(QStringLiteral("mmoKeys"));
    mmoKeys->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(lbTituloCadastro);
    layout->addWidget(mmoKeys, 1);
    resize(420, 380);
}

void TfrmListaKeywords::setKeywords(const std::vector<std::string>& keywords) {
    mmoKeys->setPlainText(QString::fromStdString(joinLines(keywords, "\n")));
}

std::vector<std::string> TfrmListaKeywords::keywords() const {
    return splitLines(mmoKeys->toPlainText().toStdString());
}

} // namespace varnel
