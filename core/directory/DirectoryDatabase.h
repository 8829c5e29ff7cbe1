#pragma once
#include "core/directory/DirectoryDefinition.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

struct sqlite3;

namespace varnel {

// The directory database: directory definitions (tb_engenhos, kept in step
// with config/directories.ini and read only for the crawler), the categories
// found (tb_secoes) and the sites listed in them (tb_links). One connection
// per object; several objects, in one process or several, may share the file.
// Every value is bound as a parameter.
//
// Errors throw varnel::Error with a message for the user; the crawler decides
// which of them it swallows. Window thread only.
class DirectoryDatabase {
public:
    // Opens path, creating the file and its three tables when the file is
    // missing (or empty). A file of the earlier layout (tb_engenhos without
    // disponivel) gains the column in place, its rows available. A file that
    // is not a database, whose tables lack a column, or that cannot be brought
    // up to date (read only) throws varnel::Error and is left as it is.
    explicit DirectoryDatabase(std::string path);
    ~DirectoryDatabase();
    DirectoryDatabase(const DirectoryDatabase&) = delete;
    DirectoryDatabase& operator=(const DirectoryDatabase&) = delete;

    // programDir + "bdengenhos.db".
    static std::string defaultPath(const std::string& programDir);

    const std::string& path() const { return path_; }
    // Closes and opens the connection again (after a failing query).
    void reconnect();

    // Directory definitions, by id, available or not.
    std::vector<DirectoryDefinition> directories();
    std::optional<DirectoryDefinition> directory(int directoryId);
    // Installs a directory definition and returns its new id, and rewrites
    // one in place (every column but the key). The crawler never calls them:
    // definitions come from config/directories.ini.
    int insertDirectory(const DirectoryDefinition& e);
    void updateDirectory(const DirectoryDefinition& e);

    // Inserts a category and returns its new id.
    int insertCategory(const DirectoryCategory& s);
    // The first category of the directory stored with this address.
    std::optional<DirectoryCategory> categoryByUrl(int directoryId, const std::string& url);
    // The categories under parentId (0: the first page's) with this name, by id.
    std::vector<DirectoryCategory> childCategoriesNamed(int directoryId, int parentId,
                                                        const std::string& name);
    // The first category under parentId stored with this address.
    std::optional<DirectoryCategory> childCategoryByUrl(int directoryId, int parentId,
                                                        const std::string& url);
    // The depth-1 categories of the directory, in stored order.
    std::vector<DirectoryCategory> topCategories(int directoryId);
    // The categories whose parent is parentId, in stored order.
    std::vector<DirectoryCategory> childCategories(int directoryId, int parentId);
    void deleteCategory(int categoryId);
    void deleteCategoriesOfDirectory(int directoryId);

    void insertLink(const std::string& url, const std::string& description, int categoryId);
    void deleteLinks(int categoryId);

    // Groups the inserts of one step into one transaction, committed when it
    // goes: one disk sync for a page instead of one per row. A failing insert
    // still fails alone; a batch that cannot begin or commit costs nothing
    // but speed or the rows of that batch. A batch made inside another one
    // joins it.
    class Batch {
    public:
        explicit Batch(DirectoryDatabase& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        sqlite3* db_;
        bool open_ = false;
    };
    // The links query: the sites of one category, in stored order.
    std::vector<DirectoryLink> links(int categoryId);

private:
    void open();
    void close();
    std::set<std::string> columns(const std::string& table);
    void bringUpToDate();

    std::string path_;
    sqlite3* db_ = nullptr;
};

} // namespace varnel
