#pragma once
#include "app/LogSettings.h"
#include "windows/main/TfrmPrincipal.h"

#include <array>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace varnel {

// The log settings dialog: which events the processing log records and how
// many entries it keeps. It neither reads nor writes config.ini; runConfigLog
// fills it, shows it and stores what it holds on OK.
class TfrmConfigLog : public TfrmMatrizCadastro {
    Q_OBJECT
public:
    static constexpr int kSection = 1100;

    explicit TfrmConfigLog(CLLang& lang, QWidget* parent = nullptr);

    void setSettings(const LogSettings& settings);
    LogSettings settings() const;

    // Checks or unchecks every event box, the hidden master box included.
    void btnMarcarTodosClick();
    void btnDesmarcarTodosClick();

    // The event boxes, the hidden master box first.
    std::array<QCheckBox*, 8> eventBoxes() const;

    QCheckBox* ckbProcessarLogs = nullptr;
    QGroupBox* gbErros = nullptr;
    QCheckBox* ckbURLInvalida = nullptr;
    QCheckBox* ckbEmailInvalido = nullptr;
    QCheckBox* ckbConteudoInvalido = nullptr;
    QGroupBox* gbAlertas = nullptr;
    QCheckBox* ckbErroConexao = nullptr;
    QGroupBox* gbPositivos = nullptr;
    QCheckBox* ckbURLValida = nullptr;
    QCheckBox* ckbEmailValido = nullptr;
    QCheckBox* ckbConteudoValido = nullptr;
    QLabel* lbLimparLog = nullptr;
    QLineEdit* edtLimparLog = nullptr;
    QCheckBox* ckbLimparLog = nullptr;
    QPushButton* btnMarcarTodos = nullptr;
    QPushButton* btnDesmarcarTodos = nullptr;

protected:
    // The limit must be 0 or within 20..10000; otherwise the error box and
    // the dialog stays open with the limit field focused.
    bool validate() override;

private:
    // The event boxes follow the master box: enabled while it is checked
    // (the connection-error box stays disabled), cleared when it is unchecked.
    void followProcessarLogs(bool clear);
};

// The log settings command: fills the dialog from section "LOG" of
// config.ini, shows it modally and on OK writes every key back. Returns true
// when the settings were written. A config.ini that cannot be read or
// written is reported in the error box. Window thread only.
bool runConfigLog(CLLang& lang, QWidget* parent = nullptr);

} // namespace varnel
