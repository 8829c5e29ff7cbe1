#include "core/directory/DirectoryDatabase.h"
#include "base/Error.h"
#include "base/IniFile.h"
#include "core/directory/DirectoryDefinitionFile.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <string>

namespace varnel {
namespace {

using test::Sandbox;
using ::testing::HasSubstr;

void exec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST(DirectoryDatabaseTest, AMissingFileIsCreatedWithTheThreeTables) {
    Sandbox box(false);
    const std::string path = DirectoryDatabase::defaultPath(box.dir());
    EXPECT_EQ(path, box.path("bdengenhos.db"));
    ASSERT_FALSE(box.exists("bdengenhos.db"));
    {
        DirectoryDatabase database(path);
        EXPECT_TRUE(database.directories().empty());
        DirectoryDefinition e;
        e.directoryName = "Local";
        e.directoryUrl = "http://127.0.0.1/dir/";
        e.invalidUrls = "a\r\nb";
        const int id = database.insertDirectory(e);
        EXPECT_GT(id, 0);
        const auto back = database.directory(id);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->directoryName, "Local");
        EXPECT_EQ(back->invalidUrls, "a\r\nb");
        EXPECT_FALSE(database.directory(id + 1));
    }
    // Opening again keeps what is there.
    DirectoryDatabase again(path);
    EXPECT_EQ(again.directories().size(), 1u);
}

TEST(DirectoryDatabaseTest, KeysCountUpAndHostileValuesAreStoredVerbatim) {
    Sandbox box(false);
    DirectoryDatabase database(DirectoryDatabase::defaultPath(box.dir()));
    const std::array<std::string, 4> hostile{
        "O'Brien\"s",
        "x'); DROP TABLE tb_links; --",
        "?1 %s \\ \xc3\xa9 ' OR 1=1 --",
        std::string("nul\0inside", 10),
    };
    int last = 0;
    for (const std::string& value : hostile) {
        DirectoryCategory s;
        s.categoryName = value;
        s.categoryUrl = "http://h.test/" + value;
        s.directoryId = 7;
        s.parentCategoryId = 3;
        s.level = 2;
        s.parentName = value;
        const int id = database.insertCategory(s);
        EXPECT_GT(id, last);
        last = id;
        database.insertLink(value, value, id);

        const auto byUrl = database.categoryByUrl(7, s.categoryUrl);
        ASSERT_TRUE(byUrl) << value;
        EXPECT_EQ(byUrl->categoryId, id);
        EXPECT_EQ(byUrl->categoryName, value);
        const auto byName = database.childCategoriesNamed(7, 3, value);
        ASSERT_EQ(byName.size(), 1u) << value;
        EXPECT_EQ(byName[0].categoryId, id);
        EXPECT_TRUE(database.childCategoriesNamed(7, 4, value).empty()) << "another parent";
        EXPECT_TRUE(database.childCategoriesNamed(8, 3, value).empty()) << "another directory";
        ASSERT_TRUE(database.childCategoryByUrl(7, 3, s.categoryUrl));
        EXPECT_FALSE(database.childCategoryByUrl(7, 0, s.categoryUrl));
        const auto links = database.links(id);
        ASSERT_EQ(links.size(), 1u);
        EXPECT_EQ(links[0].cUrl, value);
        EXPECT_EQ(links[0].cDescription, value);
    }
    EXPECT_EQ(database.childCategories(7, 3).size(), hostile.size());
    EXPECT_TRUE(database.topCategories(7).empty());
}

TEST(DirectoryDatabaseTest, LinksQueryCutsItsColumnsByCharacters) {
    Sandbox box(false);
    DirectoryDatabase database(DirectoryDatabase::defaultPath(box.dir()));
    std::string url;
    for (int i = 0; i < 2100; ++i)
        url += "\xc3\xa9"; // two bytes, one character
    const std::string description(5000, 'd');
    database.insertLink(url, description, 1);
    database.insertLink("second", "", 1);
    const auto links = database.links(1);
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].cUrl, url.substr(0, 2048 * 2));
    EXPECT_EQ(links[0].cDescription, description.substr(0, 4096));
    EXPECT_EQ(links[1].cUrl, "second");
}

