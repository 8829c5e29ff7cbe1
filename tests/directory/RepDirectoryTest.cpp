#include "directory/DirectoryDefinitions.h"
#include "directory/RepDirectory.h"
#include "shell/Error.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <array>
#include <string>

namespace varnel {
namespace {

using test::Sandbox;
using ::testing::HasSubstr;

void exec(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST(RepDirectoryTest, AMissingFileIsCreatedWithTheThreeTables) {
    Sandbox box(false);
    const std::string path = RepDirectory::defaultPath(box.dir());
    EXPECT_EQ(path, box.path("bdengenhos.db"));
    ASSERT_FALSE(box.exists("bdengenhos.db"));
    {
        RepDirectory rep(path);
        EXPECT_TRUE(rep.engenhos().empty());
        EntEngenho e;
        e.nomeEngenho = "Local";
        e.urlEngenho = "http://127.0.0.1/dir/";
        e.urlsInvalidas = "a\r\nb";
        const int id = rep.insertEngenho(e);
        EXPECT_GT(id, 0);
        const auto back = rep.engenho(id);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->nomeEngenho, "Local");
        EXPECT_EQ(back->urlsInvalidas, "a\r\nb");
        EXPECT_FALSE(rep.engenho(id + 1));
    }
    // Opening again keeps what is there.
    RepDirectory again(path);
    EXPECT_EQ(again.engenhos().size(), 1u);
}

TEST(RepDirectoryTest, KeysCountUpAndHostileValuesAreStoredVerbatim) {
    Sandbox box(false);
    RepDirectory rep(RepDirectory::defaultPath(box.dir()));
    const std::array<std::string, 4> hostile{
        "O'Brien\"s",
        "x'); DROP TABLE tb_links; --",
        "?1 %s \\ \xc3\xa9 ' OR 1=1 --",
        std::string("nul\0inside", 10),
    };
    int last = 0;
    for (const std::string& value : hostile) {
        EntSecao s;
        s.nomeSecao = value;
        s.urlSecao = "http://h.test/" + value;
        s.idEngenhos = 7;
        s.idSecoesMae = 3;
        s.nivel = 2;
        s.nomeMae = value;
        const int id = rep.insertSecao(s);
        EXPECT_GT(id, last);
        last = id;
        rep.insertLink(value, value, id);

        const auto byUrl = rep.secaoByUrl(7, s.urlSecao);
        ASSERT_TRUE(byUrl) << value;
        EXPECT_EQ(byUrl->idSecoes, id);
        EXPECT_EQ(byUrl->nomeSecao, value);
        const auto byName = rep.secaoByName(7, 2, value, value);
        ASSERT_TRUE(byName) << value;
        EXPECT_EQ(byName->idSecoes, id);
        EXPECT_FALSE(rep.secaoByName(7, 2, value, std::string("other")));
        EXPECT_FALSE(rep.secaoByName(8, 2, value));
        const auto links = rep.links(id);
        ASSERT_EQ(links.size(), 1u);
        EXPECT_EQ(links[0].cUrl, value);
        EXPECT_EQ(links[0].cDescricao, value);
    }
    EXPECT_EQ(rep.childSecoes(7, 3).size(), hostile.size());
    EXPECT_TRUE(rep.topSecoes(7).empty());
}

TEST(RepDirectoryTest, LinksQueryCutsItsColumnsByCharacters) {
    Sandbox box(false);
    RepDirectory rep(RepDirectory::defaultPath(box.dir()));
    std::string url;
    for (int i = 0; i < 2100; ++i)
        url += "\xc3\xa9"; // two bytes, one character
    const std::string description(5000, 'd');
    rep.insertLink(url, description, 1);
    rep.insertLink("second", "", 1);
    const auto links = rep.links(1);
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].cUrl, url.substr(0, 2048 * 2));
    EXPECT_EQ(links[0].cDescricao, description.substr(0, 4096));
    EXPECT_EQ(links[1].cUrl, "second");
}

