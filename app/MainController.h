#pragma once
#include "app/Facade.h"
#include "base/ProgramIdentities.h"
#include "base/SettingsSnapshot.h"
#include "core/extract/LoggedAddresses.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace varnel {

class Language;
class TableStore;
class UserPrompt;

// Reads the snapshot in its fixed order into s. A numeric setting that is not
// a number or lies outside what the settings window accepts (a missing key
// reads as "not found text") is replaced by its delivered value, and one
// error box names every replaced setting.
void readSettingsSnapshot(Language& lang, SettingsSnapshot& s);

// The main controller: language code, facade, settings snapshot, list sort
// state, and the start-up and shutdown rules of the main program. Window
// thread only unless a member says otherwise.
class MainController {
public:
    struct Hooks {
        // Restores the six table files from backup/ (after "cannot change visible").
        std::function<void()> restoreTables;
        // Backs the six table files up at exit.
        std::function<void()> backupTables;
    };

    // Runs the create handler: language, first-run setup, facade, settings
    // snapshot (with its recovery from backup/), the research to resume from
    // the first command-line argument (empty for none).
    // tables (optional) gives the facade its business objects.
    MainController(std::string programDir, UserPrompt& prompt, const std::string& firstArgument,
                   Hooks hooks = {}, TableStore* tables = nullptr);
    ~MainController();

    const std::string& language() const { return language_; }
    const std::string& programDir() const { return programDir_; }
    // Null after shutdown destroyed it.
    Facade* facade() { return facade_.get(); }
    Language& lang();
    const SettingsSnapshot& settings() const { return settings_; }
    // The error of the last settings read that failed twice, or empty.
    const std::string& settingsError() const { return settingsError_; }
    int resumeId() const { return resumeId_; }
    void setResumeId(int id) { resumeId_ = id; }

    // The addresses and e-mails the filters have logged (one lock for both).
    LoggedAddresses& logged() { return logged_; }

    int sortColumn = 0;
    bool sortDescending = false;

    // Reads the snapshot; when that fails, restores the configuration from
    // backup/ and reads once more. A second failure is reported in the error
    // box and the values read so far are kept.
    void loadSettings();
    // Copies config.ini and config/text.ini into backup/ unless backup/config.ini exists.
    void ensureConfigBackup();
    // Copies backup/config.ini and backup/text.ini over the live files (only
    // when backup/config.ini exists).
    void restoreConfiguration();
    // Before anything reads them: config.ini and config/text.ini, each when
    // it is missing and backup/ holds its copy, are restored from that copy.
    // Returns the files restored (a copy that fails is left out).
    static std::vector<std::string> restoreMissingSettingsFiles(const std::string& programDir);
    // Says, in an error box each, which settings files were restored.
    static void sayRestored(Language& lang, const std::vector<std::string>& files);

    // The application-wide handler for an error that reached the event loop.
    void handleUncaughtError(const std::string& message);

    bool restartPending() const;

    enum class CloseDecision { Stay, Close };
    // What closing the main window does: no question and no backup while a
    // restart is pending; otherwise ask texts::mainWindow::kCloseQuestion, end a research run still
    // going (its frontier written, see ResearchRun::closeRun), back the tables up, take the facade
    // away (facade() is null from then on) and call off the restart helper.
    CloseDecision requestClose();
    // How long a close waits for capture threads to end before leaving them.
    static constexpr int kCloseRunWaitMs = 5000;
    // Destroys the facade a close took away (after the event loop has ended;
    // it stops the capture threads that are still running).
    void destroyRetiredFacade() { retiredFacade_.reset(); }

    // The restart helper, found by its fixed identity (never by a caption).
    static constexpr const char* kHelperTitle = kHelperWindowIdentity;

private:
    void closeRunningResearch();
    void firstRunSetup();

    std::string programDir_;
    UserPrompt& prompt_;
    Hooks hooks_;
    std::string language_;
    TableStore* tables_ = nullptr;
    LoggedAddresses logged_;
    std::unique_ptr<Facade> facade_;
    // The facade a confirmed close took away, kept until the event loop is
    // over: the close may run inside a nested event loop of the very objects
    // it would destroy.
    std::unique_ptr<Facade> retiredFacade_;
    // Keeps texts and boxes working after the facade is gone (late errors at exit).
    std::unique_ptr<Language> fallbackLang_;
    SettingsSnapshot settings_;
    std::string settingsError_;
    int resumeId_ = 0;
};

} // namespace varnel
