#include "windows/settings/TfrmConfigLog.h"

#include "base/CLLang.h"
#include "base/Error.h"
#include "windows/main/WindowTranslator.h"
#include "windows/main/unUtilWindows.h"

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

TfrmConfigLog::TfrmConfigLog(CLLang& lang, QWidget* parent)
    : TfrmMatrizCadastro(lang, kSection, parent) {
    setObjectName(QStringLiteral("frmConfigLog"));
    setWindowTitle(QStringLiteral("Configurações do log"));
    setTag(btnOK, 15);
    setTag(btnCancelar, 16);

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);

    // Kept in the file and honoured by the log, but not offered: only the
    // mark and unmark buttons change it.
    ckbProcessarLogs = new QCheckBox(QStringLiteral("Processar logs"), body());
    ckbProcessarLogs->setObjectName(QStringLiteral("ckbProcessarLogs"));
    setTag(ckbProcessarLogs, 2);
    ckbProcessarLogs->setVisible(false);
    layout->addWidget(ckbProcessarLogs);

    auto* groups = new QHBoxLayout;
    gbErros = addGroup(body(), groups, "gbErros", 3, "Mensagens de erro");
    ckbURLInvalida = addBox(gbErros, "ckbURLInvalida", 4, "Endereços recusados");
    ckbEmailInvalido = addBox(gbErros, "ckbEmailInvalido", 5, "E-mails recusados");
    ckbConteudoInvalido = addBox(gbErros, "ckbConteudoInvalido", 6, "Páginas recusadas");
    gbAlertas = addGroup(body(), groups, "gbAlertas", 7, "Mensagens de alerta");
    ckbErroConexao = addBox(gbAlertas, "ckbErroConexao", 8, "Erros de conexão");
    ckbErroConexao->setEnabled(false);
    gbPositivos = addGroup(body(), groups, "gbPositivos", 9, "Mensagens positivas");
    ckbURLValida = addBox(gbPositivos, "ckbURLValida", 10, "Endereços aceitos");
    ckbEmailValido = addBox(gbPositivos, "ckbEmailValido", 11, "E-mails aceitos");
    ckbConteudoValido = addBox(gbPositivos, "ckbConteudoValido", 12, "Páginas aceitas");
    for (QGroupBox* g : {gbErros, gbAlertas, gbPositivos})
        static_cast<QVBoxLayout*>(g->layout())->addStretch(1);
    layout->addLayout(groups);

    auto* limit = new QHBoxLayout;
    lbLimparLog = new QLabel(QStringLiteral("Máximo de registros no log"), body());
    lbLimparLog->setObjectName(QStringLiteral("lbLimparLog"));
    setTag(lbLimparLog, 17);
    // No tag: the translation would replace the number it holds.
    edtLimparLog = new QLineEdit(body());
    edtLimparLog->setObjectName(QStringLiteral("edtLimparLog"));
    edtLimparLog->setMaximumWidth(90);
    ckbLimparLog = new QCheckBox(QStringLiteral("Sem limite"), body());
    ckbLimparLog->setObjectName(QStringLiteral("ckbLimparLog"));
    setTag(ckbLimparLog, 18);
    limit->addWidget(lbLimparLog);
    limit->addWidget(edtLimparLog);
    limit->addWidget(ckbLimparLog);
    limit->addStretch(1);
    layout->addLayout(limit);

    auto* marks = new QHBoxLayout;
    btnMarcarTodos = new QPushButton(QStringLiteral("Marcar todos"), body());
    btnMarcarTodos->setObjectName(QStringLiteral("btnMarcarTodos"));
    setTag(btnMarcarTodos, 13);
    btnDesmarcarTodos = new QPushButton(QStringLiteral("Desmarcar todos"), body());
    btnDesmarcarTodos->setObjectName(QStringLiteral("btnDesmarcarTodos"));
    setTag(btnDesmarcarTodos, 14);
    marks->addWidget(btnMarcarTodos);
    marks->addWidget(btnDesmarcarTodos);
    marks->addStretch(1);
    layout->addLayout(marks);

    connect(ckbProcessarLogs, &QCheckBox::toggled, this,
            [this](bool checked) { followProcessarLogs(!checked); });
    // clicked, not toggled: filling the dialog sets the box without toggling the field.
    connect(ckbLimparLog, &QCheckBox::clicked, this, [this] { toggleZero(edtLimparLog); });
    connect(btnMarcarTodos, &QPushButton::clicked, this, &TfrmConfigLog::btnMarcarTodosClick);
    connect(btnDesmarcarTodos, &QPushButton::clicked, this, &TfrmConfigLog::btnDesmarcarTodosClick);
    followProcessarLogs(false);
}

