#include "support/Sandbox.h"

#include "base/AppPaths.h"
#include "base/IniFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace varnel::test {

void copyDelivered(const std::string& folder) {
    fs::copy(VARNEL_DELIVERED_DIR, folder,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    fs::remove(fs::path(folder) / "CMakeLists.txt");
}

Sandbox::Sandbox(bool withDelivered) {
    if (!tmp_.isValid())
        throw std::runtime_error("cannot create a temporary folder");
    dir_ = tmp_.path().toStdString() + "/";
    hadEnv_ = qEnvironmentVariableIsSet("VARNEL_PROGRAM_DIR");
    oldEnv_ = qgetenv("VARNEL_PROGRAM_DIR");
    qputenv("VARNEL_PROGRAM_DIR", QByteArray::fromStdString(dir_));
    if (withDelivered)
        copyDelivered(dir_);
    IniFile::clearCache();
}

Sandbox::~Sandbox() {
    if (hadEnv_)
        qputenv("VARNEL_PROGRAM_DIR", oldEnv_);
    else
        qunsetenv("VARNEL_PROGRAM_DIR");
    IniFile::clearCache();
}

void Sandbox::write(const std::string& relative, const std::string& bytes) const {
    fs::path p(path(relative));
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out)
        throw std::runtime_error("cannot write " + p.string());
}

std::string Sandbox::read(const std::string& relative) const { return readWholeFile(path(relative)); }

bool Sandbox::exists(const std::string& relative) const { return fs::exists(path(relative)); }

void Sandbox::remove(const std::string& relative) const { fs::remove_all(path(relative)); }

bool waitFor(const std::function<bool()>& pred, std::chrono::milliseconds timeout) {
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > timeout.count())
            return pred();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

} // namespace varnel::test