TEST(RepDirectoryTest, DeletingCategoriesLeavesLinksAndOtherDirectories) {
    Sandbox box(false);
    RepDirectory rep(RepDirectory::defaultPath(box.dir()));
    EntSecao s;
    s.nomeSecao = "A";
    s.idEngenhos = 1;
    s.nivel = 1;
    const int a = rep.insertSecao(s);
    s.idEngenhos = 2;
    const int b = rep.insertSecao(s);
    rep.insertLink("http://a.test/", "", a);
    rep.deleteSecoesOfEngenho(1);
    EXPECT_TRUE(rep.topSecoes(1).empty());
    ASSERT_EQ(rep.topSecoes(2).size(), 1u);
    EXPECT_EQ(rep.links(a).size(), 1u);
    rep.deleteSecao(b);
    EXPECT_TRUE(rep.topSecoes(2).empty());
}

TEST(RepDirectoryTest, ADamagedFileGivesAClearErrorAndStaysAsItIs) {
    Sandbox box(false);
    const std::string path = RepDirectory::defaultPath(box.dir());
    const std::string garbage(4096, 'z');
    box.write("bdengenhos.db", garbage);
    try {
        RepDirectory rep(path);
        FAIL() << "a file that is not a database was opened";
    } catch (const Error& e) {
        EXPECT_THAT(e.what(), HasSubstr(path));
        EXPECT_THAT(e.what(), HasSubstr("damaged"));
    }
    EXPECT_EQ(box.read("bdengenhos.db"), garbage);
}

TEST(RepDirectoryTest, ATableWithoutOneOfItsColumnsGivesAClearError) {
    Sandbox box(false);
    const std::string path = RepDirectory::defaultPath(box.dir());
    exec(path, "CREATE TABLE tb_links (url TEXT, id_secoes INTEGER)");
    try {
        RepDirectory rep(path);
        FAIL() << "a table without descricao was accepted";
    } catch (const Error& e) {
        EXPECT_THAT(e.what(), HasSubstr("tb_links"));
        EXPECT_THAT(e.what(), HasSubstr("descricao"));
    }
}

TEST(RepDirectoryTest, AConnectionThatFailsToReopenReportsInsteadOfCrashing) {
    Sandbox box(false);
    const std::string path = RepDirectory::defaultPath(box.dir());
    RepDirectory rep(path);
    box.remove("bdengenhos.db");
    box.write("bdengenhos.db", std::string(4096, 'q'));
    EXPECT_THROW(rep.reconnect(), Error);
    EXPECT_THROW(rep.engenhos(), Error);
    EXPECT_THROW(rep.links(1), Error);
}

TEST(DirectoryDefinitionsTest, TheFileAddsNewDirectoriesOnceAndLeavesStoredOnesAlone) {
    Sandbox box(false);
    RepDirectory rep(RepDirectory::defaultPath(box.dir()));
    EntEngenho stored;
    stored.nomeEngenho = "Kept";
    stored.urlEngenho = "http://kept.test/";
    rep.insertEngenho(stored);
    EXPECT_EQ(installDirectoryDefinitions(rep, box.path("config/directories.ini")), 0) << "no file, nothing";

    box.write("config/directories.ini",
              "; comment\r\n"
              "[Local dir]\r\n"
              "url_engenho=http://127.0.0.1/dir/\r\n"
              "primeira_pagina_inicio=<!--cats-->\r\n"
              "link_inicio=<li><a href=\"\r\n"
              "link_fim=\">\r\n"
              "urls_invalidas=advert|login.\r\n"
              "[kept]\r\n"
              "url_engenho=http://other.test/\r\n"
              "[No address]\r\n"
              "primeira_pagina_inicio=x\r\n");
    EXPECT_EQ(installDirectoryDefinitions(rep, box.path("config/directories.ini")), 1);
    EXPECT_EQ(installDirectoryDefinitions(rep, box.path("config/directories.ini")), 0) << "added once";
    const auto all = rep.engenhos();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].urlEngenho, "http://kept.test/") << "a stored directory of the same name stays as it is";
    EXPECT_EQ(all[1].nomeEngenho, "Local dir");
    EXPECT_EQ(all[1].urlEngenho, "http://127.0.0.1/dir/");
    EXPECT_EQ(all[1].primeiraPaginaInicio, "<!--cats-->");
    EXPECT_EQ(all[1].linkInicio, "<li><a href=\"");
    EXPECT_EQ(all[1].linkFim, "\">");
    EXPECT_EQ(all[1].urlsInvalidas, "advert\r\nlogin.");
}

} // namespace
} // namespace varnel
