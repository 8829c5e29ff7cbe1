#include "windows/settings/SystemSettingsDialog.h"

#include "app/MainController.h"
#include "base/AppPaths.h"
#include "base/Error.h"
#include "base/Language.h"
#include "base/SecretStore.h"
#include "base/Texts.h"
#include "base/UserPrompt.h"
#include "windows/common/HelpWindow.h"
#include "windows/common/WidgetHelpers.h"
#include "windows/common/WindowTranslator.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace varnel {

namespace {

QLabel* label(QWidget* parent, const char* name, int tag, const char* caption) {
    return named(new QLabel(QString::fromUtf8(caption), parent), name, tag);
}

// No tag on edits: the translation would replace the value they hold.
QLineEdit* edit(QWidget* parent, const char* name) {
    return named(new QLineEdit(parent), name);
}

QString q(const std::string& s) {
    return QString::fromStdString(s);
}
std::string s(const QLineEdit* e) {
    return e->text().toStdString();
}

} // namespace

void SystemSettingsDialog::FormRows::add(QLabel* label, QWidget* field, QWidget* extra) {
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    if (extra)
        grid->addWidget(extra, row, 2);
    ++row;
}

SystemSettingsDialog::SystemSettingsDialog(Language& lang, std::string language, QWidget* parent)
    : EditorDialog(lang, kSection, parent), language_(std::move(language)) {
    setObjectName(QStringLiteral("frmSysConfig"));
    setWindowTitle(QStringLiteral("Configurações do sistema"));
    setTag(btnOK, 18);
    setTag(btnCancel, 19);

    auto* layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    pcConfig = named(new QTabWidget(body()), "pcConfig");
    layout->addWidget(pcConfig);
    buildGeneralTab();
    buildAdvancedTab();
    layout->addLayout(buildHelpRow());

    connect(btnExportPath, &QPushButton::clicked, this, &SystemSettingsDialog::chooseExportPath);
    connect(btnTextPath, &QPushButton::clicked, this, &SystemSettingsDialog::chooseTextPath);
    connect(btnHelp, &QPushButton::clicked, this, &SystemSettingsDialog::showHelp);
}

void SystemSettingsDialog::buildGeneralTab() {
    tsConfig = named(new QWidget, "tsConfig", 3);
    pcConfig->addTab(tsConfig, QStringLiteral("Geral"));
    FormRows rows{new QGridLayout(tsConfig)};
    buildPathFields(rows);
    lbMaxSize = label(tsConfig, "lbMaxSize", 10, "Tamanho máximo da página (KB)");
    edtMaxSize = edit(tsConfig, "edtMaxSize");
    rows.add(lbMaxSize, edtMaxSize);
    lbMaxErrors = label(tsConfig, "lbMaxErrors", 12, "Erros de conexão até parar");
    edtMaxErrors = edit(tsConfig, "edtMaxErrors");
    rows.add(lbMaxErrors, edtMaxErrors);
    lbHttpTimeOut = label(tsConfig, "lbHttpTimeOut", 13, "Tempo limite HTTP (segundos)");
    edtHttpTimeOut = edit(tsConfig, "edtHttpTimeOut");
    rows.add(lbHttpTimeOut, edtHttpTimeOut);
    lbSearchKeyName = label(tsConfig, "lbSearchKeyName", 15, "Marcador da palavra-chave");
    edtSearchKeyName = edit(tsConfig, "edtSearchKeyName");
    rows.add(lbSearchKeyName, edtSearchKeyName);
    for (QLineEdit* number : {edtMaxSize, edtMaxErrors, edtHttpTimeOut, edtSearchKeyName})
        number->setMaximumWidth(number->fontMetrics().averageCharWidth() * 18);
    ckbRepeatedEmails = named(new QCheckBox(QStringLiteral("Gravar e-mails repetidos"), tsConfig),
                              "ckbEmailsRepetidos", 5);
    rows.grid->addWidget(ckbRepeatedEmails, rows.row++, 0, 1, 3);
    rows.grid->setRowStretch(rows.row, 1);
}

