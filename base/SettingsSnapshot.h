#pragma once

#include <string>
#include <vector>

namespace varnel {

// The SYS CONFIG values the program works with, read at start and again after
// the settings window saves. Every number is one the settings window accepts:
// maxSize, httpTimeOut and simProcessCapture are never 0.
struct SettingsSnapshot {
    std::string exportPath;
    std::string textPath;
    long long maxSize = 0;
    int maxError = 0;
    int httpTimeOut = 0;
    std::string searchKeyName;
    int simProcessLack = 0;
    int simProcessCapture = 0;
    // Millions of bytes received after which the program restarts; 0: never.
    int refreshMemory = 0;
    // Polite crawling: obey robots.txt, requests to one host at a time, and
    // milliseconds between the starts of two requests to one host.
    bool obeyRobots = true;
    int maxPerHost = 4;
    int hostDelayMs = 0;
    bool proxyBasicAuthentication = true;
    std::string proxyServer;
    int proxyPort = 0;
    int proxyPortSocks5 = 0;
    std::string proxyUsername;
    std::string proxyPassword;
    // The numeric settings that were replaced by their delivered values, as
    // the user was told ("Max_Size \"abc\" (512000)").
    std::vector<std::string> replacedSettings;
};

} // namespace varnel