TEST(DirectoryDatabaseTest, DeletingCategoriesLeavesLinksAndOtherDirectories) {
    Sandbox box(false);
    DirectoryDatabase database(DirectoryDatabase::defaultPath(box.dir()));
    DirectoryCategory s;
    s.categoryName = "A";
    s.directoryId = 1;
    s.level = 1;
    const int a = database.insertCategory(s);
    s.directoryId = 2;
    const int b = database.insertCategory(s);
    database.insertLink("http://a.test/", "", a);
    database.deleteCategoriesOfDirectory(1);
    EXPECT_TRUE(database.topCategories(1).empty());
    ASSERT_EQ(database.topCategories(2).size(), 1u);
    EXPECT_EQ(database.links(a).size(), 1u);
    database.deleteCategory(b);
    EXPECT_TRUE(database.topCategories(2).empty());
}

TEST(DirectoryDatabaseTest, ADamagedFileGivesAClearErrorAndStaysAsItIs) {
    Sandbox box(false);
    const std::string path = DirectoryDatabase::defaultPath(box.dir());
    const std::string garbage(4096, 'z');
    box.write("bdengenhos.db", garbage);
    try {
        DirectoryDatabase database(path);
        FAIL() << "a file that is not a database was opened";
    } catch (const Error& e) {
        EXPECT_THAT(e.what(), HasSubstr(path));
        EXPECT_THAT(e.what(), HasSubstr("damaged"));
    }
    EXPECT_EQ(box.read("bdengenhos.db"), garbage);
}

TEST(DirectoryDatabaseTest, ATableWithoutOneOfItsColumnsGivesAClearError) {
    Sandbox box(false);
    const std::string path = DirectoryDatabase::defaultPath(box.dir());
    exec(path, "CREATE TABLE tb_links (url TEXT, id_secoes INTEGER)");
    try {
        DirectoryDatabase database(path);
        FAIL() << "a table without descricao was accepted";
    } catch (const Error& e) {
        EXPECT_THAT(e.what(), HasSubstr("tb_links"));
        EXPECT_THAT(e.what(), HasSubstr("descricao"));
    }
}

TEST(DirectoryDatabaseTest, AConnectionThatFailsToReopenReportsInsteadOfCrashing) {
    Sandbox box(false);
    const std::string path = DirectoryDatabase::defaultPath(box.dir());
    DirectoryDatabase database(path);
    box.remove("bdengenhos.db");
    box.write("bdengenhos.db", std::string(4096, 'q'));
    EXPECT_THROW(database.reconnect(), Error);
    EXPECT_THROW(database.directories(), Error);
    EXPECT_THROW(database.links(1), Error);
}

// The layout of files written before directories could be retired: no
// disponivel column.
const char* const kOldLayout = R"sql(
CREATE TABLE tb_engenhos (
    id_engenhos INTEGER PRIMARY KEY AUTOINCREMENT, nome_engenho VARCHAR(63), url_engenho VARCHAR(255),
    primeira_pagina_inicio VARCHAR(255), primeira_pagina_fim VARCHAR(255),
    primeira_pagina_link_inicio VARCHAR(127), primeira_pagina_link_fim VARCHAR(127),
    outra_pagina_inicio VARCHAR(127), outra_pagina_fim VARCHAR(127), outra_pagina_link_inicio VARCHAR(127),
    outra_pagina_link_fim VARCHAR(127), link_conteudo_inicio VARCHAR(127), link_conteudo_fim VARCHAR(127),
    link_inicio VARCHAR(127), link_fim VARCHAR(127), descricao_inicio VARCHAR(127), descricao_fim VARCHAR(127),
    urls_invalidas TEXT, separador_categoria VARCHAR(15), texto_parar VARCHAR(127));
CREATE TABLE tb_secoes (id_secoes INTEGER PRIMARY KEY AUTOINCREMENT, nome_secao TEXT, url_secao TEXT,
    id_engenhos INTEGER, id_secoes_mae INTEGER, nivel INTEGER, nome_mae TEXT);