// The export folder and the texts file, each with its "..." button.
void SystemSettingsDialog::buildPathFields(FormRows& rows) {
    lbExportPath = label(tsConfig, "lbExportPath", 8, "Pasta de exportação");
    edtExportPath = edit(tsConfig, "edtExportPath");
    btnExportPath = named(new QPushButton(QStringLiteral("..."), tsConfig), "btnExportPath");
    rows.add(lbExportPath, edtExportPath, btnExportPath);
    lbTextPath = label(tsConfig, "lbTextPath", 9, "Arquivo de textos do sistema");
    edtTextPath = edit(tsConfig, "edttextPath");
    btnTextPath = named(new QPushButton(QStringLiteral("..."), tsConfig), "btnTextPath");
    rows.add(lbTextPath, edtTextPath, btnTextPath);
    // A path shows whole in the usual case; the folder buttons stay small.
    for (QLineEdit* path : {edtExportPath, edtTextPath})
        path->setMinimumWidth(path->fontMetrics().averageCharWidth() * 48);
    for (QPushButton* browse : {btnExportPath, btnTextPath})
        browse->setMaximumWidth(browse->fontMetrics().horizontalAdvance(QStringLiteral("...")) +
                                24);
    rows.grid->setColumnStretch(1, 1);
}

void SystemSettingsDialog::buildAdvancedTab() {
    tsAdvanced = named(new QWidget, "tsAvancadas", 4);
    pcConfig->addTab(tsAdvanced, QStringLiteral("Avançadas"));
    auto* a = new QVBoxLayout(tsAdvanced);
    FormRows rows{new QGridLayout};
    // Kept and checked, but nothing uses it: not offered.
    lbSimProcessLack = label(tsAdvanced, "lbSimProcessLack", 16, "Processos simultâneos de links");
    edtSimProcessLack = edit(tsAdvanced, "edtSimProcessLack");
    rows.add(lbSimProcessLack, edtSimProcessLack);
    lbSimProcessLack->setVisible(false);
    edtSimProcessLack->setVisible(false);
    lbSimProcessCapture = label(tsAdvanced, "lbSimProcessCapture", 17, "Capturas simultâneas");
    edtSimProcessCapture = edit(tsAdvanced, "edtSimProcessCapture");
    rows.add(lbSimProcessCapture, edtSimProcessCapture);
    lbRestartMemory = label(tsAdvanced, "lbLimparMemoria", 21, "Reiniciar após receber (MB)");
    edtRestartMemory = edit(tsAdvanced, "edtLimparMemoria");
    lbRestartMemoryZero = label(tsAdvanced, "lbLimparMemoriaZero", 28, "0 = nunca reiniciar");
    rows.add(lbRestartMemory, edtRestartMemory, lbRestartMemoryZero);
    lbMaxPerHost = label(tsAdvanced, "lbMaxPerHost", 30, "Pedidos simultâneos a um servidor");
    edtMaxPerHost = edit(tsAdvanced, "edtMaxPerHost");
    rows.add(lbMaxPerHost, edtMaxPerHost);
    lbHostDelay = label(tsAdvanced, "lbHostDelay", 31, "Pausa entre pedidos a um servidor (ms)");
    edtHostDelay = edit(tsAdvanced, "edtHostDelay");
    lbHostDelayZero = label(tsAdvanced, "lbHostDelayZero", 32, "0 = sem pausa");
    rows.add(lbHostDelay, edtHostDelay, lbHostDelayZero);
    a->addLayout(rows.grid);
    ckbObeyRobots =
        named(new QCheckBox(QStringLiteral("Obedecer ao robots.txt de cada site"), tsAdvanced),
              "ckbObeyRobots", 29);
    a->addWidget(ckbObeyRobots);
    buildProxyGroup();
    a->addWidget(gbProxy);
    a->addStretch(1);
}

void SystemSettingsDialog::buildProxyGroup() {
    gbProxy = named(new QGroupBox(QStringLiteral("Proxy"), tsAdvanced), "gbProxy", 6);
    FormRows rows{new QGridLayout(gbProxy)};
    lbProxyAut = label(gbProxy, "lbProxyAut", 7, "Autenticação básica");
    // Their own parent keeps the two choices exclusive of each other only.
    auto* choices = new QWidget(gbProxy);
    auto* choiceRow = new QHBoxLayout(choices);
    choiceRow->setContentsMargins(0, 0, 0, 0);
    rdbProxyAutYes = named(new QRadioButton(QStringLiteral("Sim"), choices), "rdbProxyAutYes", 11);
    rdbProxyAutNo = named(new QRadioButton(QStringLiteral("Não"), choices), "rdbProxyAutNo", 14);
    choiceRow->addWidget(rdbProxyAutYes);
    choiceRow->addWidget(rdbProxyAutNo);
    choiceRow->addStretch(1);
    rows.add(lbProxyAut, choices);
    lbProxyServer = label(gbProxy, "lbProxyServer", 22, "Servidor");
    edtProxyServer = edit(gbProxy, "edtProxyServer");
    rows.add(lbProxyServer, edtProxyServer);
    lbProxyPort = label(gbProxy, "lbProxyPort", 23, "Porta");
    edtProxyPort = edit(gbProxy, "edtProxyPort");
    rows.add(lbProxyPort, edtProxyPort);
    lbProxyUser = label(gbProxy, "lbProxyUser", 24, "Usuário");
    edtProxyUser = edit(gbProxy, "edtProxyUser");
    rows.add(lbProxyUser, edtProxyUser);
    lbProxyPass = label(gbProxy, "lbProxyPass", 25, "Senha");
    edtProxyPass = edit(gbProxy, "edtProxyPass");
    edtProxyPass->setEchoMode(QLineEdit::Password);
    edtProxyPass->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    rows.add(lbProxyPass, edtProxyPass);
    lbProxySocks5 = label(gbProxy, "lbProxySocks5", 26, "Porta SOCKS 5");
    edtProxySocks5 = edit(gbProxy, "edtProxySocks5");
    rows.add(lbProxySocks5, edtProxySocks5);
    buildKeyFileNote(rows);
}

