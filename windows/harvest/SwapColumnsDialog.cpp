#include "windows/harvest/SwapColumnsDialog.h"

#include "windows/common/WindowTranslator.h"
#include "windows/harvest/CleanupCommands.h"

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

SwapColumnsDialog::SwapColumnsDialog(Language& lang, QWidget* parent)
    : EditorDialog(lang, kSection, parent) {
    setObjectName(QStringLiteral("frmTrocaColunas"));
    setWindowTitle(QStringLiteral("Trocar colunas"));
    setTag(btnOK, 5);
    setTag(btnCancel, 6);
    auto* form = new QFormLayout(body());
    form->setContentsMargins(0, 0, 0, 0);
    lbField1 = label(body(), "lbCampo1", 3);
    cmbField1 = dataColumnChoice(lang, body(), "cmbCampo1");
    lbField2 = label(body(), "lbCampo2", 4);
    cmbField2 = dataColumnChoice(lang, body(), "cmbCampo2");
    form->addRow(lbField1, cmbField1);
    form->addRow(lbField2, cmbField2);
}

std::string SwapColumnsDialog::field1() const {
    return chosenDataField(cmbField1);
}
std::string SwapColumnsDialog::field2() const {
    return chosenDataField(cmbField2);
}

CleanupResult runSwapColumnsCommand(Table& table, CleanupDeps& deps, QWidget* parent) {
    std::string first, second;
    {
        SwapColumnsDialog dialog(deps.lang, parent);
        if (dialog.exec() != QDialog::Accepted)
            return {};
        first = dialog.field1();
        second = dialog.field2();
    }
    return swapColumns(table, deps, first, second);
}

} // namespace varnel
