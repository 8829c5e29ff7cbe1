#include "core/directory/DirectoryDatabase.h"

#include "base/Error.h"
#include "core/directory/DirectoryDbCompaction.h"

#include <sqlite3.h>

#include <array>
#include <set>

namespace varnel {

namespace {

const char* const kSchema = R"sql(
CREATE TABLE IF NOT EXISTS tb_engenhos (
    id_engenhos INTEGER PRIMARY KEY AUTOINCREMENT,
    nome_engenho VARCHAR(63),
    url_engenho VARCHAR(255),
    primeira_pagina_inicio VARCHAR(255),
    primeira_pagina_fim VARCHAR(255),
    primeira_pagina_link_inicio VARCHAR(127),
    primeira_pagina_link_fim VARCHAR(127),
    outra_pagina_inicio VARCHAR(127),
    outra_pagina_fim VARCHAR(127),
    outra_pagina_link_inicio VARCHAR(127),
    outra_pagina_link_fim VARCHAR(127),
    link_conteudo_inicio VARCHAR(127),
    link_conteudo_fim VARCHAR(127),
    link_inicio VARCHAR(127),
    link_fim VARCHAR(127),
    descricao_inicio VARCHAR(127),
    descricao_fim VARCHAR(127),
    urls_invalidas TEXT,
    separador_categoria VARCHAR(15),
    texto_parar VARCHAR(127),
    disponivel INTEGER NOT NULL DEFAULT 1
);
CREATE TABLE IF NOT EXISTS tb_secoes (
    id_secoes INTEGER PRIMARY KEY AUTOINCREMENT,
    nome_secao TEXT,
    url_secao TEXT,
    id_engenhos INTEGER,
    id_secoes_mae INTEGER,
    nivel INTEGER,
    nome_mae TEXT
);
CREATE TABLE IF NOT EXISTS tb_links (
    url TEXT,
    descricao TEXT,
    id_secoes INTEGER
);
CREATE INDEX IF NOT EXISTS ix_secoes_mae ON tb_secoes (id_engenhos, id_secoes_mae);
CREATE INDEX IF NOT EXISTS ix_secoes_url ON tb_secoes (id_engenhos, url_secao);
CREATE INDEX IF NOT EXISTS ix_links_secao ON tb_links (id_secoes);
)sql";

const char* const kDirectoryColumns =
    "id_engenhos, nome_engenho, url_engenho, primeira_pagina_inicio, primeira_pagina_fim, "
    "primeira_pagina_link_inicio, primeira_pagina_link_fim, outra_pagina_inicio, outra_pagina_fim, "
    "outra_pagina_link_inicio, outra_pagina_link_fim, link_conteudo_inicio, link_conteudo_fim, "
    "link_inicio, link_fim, descricao_inicio, descricao_fim, urls_invalidas, separador_categoria, "
    "texto_parar, disponivel";

const char* const kCategoryColumns =
    "id_secoes, nome_secao, url_secao, id_engenhos, id_secoes_mae, nivel, nome_mae";

struct TableColumns {
    const char* table;
    std::vector<const char*> columns;
};

const std::array<TableColumns, 3>& requiredColumns() {
    static const std::array<TableColumns, 3> tables{{
        {"tb_engenhos",
         {"id_engenhos",
          "nome_engenho",
          "url_engenho",
          "primeira_pagina_inicio",
          "primeira_pagina_fim",
          "primeira_pagina_link_inicio",
          "primeira_pagina_link_fim",
          "outra_pagina_inicio",
          "outra_pagina_fim",
          "outra_pagina_link_inicio",
          "outra_pagina_link_fim",
          "link_conteudo_inicio",
          "link_conteudo_fim",
          "link_inicio",
          "link_fim",
          "descricao_inicio",
          "descricao_fim",
          "urls_invalidas",
          "separador_categoria",
          "texto_parar",
          "disponivel"}},
        {"tb_secoes",
         {"id_secoes", "nome_secao", "url_secao", "id_engenhos", "id_secoes_mae", "nivel",
          "nome_mae"}},
        {"tb_links", {"url", "descricao", "id_secoes"}},
    }};
    return tables;
}

// One prepared statement; finalized when it goes.
class Statement {
public:
    Statement(sqlite3* db, const std::string& sql, const std::string& path) : db_(db), path_(path) {
        if (!db)
            throw Error("The directory database " + path_ + " is not open.");
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt_, nullptr) != SQLITE_OK)
            throw failure("cannot be read");
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, const std::string& value) {
        sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()),
                          SQLITE_TRANSIENT);
        return *this;
    }
    Statement& bind(int index, int value) {
        sqlite3_bind_int(stmt_, index, value);
        return *this;
    }
    // true while a row is there.
    bool step() {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        throw failure("cannot be read or changed");
    }
    void run() {
        while (step()) {
        }
    }
    std::string text(int column) const {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
        return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, column)))
                 : std::string();
    }
    int integer(int column) const { return sqlite3_column_int(stmt_, column); }

