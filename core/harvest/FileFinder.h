#pragma once
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace varnel {

// A recursive file finder: walks a folder depth first, in the order the file
// system lists it, skipping every entry whose name begins with ".", and
// reports each file found through the callback while it keeps the list of
// paths and sizes of the whole search. A folder that cannot be read is
// passed over silently. Folders reached again through symbolic links are not
// walked twice, so a link loop ends. Not thread-safe.
class FileFinder {
public:
    using Callback = std::function<void(FileFinder& finder)>;

    // Set (by the callback, typically) to end the search after the current entry.
    bool stop = false;

    // The callback runs once per file, after the current values are set; may be empty.
    void setCallback(Callback callback) { callback_ = std::move(callback); }
    // Empties the file list and the size list.
    void clear();
    // clear(), then search folder ("/" is added when it does not end with
    // one); an empty folder finds nothing.
    void find(const std::string& folder);

    // Every file found, one full path per line, each ended by CR LF.
    const std::string& fileList() const { return fileList_; }
    // The sizes of the files found, decimal, one per line, each ended by CR LF.
    const std::string& sizeList() const { return sizeList_; }
    // The files found, in the order found.
    const std::vector<std::string>& files() const { return files_; }

    // The file just found: full path, size in bytes as decimal text, and its
    // last-write time as "yyyy-MM-dd HH:mm:ss" local time.
    const std::string& currentPath() const { return currentPath_; }
    const std::string& currentSize() const { return currentSize_; }
    const std::string& currentDate() const { return currentDate_; }

private:
    void search(std::string folder);

    Callback callback_;
    std::string fileList_;
    std::string sizeList_;
    std::vector<std::string> files_;
    std::string currentPath_;
    std::string currentSize_;
    std::string currentDate_;
    std::set<std::pair<unsigned long long, unsigned long long>> visited_;
};

} // namespace varnel
