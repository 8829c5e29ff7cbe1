#include "windows/wizard/WizardInformationDialog.h"

#include "windows/common/WindowTranslator.h"
#include "windows/wizard/WizardKindDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace varnel {

WizardInformationDialog::WizardInformationDialog(Language& lang, WizardKind kind,
                                                 const std::string& information, WizardHooks hooks,
                                                 QWidget* parent)
    : TranslatedWindow(lang, kSection, parent, Qt::Window | Qt::WindowStaysOnTopHint), kind_(kind),
      hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("frmWizardInformation"));
    setWindowTitle(QStringLiteral("Nova pesquisa - informações"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* layout = new QVBoxLayout(this);
    lbResearchName = new QLabel(QStringLiteral("Nome da pesquisa"), this);
    lbResearchName->setObjectName(QStringLiteral("lbNomePesquisa"));
    setTag(lbResearchName, 2);
    layout->addWidget(lbResearchName);
    edtResearchName = new QLineEdit(this);
    edtResearchName->setObjectName(QStringLiteral("edtNomePesquisa"));
    layout->addWidget(edtResearchName);
    mmoInfo = new QPlainTextEdit(this);
    mmoInfo->setObjectName(QStringLiteral("mmoInfo"));
    mmoInfo->setReadOnly(true);
    mmoInfo->setPlainText(QString::fromStdString(information));
    layout->addWidget(mmoInfo, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("&OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    setTag(btnOK, 5);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancelar"));
    setTag(btnCancel, 6);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    resize(460, 320);

    connect(btnOK, &QPushButton::clicked, this, &WizardInformationDialog::proceed);
    connect(btnCancel, &QPushButton::clicked, this, &QWidget::close);
    connect(edtResearchName, &QLineEdit::returnPressed, this, &WizardInformationDialog::proceed);
}

void WizardInformationDialog::proceed() {
    hide();
    // The hooks open modal windows; this window must not come back on top of them.
    QPointer<WizardInformationDialog> self(this);
    if (kind_ == WizardKind::Categories) {
        if (hooks_.openDirectoryIndex)
            hooks_.openDirectoryIndex();
    } else {
        const auto lines = wizardPresetLines(kind_, edtResearchName->text().toStdString());
        if (!lines.empty() && hooks_.createFromWizard)
            hooks_.createFromWizard(lines);
    }
    if (self)
        close();
}

WizardInformationDialog* runWizard(Language& lang, const std::string& language, WizardHooks hooks,
                                   QWidget* parent) {
    WizardKind kind = WizardKind::None;
    {
        WizardKindDialog center(lang, language, parent);
        center.setKindAvailable(WizardKind::Categories,
                                hooks.openDirectoryIndex &&
                                    (!hooks.directoriesDefined || hooks.directoriesDefined()));
        if (center.exec() != QDialog::Accepted)
            return nullptr;
        kind = center.kind();
    }
    if (kind == WizardKind::None)
        return nullptr;
    auto* info = new WizardInformationDialog(lang, kind, wizardInformation(kind, language),
                                             std::move(hooks), parent);
    if (kind == WizardKind::Categories) {
        info->edtResearchName->setEnabled(false);
        info->lbResearchName->setEnabled(false);
    }
    info->show();
    return info;
}

} // namespace varnel
