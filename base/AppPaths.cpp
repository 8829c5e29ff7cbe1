#include "base/AppPaths.h"

#include "base/Error.h"
#include "base/ProgramFolderRule.h"

#include <QCoreApplication>
#include <QDir>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace varnel {

namespace {

std::string errnoText() {
    return std::strerror(errno);
}

void writeAll(int fd, const std::string& bytes, const std::string& path) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw Error("Cannot write " + path + ": " + errnoText());
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
}

} // namespace

std::string programsDir() {
    if (QCoreApplication::instance())
        return withTrailingSlash(QCoreApplication::applicationDirPath().toStdString());
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec)
        return withTrailingSlash(exe.parent_path().string());
    return withTrailingSlash(std::filesystem::current_path().string());
}

std::string programDir() {
    return chooseProgramFolder(programsDir()).folder;
}

std::string companionProgramPath(const std::string& name) {
    const std::string programs = programsDir();
    return companionProgram(chooseProgramFolder(programs), programs, name);
}

std::string prepareProgramFolder() {
    const ProgramFolderChoice choice = chooseProgramFolder(programsDir());
    if (!choice.installed || fileExists(choice.folder + "config.ini"))
        return {};
    namespace fs = std::filesystem;
    if (!dirExists(choice.deliveredDir))
        throw Error("The delivered files are not in " + choice.deliveredDir + ": the folder " +
                    choice.folder + " cannot be made");
    std::error_code ec;
    fs::create_directories(choice.folder, ec);
    if (!ec)
        fs::copy(choice.deliveredDir, choice.folder,
                 fs::copy_options::recursive | fs::copy_options::skip_existing, ec);
    if (ec)
        throw Error("The folder " + choice.folder + " cannot be made from " + choice.deliveredDir +
                    ": " + ec.message());
    // Installed files are read-only; the user's copies are the user's to change.
    for (auto it = fs::recursive_directory_iterator(choice.folder, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, ec);
    return choice.folder;
}

std::string programFile(const std::string& relative) {
    return programDir() + relative;
}

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool dirExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string readWholeFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw Error("Cannot open " + path + ": " + errnoText());
    std::string out;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0)
        out.reserve(static_cast<size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // A stream read would end here quietly (a folder reads as empty).
            const std::string reason = errnoText();
            ::close(fd);
            throw Error("Cannot read " + path + ": " + reason);
        }
        if (n == 0)
            break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return out;
}

bool copyFile(const std::string& from, const std::string& to, bool overwrite) {
    if (!overwrite && std::filesystem::exists(to))
        return false;
    writeFileAtomically(to, readWholeFile(from));
    return true;
}

void writeFileAtomically(const std::string& path, const std::string& bytes) {
    std::filesystem::path target(path);
    std::filesystem::path dir = target.parent_path();
    if (dir.empty())
        dir = ".";
    std::string tmpl = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());
    if (fd < 0)
        throw Error("Cannot create a temporary file beside " + path + ": " + errnoText());
    const std::string tmp(name.data());
    try {
        writeAll(fd, bytes, tmp);
        if (::fsync(fd) != 0)
            throw Error("Cannot flush " + tmp + ": " + errnoText());
        // mkstemp creates 0600; a table or settings file is an ordinary user file.
        ::fchmod(fd, 0644);
        if (::close(fd) != 0) {
            fd = -1;
            throw Error("Cannot close " + tmp + ": " + errnoText());
        }
        fd = -1;
        if (::rename(tmp.c_str(), path.c_str()) != 0)
            throw Error("Cannot replace " + path + ": " + errnoText());
    } catch (...) {
        if (fd >= 0)
            ::close(fd);
        ::unlink(tmp.c_str());
        throw;
    }
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

} // namespace varnel