CREATE TABLE tb_links (url TEXT, descricao TEXT, id_secoes INTEGER);
CREATE INDEX ix_secoes_mae ON tb_secoes (id_engenhos, id_secoes_mae);
CREATE INDEX ix_secoes_url ON tb_secoes (id_engenhos, url_secao);
CREATE INDEX ix_secoes_nome ON tb_secoes (id_engenhos, nivel, nome_secao);
CREATE INDEX ix_links_secao ON tb_links (id_secoes);
INSERT INTO tb_engenhos (id_engenhos, nome_engenho, url_engenho, link_inicio) VALUES (4, 'Old', 'http://old.test/', '<li>');
INSERT INTO tb_secoes VALUES (9, 'Arts', 'http://old.test/Arts/', 4, 0, 1, 'Old');
INSERT INTO tb_links VALUES ('http://one.test/', 'First', 9);
)sql";

TEST(DirectoryDatabaseTest, AFileOfTheEarlierLayoutIsBroughtUpToDateInPlace) {
    Sandbox box(false);
    const std::string path = DirectoryDatabase::defaultPath(box.dir());
    exec(path, kOldLayout);
    {
        DirectoryDatabase database(path);
        const auto all = database.directories();
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0].directoryId, 4);
        EXPECT_EQ(all[0].directoryName, "Old");
        EXPECT_EQ(all[0].linkStart, "<li>");
        EXPECT_TRUE(all[0].available) << "what was there stays offered";
        const auto top = database.topCategories(4);
        ASSERT_EQ(top.size(), 1u);
        EXPECT_EQ(top[0].categoryId, 9);
        ASSERT_EQ(database.links(9).size(), 1u);
        EXPECT_EQ(database.links(9)[0].cDescription, "First");

        DirectoryDefinition retired = all[0];
        retired.available = false;
        database.updateDirectory(retired);
        EXPECT_EQ(database.insertDirectory(DirectoryDefinition{}), 5) << "keys go on counting";
    }
    // Opening the brought-up file again changes nothing more.
    DirectoryDatabase again(path);
    EXPECT_FALSE(again.directory(4)->available);
    EXPECT_EQ(again.directories().size(), 2u);
}

TEST(DirectoryDatabaseTest, AnEarlierFileThatCannotBeWrittenGivesAClearErrorAndStaysAsItIs) {
    if (geteuid() == 0)
        GTEST_SKIP() << "root writes read-only files";
    Sandbox box(false);
    const std::string path = DirectoryDatabase::defaultPath(box.dir());
    exec(path, kOldLayout);
    const std::string before = box.read("bdengenhos.db");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    try {
        DirectoryDatabase database(path);
        FAIL() << "a read-only file of the earlier layout was opened";
    } catch (const Error& e) {
        EXPECT_THAT(e.what(), HasSubstr(path));
        EXPECT_THAT(e.what(), HasSubstr("brought up to date"));
    }
    EXPECT_EQ(box.read("bdengenhos.db"), before);
}

struct DirectoryDefinitionsTest : ::testing::Test {
    Sandbox box{false};
    DirectoryDatabase database{DirectoryDatabase::defaultPath(box.dir())};
    std::string ini = box.path("config/directories.ini");

    DirectoryDefinitionSync sync(const std::string& text) {
        box.write("config/directories.ini", text);
        IniFile::clearCache();
        return syncDirectoryDefinitions(database, ini);
    }
};

TEST_F(DirectoryDefinitionsTest, TheFileDefinesDirectoriesByItsSections) {
    box.write("config/directories.ini", "; comment\r\n"
                                        "[Local dir]\r\n"
                                        "url_engenho=http://127.0.0.1/dir/\r\n"
                                        "primeira_pagina_inicio=<div id=\"categories\">\r\n"
                                        "link_inicio=<li><a href=\"\r\n"
                                        "link_fim=\">\r\n"
                                        "descricao_inicio=\"</a> - \"\r\n"
                                        "urls_invalidas=advert|login.\r\n"
                                        "[No address]\r\n"
                                        "primeira_pagina_inicio=x\r\n"
                                        "[  ]\r\n"
                                        "url_engenho=http://nameless.test/\r\n"
                                        "[Second]\r\n"
                                        "url_engenho=http://second.test/\r\n");
    const auto defined = readDirectoryDefinitions(ini);
    ASSERT_EQ(defined.size(), 2u) << "a section without a name or an address defines nothing";
    EXPECT_EQ(defined[0].directoryName, "Local dir");
    EXPECT_EQ(defined[0].directoryUrl, "http://127.0.0.1/dir/");
    EXPECT_EQ(defined[0].firstPageStart, "<div id=\"categories\">");
    EXPECT_EQ(defined[0].linkStart, "<li><a href=\"");
    EXPECT_EQ(defined[0].linkEnd, "\">");
    EXPECT_EQ(defined[0].descriptionStart, "</a> - ") << "quotes keep the blanks";
    EXPECT_EQ(defined[0].invalidUrls, "advert\r\nlogin.");
    EXPECT_EQ(defined[1].directoryName, "Second");
    EXPECT_TRUE(readDirectoryDefinitions(box.path("config/missing.ini")).empty());
    EXPECT_EQ(directoryDefinitionsPath(box.dir()), ini);
}

