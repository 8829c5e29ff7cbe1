#include "core/directory/DirectoryDbCompaction.h"

#include "base/Error.h"

#include <sqlite3.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace varnel {

bool compactDirectoryDatabase(const std::string& programDir, std::uintmax_t minSize) {
    const std::string db = programDir + kDirectoryDbFile;
    const std::string tmp = programDir + "TEMP" + kDirectoryDbFile;
    std::error_code ec;
    if (!fs::is_regular_file(db, ec))
        return false;
    const std::uintmax_t size = fs::file_size(db, ec);
    if (ec || size < minSize)
        return false;
    fs::remove(tmp, ec);

    sqlite3* handle = nullptr;
    const auto fail = [&](const std::string& what) {
        std::string why = handle ? sqlite3_errmsg(handle) : "out of memory";
        if (handle)
            sqlite3_close(handle);
        std::error_code ignored;
        fs::remove(tmp, ignored);
        return Error("The directory database " + db + " cannot be compacted (" + what +
                     "): " + why);
    };
    if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
        throw fail("open");
    sqlite3_busy_timeout(handle, 5000);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(handle, "VACUUM INTO ?1", -1, &stmt, nullptr) != SQLITE_OK)
        throw fail("prepare");
    sqlite3_bind_text(stmt, 1, tmp.c_str(), -1, SQLITE_TRANSIENT);
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        throw fail("vacuum");
    sqlite3_close(handle);
    handle = nullptr;
    // VACUUM INTO does not sync its output: sync it before it replaces the
    // original in one rename.
    const int fd = ::open(tmp.c_str(), O_RDONLY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
    if (std::rename(tmp.c_str(), db.c_str()) != 0) {
        fs::remove(tmp, ec);
        throw Error("The directory database " + db + " cannot be replaced by its compacted copy");
    }
    return true;
}

} // namespace varnel
