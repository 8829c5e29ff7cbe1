#include "app/MainController.h"

#include "app/SysConfigSettings.h"
#include "base/AppPaths.h"
#include "base/Error.h"
#include "base/IniFile.h"
#include "base/Language.h"
#include "base/SecretStore.h"
#include "base/StrUtil.h"
#include "base/Texts.h"
#include "base/WindowPresence.h"
#include "core/run/ResearchRun.h"

#include <filesystem>
#include <vector>

namespace varnel {

namespace {

constexpr const char* kReplacedSettingsText =
    "These settings of config.ini are not valid and the delivered values are used instead "
    "(correct them in the settings window):";

} // namespace

void readSettingsSnapshot(Language& lang, SettingsSnapshot& s) {
    // A number that is not one, or that the settings window would refuse,
    // never switches a limit off: the delivered value stands in for it.
    std::vector<std::string> replaced;
    auto number = [&](const char* key) { return readNumericSetting(lang, key, replaced); };
    s.exportPath = lang.getConfig("Export_Path");
    s.textPath = lang.getConfig("Text_Path");
    s.maxSize = number("Max_Size");
    s.maxError = static_cast<int>(number("Max_Error"));
    s.httpTimeOut = static_cast<int>(number("Http_Time_Out"));
    s.searchKeyName = lang.getConfig("Search_Key_Name");
    s.simProcessLack = static_cast<int>(number("SimProcess_Lack"));
    s.simProcessCapture = static_cast<int>(number("SimProcess_Capture"));
    s.refreshMemory = static_cast<int>(number("Refresh_Memory"));
    s.obeyRobots = readBoolean(lang.getConfig("Obey_Robots_Txt"));
    s.maxPerHost = static_cast<int>(readNewerNumericSetting(lang, "Max_Per_Host", replaced));
    s.hostDelayMs = static_cast<int>(readNewerNumericSetting(lang, "Host_Delay", replaced));
    s.proxyBasicAuthentication =
        asciiUpper(lang.getConfig("Proxy_Basic_Authentication")) != "FALSE";
    s.proxyServer = lang.getConfig("Proxy_Server");
    s.proxyPort = static_cast<int>(number("Proxy_Port"));
    s.proxyPortSocks5 = static_cast<int>(number("Proxy_Port_Socks5"));
    s.proxyUsername = lang.getConfig("Proxy_Username");
    try {
        s.proxyPassword = unprotectSecret(lang.getConfig("Proxy_Password"));
    } catch (const Error& e) {
        // Restoring config.ini from backup cannot bring a lost key back: run
        // without the password and say why.
        s.proxyPassword.clear();
        lang.showError(e.what());
    }
    s.replacedSettings = replaced;
    if (!replaced.empty()) {
        std::string list;
        for (const std::string& r : replaced)
            list += (list.empty() ? "" : "; ") + r;
        lang.showError(
            lang.getText(texts::settings::kInvalidSettingsReplaced, kReplacedSettingsText) + " " +
            list);
    }
}

MainController::MainController(std::string programDir, UserPrompt& prompt,
                               const std::string& firstArgument, Hooks hooks, TableStore* tables)
    : programDir_(std::move(programDir)), prompt_(prompt), hooks_(std::move(hooks)),
      tables_(tables) {
    language_ = "en";
    firstRunSetup();
    facade_ = std::make_unique<Facade>(programDir_, prompt_, tables_);
    loadSettings();
    // A text that is not a number is ignored.
    if (auto id = parseInt32(firstArgument)) {
        resumeId_ = *id;
        if (facade_->research())
            facade_->research()->setResumeId(*id);
    }
}

MainController::~MainController() = default;

Language& MainController::lang() {
    if (facade_)
        return facade_->lang();
    if (!fallbackLang_)
        fallbackLang_ = std::make_unique<Language>(programDir_, prompt_);
    return *fallbackLang_;
}

void MainController::firstRunSetup() {
    // Nothing needs registering on this platform: the first run only leaves its marker.
    const std::string marker = programDir_ + "registry.txt";
    if (fileExists(marker))
        return;
    try {
        writeFileAtomically(marker, "ok\r\n");
    } catch (const std::exception& e) {
        prompt_.information("Mernix", e.what());
    }
}

void MainController::ensureConfigBackup() {
    ignoreFailure("the program runs on without the backup", [&] {
        if (fileExists(programDir_ + "backup/config.ini"))
            return;
        std::filesystem::create_directories(programDir_ + "backup");
        copyFile(programDir_ + "config.ini", programDir_ + "backup/config.ini", false);
        copyFile(programDir_ + "config/text.ini", programDir_ + "backup/text.ini", false);
    });
}

void MainController::restoreConfiguration() {
    if (!fileExists(programDir_ + "backup/config.ini"))
        return;
    copyFile(programDir_ + "backup/config.ini", programDir_ + "config.ini", true);
    if (fileExists(programDir_ + "backup/text.ini")) {
        std::filesystem::create_directories(programDir_ + "config");
        copyFile(programDir_ + "backup/text.ini", programDir_ + "config/text.ini", true);
    }
}

std::vector<std::string> MainController::restoreMissingSettingsFiles(const std::string& dir) {
    std::vector<std::string> restored;
    for (const auto& [live, copy] : {std::pair{"config.ini", "backup/config.ini"},
                                     std::pair{"config/text.ini", "backup/text.ini"}}) {
        const std::string path = dir + live;
        if (std::filesystem::exists(path) || !fileExists(dir + copy))
            continue;
        ignoreFailure("a copy that fails leaves the file missing, as it was", [&] {
            std::filesystem::create_directories(std::filesystem::path(path).parent_path());
            copyFile(dir + copy, path, false);
            restored.push_back(path);
        });
    }
    return restored;
}

void MainController::sayRestored(Language& lang, const std::vector<std::string>& files) {
    for (const std::string& file : files)
        lang.showError(lang.getText(texts::tables::kSettingsFileRestored,
                                    "A settings file was missing and was restored from its "
                                    "backup copy: ") +
                       file);
}

void MainController::loadSettings() {
    settingsError_.clear();
    bool read = false;
    ignoreFailure("settings that cannot be read are restored from the backup below", [&] {
        ensureConfigBackup();
        readSettingsSnapshot(lang(), settings_);
        read = true;
    });
    if (read)
        return;
    try {
        restoreConfiguration();
        readSettingsSnapshot(lang(), settings_);
    } catch (const std::exception& e) {
        // Once only: the backup itself is damaged. Say so and go on with what
        // could be read; the settings window can mend the file.
        settingsError_ = e.what();
        lang().showError(settingsError_ + "\n" +
                         lang().getText(texts::settings::kGoingOnWithReadValues));
    }
}

void MainController::handleUncaughtError(const std::string& message) {
    ignoreFailure("the handler of uncaught errors must not throw itself", [&] {
        const std::string lower = asciiLower(message);
        bool quiet = false;
        for (const char* fragment : {"violation", "invalid", "xternal", "erro"})
            quiet = quiet || lower.find(fragment) != std::string::npos;
        if (!quiet)
            lang().showError(message);
        if (lower.find("cannot change visible") != std::string::npos) {
            if (hooks_.restoreTables)
                hooks_.restoreTables();
            restoreConfiguration();
        }
    });
}

bool MainController::restartPending() const {
    return facade_ && facade_->research() && facade_->research()->run().restartPending();
}

MainController::CloseDecision MainController::requestClose() {
    if (restartPending()) {
        closeRunningResearch();
        retiredFacade_ = std::move(facade_);
        return CloseDecision::Close;
    }
    if (!lang().ask(lang().getText(texts::mainWindow::kCloseQuestion)))
        return CloseDecision::Stay;
    closeRunningResearch();
    if (hooks_.backupTables) {
        ignoreFailure("closing goes on without a fresh backup", [&] { hooks_.backupTables(); });
    }
    retiredFacade_ = std::move(facade_);
    cancelRestart(kHelperTitle, programDir_);
    return CloseDecision::Close;
}

void MainController::closeRunningResearch() {
    // A run still going keeps its place: threads stopped (or left behind when
    // a fetch does not give up in time), the frontier written whole.
    if (facade_ && facade_->research())
        facade_->research()->closeRun(kCloseRunWaitMs);
}

} // namespace varnel
