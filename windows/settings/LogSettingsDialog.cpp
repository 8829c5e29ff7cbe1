#include "windows/settings/LogSettingsDialog.h"

#include "base/Error.h"
#include "base/Language.h"
#include "windows/common/WidgetHelpers.h"
#include "windows/common/WindowTranslator.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace varnel {

namespace {

QCheckBox* addBox(QGroupBox* group, const char* name, int tag, const char* caption) {
    auto* box = new QCheckBox(QString::fromUtf8(caption), group);
    box->setObjectName(QString::fromLatin1(name));
    setTag(box, tag);
    group->layout()->addWidget(box);
    return box;
}

QGroupBox* addGroup(QWidget* parent, QLayout* into, const char* name, int tag,
                    const char* caption) {
    auto* group = new QGroupBox(QString::fromUtf8(caption), parent);
    group->setObjectName(QString::fromLatin1(name));
    setTag(group, tag);
    new QVBoxLayout(group);
    into->addWidget(group);
    return group;
}

} // namespace

LogSettingsDialog::LogSettingsDialog(Language& lang, QWidget* parent)
    : EditorDialog(lang, kSection, parent) {
    setObjectName(QStringLiteral("frmConfigLog"));
    setWindowTitle(QStringLiteral("Configurações do log"));
    setTag(btnOK, 15);
    setTag(btnCancel, 16);

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    // Kept in the file and honoured by the log, but not offered: only the
    // mark and unmark buttons change it.
    ckbProcessLogs = new QCheckBox(QStringLiteral("Processar logs"), body());
    ckbProcessLogs->setObjectName(QStringLiteral("ckbProcessarLogs"));
    setTag(ckbProcessLogs, 2);
    ckbProcessLogs->setVisible(false);
    layout->addWidget(ckbProcessLogs);
    layout->addLayout(buildEventGroups());
    layout->addLayout(buildLimitRow());
    layout->addLayout(buildMarkButtons());

    connect(ckbProcessLogs, &QCheckBox::toggled, this,
            [this](bool checked) { followProcessLogs(!checked); });
    // clicked, not toggled: filling the dialog sets the box without toggling the field.
    connect(ckbNoLogLimit, &QCheckBox::clicked, this, [this] { toggleZero(edtLogLimit); });
    connect(btnCheckAll, &QPushButton::clicked, this, &LogSettingsDialog::checkAllEvents);
    connect(btnUncheckAll, &QPushButton::clicked, this, &LogSettingsDialog::uncheckAllEvents);
    followProcessLogs(false);
}

// The logged events by kind: errors, alerts and positive messages.
QHBoxLayout* LogSettingsDialog::buildEventGroups() {
    auto* groups = new QHBoxLayout;
    gbErrors = addGroup(body(), groups, "gbErros", 3, "Mensagens de erro");
    ckbInvalidUrl = addBox(gbErrors, "ckbURLInvalida", 4, "Endereços recusados");
    ckbInvalidEmail = addBox(gbErrors, "ckbEmailInvalido", 5, "E-mails recusados");
    ckbInvalidContent = addBox(gbErrors, "ckbConteudoInvalido", 6, "Páginas recusadas");
    gbAlerts = addGroup(body(), groups, "gbAlertas", 7, "Mensagens de alerta");
    ckbConnectionError = addBox(gbAlerts, "ckbErroConexao", 8, "Erros de conexão");
    ckbConnectionError->setEnabled(false);
    gbPositive = addGroup(body(), groups, "gbPositivos", 9, "Mensagens positivas");
    ckbValidUrl = addBox(gbPositive, "ckbURLValida", 10, "Endereços aceitos");
    ckbValidEmail = addBox(gbPositive, "ckbEmailValido", 11, "E-mails aceitos");
    ckbValidContent = addBox(gbPositive, "ckbConteudoValido", 12, "Páginas aceitas");
    for (QGroupBox* g : {gbErrors, gbAlerts, gbPositive})
        static_cast<QVBoxLayout*>(g->layout())->addStretch(1);
    return groups;
}

// The most entries the log keeps, or no limit.
QHBoxLayout* LogSettingsDialog::buildLimitRow() {
    auto* limit = new QHBoxLayout;
    lbLogLimit = new QLabel(QStringLiteral("Máximo de registros no log"), body());
    lbLogLimit->setObjectName(QStringLiteral("lbLimparLog"));
    setTag(lbLogLimit, 17);
    // No tag: the translation would replace the number it holds.
    edtLogLimit = new QLineEdit(body());
    edtLogLimit->setObjectName(QStringLiteral("edtLimparLog"));
    edtLogLimit->setMaximumWidth(90);
    ckbNoLogLimit = new QCheckBox(QStringLiteral("Sem limite"), body());
    ckbNoLogLimit->setObjectName(QStringLiteral("ckbLimparLog"));
    setTag(ckbNoLogLimit, 18);
    limit->addWidget(lbLogLimit);
    limit->addWidget(edtLogLimit);
    limit->addWidget(ckbNoLogLimit);
    limit->addStretch(1);
    return limit;
}