// Where the key that encrypts the proxy password is kept.
void SystemSettingsDialog::buildKeyFileNote(FormRows& rows) {
    lbKey = label(gbProxy, "lbChave", 27,
                  "A senha do proxy é gravada cifrada; a chave fica neste arquivo:");
    lbKey->setWordWrap(true);
    rows.grid->addWidget(lbKey, rows.row++, 0, 1, 2);
    std::string keyPath;
    try {
        keyPath = secretKeyPath();
    } catch (const Error& e) {
        keyPath = e.what();
    }
    lbFileKey = named(new QLabel(q(keyPath), gbProxy), "lbChaveArquivo");
    lbFileKey->setTextInteractionFlags(Qt::TextSelectableByMouse);
    rows.grid->addWidget(lbFileKey, rows.row++, 0, 1, 2);
}

QHBoxLayout* SystemSettingsDialog::buildHelpRow() {
    btnHelp = named(new QPushButton(QStringLiteral("Aj&uda"), body()), "btnAjuda", 20);
    auto* helpRow = new QHBoxLayout;
    helpRow->addWidget(btnHelp);
    helpRow->addStretch(1);
    return helpRow;
}

void SystemSettingsDialog::showEvent(QShowEvent* event) {
    EditorDialog::showEvent(event);
    setWindowTitle(q(lang().getText(texts::settings::kTitle)));
}

void SystemSettingsDialog::setValues(const SysConfigValues& v) {
    edtExportPath->setText(q(v.exportPath));
    edtTextPath->setText(q(v.textPath));
    edtMaxSize->setText(q(v.maxSize));
    edtMaxErrors->setText(q(v.maxErrors));
    edtHttpTimeOut->setText(q(v.httpTimeOut));
    edtSearchKeyName->setText(q(v.searchKeyName));
    ckbRepeatedEmails->setChecked(v.repeatedEmails);
    edtSimProcessLack->setText(q(v.simProcessLack));
    edtSimProcessCapture->setText(q(v.simProcessCapture));
    edtRestartMemory->setText(q(v.refreshMemory));
    ckbObeyRobots->setChecked(v.obeyRobots);
    edtMaxPerHost->setText(q(v.maxPerHost));
    edtHostDelay->setText(q(v.hostDelay));
    rdbProxyAutYes->setChecked(v.proxyBasicAuthentication);
    rdbProxyAutNo->setChecked(!v.proxyBasicAuthentication);
    edtProxyServer->setText(q(v.proxyServer));
    edtProxyPort->setText(q(v.proxyPort));
    edtProxyUser->setText(q(v.proxyUsername));
    edtProxyPass->setText(q(v.proxyPassword));
    edtProxySocks5->setText(q(v.proxyPortSocks5));
    passwordUnreadable_ = v.passwordUnreadable;
}

SysConfigValues SystemSettingsDialog::values() const {
    SysConfigValues v;
    v.exportPath = s(edtExportPath);
    v.textPath = s(edtTextPath);
    v.maxSize = s(edtMaxSize);
    v.maxErrors = s(edtMaxErrors);
    v.httpTimeOut = s(edtHttpTimeOut);
    v.searchKeyName = s(edtSearchKeyName);
    v.repeatedEmails = ckbRepeatedEmails->isChecked();
    v.simProcessLack = s(edtSimProcessLack);
    v.simProcessCapture = s(edtSimProcessCapture);
    v.refreshMemory = s(edtRestartMemory);
    v.obeyRobots = ckbObeyRobots->isChecked();
    v.maxPerHost = s(edtMaxPerHost);
    v.hostDelay = s(edtHostDelay);
    v.proxyBasicAuthentication = rdbProxyAutYes->isChecked();
    v.proxyServer = s(edtProxyServer);
    v.proxyPort = s(edtProxyPort);
    v.proxyUsername = s(edtProxyUser);
    v.proxyPassword = s(edtProxyPass);
    v.proxyPortSocks5 = s(edtProxySocks5);
    v.passwordUnreadable = passwordUnreadable_;
    return v;
}

