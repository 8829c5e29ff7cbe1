#pragma once
#include "base/IniFile.h"

#include <string>

namespace varnel {

// The marker of a missing setting or text.
inline constexpr const char* kNotFoundText = "not found text";

// Replaces the first "<APP_PATH>" (any case) in value by the program folder
// without its trailing separator.
std::string replaceAppPath(const std::string& value, const std::string& programDir);

// The generic operations on config.ini in the program folder. New section and
// key names are written in upper case; existing lines keep their spelling.
// The read operations that write a missing key back may throw varnel::Error
// when the file cannot be written; callers decide what that means.
class ConfigFile {
public:
    explicit ConfigFile(std::string programDir);

    const std::string& programDir() const { return programDir_; }
    std::string path() const { return ini_.path(); }
    IniFile& ini() { return ini_; }

    // Reads with the default and replaces <APP_PATH>; when the result is the
    // program folder itself, the default is written under the key.
    std::string readText(const std::string& section, const std::string& key, const std::string& def);
    // Reads with the default; when the value read equals the default, the
    // default is written (so a missing key is added with it).
    bool readFlag(const std::string& section, const std::string& key, bool def);
    void writeText(const std::string& section, const std::string& key, const std::string& value);
    void writeFlag(const std::string& section, const std::string& key, bool value);

    // The same on another INI file named by its full path.
    std::string readTextFromFile(const std::string& file, const std::string& section,
                                 const std::string& key) const;
    static void writeTextToFile(const std::string& file, const std::string& section,
                                const std::string& key, const std::string& value);

private:
    std::string programDir_;
    IniFile ini_;
};

} // namespace varnel
