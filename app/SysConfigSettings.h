#pragma once
#include <optional>
#include <string>
#include <vector>

namespace varnel {

class Language;

// Section "SYS CONFIG" as the system settings dialog shows it: the page size
// in kilobytes, the time-out in seconds, everything else as stored.
struct SysConfigValues {
    // General page.
    std::string exportPath;
    std::string textPath;
    std::string maxSize; // kilobytes
    std::string maxErrors;
    std::string httpTimeOut; // seconds
    std::string searchKeyName;
    bool repeatedEmails = false;
    // Advanced page.
    std::string simProcessLack;
    std::string simProcessCapture;
    std::string refreshMemory; // megabytes
    // Polite crawling.
    bool obeyRobots = true;
    std::string maxPerHost;
    std::string hostDelay; // milliseconds
    bool proxyBasicAuthentication = false;
    std::string proxyServer;
    std::string proxyPort;
    std::string proxyUsername;
    std::string proxyPassword; // plain
    std::string proxyPortSocks5;

    // Set when the stored password could not be opened: an empty password
    // field then leaves the stored value alone instead of wiping it.
    bool passwordUnreadable = false;

    bool operator==(const SysConfigValues&) const = default;
};

// The fields the checks name, in the order they are checked.
enum class SysConfigField {
    ExportPath,
    TextPath,
    MaxSize,
    MaxErrors,
    HttpTimeOut,
    SearchKeyName,
    SimProcessLack,
    SimProcessCapture,
    RefreshMemory,
    MaxPerHost,
    HostDelay,
    ProxyPort,
    ProxyPortSocks5,
};

struct SysConfigFailure {
    SysConfigField field;
    std::string message;
};

// A stored flag: the false word or a zero number is false, the rest true
// (a missing key, "not found text", too).
bool readBoolean(const std::string& stored);

// Reads the shown values from the stored ones (<APP_PATH> replaced; a missing
// key is added as "not found text"). Milliseconds and bytes are shown by
// integer division; a stored number that does not read as one is shown as it
// stands, so OK refuses it. When the stored password cannot be opened, the
// field is empty, passwordUnreadable is set and passwordError says why.
SysConfigValues readSysConfig(Language& lang, std::string* passwordError = nullptr);

// The first failing check in dialog order, or nullopt when every field passes.
// Text fields: "(" + caption + ") " + texts::dialogs::kInvalidTextValue.
// Ranges: "(" + caption + ") " + texts::dialogs::kNotWholeOrZeroInRange +
// " min..max", 0 always passing. The ports must be whole numbers; they are
// checked as 0 or 1..65535.
std::optional<SysConfigFailure> checkSysConfig(Language& lang, const SysConfigValues& values);

// Writes every setting of checked values to section "SYS CONFIG": kilobytes
// times 1024, seconds times 1000, Repeated_emails "1"/"0", the proxy
// authentication "TRUE"/"FALSE", the password in its protected form; a path
// equal to the stored one with <APP_PATH> replaced is left as stored. The
// password is sealed before anything is written, so a key failure leaves the
// file untouched. Throws varnel::Error when a value is not a number (values
// not checked) or the file or key cannot be written.
void writeSysConfig(Language& lang, const SysConfigValues& values);

// A range the dialog accepts, in the units it shows, and whether 0 is
// accepted besides it (0 switches a feature off; a safety limit has no 0).
struct SysConfigRange {
    long long minimum;
    long long maximum;
    bool zeroAccepted = true;
};
inline constexpr SysConfigRange kMaxSizeRange{5, 1000, false};
inline constexpr SysConfigRange kMaxErrorsRange{5, 1000};
inline constexpr SysConfigRange kHttpTimeOutRange{5, 300, false};
inline constexpr SysConfigRange kSimProcessLackRange{1, 200};
inline constexpr SysConfigRange kSimProcessCaptureRange{1, 100, false};
inline constexpr SysConfigRange kRefreshMemoryRange{3, 600};
inline constexpr SysConfigRange kMaxPerHostRange{1, 100, false};
inline constexpr SysConfigRange kHostDelayRange{1, 60000};
inline constexpr SysConfigRange kPortRange{1, 65535};

// A numeric SYS CONFIG setting as the program reads it: the value delivered
// with the program (stored units), how many stored units make one shown unit,
// the range of shown values the dialog accepts, and the largest shown value
// config.ini may hold beyond it (0: the dialog's maximum). The capture
// threads and the per-host limit go further in the file than in the dialog:
// a crawl of many slow sites on a server needs hundreds of threads.
struct NumericSetting {
    const char* key;
    long long delivered;
    long long unit;
    SysConfigRange range;
    long long fileMaximum = 0;
};
inline constexpr NumericSetting kNumericSettings[] = {
    {"Max_Size", 512000, 1024, kMaxSizeRange},
    {"Max_Error", 50, 1, kMaxErrorsRange},
    {"Http_Time_Out", 30000, 1000, kHttpTimeOutRange},
    {"SimProcess_Lack", 10, 1, kSimProcessLackRange},
    {"SimProcess_Capture", 20, 1, kSimProcessCaptureRange, 1000},
    {"Refresh_Memory", 300, 1, kRefreshMemoryRange},
    {"Max_Per_Host", 4, 1, kMaxPerHostRange, 1000},
    {"Host_Delay", 0, 1, kHostDelayRange},
    {"Proxy_Port", 8080, 1, kPortRange},
    {"Proxy_Port_Socks5", 1080, 1, kPortRange},
};

// The stored value when text is a whole number the program reads (its shown
// value, the stored one divided by the unit, within the range or up to
// fileMaximum, or 0 where 0 is accepted); nullopt for anything else.
std::optional<long long> acceptedSetting(const NumericSetting& setting, const std::string& text);

// Reads the numeric setting named key (one of kNumericSettings). A value
// that is not accepted is replaced by the delivered one, and `replaced` gets
// an item naming the key, the text found and the value used instead.
long long readNumericSetting(Language& lang, const char* key, std::vector<std::string>& replaced);
// The same for a setting that an older config.ini may not have: a missing
// key is its delivered value, without a word.
long long readNewerNumericSetting(Language& lang, const char* key,
                                  std::vector<std::string>& replaced);

} // namespace varnel
