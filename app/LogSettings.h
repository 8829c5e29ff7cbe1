#pragma once
#include <array>
#include <optional>
#include <string>

namespace varnel {

class Language;
class ConfigFile;

// What the processing log records and how long it may grow: section "LOG" of
// config.ini as the log settings dialog edits it.
struct LogSettings {
    bool siteAccessError = false;
    bool urlPositive = false;
    bool urlNegative = false;
    bool emailPositive = false;
    bool emailNegative = false;
    bool contentPositive = false;
    bool contentNegative = false;
    bool processLogs = false;
    // Most entries kept, as typed; "0" means no limit.
    std::string logLimit;

    // The eight flags with their keys, in the order they are written.
    struct Flag {
        const char* key;
        bool LogSettings::*member;
    };
    static const std::array<Flag, 8> kFlags;

    bool operator==(const LogSettings&) const = default;
};

// Reads the flags with the default false (a missing key is added as false)
// and LIMPAR_LOG with an empty default. The capture engine reads the same
// flags with the default true; whichever reads first fixes a missing key.
// Throws varnel::Error when a missing key cannot be written.
LogSettings readLogSettings(ConfigFile& config);

// Writes every flag as a boolean and LIMPAR_LOG as text. Throws varnel::Error
// when config.ini cannot be written.
void writeLogSettings(ConfigFile& config, const LogSettings& settings);

// The limit must be a whole number, 0 or within 20..10000; otherwise the
// message to show: "(" + texts::logSettings::kMaximumEntries + ") " +
// texts::dialogs::kNotWholeOrZeroInRange + " 20..10000".
std::optional<std::string> checkLogLimit(Language& lang, const std::string& limit);

inline constexpr long long kLogLimitMinimum = 20;
inline constexpr long long kLogLimitMaximum = 10000;

} // namespace varnel
