#include "windows/harvest/TfrmCampoValor.h"

#include "base/CLLang.h"
#include "base/Texts.h"
#include "windows/harvest/CleanupCommands.h"
#include "windows/main/WindowTranslator.h"
#include "windows/main/unUtilWindows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace varnel {

TfrmCampoValor::TfrmCampoValor(CLLang& lang, QWidget* parent)
    : TfrmMatrizCadastro(lang, kSection, parent) {
    setObjectName(QStringLiteral("frmDadosExportadosCampoValor"));
    setWindowTitle(QStringLiteral("Substituir texto"));
    setTag(btnOK, 7);
    setTag(btnCancelar, 8);

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    lbTituloCadastro = titleLabel(body());
    layout->addWidget(lbTituloCadastro);

    auto* form = new QFormLayout;
    lbCampo = named(new QLabel(QStringLiteral("Campo"), body()), "lbCampo", 3);
    cmbCampo = dataColumnChoice(lang, body(), "cmbCampo");
    lbValor = named(new QLabel(QStringLiteral("Localizar"), body()), "lbValor", 4);
    edtValor = named(new QLineEdit(body()), "edtValor");
    lbSubstituir = named(new QLabel(QStringLiteral("Substituir Por"), body()), "lbSubstituir", 5);
    edtSubstituir = named(new QLineEdit(body()), "edtSubstituir");
    form->addRow(lbCampo, cmbCampo);
    form->addRow(lbValor, edtValor);
    form->addRow(lbSubstituir, edtSubstituir);
    layout->addLayout(form);
    ckbOcorrencias =
        named(new QCheckBox(QStringLiteral("Somente a primeira ocorrência de cada campo"), body()),
              "ckbOcorrencias", 6);
    layout->addWidget(ckbOcorrencias);
}

ReplaceTextRequest TfrmCampoValor::request() const {
    ReplaceTextRequest r;
    r.field = chosenDataField(cmbCampo);
    r.find = edtValor->text().toStdString();
    r.replacement = edtSubstituir->text().toStdString();
    r.firstOnly = ckbOcorrencias->isChecked();
    return r;
}

CleanupResult runReplaceTextCommand(CLTable& table, CleanupDeps& deps, QWidget* parent) {
    ReplaceTextRequest request;
    {
        TfrmCampoValor dialog(deps.lang, parent);
        dialog.lbTituloCadastro->setText(
            QString::fromStdString(deps.lang.getText(texts::replaceText::kTitle)));
        if (dialog.exec() != QDialog::Accepted)
            return {};
        request = dialog.request();
    }
    return replaceText(table, deps, request);
}

} // namespace varnel
