#include "windows/wizard/TfrmWizardInformation.h"

#include "windows/main/WindowTranslator.h"
#include "windows/wizard/TfrmWizardCenter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace varnel {

TfrmWizardInformation::TfrmWizardInformation(CLLang& lang, WizardKind kind, const std::string& information,
                                             WizardHooks hooks, QWidget* parent)
    : TfrmPrincipal(lang, kSection, parent, Qt::Window | Qt::WindowStaysOnTopHint), kind_(kind),
      hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("frmWizardInformation"));
    setWindowTitle(QStringLiteral("Nova pesquisa - informações"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* layout = new QVBoxLayout(this);
    lbNomePesquisa = new QLabel(QStringLiteral("Nome da pesquisa"), this);
    lbNomePesquisa->setObjectName(QStringLiteral("lbNomePesquisa"));
    setTag(lbNomePesquisa, 2);
    layout->addWidget(lbNomePesquisa);
    edtNomePesquisa = new QLineEdit(this);
    edtNomePesquisa->setObjectName(QStringLiteral("edtNomePesquisa"));
    layout->addWidget(edtNomePesquisa);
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
    btnCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    setTag(btnCancelar, 6);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancelar);
    layout->addLayout(buttons);
    resize(460, 320);

    connect(btnOK, &QPushButton::clicked, this, &TfrmWizardInformation::btnOKClick);
    connect(btnCancelar, &QPushButton::clicked, this, &QWidget::close);
    connect(edtNomePesquisa, &QLineEdit::returnPressed, this, &TfrmWizardInformation::btnOKClick);
}

void TfrmWizardInformation::btnOKClick() {
    hide();
    // The hooks open modal windows; this window must not come back on top of them.
    QPointer<TfrmWizardInformation> self(this);
    if (kind_ == WizardKind::Categories) {
        if (hooks_.openDirectoryIndex)
            hooks_.openDirectoryIndex();
    } else {
        const auto lines = wizardPresetLines(kind_, edtNomePesquisa->text().toStdString());
        if (!lines.empty() && hooks_.createFromWizard)
            hooks_.createFromWizard(lines);
    }
    if (self)
        close();
}

TfrmWizardInformation* runWizard(CLLang& lang, const std::string& language, WizardHooks hooks, QWidget* parent) {
    WizardKind kind = WizardKind::None;
    {
        TfrmWizardCenter center(lang, language, parent);
        center.setKindAvailable(WizardKind::Categories,
                                hooks.openDirectoryIndex &&
                                    (!hooks.directoriesDefined || hooks.directoriesDefined()));
        if (center.exec() != QDialog::Accepted)
            return nullptr;
        kind = center.kind();
    }
    if (kind == WizardKind::None)
        return nullptr;
    auto* info = new TfrmWizardInformation(lang, kind, wizardInformation(kind, language), std::move(hooks), parent);
    if (kind == WizardKind::Categories) {
        info->edtNomePesquisa->setEnabled(false);
        info->lbNomePesquisa->setEnabled(false);
    }
    info->show();
    return info;
}

} // namespace varnel