private:
    Error failure(const std::string& what) const {
        return Error("The directory database " + path_ + " " + what + ": " + sqlite3_errmsg(db_));
    }
    sqlite3* db_;
    const std::string& path_;
    sqlite3_stmt* stmt_ = nullptr;
};

DirectoryDefinition readDirectory(const Statement& q) {
    DirectoryDefinition e;
    e.directoryId = q.integer(0);
    e.directoryName = q.text(1);
    e.directoryUrl = q.text(2);
    e.firstPageStart = q.text(3);
    e.firstPageEnd = q.text(4);
    e.firstPageLinkStart = q.text(5);
    e.firstPageLinkEnd = q.text(6);
    e.otherPageStart = q.text(7);
    e.otherPageEnd = q.text(8);
    e.otherPageLinkStart = q.text(9);
    e.otherPageLinkEnd = q.text(10);
    e.linkContentStart = q.text(11);
    e.linkContentEnd = q.text(12);
    e.linkStart = q.text(13);
    e.linkEnd = q.text(14);
    e.descriptionStart = q.text(15);
    e.descriptionEnd = q.text(16);
    e.invalidUrls = q.text(17);
    e.categorySeparator = q.text(18);
    e.stopText = q.text(19);
    e.available = q.integer(20) != 0;
    return e;
}

DirectoryCategory readCategory(const Statement& q) {
    DirectoryCategory s;
    s.categoryId = q.integer(0);
    s.categoryName = q.text(1);
    s.categoryUrl = q.text(2);
    s.directoryId = q.integer(3);
    s.parentCategoryId = q.integer(4);
    s.level = q.integer(5);
    s.parentName = q.text(6);
    return s;
}

// The first n characters of UTF-8 text (a cut never splits a character).
std::string firstCharacters(std::string text, size_t n) {
    size_t chars = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80)
            continue;
        if (chars++ == n) {
            text.resize(i);
            break;
        }
    }
    return text;
}

std::vector<DirectoryCategory> readCategories(Statement& q) {
    std::vector<DirectoryCategory> out;
    while (q.step())
        out.push_back(readCategory(q));
    return out;
}

} // namespace

DirectoryDatabase::DirectoryDatabase(std::string path) : path_(std::move(path)) {
    open();
}

DirectoryDatabase::~DirectoryDatabase() {
    close();
}

std::string DirectoryDatabase::defaultPath(const std::string& programDir) {
    return programDir + kDirectoryDbFile;
}

void DirectoryDatabase::close() {
    if (db_)
        sqlite3_close_v2(db_);
    db_ = nullptr;
}