QWidget* SystemSettingsDialog::fieldControl(SysConfigField field) const {
    switch (field) {
    case SysConfigField::ExportPath:
        return edtExportPath;
    case SysConfigField::TextPath:
        return edtTextPath;
    case SysConfigField::MaxSize:
        return edtMaxSize;
    case SysConfigField::MaxErrors:
        return edtMaxErrors;
    case SysConfigField::HttpTimeOut:
        return edtHttpTimeOut;
    case SysConfigField::SearchKeyName:
        return edtSearchKeyName;
    case SysConfigField::SimProcessLack:
        return edtSimProcessLack;
    case SysConfigField::SimProcessCapture:
        return edtSimProcessCapture;
    case SysConfigField::RefreshMemory:
        return edtRestartMemory;
    case SysConfigField::MaxPerHost:
        return edtMaxPerHost;
    case SysConfigField::HostDelay:
        return edtHostDelay;
    case SysConfigField::ProxyPort:
        return edtProxyPort;
    case SysConfigField::ProxyPortSocks5:
        return edtProxySocks5;
    }
    return nullptr;
}

std::optional<std::string> SystemSettingsDialog::pick(bool folder, const std::string& current) {
    if (picker_)
        return picker_(folder, current);
    if (folder) {
        // The folder picker answers "/" when cancelled or when nobody is at the screen.
        std::string chosen = pickFolder(lang(), current.empty() ? lang().programDir() : current);
        if (chosen == "/")
            return std::nullopt;
        if (chosen.back() != '/')
            chosen += '/';
        return chosen;
    }
    if (nonInteractive())
        return std::nullopt;
    const QString name =
        QFileDialog::getOpenFileName(this, QString(), q(current), QStringLiteral("All Files (*)"));
    if (name.isEmpty())
        return std::nullopt;
    return name.toStdString();
}

void SystemSettingsDialog::chooseExportPath() {
    // The export path is a folder whose name research folders are appended to.
    if (auto chosen = pick(true, s(edtExportPath)))
        edtExportPath->setText(q(*chosen));
}

void SystemSettingsDialog::chooseTextPath() {
    if (auto chosen = pick(false, s(edtTextPath)))
        edtTextPath->setText(q(*chosen));
}

std::string SystemSettingsDialog::helpTopic() const {
    // The Portuguese page is delivered under a name without accents.
    return language_ == "pt_br" ? "Configuracoes_do_Sistema" : "System_Configuration";
}

void SystemSettingsDialog::showHelp() {
    const std::string topic = helpTopic();
    if (help_) {
        help_(topic);
        return;
    }
    showHelpTopic(lang(), topic);
}

bool SystemSettingsDialog::validate() {
    const SysConfigValues v = values();
    if (auto failure = checkSysConfig(lang(), v)) {
        QWidget* control = fieldControl(failure->field);
        // The failing field may be on the page not shown.
        for (QWidget* page : {tsConfig, tsAdvanced})
            if (page->isAncestorOf(control))
                pcConfig->setCurrentWidget(page);
        control->setFocus();
        lang().showError(failure->message);
        return false;
    }
    try {
        writeSysConfig(lang(), v);
    } catch (const Error& e) {
        lang().showError(e.what());
        return false;
    }
    if (afterSave_)
        afterSave_();
    return true;
}

bool runSystemSettingsDialog(MainController& controller, QWidget* parent) {
    if (activateOpenWindow("frmSysConfig"))
        return false;
    Language& lang = controller.lang();
    try {
        std::string passwordError;
        const SysConfigValues stored = readSysConfig(lang, &passwordError);
        // The parent may close while the dialog is up (a restart), taking the
        // dialog with it; the guard frees it only if it still exists.
        QPointer<SystemSettingsDialog> dialog =
            new SystemSettingsDialog(lang, controller.language(), parent);
        struct Free {
            QPointer<SystemSettingsDialog>& d;
            ~Free() { delete d.data(); }
        } free{dialog};
        dialog->setValues(stored);
        dialog->setAfterSave([&controller] { controller.loadSettings(); });
        if (!passwordError.empty())
            lang.showError(passwordError);
        return dialog->exec() == QDialog::Accepted && dialog;
    } catch (const Error& e) {
        lang.showError(e.what());
        return false;
    }
}

} // namespace varnel
