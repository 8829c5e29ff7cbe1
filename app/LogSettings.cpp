#include "app/LogSettings.h"

#include "base/ConfigFile.h"
#include "base/FieldChecks.h"
#include "base/Language.h"
#include "base/Texts.h"

namespace varnel {

namespace {
constexpr const char* kSection = "LOG";
constexpr const char* kLimitKey = "LIMPAR_LOG";
} // namespace

const std::array<LogSettings::Flag, 8> LogSettings::kFlags = {{
    {"SITE_ACCESS_ERROR", &LogSettings::siteAccessError},
    {"URL_POSITIVE", &LogSettings::urlPositive},
    {"URL_NEGATIVE", &LogSettings::urlNegative},
    {"EMAIL_POSITIVE", &LogSettings::emailPositive},
    {"EMAIL_NEGATIVE", &LogSettings::emailNegative},
    {"CONTENT_POSITIVE", &LogSettings::contentPositive},
    {"CONTENT_NEGATIVE", &LogSettings::contentNegative},
    {"PROCESSAR_LOGS", &LogSettings::processLogs},
}};

LogSettings readLogSettings(ConfigFile& config) {
    LogSettings s;
    for (const auto& flag : LogSettings::kFlags)
        s.*flag.member = config.readFlag(kSection, flag.key, false);
    s.logLimit = config.readText(kSection, kLimitKey, "");
    return s;
}

void writeLogSettings(ConfigFile& config, const LogSettings& settings) {
    for (const auto& flag : LogSettings::kFlags)
        config.writeFlag(kSection, flag.key, settings.*flag.member);
    config.writeText(kSection, kLimitKey, settings.logLimit);
}

std::optional<std::string> checkLogLimit(Language& lang, const std::string& limit) {
    return checkNumberRule(lang, limit, kLogLimitMaximum,
                           lang.getText(texts::logSettings::kMaximumEntries), kLogLimitMinimum);
}

} // namespace varnel
