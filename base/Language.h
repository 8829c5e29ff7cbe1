#pragma once
#include "base/ConfigFile.h"
#include "base/TextKey.h"
#include "base/UserPrompt.h"

#include <memory>
#include <mutex>
#include <string>

namespace varnel {

// The language file a Text_Path setting names: a missing or empty setting
// means the program folder's config/text.ini, and a relative path is taken
// from the program folder (never from wherever the program was started).
std::string resolveTextPath(const std::string& setting, const std::string& programDir);
// The export folder an Export_Path setting names. A missing or empty setting
// means the delivered "export/" of the program folder, and a relative path is
// taken from the program folder: harvested data never lands in whatever folder
// the program was started from. The setting stays a plain prefix of the
// research folders otherwise.
std::string resolveExportPath(const std::string& setting, const std::string& programDir);
// The folder of the language file (with a trailing "/"), where the phone and
// fax label lists live.
std::string languageFolder(const std::string& textPath);

// Reads the language file (texts by section and key) and the SYS CONFIG
// settings, and shows the three standard boxes. Safe to call from any thread.
class Language {
public:
    // prompt is not owned and must outlive this object.
    Language(std::string programDir, UserPrompt& prompt);

    // The text at section/key. A missing key returns "not found text" and is
    // written to the file with the default (or "not found text" when the default
    // is empty), so it is found from the next lookup on. Any error returns
    // "not found text".
    std::string getText(const std::string& section, const std::string& key,
                        const std::string& def = "");
    std::string getText(int section, int key, const std::string& def = "");
    std::string getText(TextKey key, const std::string& def = "") {
        return getText(key.section, key.key, def);
    }

    // A SYS CONFIG setting with <APP_PATH> replaced. A missing key reads as
    // "not found text" and is added to config.ini with that text.
    std::string getConfig(const std::string& name);

    // The language file in use (fixed at the first lookup).
    std::string textPath();

    void showInformation(const std::string& message);
    void showError(const std::string& message);
    bool ask(const std::string& question);

    UserPrompt& prompt() { return prompt_; }
    ConfigFile& config() { return config_; }
    const std::string& programDir() const { return config_.programDir(); }

private:
    IniFile& textFile();

    ConfigFile config_;
    UserPrompt& prompt_;
    std::mutex textFileMutex_;
    std::unique_ptr<IniFile> textFile_;
};

} // namespace varnel
