#include "windows/harvest/ReplaceTextDialog.h"

#include "base/Language.h"
#include "base/Texts.h"
#include "windows/common/WidgetHelpers.h"
#include "windows/common/WindowTranslator.h"
#include "windows/harvest/CleanupCommands.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace varnel {

ReplaceTextDialog::ReplaceTextDialog(Language& lang, QWidget* parent)
    : EditorDialog(lang, kSection, parent) {
    setObjectName(QStringLiteral("frmDadosExportadosCampoValor"));
    setWindowTitle(QStringLiteral("Substituir texto"));
    setTag(btnOK, 7);
    setTag(btnCancel, 8);

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    lbEditorTitle = titleLabel(body());
    layout->addWidget(lbEditorTitle);

    auto* form = new QFormLayout;
    lbField = named(new QLabel(QStringLiteral("Campo"), body()), "lbCampo", 3);
    cmbField = dataColumnChoice(lang, body(), "cmbCampo");
    lbValue = named(new QLabel(QStringLiteral("Localizar"), body()), "lbValor", 4);
    edtValue = named(new QLineEdit(body()), "edtValor");
    lbReplace = named(new QLabel(QStringLiteral("Substituir Por"), body()), "lbSubstituir", 5);
    edtReplace = named(new QLineEdit(body()), "edtSubstituir");
    form->addRow(lbField, cmbField);
    form->addRow(lbValue, edtValue);
    form->addRow(lbReplace, edtReplace);
    layout->addLayout(form);
    ckbOccurrences =
        named(new QCheckBox(QStringLiteral("Somente a primeira ocorrência de cada campo"), body()),
              "ckbOcorrencias", 6);
    layout->addWidget(ckbOccurrences);
}

ReplaceTextRequest ReplaceTextDialog::request() const {
    ReplaceTextRequest r;
    r.field = chosenDataField(cmbField);
    r.find = edtValue->text().toStdString();
    r.replacement = edtReplace->text().toStdString();
    r.firstOnly = ckbOccurrences->isChecked();
    return r;
}

CleanupResult runReplaceTextCommand(Table& table, CleanupDeps& deps, QWidget* parent) {
    ReplaceTextRequest request;
    {
        ReplaceTextDialog dialog(deps.lang, parent);
        dialog.lbEditorTitle->setText(
            QString::fromStdString(deps.lang.getText(texts::replaceText::kTitle)));
        if (dialog.exec() != QDialog::Accepted)
            return {};
        request = dialog.request();
    }
    return replaceText(table, deps, request);
}

} // namespace varnel
