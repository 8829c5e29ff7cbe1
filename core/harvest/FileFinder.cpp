#include "core/harvest/FileFinder.h"

#include <QDateTime>
#include <QString>

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

namespace varnel {

namespace {

std::string dateText(const struct stat& st) {
    return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(st.st_mtime))
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
        .toStdString();
}

} // namespace

void FileFinder::clear() {
    fileList_.clear();
    sizeList_.clear();
    files_.clear();
}

void FileFinder::find(const std::string& folder) {
    clear();
    visited_.clear();
    search(folder);
}

void FileFinder::search(std::string folder) {
    // No folder is not the root of the file system.
    if (folder.empty())
        return;
    if (folder.back() != '/')
        folder += '/';
    struct stat self {};
    if (::stat(folder.c_str(), &self) != 0 || !S_ISDIR(self.st_mode))
        return;
    if (!visited_
             .insert({static_cast<unsigned long long>(self.st_dev),
                      static_cast<unsigned long long>(self.st_ino)})
             .second)
        return;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name.empty() || name[0] == '.')
            continue;
        const std::string path = folder + name;
        struct stat st {};
        // A link is taken for what it points at; a broken one is no entry.
        if (::stat(path.c_str(), &st) == 0) {
            if (S_ISDIR(st.st_mode)) {
                search(path);
            } else if (S_ISREG(st.st_mode)) {
                currentPath_ = path;
                currentSize_ = std::to_string(static_cast<long long>(st.st_size));
                currentDate_ = dateText(st);
                fileList_ += path + "\r\n";
                sizeList_ += currentSize_ + "\r\n";
                files_.push_back(path);
                if (callback_)
                    callback_(*this);
            }
        }
        if (stop)
            return;
    }
}

} // namespace varnel
