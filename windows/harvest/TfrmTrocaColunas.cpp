#include "windows/harvest/TfrmTrocaColunas.h"

#include "windows/harvest/CleanupCommands.h"
#include "windows/main/WindowTranslator.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

namespace varnel {

namespace {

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
    cmbCampo1 = dataColumnChoice(lang, body(), "cmbCampo1");
    lbCampo2 = label(body(), "lbCampo2", 4);
    cmbCampo2 = dataColumnChoice(lang, body(), "cmbCampo2");
    form->addRow(lbCampo1, cmbCampo1);
    form->addRow(lbCampo2, cmbCampo2);
}

std::string TfrmTrocaColunas::field1() const {
    return chosenDataField(cmbCampo1);
}
std::string TfrmTrocaColunas::field2() const {
    return chosenDataField(cmbCampo2);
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
