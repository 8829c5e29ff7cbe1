#include "windows/harvest/TfrmSeparadorTXT.h"

#include "windows/main/WindowTranslator.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace varnel {

TfrmSeparadorTXT::TfrmSeparadorTXT(CLLang& lang, QWidget* parent)
    : TfrmMatrizCadastro(lang, kSection, parent) {
    setObjectName(QStringLiteral("frmSeparadorTXT"));
    btnOK->setText(QStringLiteral("&OK"));
    setTag(btnOK, 3);
    setTag(btnCancelar, 4);
    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    Label1 = new QLabel(QStringLiteral("Selecione o separador de campos do arquivo TXT:"), body());
    Label1->setObjectName(QStringLiteral("Label1"));
    setTag(Label1, 2);
    cmbSeparador = new QComboBox(body());
    cmbSeparador->setObjectName(QStringLiteral("cmbSeparador"));
    cmbSeparador->setEditable(true);
    cmbSeparador->addItems({QStringLiteral("TAB"), QStringLiteral(";")});
    cmbSeparador->setCurrentIndex(0);
    layout->addWidget(Label1);
    layout->addWidget(cmbSeparador);
}

std::string TfrmSeparadorTXT::separator() const {
    return cmbSeparador->currentText().toStdString();
}

} // namespace varnel