QHBoxLayout* LogSettingsDialog::buildMarkButtons() {
    auto* marks = new QHBoxLayout;
    btnCheckAll = new QPushButton(QStringLiteral("Marcar todos"), body());
    btnCheckAll->setObjectName(QStringLiteral("btnMarcarTodos"));
    setTag(btnCheckAll, 13);
    btnUncheckAll = new QPushButton(QStringLiteral("Desmarcar todos"), body());
    btnUncheckAll->setObjectName(QStringLiteral("btnDesmarcarTodos"));
    setTag(btnUncheckAll, 14);
    marks->addWidget(btnCheckAll);
    marks->addWidget(btnUncheckAll);
    marks->addStretch(1);
    return marks;
}

std::array<QCheckBox*, 8> LogSettingsDialog::eventBoxes() const {
    return {ckbProcessLogs, ckbConnectionError, ckbValidUrl,     ckbInvalidUrl,
            ckbValidEmail,  ckbInvalidEmail,    ckbValidContent, ckbInvalidContent};
}

void LogSettingsDialog::followProcessLogs(bool clear) {
    const bool on = ckbProcessLogs->isChecked();
    for (QCheckBox* box : eventBoxes()) {
        if (box == ckbProcessLogs)
            continue;
        if (clear)
            box->setChecked(false);
        box->setEnabled(on && box != ckbConnectionError);
    }
}

void LogSettingsDialog::setSettings(const LogSettings& s) {
    ckbConnectionError->setChecked(s.siteAccessError);
    ckbValidUrl->setChecked(s.urlPositive);
    ckbInvalidUrl->setChecked(s.urlNegative);
    ckbValidEmail->setChecked(s.emailPositive);
    ckbInvalidEmail->setChecked(s.emailNegative);
    ckbValidContent->setChecked(s.contentPositive);
    ckbInvalidContent->setChecked(s.contentNegative);
    {
        // Opening with logging off shows the stored choices disabled; only
        // unchecking the master box clears them.
        const QSignalBlocker quiet(ckbProcessLogs);
        ckbProcessLogs->setChecked(s.processLogs);
    }
    followProcessLogs(false);

    edtLogLimit->setText(QString::fromStdString(s.logLimit));
    ckbNoLogLimit->setChecked(false);
    zeroChecks(edtLogLimit, ckbNoLogLimit);
    edtLogLimit->setEnabled(!ckbNoLogLimit->isChecked());
}

LogSettings LogSettingsDialog::settings() const {
    LogSettings s;
    s.siteAccessError = ckbConnectionError->isChecked();
    s.urlPositive = ckbValidUrl->isChecked();
    s.urlNegative = ckbInvalidUrl->isChecked();
    s.emailPositive = ckbValidEmail->isChecked();
    s.emailNegative = ckbInvalidEmail->isChecked();
    s.contentPositive = ckbValidContent->isChecked();
    s.contentNegative = ckbInvalidContent->isChecked();
    s.processLogs = ckbProcessLogs->isChecked();
    s.logLimit = edtLogLimit->text().toStdString();
    return s;
}

void LogSettingsDialog::checkAllEvents() {
    // The master box first, so that the others are enabled again.
    for (QCheckBox* box : eventBoxes())
        box->setChecked(true);
}

void LogSettingsDialog::uncheckAllEvents() {
    for (QCheckBox* box : eventBoxes())
        box->setChecked(false);
}

bool LogSettingsDialog::validate() {
    if (auto message = checkLogLimit(lang(), edtLogLimit->text().toStdString())) {
        edtLogLimit->setFocus();
        lang().showError(*message);
        return false;
    }
    return true;
}

bool runLogSettingsDialog(Language& lang, QWidget* parent) {
    try {
        ConfigFile& config = lang.config();
        // The parent may close while the dialog is up (a restart), taking
        // the dialog with it; the guard frees it only if it still exists.
        QPointer<LogSettingsDialog> dialog = new LogSettingsDialog(lang, parent);
        struct Free {
            QPointer<LogSettingsDialog>& d;
            ~Free() { delete d.data(); }
        } free{dialog};
        dialog->setSettings(readLogSettings(config));
        if (dialog->exec() != QDialog::Accepted || !dialog)
            return false;
        writeLogSettings(config, dialog->settings());
        return true;
    } catch (const Error& e) {
        lang.showError(e.what());
        return false;
    }
}

} // namespace varnel
