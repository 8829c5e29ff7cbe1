#include "core/extract/LoggedAddresses.h"

#include "base/StrUtil.h"

namespace varnel {

bool LoggedAddresses::addUrlIfNew(std::string_view url) {
    std::string key = asciiLower(url);
    std::lock_guard lock(mutex_);
    return urls_.insert(std::move(key)).second;
}

bool LoggedAddresses::addEmailIfNew(std::string_view email) {
    std::string key = asciiLower(email);
    std::lock_guard lock(mutex_);
    return emails_.insert(std::move(key)).second;
}

bool LoggedAddresses::containsUrl(std::string_view url) const {
    const std::string key = asciiLower(url);
    std::lock_guard lock(mutex_);
    return urls_.count(key) != 0;
}

bool LoggedAddresses::containsEmail(std::string_view email) const {
    const std::string key = asciiLower(email);
    std::lock_guard lock(mutex_);
    return emails_.count(key) != 0;
}

void LoggedAddresses::clear() {
    std::lock_guard lock(mutex_);
    urls_.clear();
    emails_.clear();
}

} // namespace varnel
