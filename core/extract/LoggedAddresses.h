#pragma once
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_set>

namespace varnel {

// The addresses and e-mail addresses whose filter verdict was already logged,
// for the whole run of the program. One lock guards both sets, so that a
// look-up and its addition are one step: of two threads that meet the same
// address, exactly one logs it. Addresses compare without regard to ASCII
// case. Safe to call from any thread.
class LoggedAddresses {
public:
    // Adds the address and returns true when it was not there yet.
    bool addUrlIfNew(std::string_view url);
    bool addEmailIfNew(std::string_view email);

    bool containsUrl(std::string_view url) const;
    bool containsEmail(std::string_view email) const;

    void clear();

private:
    mutable std::mutex mutex_;
    std::unordered_set<std::string> urls_;
    std::unordered_set<std::string> emails_;
};

} // namespace varnel
