#include "core/directory/DirectoryDbCompaction.h"

#include "base/Error.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>

namespace varnel {
namespace {

using test::Sandbox;

// A directory database with `rows` rows of filler, of which all but one are
// then deleted, so compaction has much to reclaim.
void makeDatabase(const std::string& path, int rows) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    const std::string sql =
        "CREATE TABLE links(id INTEGER PRIMARY KEY AUTOINCREMENT, url TEXT);"
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i < " +
        std::to_string(rows) +
        ") INSERT INTO links(url) SELECT printf('http://x/%d/%s', i, "
        "hex(zeroblob(200))) FROM n;"
        "DELETE FROM links WHERE id > 1;";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

TEST(DirectoryCompaction, CompactsOnlyFromTheThreshold) {
    Sandbox box(false);
    EXPECT_FALSE(compactDirectoryDatabase(box.dir())); // no database yet

    makeDatabase(box.path("bdengenhos.db"), 2000);
    const auto before = std::filesystem::file_size(box.path("bdengenhos.db"));
    EXPECT_FALSE(compactDirectoryDatabase(box.dir(), before + 1));
    EXPECT_EQ(std::filesystem::file_size(box.path("bdengenhos.db")), before);

    box.write("TEMPbdengenhos.db", "left over");
    EXPECT_TRUE(compactDirectoryDatabase(box.dir(), before)); // exactly the threshold compacts
    EXPECT_LT(std::filesystem::file_size(box.path("bdengenhos.db")), before);
    EXPECT_FALSE(box.exists("TEMPbdengenhos.db"));

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(box.path("bdengenhos.db").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*), min(url) FROM links", -1, &st, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))).substr(0, 11),
              "http://x/1/");
    sqlite3_finalize(st);
    sqlite3_close(db);
}

TEST(DirectoryCompaction, ANonDatabaseIsAnErrorAndStays) {
    Sandbox box(false);
    box.write("bdengenhos.db", std::string(4096, 'z'));
    EXPECT_THROW(compactDirectoryDatabase(box.dir(), 1), Error);
    EXPECT_EQ(box.read("bdengenhos.db"), std::string(4096, 'z'));
    EXPECT_FALSE(box.exists("TEMPbdengenhos.db"));
}

} // namespace
} // namespace varnel
