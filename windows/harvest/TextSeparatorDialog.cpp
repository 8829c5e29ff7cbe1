#include "windows/harvest/TextSeparatorDialog.h"

#include "windows/common/WindowTranslator.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace varnel {

TextSeparatorDialog::TextSeparatorDialog(Language& lang, QWidget* parent)
    : EditorDialog(lang, kSection, parent) {
    setObjectName(QStringLiteral("frmSeparadorTXT"));
    btnOK->setText(QStringLiteral("&OK"));
    setTag(btnOK, 3);
    setTag(btnCancel, 4);
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    Label1 = new QLabel(QStringLiteral("Selecione o separador de campos do arquivo TXT:"), body());
    Label1->setObjectName(QStringLiteral("Label1"));
    setTag(Label1, 2);
    cmbSeparator = new QComboBox(body());
    cmbSeparator->setObjectName(QStringLiteral("cmbSeparador"));
    cmbSeparator->setEditable(true);
    cmbSeparator->addItems({QStringLiteral("TAB"), QStringLiteral(";")});
    cmbSeparator->setCurrentIndex(0);
    layout->addWidget(Label1);
    layout->addWidget(cmbSeparator);
}

std::string TextSeparatorDialog::separator() const {
    return cmbSeparator->currentText().toStdString();
}

} // namespace varnel
