#pragma once
#include <QByteArray>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <string>

namespace varnel::test {

// A throw-away program folder, removed when the test ends. With withDelivered
// it holds the delivered files (config.ini, config/text.ini, lists, help). The
// constructor points VARNEL_PROGRAM_DIR at it and the destructor restores it.
class Sandbox {
public:
    explicit Sandbox(bool withDelivered = true);
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    // The folder with a trailing "/".
    const std::string& dir() const { return dir_; }
    std::string path(const std::string& relative) const { return dir_ + relative; }

    void write(const std::string& relative, const std::string& bytes) const;
    std::string read(const std::string& relative) const;
    bool exists(const std::string& relative) const;
    void remove(const std::string& relative) const;

private:
    QTemporaryDir tmp_;
    std::string dir_;
    QByteArray oldEnv_;
    bool hadEnv_ = false;
};

// Copies the delivered files into folder (which must exist).
void copyDelivered(const std::string& folder);

// Runs the event loop until pred holds or the timeout passes; returns pred().
bool waitFor(const std::function<bool()>& pred,
             std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));

} // namespace varnel::test
