#include "base/ConfigFile.h"

#include "base/StrUtil.h"

namespace varnel {

std::string replaceAppPath(const std::string& value, const std::string& programDir) {
    std::string folder = programDir;
    if (!folder.empty() && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    return replaceFirstNoCase(value, "<APP_PATH>", folder);
}

ConfigFile::ConfigFile(std::string programDir)
    : programDir_(std::move(programDir)), ini_(programDir_ + "config.ini") {}

std::string ConfigFile::readText(const std::string& section, const std::string& key,
                                 const std::string& def) {
    std::string v = replaceAppPath(ini_.readString(section, key, def), programDir_);
    if (v == programDir_)
        ini_.writeString(asciiUpper(section), asciiUpper(key), def);
    return v;
}

bool ConfigFile::readFlag(const std::string& section, const std::string& key, bool def) {
    const auto raw = ini_.value(section, key);
    bool v = def;
    if (raw) {
        if (auto n = parseInt(*raw))
            v = *n != 0;
    }
    // Write only when the file would change: a missing key, or a default spelt
    // differently. The filters read flags on every decision.
    if (v == def && (!raw || *raw != (def ? "1" : "0")))
        ini_.writeBool(asciiUpper(section), asciiUpper(key), def);
    return v;
}

void ConfigFile::writeText(const std::string& section, const std::string& key, const std::string& value) {
    ini_.writeString(asciiUpper(section), asciiUpper(key), value);
}

void ConfigFile::writeFlag(const std::string& section, const std::string& key, bool value) {
    ini_.writeBool(asciiUpper(section), asciiUpper(key), value);
}

std::string ConfigFile::readTextFromFile(const std::string& file, const std::string& section,
                                         const std::string& key) const {
    return replaceAppPath(IniFile(file).readString(section, key, ""), programDir_);
}

void ConfigFile::writeTextToFile(const std::string& file, const std::string& section,
                                 const std::string& key, const std::string& value) {
    IniFile(file).writeString(asciiUpper(section), asciiUpper(key), value);
}

} // namespace varnel