std::array<QCheckBox*, 8> TfrmConfigLog::eventBoxes() const {
    return {ckbProcessarLogs, ckbErroConexao,   ckbURLValida,      ckbURLInvalida,
            ckbEmailValido,   ckbEmailInvalido, ckbConteudoValido, ckbConteudoInvalido};
}

void TfrmConfigLog::followProcessarLogs(bool clear) {
    const bool on = ckbProcessarLogs->isChecked();
    for (QCheckBox* box : eventBoxes()) {
        if (box == ckbProcessarLogs)
            continue;
        if (clear)
            box->setChecked(false);
        box->setEnabled(on && box != ckbErroConexao);
    }
}

void TfrmConfigLog::setSettings(const LogSettings& s) {
    ckbErroConexao->setChecked(s.siteAccessError);
    ckbURLValida->setChecked(s.urlPositive);
    ckbURLInvalida->setChecked(s.urlNegative);
    ckbEmailValido->setChecked(s.emailPositive);
    ckbEmailInvalido->setChecked(s.emailNegative);
    ckbConteudoValido->setChecked(s.contentPositive);
    ckbConteudoInvalido->setChecked(s.contentNegative);
    {
        // Opening with logging off shows the stored choices disabled; only
        // unchecking the master box clears them.
        const QSignalBlocker quiet(ckbProcessarLogs);
        ckbProcessarLogs->setChecked(s.processarLogs);
    }
    followProcessarLogs(false);

    edtLimparLog->setText(QString::fromStdString(s.limparLog));
    ckbLimparLog->setChecked(false);
    zeroChecks(edtLimparLog, ckbLimparLog);
    edtLimparLog->setEnabled(!ckbLimparLog->isChecked());
}

LogSettings TfrmConfigLog::settings() const {
    LogSettings s;
    s.siteAccessError = ckbErroConexao->isChecked();
    s.urlPositive = ckbURLValida->isChecked();
    s.urlNegative = ckbURLInvalida->isChecked();
    s.emailPositive = ckbEmailValido->isChecked();
    s.emailNegative = ckbEmailInvalido->isChecked();
    s.contentPositive = ckbConteudoValido->isChecked();
    s.contentNegative = ckbConteudoInvalido->isChecked();
    s.processarLogs = ckbProcessarLogs->isChecked();
    s.limparLog = edtLimparLog->text().toStdString();
    return s;
}

void TfrmConfigLog::btnMarcarTodosClick() {
    // The master box first, so that the others are enabled again.
    for (QCheckBox* box : eventBoxes())
        box->setChecked(true);
}

void TfrmConfigLog::btnDesmarcarTodosClick() {
    for (QCheckBox* box : eventBoxes())
        box->setChecked(false);
}

bool TfrmConfigLog::validate() {
    if (auto message = checkLogLimit(lang(), edtLimparLog->text().toStdString())) {
        edtLimparLog->setFocus();
        lang().showError(*message);
        return false;
    }
    return true;
}

bool runConfigLog(CLLang& lang, QWidget* parent) {
    try {
        ConfigFile& config = lang.config();
        // The parent may close while the dialog is up (a restart), taking
        // the dialog with it; the guard frees it only if it still exists.
        QPointer<TfrmConfigLog> dialog = new TfrmConfigLog(lang, parent);
        struct Free {
            QPointer<TfrmConfigLog>& d;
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
