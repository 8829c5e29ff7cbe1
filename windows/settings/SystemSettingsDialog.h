#pragma once
#include "app/SysConfigSettings.h"
#include "windows/common/TranslatedWindow.h"

#include <functional>
#include <optional>
#include <string>

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace varnel {

class MainController;

// The system settings dialog over section "SYS CONFIG". OK checks every field
// in page order (the first failure focuses its field and shows the error box),
// writes the settings and then runs the afterSave hook (the controller reads
// its snapshot again); Cancel writes nothing.
class SystemSettingsDialog : public EditorDialog {
    Q_OBJECT
public:
    static constexpr int kSection = 1800;

    // Picks a path for one of the "..." buttons: a folder when folder is
    // true, else a file; nullopt leaves the field as it is.
    using PathPicker =
        std::function<std::optional<std::string>(bool folder, const std::string& current)>;
    using HelpOpener = std::function<void(const std::string& topic)>;

    // language is the controller's language code; it chooses the help topic.
    SystemSettingsDialog(Language& lang, std::string language, QWidget* parent = nullptr);

    void setValues(const SysConfigValues& values);
    SysConfigValues values() const;

    void setPathPicker(PathPicker picker) { picker_ = std::move(picker); }
    void setHelpOpener(HelpOpener opener) { help_ = std::move(opener); }
    void setAfterSave(std::function<void()> hook) { afterSave_ = std::move(hook); }

    void chooseExportPath();
    void chooseTextPath();
    void showHelp();
    // "System_Configuration", or its Portuguese page when the language is "pt_br".
    std::string helpTopic() const;
    QWidget* fieldControl(SysConfigField field) const;

    QTabWidget* pcConfig = nullptr;
    QWidget* tsConfig = nullptr;
    QWidget* tsAdvanced = nullptr;

    QLabel* lbExportPath = nullptr;
    QLineEdit* edtExportPath = nullptr;
    QPushButton* btnExportPath = nullptr;
    QLabel* lbTextPath = nullptr;
    QLineEdit* edtTextPath = nullptr;
    QPushButton* btnTextPath = nullptr;
    QLabel* lbMaxSize = nullptr;
    QLineEdit* edtMaxSize = nullptr;
    QLabel* lbMaxErrors = nullptr;
    QLineEdit* edtMaxErrors = nullptr;
    QLabel* lbHttpTimeOut = nullptr;
    QLineEdit* edtHttpTimeOut = nullptr;
    QLabel* lbSearchKeyName = nullptr;
    QLineEdit* edtSearchKeyName = nullptr;
    QCheckBox* ckbRepeatedEmails = nullptr;

    QLabel* lbSimProcessLack = nullptr;
    QLineEdit* edtSimProcessLack = nullptr;
    QLabel* lbSimProcessCapture = nullptr;
    QLineEdit* edtSimProcessCapture = nullptr;
    QLabel* lbRestartMemory = nullptr;
    QLineEdit* edtRestartMemory = nullptr;
    // Says what 0 means: the research never restarts for memory.
    QLabel* lbRestartMemoryZero = nullptr;
    // Polite crawling.
    QLabel* lbMaxPerHost = nullptr;
    QLineEdit* edtMaxPerHost = nullptr;
    QLabel* lbHostDelay = nullptr;
    QLineEdit* edtHostDelay = nullptr;
    QLabel* lbHostDelayZero = nullptr;
    QCheckBox* ckbObeyRobots = nullptr;
    QGroupBox* gbProxy = nullptr;
    QLabel* lbProxyAut = nullptr;
    QRadioButton* rdbProxyAutYes = nullptr;
    QRadioButton* rdbProxyAutNo = nullptr;
    QLabel* lbProxyServer = nullptr;
    QLineEdit* edtProxyServer = nullptr;
    QLabel* lbProxyPort = nullptr;
    QLineEdit* edtProxyPort = nullptr;
    QLabel* lbProxyUser = nullptr;
    QLineEdit* edtProxyUser = nullptr;
    QLabel* lbProxyPass = nullptr;
    QLineEdit* edtProxyPass = nullptr;
    QLabel* lbProxySocks5 = nullptr;
    QLineEdit* edtProxySocks5 = nullptr;
    QLabel* lbKey = nullptr;
    QLabel* lbFileKey = nullptr;

    QPushButton* btnHelp = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    // Check, save, reload; false keeps the dialog open.
    bool validate() override;

private:
    // Rows of label, field and an optional third widget, one after another.
    struct FormRows {
        QGridLayout* grid;
        int row = 0;
        void add(QLabel* label, QWidget* field, QWidget* extra = nullptr);
    };

    void buildGeneralTab();
    void buildPathFields(FormRows& rows);
    void buildAdvancedTab();
    void buildProxyGroup();
    void buildKeyFileNote(FormRows& rows);
    QHBoxLayout* buildHelpRow();
    std::optional<std::string> pick(bool folder, const std::string& current);

    std::string language_;
    bool passwordUnreadable_ = false;
    PathPicker picker_;
    HelpOpener help_;
    std::function<void()> afterSave_;
};

// The system settings command: one dialog at a time (an open one is brought
// to the front), filled from config.ini, shown modally and freed on close; on
// OK the settings are written and controller.loadSettings() reads the
// snapshot again. Returns true when the settings were saved. Window thread only.
bool runSystemSettingsDialog(MainController& controller, QWidget* parent = nullptr);

} // namespace varnel
