#include "app/SysConfigSettings.h"

#include <algorithm>

#include "base/ConfigFile.h"
#include "base/Error.h"
#include "base/FieldChecks.h"
#include "base/Language.h"
#include "base/SecretStore.h"
#include "base/StrUtil.h"
#include "base/Texts.h"

namespace varnel {

namespace {

constexpr const char* kSection = "SYS CONFIG";

// The stored number divided for display; a text that is not a number is
// shown as it stands.
std::string divided(const std::string& stored, long long by) {
    auto n = parseInt(stored);
    return n ? std::to_string(*n / by) : stored;
}

long long number(const std::string& text, const char* key) {
    auto n = parseInt(text);
    if (!n)
        throw Error(std::string("The value of ") + key + " is not a whole number.");
    return *n;
}

constexpr const char* kNoZeroText = "must be a whole number in the range";

const NumericSetting& numericSetting(const char* key) {
    for (const NumericSetting& s : kNumericSettings)
        if (std::string_view(s.key) == key)
            return s;
    throw Error(std::string("No numeric setting is called ") + key);
}

// The stored text, or the delivered value where the key is missing.
std::string newerSetting(Language& lang, const char* key) {
    const std::string text = lang.getConfig(key);
    return text == kNotFoundText ? std::to_string(numericSetting(key).delivered) : text;
}

} // namespace

bool readBoolean(const std::string& stored) {
    const std::string t = trim(stored);
    if (asciiUpper(t) == "FALSE")
        return false;
    auto n = parseInt(t);
    return !(n && *n == 0);
}

SysConfigValues readSysConfig(Language& lang, std::string* passwordError) {
    SysConfigValues v;
    v.exportPath = lang.getConfig("Export_Path");
    v.textPath = lang.getConfig("Text_Path");
    v.maxSize = divided(lang.getConfig("Max_Size"), 1024);
    v.maxErrors = lang.getConfig("Max_Error");
    v.httpTimeOut = divided(lang.getConfig("Http_Time_Out"), 1000);
    v.searchKeyName = lang.getConfig("Search_Key_Name");
    v.repeatedEmails = lang.getConfig("Repeated_emails") != "0";
    v.simProcessLack = lang.getConfig("SimProcess_Lack");
    v.simProcessCapture = lang.getConfig("SimProcess_Capture");
    v.refreshMemory = lang.getConfig("Refresh_Memory");
    // A config.ini of an older version lacks these: the delivered values show.
    v.obeyRobots = readBoolean(lang.getConfig("Obey_Robots_Txt"));
    v.maxPerHost = newerSetting(lang, "Max_Per_Host");
    v.hostDelay = newerSetting(lang, "Host_Delay");
    v.proxyBasicAuthentication = readBoolean(lang.getConfig("Proxy_Basic_Authentication"));
    v.proxyServer = lang.getConfig("Proxy_Server");
    v.proxyPort = lang.getConfig("Proxy_Port");
    v.proxyUsername = lang.getConfig("Proxy_Username");
    try {
        v.proxyPassword = unprotectSecret(lang.getConfig("Proxy_Password"));
    } catch (const Error& e) {
        v.passwordUnreadable = true;
        if (passwordError)
            *passwordError = e.what();
    }
    v.proxyPortSocks5 = lang.getConfig("Proxy_Port_Socks5");
    return v;
}

std::optional<SysConfigFailure> checkSysConfig(Language& lang, const SysConfigValues& v) {
    namespace t = texts::settings;
    struct TextCheck {
        SysConfigField field;
        const std::string* text;
        TextKey caption;
    };
    struct RangeCheck {
        SysConfigField field;
        const std::string* text;
        TextKey caption;
        SysConfigRange range;
    };
    auto text = [&](const TextCheck& c) -> std::optional<SysConfigFailure> {
        if (auto m = checkTextRule(lang, *c.text, false, lang.getText(c.caption)))
            return SysConfigFailure{c.field, *m};
        return std::nullopt;
    };
    auto range = [&](const RangeCheck& c) -> std::optional<SysConfigFailure> {
        const std::string label = lang.getText(c.caption);
        if (c.range.zeroAccepted) {
            if (auto m = checkNumberRule(lang, *c.text, c.range.maximum, label, c.range.minimum))
                return SysConfigFailure{c.field, *m};
            return std::nullopt;
        }
        const auto n = parseInt(*c.text);
        if (n && *n >= c.range.minimum && *n <= c.range.maximum)
            return std::nullopt;
        return SysConfigFailure{
            c.field, "(" + label + ") " + lang.getText(t::kNotWholeInRange, kNoZeroText) + " " +
                         std::to_string(c.range.minimum) + ".." + std::to_string(c.range.maximum)};
    };
    using F = SysConfigField;
    if (auto f = text({F::ExportPath, &v.exportPath, t::kExportFolderLabel}))
        return f;
    if (auto f = text({F::TextPath, &v.textPath, t::kTextsFileLabel}))
        return f;
    for (const RangeCheck& c :
         {RangeCheck{F::MaxSize, &v.maxSize, t::kMaxPageSizeLabel, kMaxSizeRange},
          RangeCheck{F::MaxErrors, &v.maxErrors, t::kConnectionErrorsLabel, kMaxErrorsRange},
          RangeCheck{F::HttpTimeOut, &v.httpTimeOut, t::kHttpTimeOutLabel, kHttpTimeOutRange}})
        if (auto f = range(c))
            return f;
    if (auto f = text({F::SearchKeyName, &v.searchKeyName, t::kSearchKeyLabel}))
        return f;
    for (const RangeCheck& c :
         {RangeCheck{F::SimProcessLack, &v.simProcessLack, t::kFrontierProcessesLabel,
                     kSimProcessLackRange},
          RangeCheck{F::SimProcessCapture, &v.simProcessCapture, t::kCaptureThreadsLabel,
                     kSimProcessCaptureRange},
          RangeCheck{F::RefreshMemory, &v.refreshMemory, t::kRestartAfterLabel,
                     kRefreshMemoryRange},
          RangeCheck{F::MaxPerHost, &v.maxPerHost, t::kRequestsPerHostLabel, kMaxPerHostRange},
          RangeCheck{F::HostDelay, &v.hostDelay, t::kHostPauseLabel, kHostDelayRange},
          // The start-up refuses a port that is not a number; catch it here.
          RangeCheck{F::ProxyPort, &v.proxyPort, t::kProxyPortLabel, kPortRange},
          RangeCheck{F::ProxyPortSocks5, &v.proxyPortSocks5, t::kSocks5PortLabel, kPortRange}})
        if (auto f = range(c))
            return f;
    return std::nullopt;
}

void writeSysConfig(Language& lang, const SysConfigValues& v) {
    // Everything that can fail on a value comes first, so a failure writes nothing.
    const long long maxSize = number(v.maxSize, "Max_Size") * 1024;
    const long long maxErrors = number(v.maxErrors, "Max_Error");
    const long long httpTimeOut = number(v.httpTimeOut, "Http_Time_Out") * 1000;
    const long long simLack = number(v.simProcessLack, "SimProcess_Lack");
    const long long simCapture = number(v.simProcessCapture, "SimProcess_Capture");
    const long long refresh = number(v.refreshMemory, "Refresh_Memory");
    const long long perHost = number(v.maxPerHost, "Max_Per_Host");
    const long long hostDelay = number(v.hostDelay, "Host_Delay");
    const long long port = number(v.proxyPort, "Proxy_Port");
    const long long socks5 = number(v.proxyPortSocks5, "Proxy_Port_socks5");
    const bool keepPassword = v.passwordUnreadable && v.proxyPassword.empty();
    const std::string password = keepPassword ? std::string() : protectSecret(v.proxyPassword);

    ConfigFile& c = lang.config();
    // A path shown as read keeps its stored <APP_PATH> form, so an unchanged
    // save does not tie the settings to where the program lies today.
    auto writePath = [&](const char* key, const std::string& shown) {
        const std::optional<std::string> raw = c.ini().value(kSection, key);
        if (!raw || replaceAppPath(*raw, c.programDir()) != shown)
            c.writeText(kSection, key, shown);
    };
    writePath("Export_Path", v.exportPath);
    writePath("Text_Path", v.textPath);
    c.writeText(kSection, "Max_Size", std::to_string(maxSize));
    c.writeText(kSection, "Max_Error", std::to_string(maxErrors));
    c.writeText(kSection, "Http_Time_Out", std::to_string(httpTimeOut));
    c.writeText(kSection, "Search_Key_Name", v.searchKeyName);
    c.writeText(kSection, "SimProcess_Lack", std::to_string(simLack));
    c.writeText(kSection, "SimProcess_Capture", std::to_string(simCapture));
    c.writeText(kSection, "Refresh_Memory", std::to_string(refresh));
    c.writeText(kSection, "Obey_Robots_Txt", v.obeyRobots ? "TRUE" : "FALSE");
    c.writeText(kSection, "Max_Per_Host", std::to_string(perHost));
    c.writeText(kSection, "Host_Delay", std::to_string(hostDelay));
    c.writeFlag(kSection, "Repeated_emails", v.repeatedEmails);
    c.writeText(kSection, "Proxy_Basic_Authentication",
                v.proxyBasicAuthentication ? "TRUE" : "FALSE");
    c.writeText(kSection, "Proxy_Server", v.proxyServer);
    c.writeText(kSection, "Proxy_Port", std::to_string(port));
    c.writeText(kSection, "Proxy_Port_socks5", std::to_string(socks5));
    c.writeText(kSection, "Proxy_Username", v.proxyUsername);
    if (!keepPassword)
        c.writeText(kSection, "Proxy_Password", password);
}

std::optional<long long> acceptedSetting(const NumericSetting& setting, const std::string& text) {
    const auto n = parseInt(text);
    if (!n || *n < 0)
        return std::nullopt;
    const long long shown = *n / setting.unit;
    const long long maximum = std::max(setting.range.maximum, setting.fileMaximum);
    if (shown == 0 ? setting.range.zeroAccepted && *n == 0
                   : shown >= setting.range.minimum && shown <= maximum)
        return *n;
    return std::nullopt;
}

long long readNumericSetting(Language& lang, const char* key, std::vector<std::string>& replaced) {
    const NumericSetting& s = numericSetting(key);
    const std::string text = lang.getConfig(key);
    if (auto n = acceptedSetting(s, text))
        return *n;
    replaced.push_back(std::string(key) + " \"" + text + "\" (" + std::to_string(s.delivered) +
                       ")");
    return s.delivered;
}

long long readNewerNumericSetting(Language& lang, const char* key,
                                  std::vector<std::string>& replaced) {
    if (lang.getConfig(key) == kNotFoundText)
        return numericSetting(key).delivered;
    return readNumericSetting(lang, key, replaced);
}

} // namespace varnel
