#pragma once
#include "directory/EntEngenho.h"

#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace varnel {

// The directory database: directory definitions (tb_engenhos, read only for
// the crawler), the categories found (tb_secoes) and the sites listed in them
// (tb_links). One connection per object; several objects, in one process or
// several, may share the file. Every value is bound as a parameter.
//
// Errors throw varnel::Error with a message for the user; the crawler decides
// which of them it swallows. Window thread only.
class RepDirectory {
public:
    // Opens path, creating the file and its three tables when the file is
    // missing (or empty). A file that is not a database, or whose tables lack
    // a column, throws varnel::Error and is left as it is.
    explicit RepDirectory(std::string path);
    ~RepDirectory();
    RepDirectory(const RepDirectory&) = delete;
    RepDirectory& operator=(const RepDirectory&) = delete;

    // programDir + "bdengenhos.db".
    static std::string defaultPath(const std::string& programDir);

    const std::string& path() const { return path_; }
    // Closes and opens the connection again (after a failing query).
    void reconnect();

    // Directory definitions, by id.
    std::vector<EntEngenho> engenhos();
    std::optional<EntEngenho> engenho(int idEngenhos);
    // Installs a directory definition and returns its new id (the crawler
    // never calls this: definitions come with the program).
    int insertEngenho(const EntEngenho& e);

    // Inserts a category and returns its new id.
    int insertSecao(const EntSecao& s);
    // The first category of the directory stored with this address.
    std::optional<EntSecao> secaoByUrl(int idEngenhos, const std::string& url);
    // The first category of the directory at this depth with this name, and
    // with this parent name when one is given.
    std::optional<EntSecao> secaoByName(int idEngenhos, int nivel, const std::string& nome,
                                        const std::optional<std::string>& nomeMae = std::nullopt);
    // The depth-1 categories of the directory, in stored order.
    std::vector<EntSecao> topSecoes(int idEngenhos);
    // The categories whose parent is idMae, in stored order.
    std::vector<EntSecao> childSecoes(int idEngenhos, int idMae);
    void deleteSecao(int idSecoes);
    void deleteSecoesOfEngenho(int idEngenhos);

    void insertLink(const std::string& url, const std::string& descricao, int idSecoes);

    // Groups the inserts of one step into one transaction, committed when it
    // goes: one disk sync for a page instead of one per row. A failing insert
    // still fails alone; a batch that cannot begin or commit costs nothing
    // but speed or the rows of that batch.
    class Batch {
    public:
        explicit Batch(RepDirectory& rep);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        sqlite3* db_;
        bool open_ = false;
    };
    // The links query: the sites of one category, in stored order.
    std::vector<EntLink> links(int idSecoes);

private:
    void open();
    void close();

    std::string path_;
    sqlite3* db_ = nullptr;
};

} // namespace varnel