TEST_F(DirectoryDefinitionsTest, DefinitionsAreAddedChangedInPlaceRetiredAndRestored) {
    const std::string first = "[Local]\nurl_engenho=http://a.test/"
                              "\nlink_inicio=<li>\n[Other]\nurl_engenho=http://o.test/\n";
    EXPECT_EQ(sync(first), (DirectoryDefinitionSync{2, 0, 0}));
    EXPECT_EQ(sync(first), DirectoryDefinitionSync{}) << "an unchanged file changes nothing";
    const int local = database.directories()[0].directoryId;
    DirectoryCategory arts;
    arts.categoryName = "Arts";
    arts.directoryId = local;
    arts.level = 1;
    const int artsId = database.insertCategory(arts);
    database.insertLink("http://one.test/", "One", artsId);

    struct Step {
        const char* what;
        std::string file;
        DirectoryDefinitionSync done;
        bool localOffered;
        std::string localLinkStart;
    };
    const Step steps[] = {
        {"a changed marker is rewritten in place",
         "[Local]\nurl_engenho=http://a.test/\nlink_inicio=<p>\n[Other]\nurl_engenho=http://o.test/"
         "\n",
         {0, 1, 0},
         true,
         "<p>"},
        {"a removed section retires its directory",
         "[Other]\nurl_engenho=http://o.test/\n",
         {0, 0, 1},
         false,
         "<p>"},
        {"a section without an address is no definition",
         "[Local]\nlink_inicio=<b>\n[Other]\nurl_engenho=http://o.test/\n",
         {0, 0, 0},
         false,
         "<p>"},
        {"it comes back, under any letter case, with its new texts",
         "[LOCAL]\nurl_engenho=http://a.test/\nlink_inicio=<b>\n[Other]\nurl_engenho=http://o.test/"
         "\n",
         {0, 1, 0},
         true,
         "<b>"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(sync(step.file), step.done);
        const auto stored = database.directory(local);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->available, step.localOffered);
        EXPECT_EQ(stored->linkStart, step.localLinkStart);
        EXPECT_EQ(stored->directoryName, "Local") << "the name, and so the tree file, stays";
        // Its categories and sites are never touched.
        ASSERT_EQ(database.topCategories(local).size(), 1u);
        EXPECT_EQ(database.links(artsId).size(), 1u);
        EXPECT_EQ(database.directories().size(), 2u) << "no directory is added twice or deleted";
    }

    // A file that went astray retires nothing.
    box.remove("config/directories.ini");
    IniFile::clearCache();
    EXPECT_EQ(syncDirectoryDefinitions(database, ini), DirectoryDefinitionSync{});
    EXPECT_TRUE(database.directory(local)->available);
    // A file without sections is an empty list.
    EXPECT_EQ(sync("; nothing here\n"), (DirectoryDefinitionSync{0, 0, 2}));
}

TEST_F(DirectoryDefinitionsTest, TwoStoredRowsOfOneNameLeaveOneOffered) {
    DirectoryDefinition twin;
    twin.directoryName = "Twin";
    twin.directoryUrl = "http://t.test/";
    const int first = database.insertDirectory(twin);
    const int second = database.insertDirectory(twin);
    EXPECT_EQ(sync("[Twin]\nurl_engenho=http://t.test/\n"), (DirectoryDefinitionSync{0, 0, 1}));
    EXPECT_TRUE(database.directory(first)->available);
    EXPECT_FALSE(database.directory(second)->available);
}

} // namespace
} // namespace varnel
