#include "windows/harvest/TfrmTrocaColunas.h"

#include "shell/WindowTranslator.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

namespace varnel {

namespace {

QComboBox* columnChoice(QWidget* parent, const char* name) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    for (const DataColumn& c : dataColumns())
        box->addItem(QString::fromUtf8(c.label));
    box->setCurrentIndex(-1);
    return box;
}

QLabel* label(QWidget* parent, const char* name, int tag) {
    auto* l = new QLabel(QStringLiteral("Campo"), parent);
    l->setObjectName(QString::fromLatin1(name));
    setTag(l, tag);
    return l;
}

} // namespace

TfrmTrocaColunas::TfrmTrocaColunas(CLLang& lang, QWidget* parent)
    : TfrmMatrizCadastro(lang, kSection, parent) {
    setObjectName(QStringLiteral("frmTrocaColunas"));
    setWindowTitle(QStringLiteral("Trocar colunas"));
    setTag(btnOK, 5);
    setTag(btnCancelar, 6);
    auto* form = new QFormLayout(body());
    form->setContentsMargins(0, 0, 0, 0);
    lbCampo1 = label(body(), "lbCampo1", 3);
    cmbCampo1 = columnChoice(body(), "cmbCampo1");
    lbCampo2 = label(body(), "lbCampo2", 4);
    cmbCampo2 = columnChoice(body(), "cmbCampo2");
    form->addRow(lbCampo1, cmbCampo1);
    form->addRow(lbCampo2, cmbCampo2);
}

std::string TfrmTrocaColunas::field1() const {
    return fieldOfLabel(cmbCampo1->currentText().toStdString());
}
std::string TfrmTrocaColunas::field2() const {
    return fieldOfLabel(cmbCampo2->currentText().toStdString());
}

CleanupResult runSwapColumnsCommand(CLTable& table, CleanupDeps& deps, QWidget* parent) {
    std::string first, second;
    {
        TfrmTrocaColunas dialog(deps.lang, parent);
        if (dialog.exec() != QDialog::Accepted)
            return {};
        first = dialog.field1();
        second = dialog.field2();
    }
    return swapColumns(table, deps, first, second);
}

} // namespace varnel
