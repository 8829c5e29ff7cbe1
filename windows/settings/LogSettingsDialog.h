#pragma once
#include "app/LogSettings.h"
#include "windows/common/TranslatedWindow.h"

#include <array>

class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace varnel {

// The log settings dialog: which events the processing log records and how
// many entries it keeps. It neither reads nor writes config.ini; runLogSettingsDialog
// fills it, shows it and stores what it holds on OK.
class LogSettingsDialog : public EditorDialog {
    Q_OBJECT
public:
    static constexpr int kSection = 1100;

    explicit LogSettingsDialog(Language& lang, QWidget* parent = nullptr);

    void setSettings(const LogSettings& settings);
    LogSettings settings() const;

    // Checks or unchecks every event box, the hidden master box included.
    void checkAllEvents();
    void uncheckAllEvents();

    // The event boxes, the hidden master box first.
    std::array<QCheckBox*, 8> eventBoxes() const;

    QCheckBox* ckbProcessLogs = nullptr;
    QGroupBox* gbErrors = nullptr;
    QCheckBox* ckbInvalidUrl = nullptr;
    QCheckBox* ckbInvalidEmail = nullptr;
    QCheckBox* ckbInvalidContent = nullptr;
    QGroupBox* gbAlerts = nullptr;
    QCheckBox* ckbConnectionError = nullptr;
    QGroupBox* gbPositive = nullptr;
    QCheckBox* ckbValidUrl = nullptr;
    QCheckBox* ckbValidEmail = nullptr;
    QCheckBox* ckbValidContent = nullptr;
    QLabel* lbLogLimit = nullptr;
    QLineEdit* edtLogLimit = nullptr;
    QCheckBox* ckbNoLogLimit = nullptr;
    QPushButton* btnCheckAll = nullptr;
    QPushButton* btnUncheckAll = nullptr;

protected:
    // The limit must be 0 or within 20..10000; otherwise the error box and
    // the dialog stays open with the limit field focused.
    bool validate() override;

private:
    QHBoxLayout* buildEventGroups();
    QHBoxLayout* buildLimitRow();
    QHBoxLayout* buildMarkButtons();
    // The event boxes follow the master box: enabled while it is checked
    // (the connection-error box stays disabled), cleared when it is unchecked.
    void followProcessLogs(bool clear);
};

// The log settings command: fills the dialog from section "LOG" of
// config.ini, shows it modally and on OK writes every key back. Returns true
// when the settings were written. A config.ini that cannot be read or
// written is reported in the error box. Window thread only.
bool runLogSettingsDialog(Language& lang, QWidget* parent = nullptr);

} // namespace varnel