void DirectoryDatabase::open() {
    close();
    const auto fail = [this](const std::string& what) {
        std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        close();
        return Error("The directory database " + path_ + " " + what + ": " + why);
    };
    if (sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK)
        throw fail("cannot be opened");
    // Several windows (and programs) share the file.
    sqlite3_busy_timeout(db_, 5000);
    // The first read of the schema is where a file that is not a database shows.
    if (sqlite3_exec(db_, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) !=
        SQLITE_OK)
        throw fail("is damaged or is not a database");
    if (sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw fail("cannot be prepared");
    try {
        bringUpToDate();
        for (const TableColumns& t : requiredColumns()) {
            const std::set<std::string> present = columns(t.table);
            for (const char* c : t.columns)
                if (!present.count(c))
                    throw Error("The directory database " + path_ + " is damaged: the table " +
                                t.table + " has no column " + c + ".");
        }
    } catch (...) {
        close();
        throw;
    }
}

void DirectoryDatabase::bringUpToDate() {
    const auto run = [this](const char* sql) {
        return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    };
    const auto failed = [this] {
        return Error("The directory database " + path_ +
                     " cannot be brought up to date: " + sqlite3_errmsg(db_));
    };
    // Files made before a directory could leave config/directories.ini have
    // no availability column: it is added in place, every directory available.
    // Another window may add it at the same moment; what counts is that it is there.
    if (!columns("tb_engenhos").count("disponivel") &&
        !run("ALTER TABLE tb_engenhos ADD COLUMN disponivel INTEGER NOT NULL DEFAULT 1") &&
        !columns("tb_engenhos").count("disponivel"))
        throw failed();
    // A category is looked up under its parent by name.
    if (!run("CREATE INDEX IF NOT EXISTS ix_secoes_filhos ON tb_secoes "
             "(id_engenhos, id_secoes_mae, nome_secao)"))
        throw failed();
}

std::set<std::string> DirectoryDatabase::columns(const std::string& table) {
    std::set<std::string> present;
    Statement q(db_, "PRAGMA table_info(" + table + ")", path_);
    while (q.step())
        present.insert(q.text(1));
    return present;
}

void DirectoryDatabase::reconnect() {
    open();
}

std::vector<DirectoryDefinition> DirectoryDatabase::directories() {
    Statement q(
        db_, std::string("SELECT ") + kDirectoryColumns + " FROM tb_engenhos ORDER BY id_engenhos",
        path_);
    std::vector<DirectoryDefinition> out;
    while (q.step())
        out.push_back(readDirectory(q));
    return out;
}

std::optional<DirectoryDefinition> DirectoryDatabase::directory(int directoryId) {
    Statement q(db_,
                std::string("SELECT ") + kDirectoryColumns +
                    " FROM tb_engenhos WHERE id_engenhos = ?1",
                path_);
    q.bind(1, directoryId);
    if (!q.step())
        return std::nullopt;
    return readDirectory(q);
}

namespace {

// The definition's texts in the order of kDirectoryColumns after the key.
std::array<const std::string*, 19> directoryTexts(const DirectoryDefinition& e) {
    return {&e.directoryName,      &e.directoryUrl,      &e.firstPageStart,   &e.firstPageEnd,
            &e.firstPageLinkStart, &e.firstPageLinkEnd,  &e.otherPageStart,   &e.otherPageEnd,
            &e.otherPageLinkStart, &e.otherPageLinkEnd,  &e.linkContentStart, &e.linkContentEnd,
            &e.linkStart,          &e.linkEnd,           &e.descriptionStart, &e.descriptionEnd,
            &e.invalidUrls,        &e.categorySeparator, &e.stopText};
}

// Binds the texts to ?1..?19 and the availability to ?20.
void bindDirectory(Statement& q, const DirectoryDefinition& e) {
    const auto texts = directoryTexts(e);
    for (size_t i = 0; i < texts.size(); ++i)
        q.bind(static_cast<int>(i + 1), *texts[i]);
    q.bind(20, e.available ? 1 : 0);
}

} // namespace

int DirectoryDatabase::insertDirectory(const DirectoryDefinition& e) {
    Statement q(
        db_,
        "INSERT INTO tb_engenhos (nome_engenho, url_engenho, primeira_pagina_inicio, "
        "primeira_pagina_fim, primeira_pagina_link_inicio, primeira_pagina_link_fim, "
        "outra_pagina_inicio, outra_pagina_fim, outra_pagina_link_inicio, outra_pagina_link_fim, "
        "link_conteudo_inicio, link_conteudo_fim, link_inicio, link_fim, descricao_inicio, "
        "descricao_fim, urls_invalidas, separador_categoria, texto_parar, disponivel) VALUES "
        "(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, "
        "?20)",
        path_);
    bindDirectory(q, e);
    q.run();
    return static_cast<int>(sqlite3_last_insert_rowid(db_));
}

void DirectoryDatabase::updateDirectory(const DirectoryDefinition& e) {
    Statement q(
        db_,
        "UPDATE tb_engenhos SET nome_engenho = ?1, url_engenho = ?2, primeira_pagina_inicio = ?3, "
        "primeira_pagina_fim = ?4, primeira_pagina_link_inicio = ?5, primeira_pagina_link_fim = "
        "?6, "
        "outra_pagina_inicio = ?7, outra_pagina_fim = ?8, outra_pagina_link_inicio = ?9, "
        "outra_pagina_link_fim = ?10, link_conteudo_inicio = ?11, link_conteudo_fim = ?12, "
        "link_inicio = ?13, link_fim = ?14, descricao_inicio = ?15, descricao_fim = ?16, "
        "urls_invalidas = ?17, separador_categoria = ?18, texto_parar = ?19, disponivel = ?20 "
        "WHERE id_engenhos = ?21",
        path_);
    bindDirectory(q, e);
    q.bind(21, e.directoryId);
    q.run();
}

int DirectoryDatabase::insertCategory(const DirectoryCategory& s) {
    Statement q(db_,
                "INSERT INTO tb_secoes (nome_secao, url_secao, id_engenhos, id_secoes_mae, nivel, "
                "nome_mae) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
                path_);
    q.bind(1, s.categoryName)
        .bind(2, s.categoryUrl)
        .bind(3, s.directoryId)
        .bind(4, s.parentCategoryId);
    q.bind(5, s.level).bind(6, s.parentName);
    q.run();
    return static_cast<int>(sqlite3_last_insert_rowid(db_));
}

std::optional<DirectoryCategory> DirectoryDatabase::categoryByUrl(int directoryId,
                                                                  const std::string& url) {
    Statement q(
        db_,
        std::string("SELECT ") + kCategoryColumns +
            " FROM tb_secoes WHERE id_engenhos = ?1 AND url_secao = ?2 ORDER BY id_secoes LIMIT 1",
        path_);
    q.bind(1, directoryId).bind(2, url);
    if (!q.step())
        return std::nullopt;
    return readCategory(q);
}

std::vector<DirectoryCategory>
DirectoryDatabase::childCategoriesNamed(int directoryId, int parentId, const std::string& name) {
    Statement q(
        db_,
        std::string("SELECT ") + kCategoryColumns +
            " FROM tb_secoes WHERE id_engenhos = ?1 AND id_secoes_mae = ?2 AND nome_secao = ?3"
            " ORDER BY id_secoes",
        path_);
    q.bind(1, directoryId).bind(2, parentId).bind(3, name);
    return readCategories(q);
}

std::optional<DirectoryCategory>
DirectoryDatabase::childCategoryByUrl(int directoryId, int parentId, const std::string& url) {
    Statement q(
        db_,
        std::string("SELECT ") + kCategoryColumns +
            " FROM tb_secoes WHERE id_engenhos = ?1 AND id_secoes_mae = ?2 AND url_secao = ?3"
            " ORDER BY id_secoes LIMIT 1",
        path_);
    q.bind(1, directoryId).bind(2, parentId).bind(3, url);
    if (!q.step())
        return std::nullopt;
    return readCategory(q);
}

std::vector<DirectoryCategory> DirectoryDatabase::topCategories(int directoryId) {
    Statement q(db_,
                std::string("SELECT ") + kCategoryColumns +
                    " FROM tb_secoes WHERE id_engenhos = ?1 AND nivel = 1 ORDER BY id_secoes",
                path_);
    q.bind(1, directoryId);
    return readCategories(q);
}

std::vector<DirectoryCategory> DirectoryDatabase::childCategories(int directoryId, int parentId) {
    Statement q(
        db_,
        std::string("SELECT ") + kCategoryColumns +
            " FROM tb_secoes WHERE id_engenhos = ?1 AND id_secoes_mae = ?2 ORDER BY id_secoes",
        path_);
    q.bind(1, directoryId).bind(2, parentId);
    return readCategories(q);
}

void DirectoryDatabase::deleteCategory(int categoryId) {
    Statement q(db_, "DELETE FROM tb_secoes WHERE id_secoes = ?1", path_);
    q.bind(1, categoryId);
    q.run();
}

void DirectoryDatabase::deleteCategoriesOfDirectory(int directoryId) {
    Statement q(db_, "DELETE FROM tb_secoes WHERE id_engenhos = ?1", path_);
    q.bind(1, directoryId);
    q.run();
}

void DirectoryDatabase::insertLink(const std::string& url, const std::string& description,
                                   int categoryId) {
    Statement q(db_, "INSERT INTO tb_links (url, descricao, id_secoes) VALUES (?1, ?2, ?3)", path_);
    q.bind(1, url).bind(2, description).bind(3, categoryId);
    q.run();
}

void DirectoryDatabase::deleteLinks(int categoryId) {
    Statement q(db_, "DELETE FROM tb_links WHERE id_secoes = ?1", path_);
    q.bind(1, categoryId);
    q.run();
}

std::vector<DirectoryLink> DirectoryDatabase::links(int categoryId) {
    Statement q(db_, "SELECT url, descricao FROM tb_links WHERE id_secoes = ?1 ORDER BY rowid",
                path_);
    q.bind(1, categoryId);
    std::vector<DirectoryLink> out;
    while (q.step())
        out.push_back({firstCharacters(q.text(0), 2048), firstCharacters(q.text(1), 4096)});
    return out;
}

DirectoryDatabase::Batch::Batch(DirectoryDatabase& store) : db_(store.db_) {
    open_ = db_ && sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
}

DirectoryDatabase::Batch::~Batch() {
    if (open_ && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK &&
        !sqlite3_get_autocommit(db_))
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

} // namespace varnel
