#include "core/directory/DirectoryCrawler.h"
#include "app/MainController.h"
#include "base/Error.h"
#include "base/Language.h"
#include "base/ProgressReporter.h"
#include "base/Texts.h"
#include "core/directory/DirectoryDatabase.h"
#include "core/directory/DirectoryFetcher.h"
#include "core/directory/DirectoryProgress.h"
#include "support/DirectoryMarkers.h"
#include "support/ProgramFixture.h"
#include "support/TestHttpServer.h"

#include <QElapsedTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace varnel {
namespace {

using test::kLanguageOnly;
using test::ProgramFixture;
using test::Reply;
using test::TestHttpServer;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

// What the crawler told the second progress window.
struct RecordingDirectoryProgress : DirectoryProgress {
    struct Start {
        std::string caption;
        std::string operationName;
        int maximum = 0;
        bool stopAllowed = false;
        std::string operationText;
    };
    std::vector<Start> starts;
    std::vector<std::pair<std::string, std::string>> texts;
    int steps = 0;
    int closes = 0;
    std::function<void()> onStep;

    void start(const std::string& caption, const std::string& name, int maximum, bool stopAllowed,
               const std::string& text) override {
        starts.push_back({caption, name, maximum, stopAllowed, text});
    }
    void setTexts(const std::string& name, const std::string& text) override {
        texts.emplace_back(name, text);
    }
    void setMaximum(int) override {}
    void step() override {
        ++steps;
        if (onStep)
            onStep();
    }
    void close() override { ++closes; }
};

struct CountingProgress : NullProgress {
    int steps = 0;
    void stepTotal(const std::string&) override { ++steps; }
};

const char* const kQuotedCategory = "/dir/Arts/Film_Noir/O'Brien\"s_x');_DROP_TABLE_tb_secoes;_--/";

// A small directory site: a first page with two categories (and the
// candidates that must never be taken), category pages with sub-categories
// and listed sites, and a category behind a "document has moved" page.
void serveFixtureSite(TestHttpServer& server) {
    const auto page = [&](const std::string& path, const std::string& body) {
        Reply r;
        r.body = body;
        server.reply(path, r);
    };
    page("/dir/index.html", "<html><a href=\"/dir/Outside_Part/\">outside</a>\r\n"
                            "<!--cats--><ul>\r\n"
                            "<li><a href=\"/dir/Arts/\">Arts</a></li>\r\n"
                            "<li><a href=\"Science/\">Science</a></li>\r\n"
                            "<li><a href=\"/dir/advert/\">ad</a></li>\r\n"
                            "<li><a href=\"/dir/a*b/\">star</a></li>\r\n"
                            "<li><a href=\"/dir/" +
                                std::string(100, 'L') +
                                "/\">long</a></li>\r\n"
                                "<li><a href=\"/other/Elsewhere/\">elsewhere</a></li>\r\n"
                                "</ul><!--/cats-->\r\n"
                                "<a href=\"/dir/After_Part/\">after</a></html>");
    page("/dir/Arts/",
         "<!--subs--><a href=\"/dir/Arts/Music/\">Music</a> <a href=\"Film_Noir/\">Film</a> "
         "<a href=\"/dir/\">up</a> <a href=\"/dir/Science/\">other</a><!--/subs-->\r\n"
         "<!--sites--><ul>\r\n"
         "<li><a href=\"http://one.test/\">One</a> - First site, \"quoted\" & 'single'</li>\r\n"
         "<li><a href=\"http%3A//two.test/x\">Two</a> - x'); DROP TABLE tb_links; --</li>\r\n"
         "<li><a href=\"/relative/\">Rel</a> - not a site</li>\r\n"
         "<li><a href=\"http://login.test/\">L</a> - invalid</li>\r\n"
         "</ul><!--/sites-->");
    page("/dir/Arts/Music/", "<!--subs--><!--/subs--><!--sites--><li><a "
                             "href=\"http://music.test/\">M</a> - Music site</li><!--/sites-->");
    page("/dir/Arts/Film_Noir/",
         std::string("<!--subs--><a href=\"") + kQuotedCategory +
             "\">q</a><!--/subs-->"
             "<!--sites--><li><a href=\"http://film.test/\">F</a> - Film site</li><!--/sites-->");
    page("/dir/Science/",
         "<!--subs--><a href=\"Physics/\">Physics</a><!--/subs--><!--sites--><!--/sites-->");
    page("/dir/Science/Physics/", "<html><body>The document has moved <A HREF=\"" +
                                      server.url("/dir/Science/Physics/real.html") +
                                      "\">here</A></body></html>");
    page("/dir/Science/Physics/real.html",
         "The document has moved <A HREF=\"" + server.url("/dir/never.html") +
             "\">again</A>"
             "<!--sites--><li><a href=\"http://physics.test/\">P</a> - Physics "
             "site</li><!--/sites-->");
    page("/dir/never.html",
         "<!--sites--><li><a href=\"http://never.test/\">N</a> - never</li><!--/sites-->");
}

DirectoryDefinition fixtureDefinition(const TestHttpServer& server,
                                      const std::string& name = "Fixture",
                                      const std::string& firstPage = "/dir/index.html") {
    DirectoryDefinition d = test::directoryMarkers(name, server.url(firstPage));
    d.invalidUrls = "advert\r\nlogin.";
    return d;
}

struct DirectoryCrawlerTest : ProgramFixture {
    TestHttpServer server;
    std::unique_ptr<DirectoryDatabase> database;
    CurlDirectoryFetcher fetcher{DirectoryFetchSettings{}};
    RecordingDirectoryProgress progress;
    CountingProgress mainProgress;
    std::unique_ptr<DirectoryCrawler> crawler;
    int dirId = 0;

    DirectoryCrawlerTest() : ProgramFixture(kLanguageOnly) {}
    void SetUp() override {
        ProgramFixture::SetUp();
        database = std::make_unique<DirectoryDatabase>(DirectoryDatabase::defaultPath(box.dir()));
        serveFixtureSite(server);
        dirId = database->insertDirectory(fixtureDefinition(server));
        crawler = makeCrawler();
        ASSERT_FALSE(crawler->chooseDirectory(dirId));
    }

    std::unique_ptr<DirectoryCrawler> makeCrawler(std::function<void()> keepResponsive = {}) {
        DirectoryCrawler::Hooks hooks;
        hooks.progress = &progress;
        hooks.mainProgress = &mainProgress;
        hooks.keepResponsive = std::move(keepResponsive);
        return std::make_unique<DirectoryCrawler>(*lang, *database, fetcher, box.dir(), hooks);
    }

    // The node at a path of node texts below the directory node.
    DirectoryTree::Node* node(const std::vector<std::string>& path) {
        DirectoryTree::Node* n = crawler->tree().firstRoot();
        for (const std::string& text : path) {
            DirectoryTree::Node* found = nullptr;
            for (const auto& child : n->children)
                if (child->text == text)
                    found = child.get();
            if (!found)
                return nullptr;
            n = found;
        }
        return n;
    }

    void select(const std::vector<std::string>& path) {
        DirectoryTree::Node* n = node(path);
        ASSERT_NE(n, nullptr);
        crawler->selectNode(n);
    }

    std::string treeText() const { return crawler->tree().toText(); }
    std::string text(TextKey key) { return lang->getText(key); }
};

TEST_F(DirectoryCrawlerTest, LoadingStoresTheFirstPageCategoriesAndBuildsTheTree) {
    crawler->loadDirectory();
    EXPECT_EQ(treeText(), "Fixture\r\n\tArts\r\n\tScience\r\n");
    EXPECT_EQ(crawler->tree().selected(), crawler->tree().firstRoot());
    EXPECT_EQ(mainProgress.steps, 2);

    const auto top = database->topCategories(dirId);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].categoryName, "Arts");
    EXPECT_EQ(top[0].categoryUrl, server.url("/dir/Arts/"));
    EXPECT_EQ(top[1].categoryUrl, server.url("/dir/Science/"));
    for (const DirectoryCategory& s : top) {
        EXPECT_EQ(s.level, 1);
        EXPECT_EQ(s.parentCategoryId, 0);
        EXPECT_EQ(s.parentName, "Fixture");
        EXPECT_EQ(s.directoryId, dirId);
    }
    // The last page downloaded is kept.
    EXPECT_NE(box.read("tmp.htm").find("<!--cats-->"), std::string::npos);
}

TEST_F(DirectoryCrawlerTest, DownloadingACategoryStoresItsSubCategoriesAndSites) {
    crawler->loadDirectory();
    select({"Arts"});
    EXPECT_EQ(crawler->currentAddress(), server.url("/dir/Arts/"));
    crawler->expandSelected();

    EXPECT_EQ(treeText(), "Fixture\r\n\tArts\r\n\t\tMusic\r\n\t\tFilm Noir\r\n\tScience\r\n");
    const auto arts = database->categoryByUrl(dirId, server.url("/dir/Arts/"));
    ASSERT_TRUE(arts);
    const auto children = database->childCategories(dirId, arts->categoryId);
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[1].categoryName, "Film Noir");
    EXPECT_EQ(children[1].categoryUrl, server.url("/dir/Arts/Film_Noir/"));
    EXPECT_EQ(children[1].level, 2);
    EXPECT_EQ(children[1].parentName, "Arts");

    const auto links = crawler->linksOfSelected();
    ASSERT_EQ(links.size(), 2u);
    EXPECT_EQ(links[0].cUrl, "http://one.test/");
    EXPECT_EQ(links[0].cDescription, "First site, \"quoted\" & 'single'");
    EXPECT_EQ(links[1].cUrl, "http://two.test/x");
    EXPECT_EQ(links[1].cDescription, "x'); DROP TABLE tb_links; --");
    EXPECT_THAT(crawler->visited(), ElementsAre(server.url("/dir/Arts/")));

    ASSERT_EQ(progress.starts.size(), 1u);
    EXPECT_EQ(progress.starts[0].caption, text(texts::directory::kSearchDirectories));
    EXPECT_EQ(progress.starts[0].maximum, 1);
    EXPECT_TRUE(progress.starts[0].stopAllowed);
    EXPECT_THAT(progress.texts,
                ElementsAre(Pair(text(texts::directory::kDownloadingCategory), "Arts"),
                            Pair(text(texts::directory::kReadingSubCategories), "...")));
    EXPECT_EQ(progress.closes, 1);

    // A node that has children is not downloaded again; the root does nothing.
    crawler->expandSelected();
    select({});
    EXPECT_EQ(crawler->currentAddress(), "root");
    crawler->expandSelected();
    EXPECT_EQ(server.hits("/dir/Arts/"), 1);
    EXPECT_THAT(crawler->linksOfSelected(), IsEmpty());
}

TEST_F(DirectoryCrawlerTest, ADownloadedCategoryIsNotStoredAgainUntilTheDirectoryIsRefreshed) {
    crawler->loadDirectory();
    select({"Arts"});
    crawler->expandSelected();
    select({"Arts"});
    crawler->expandAll();
    EXPECT_EQ(server.hits("/dir/Arts/Music/"), 1);
    const int artsId = database->categoryByUrl(dirId, server.url("/dir/Arts/"))->categoryId;
    ASSERT_EQ(database->childCategories(dirId, artsId).size(), 2u);

    // Arts is downloaded again: Music and Film Noir were downloaded since, so
    // they are not stored a second time.
    crawler->tree().removeChildren(node({"Arts"}));
    select({"Arts"});
    crawler->expandSelected();
    EXPECT_EQ(server.hits("/dir/Arts/"), 2);
    EXPECT_EQ(database->childCategories(dirId, artsId).size(), 2u);

    prompt.answer = false;
    EXPECT_FALSE(crawler->refreshDirectory());
    EXPECT_EQ(database->childCategories(dirId, artsId).size(), 2u);
    prompt.answer = true;
    ASSERT_TRUE(crawler->refreshDirectory());
    EXPECT_THAT(prompt.texts("question"),
                ElementsAre(text(texts::directory::kDownloadAgainQuestion),
                            text(texts::directory::kDownloadAgainQuestion)));
    EXPECT_THAT(crawler->visited(), IsEmpty());
    EXPECT_EQ(treeText(), "Fixture\r\n\tArts\r\n\tScience\r\n");
    EXPECT_EQ(box.read("tree_Fixture.txt"), treeText());
    EXPECT_TRUE(database->childCategories(dirId, artsId).empty());

    select({"Arts"});
    crawler->expandSelected();
    const int newArts = database->categoryByUrl(dirId, server.url("/dir/Arts/"))->categoryId;
    EXPECT_NE(newArts, artsId);
    EXPECT_EQ(database->childCategories(dirId, newArts).size(), 2u);
}

TEST_F(DirectoryCrawlerTest, FirstLevelSubItemsOfTheRootDownloadEachCategory) {
    crawler->loadDirectory();
    select({});
    crawler->expandFirstLevel();
    EXPECT_EQ(treeText(),
              "Fixture\r\n\tArts\r\n\t\tMusic\r\n\t\tFilm Noir\r\n\tScience\r\n\t\tPhysics\r\n");
    EXPECT_EQ(crawler->tree().selected(), node({"Science"}));
    ASSERT_EQ(progress.starts.size(), 1u);
    EXPECT_EQ(progress.starts[0].operationName, text(texts::directory::kExtractingSubItems));
    EXPECT_EQ(progress.starts[0].operationText, "Fixture");
    EXPECT_EQ(progress.starts[0].maximum, 2);
    EXPECT_EQ(progress.steps, 2);
    EXPECT_EQ(server.hits("/dir/Arts/Music/"), 0);
}

TEST_F(DirectoryCrawlerTest, AllSubItemsWalkTheWholeTreeAndFollowAMovedPageOnce) {
    crawler->loadDirectory();
    select({});
    crawler->expandAll();
    EXPECT_EQ(treeText(), std::string("Fixture\r\n\tArts\r\n\t\tMusic\r\n\t\tFilm Noir\r\n") +
                              "\t\t\tO'Brien\"s x'); DROP TABLE tb secoes; --\r\n" +
                              "\tScience\r\n\t\tPhysics\r\n");
    for (const char* path :
         {"/dir/Arts/", "/dir/Arts/Music/", "/dir/Arts/Film_Noir/", "/dir/Science/",
          "/dir/Science/Physics/", "/dir/Science/Physics/real.html"})
        EXPECT_EQ(server.hits(path), 1) << path;
    EXPECT_EQ(server.hits("/dir/never.html"), 0);

    // A value full of quotes and statement text is a category like any other.
    const auto quoted = database->categoryByUrl(dirId, server.url(kQuotedCategory));
    ASSERT_TRUE(quoted);
    EXPECT_EQ(quoted->categoryName, "O'Brien\"s x'); DROP TABLE tb secoes; --");
    EXPECT_EQ(quoted->level, 3);
    EXPECT_EQ(quoted->parentName, "Film Noir");

    select({"Science", "Physics"});
    const auto links = crawler->linksOfSelected();
    ASSERT_EQ(links.size(), 1u);
    EXPECT_EQ(links[0].cUrl, "http://physics.test/");
    EXPECT_EQ(links[0].cDescription, "Physics site");
    EXPECT_FALSE(crawler->stopRequested());
}

TEST_F(DirectoryCrawlerTest, StopEndsAWalkBetweenItemsAndIsClearedAfterwards) {
    crawler->loadDirectory();
    select({});
    progress.onStep = [&] { crawler->stop(); };
    crawler->expandAll();
    EXPECT_EQ(server.hits("/dir/Arts/"), 1);
    EXPECT_EQ(server.hits("/dir/Arts/Music/"), 0);
    EXPECT_EQ(server.hits("/dir/Science/"), 0);
    EXPECT_FALSE(crawler->stopRequested());
    EXPECT_EQ(progress.closes, 1);
}

TEST_F(DirectoryCrawlerTest, StopAbortsTheRunningTransfer) {
    Reply slow;
    slow.body = "late page";
    slow.delay = std::chrono::milliseconds(4000);
    server.reply("/slow", slow);
    std::unique_ptr<DirectoryCrawler> crawler;
    crawler = makeCrawler([&] { crawler->stop(); });
    EXPECT_FALSE(crawler->download(server.url("/slow")));
    EXPECT_TRUE(crawler->stopRequested());
    EXPECT_EQ(crawler->lastFailure(), "") << "a stop is no failure to report";
}

TEST_F(DirectoryCrawlerTest, RefreshingACategoryGivesItANewIdAndStoresItsPageAgain) {
    crawler->loadDirectory();
    select({"Arts"});
    crawler->expandSelected();
    const auto old = database->categoryByUrl(dirId, server.url("/dir/Arts/"));
    ASSERT_TRUE(old);
    progress = {};

    crawler->refreshCategory();
    const auto renewed = database->categoryByUrl(dirId, server.url("/dir/Arts/"));
    ASSERT_TRUE(renewed);
    EXPECT_NE(renewed->categoryId, old->categoryId);
    EXPECT_EQ(renewed->level, 1);
    EXPECT_EQ(renewed->parentCategoryId, 0);
    EXPECT_EQ(renewed->parentName, "Fixture");
    EXPECT_EQ(database->topCategories(dirId).size(), 2u);
    EXPECT_TRUE(database->childCategories(dirId, old->categoryId).empty());
    EXPECT_EQ(database->childCategories(dirId, renewed->categoryId).size(), 2u);
    // The sites stay under the old id and are stored again under the new one.
    EXPECT_EQ(database->links(old->categoryId).size(), 2u);
    EXPECT_EQ(crawler->linksOfSelected().size(), 2u);
    EXPECT_EQ(treeText(), "Fixture\r\n\tArts\r\n\t\tMusic\r\n\t\tFilm Noir\r\n\tScience\r\n");

    ASSERT_EQ(progress.starts.size(), 1u);
    EXPECT_EQ(progress.starts[0].operationName, text(texts::directory::kRefreshingCategory));
    EXPECT_EQ(progress.starts[0].maximum, 4);
    EXPECT_EQ(progress.starts[0].operationText, server.url("/dir/Arts/"));
    std::vector<std::string> steps;
    for (const auto& [name, detail] : progress.texts)
        if (name.empty())
            steps.push_back(detail);
    EXPECT_THAT(steps, ElementsAre(text(texts::directory::kDeletingSubCategories),
                                   text(texts::directory::kRemovingSubCategories),
                                   text(texts::directory::kStoringCategoryAgain),
                                   text(texts::directory::kDownloadingCategoryAgain)));
    EXPECT_EQ(progress.steps, 4);
}

TEST_F(DirectoryCrawlerTest, DeletingACategoryRemovesItsRowsBelowButKeepsTheirSites) {
    crawler->loadDirectory();
    select({});
    crawler->expandAll();
    const auto arts = database->categoryByUrl(dirId, server.url("/dir/Arts/"));
    const auto music = database->categoryByUrl(dirId, server.url("/dir/Arts/Music/"));
    ASSERT_TRUE(arts && music);
    progress = {};

    select({"Arts"});
    crawler->deleteCategory();
    EXPECT_FALSE(database->categoryByUrl(dirId, server.url("/dir/Arts/")));
    EXPECT_FALSE(database->categoryByUrl(dirId, server.url("/dir/Arts/Music/")));
    EXPECT_FALSE(database->categoryByUrl(dirId, server.url(kQuotedCategory)));
    EXPECT_TRUE(database->categoryByUrl(dirId, server.url("/dir/Science/Physics/")));
    EXPECT_EQ(database->links(arts->categoryId).size(), 2u);
    EXPECT_EQ(database->links(music->categoryId).size(), 1u);
    EXPECT_EQ(treeText(), "Fixture\r\n\tScience\r\n\t\tPhysics\r\n");
    EXPECT_EQ(crawler->tree().selected(), crawler->tree().firstRoot());
    ASSERT_EQ(progress.starts.size(), 1u);
    EXPECT_EQ(progress.starts[0].operationName, text(texts::directory::kDeletingCategory));
    EXPECT_FALSE(progress.starts[0].stopAllowed);
    EXPECT_THAT(progress.texts, Contains(Pair("", "Film Noir")));

    // The directory node itself is never deleted.
    crawler->deleteCategory();
    EXPECT_EQ(treeText(), "Fixture\r\n\tScience\r\n\t\tPhysics\r\n");
}

TEST_F(DirectoryCrawlerTest, TheTreeFileIsWrittenAndReadBack) {
    crawler->loadDirectory();
    select({"Arts"});
    crawler->expandSelected();
    crawler->writeTreeFile();
    EXPECT_EQ(crawler->treeFilePath(), box.path("tree_Fixture.txt"));
    EXPECT_EQ(box.read("tree_Fixture.txt"), treeText());

    auto other = makeCrawler();
    ASSERT_TRUE(other->chooseDirectory(dirId));
    EXPECT_EQ(other->tree().toText(), treeText());
    EXPECT_EQ(other->tree().selected(), other->tree().firstRoot());

    box.write("tree_Fixture.txt", "");
    EXPECT_FALSE(other->chooseDirectory(dirId));
    EXPECT_TRUE(other->tree().empty());
    EXPECT_THROW(other->chooseDirectory(dirId + 100), Error);
}

TEST_F(DirectoryCrawlerTest, ADirectoryNameCannotPlaceItsTreeFileOutsideTheProgramFolder) {
    const int id = database->insertDirectory(fixtureDefinition(server, "../up/x"));
    auto crawler = makeCrawler();
    crawler->chooseDirectory(id);
    EXPECT_EQ(crawler->treeFilePath(), box.path("tree_.._up_x.txt"));
}

TEST_F(DirectoryCrawlerTest, PagesWithoutMarkersOrWithoutAnswerGiveNoCategories) {
    Reply bare;
    bare.body = "<html><A HREF=/dir/Arts/>no markers here</A></html>";
    server.reply("/bare.html", bare);
    struct Case {
        const char* first;
        bool failureReported;
    };
    for (const Case c : {Case{"/bare.html", false}, Case{"/missing.html", true}}) {
        SCOPED_TRACE(c.first);
        const int id = database->insertDirectory(
            fixtureDefinition(server, std::string("D") + c.first, c.first));
        auto crawler = makeCrawler();
        crawler->chooseDirectory(id);
        crawler->loadDirectory();
        EXPECT_EQ(crawler->tree().count(), 1);
        EXPECT_TRUE(database->topCategories(id).empty());
        if (c.failureReported) {
            EXPECT_THAT(crawler->lastFailure(), ::testing::StartsWith(server.url(c.first) + ": "));
            EXPECT_THAT(crawler->lastFailure(), ::testing::HasSubstr("404"));
        } else {
            EXPECT_EQ(crawler->lastFailure(), "");
        }
        // A tree of the directory alone is offered for loading again.
        crawler->writeTreeFile();
        EXPECT_FALSE(makeCrawler()->chooseDirectory(id));
    }
}

// Regression: categories were looked up by depth and name (and the parent's
// name), so Science/Misc listed the sites of Arts/Misc, and a category two
// levels down under same-named parents took the other one's sites.
TEST_F(DirectoryCrawlerTest, SameNamedCategoriesUnderDifferentParentsKeepTheirOwnSites) {
    const auto page = [&](const std::string& path, const std::string& body) {
        Reply r;
        r.body = body;
        server.reply(path, r);
    };
    page("/same/", "<!--cats--><a href=\"Arts/\">A</a><a href=\"Science/\">S</a><!--/cats-->");
    for (const std::string top : {"Arts", "Science"}) {
        const std::string lower = top == "Arts" ? "arts" : "science";
        page("/same/" + top + "/",
             "<!--subs--><a href=\"Misc/\">M</a><!--/subs--><!--sites--><!--/sites-->");
        page("/same/" + top + "/Misc/", "<!--subs--><a href=\"Old/\">O</a><!--/subs--><!--sites-->"
                                        "<li><a href=\"http://" +
                                            lower + "-misc.test/\">x</a> - " + top +
                                            " misc</li><!--/sites-->");
        page("/same/" + top + "/Misc/Old/",
             "<!--subs--><!--/subs--><!--sites--><li><a href=\"http://" + lower +
                 "-old.test/\">x</a> - " + top + " old</li><!--/sites-->");
    }
    const int id = database->insertDirectory(fixtureDefinition(server, "Same", "/same/"));
    auto crawler = makeCrawler();
    crawler->chooseDirectory(id);
    crawler->loadDirectory();
    crawler->expandAll();
    ASSERT_EQ(crawler->tree().toText(),
              "Same\r\n\tArts\r\n\t\tMisc\r\n\t\t\tOld\r\n\tScience\r\n\t\tMisc\r\n\t\t\tOld\r\n");
    crawler->writeTreeFile();

    const auto siteAt = [](DirectoryCrawler& c, const std::vector<std::string>& path) {
        DirectoryTree::Node* n = c.tree().firstRoot();
        for (const std::string& text : path)
            for (const auto& child : n->children)
                if (child->text == text) {
                    n = child.get();
                    break;
                }
        c.selectNode(n);
        const auto links = c.linksOfSelected();
        return links.size() == 1 ? links[0].cUrl : "(" + std::to_string(links.size()) + " sites)";
    };
    // The same from the tree as grown and from the tree file read back.
    auto reread = makeCrawler();
    ASSERT_TRUE(reread->chooseDirectory(id));
    for (DirectoryCrawler* c : {crawler.get(), reread.get()}) {
        EXPECT_EQ(siteAt(*c, {"Science", "Misc"}), "http://science-misc.test/");
        EXPECT_EQ(siteAt(*c, {"Arts", "Misc"}), "http://arts-misc.test/");
        EXPECT_EQ(siteAt(*c, {"Science", "Misc", "Old"}), "http://science-old.test/");
        EXPECT_EQ(siteAt(*c, {"Arts", "Misc", "Old"}), "http://arts-old.test/");
        EXPECT_EQ(c->currentAddress(), server.url("/same/Arts/Misc/Old/"));
    }

    // Deleting one Misc leaves the other with its sub-tree.
    siteAt(*reread, {"Science", "Misc"});
    reread->deleteCategory();
    EXPECT_FALSE(database->categoryByUrl(id, server.url("/same/Science/Misc/Old/")));
    EXPECT_EQ(siteAt(*reread, {"Arts", "Misc", "Old"}), "http://arts-old.test/");
}

// Regression: downloading a leaf category again inserted its sites again.
TEST_F(DirectoryCrawlerTest, DownloadingACategoryAgainReplacesItsSites) {
    crawler->loadDirectory();
    select({"Arts"});
    crawler->expandSelected();
    select({"Arts", "Music"});
    for (int i = 0; i < 3; ++i)
        crawler->expandSelected();
    EXPECT_EQ(server.hits("/dir/Arts/Music/"), 3);
    ASSERT_EQ(crawler->linksOfSelected().size(), 1u);

    struct Step {
        const char* what;
        Reply reply;
        std::vector<std::string> sites;
        bool failureReported;
    };
    Reply changed;
    changed.body =
        "<!--subs--><!--/subs--><!--sites--><li><a href=\"http://new1.test/\">1</a> - one</li>"
        "<li><a href=\"http://new2.test/\">2</a> - two</li><!--/sites-->";
    Reply gone;
    gone.status = 500;
    Reply empty;
    empty.body = "<!--subs--><!--/subs--><!--sites--><!--/sites-->";
    const Step steps[] = {
        {"a changed page replaces the sites",
         changed,
         {"http://new1.test/", "http://new2.test/"},
         false},
        {"a page that does not come keeps them",
         gone,
         {"http://new1.test/", "http://new2.test/"},
         true},
        {"a page that lists nothing now leaves nothing", empty, {}, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        server.reply("/dir/Arts/Music/", step.reply);
        crawler->clearFailure();
        crawler->expandSelected();
        std::vector<std::string> shown;
        for (const DirectoryLink& l : crawler->linksOfSelected())
            shown.push_back(l.cUrl);
        EXPECT_EQ(shown, step.sites);
        EXPECT_EQ(crawler->lastFailure().empty(), !step.failureReported) << crawler->lastFailure();
    }

    // A window opened later (nothing visited yet) does not store the first
    // page's categories or a category's sub-categories a second time.
    auto later = makeCrawler();
    EXPECT_FALSE(later->chooseDirectory(dirId)) << "no tree file was written";
    later->loadDirectory();
    EXPECT_EQ(database->topCategories(dirId).size(), 2u);
    EXPECT_EQ(later->tree().toText(),
              "Fixture\r\n\tArts\r\n\t\tMusic\r\n\t\tFilm Noir\r\n\tScience\r\n");
    later->selectNode(later->tree().firstRoot()->children[0].get());
    later->tree().removeChildren(later->tree().selected());
    later->expandSelected();
    const int artsId = database->categoryByUrl(dirId, server.url("/dir/Arts/"))->categoryId;
    EXPECT_EQ(database->childCategories(dirId, artsId).size(), 2u);
    EXPECT_EQ(database->links(artsId).size(), 2u);
    EXPECT_EQ(later->tree().toText(),
              "Fixture\r\n\tArts\r\n\t\tMusic\r\n\t\tFilm Noir\r\n\tScience\r\n");
}

TEST_F(DirectoryCrawlerTest, AHugeCategoryPageIsParsedWhole) {
    constexpr int kSites = 20000;
    std::string huge = "<!--subs--><!--/subs-->" + std::string(2000000, ' ') + "<!--sites-->";
    for (int i = 0; i < kSites; ++i)
        huge += "<li><a href=\"http://s" + std::to_string(i) + ".test/\">s</a> - site " +
                std::to_string(i) + "</li>\r\n";
    huge += "<!--/sites-->" + std::string(2000000, 'x');
    Reply big;
    big.body = huge;
    server.reply("/huge/Big/", big);
    Reply first;
    first.body = "<!--cats--><a href=\"/huge/Big/\">Big</a><!--/cats-->";
    server.reply("/huge/index.html", first);

    const int id = database->insertDirectory(fixtureDefinition(server, "Huge", "/huge/index.html"));
    auto crawler = makeCrawler();
    crawler->chooseDirectory(id);
    crawler->loadDirectory();
    DirectoryTree::Node* bigNode = crawler->tree().firstRoot()->children.at(0).get();
    crawler->selectNode(bigNode);
    crawler->expandSelected();
    const auto links = crawler->linksOfSelected();
    ASSERT_EQ(links.size(), static_cast<size_t>(kSites));
    EXPECT_EQ(links.back().cUrl, "http://s19999.test/");
    EXPECT_EQ(links.back().cDescription, "site 19999");
}

TEST_F(DirectoryCrawlerTest, ADamagedDatabaseShowsNoSitesAndReconnects) {
    crawler->loadDirectory();
    select({"Arts"});
    crawler->expandSelected();
    ASSERT_EQ(crawler->linksOfSelected().size(), 2u);
    box.remove("bdengenhos.db");
    box.write("bdengenhos.db", std::string(4096, 'q'));
    // Once reconnected the damage shows; no call crashes.
    EXPECT_THROW(database->reconnect(), Error);
    EXPECT_THROW(database->links(1), Error);
    EXPECT_THAT(crawler->linksOfSelected(), IsEmpty());
    EXPECT_NO_THROW(crawler->expandFirstLevel());
}

// Regression: a database step that failed was swallowed, and the window
// showed an empty list or a short tree without a word. The work still goes
// on, and the first reason is kept for the window to say.
TEST_F(DirectoryCrawlerTest, ADatabaseStepThatFailsIsKeptForTheWindowToSay) {
    crawler->loadDirectory();
    select({"Arts"});
    EXPECT_TRUE(crawler->lastStoreFailure().empty());
    box.remove("bdengenhos.db");
    box.write("bdengenhos.db", std::string(4096, 'q'));
    EXPECT_THROW(database->reconnect(), Error);
    EXPECT_THAT(crawler->linksOfSelected(), IsEmpty());
    const std::string first = crawler->lastStoreFailure();
    EXPECT_NE(first.find("bdengenhos.db"), std::string::npos) << first;
    EXPECT_NO_THROW(crawler->expandFirstLevel());
    EXPECT_EQ(crawler->lastStoreFailure(), first); // the first reason is the one kept
    crawler->clearFailure();
    EXPECT_TRUE(crawler->lastStoreFailure().empty());
}

TEST(DirectoryFetcherTest, APageLargerThanTheLimitFailsWithoutBeingKept) {
    test::initCurlOnce();
    TestHttpServer server;
    Reply endless;
    endless.generatedBytes = 50LL * 1024 * 1024;
    server.reply("/big", endless);
    Reply small;
    small.body = "<html>fine</html>";
    server.reply("/small", small);
    DirectoryFetchSettings settings;
    settings.maxBytes = 256 * 1024;
    CurlDirectoryFetcher fetcher(settings);
    const FetchedPage big = fetcher.fetch(server.url("/big"), {});
    EXPECT_FALSE(big.ok);
    EXPECT_THAT(big.error, ::testing::HasSubstr("larger than 262144 bytes"));
    EXPECT_TRUE(big.body.empty());
    const FetchedPage fine = fetcher.fetch(server.url("/small"), {});
    EXPECT_TRUE(fine.ok) << fine.error;
    EXPECT_EQ(fine.body, "<html>fine</html>");
}

// The directory pages are read byte for byte: the crawler finds its markers
// in the page as sent, whatever its charset, and a Stop ends the download.
TEST(DirectoryFetcherTest, ThePageIsKeptAsSentAndStopEndsIt) {
    test::initCurlOnce();
    TestHttpServer server;
    Reply latin;
    latin.body = "<html>Caf\xe9 <a href=\"/c\">\xc0</a></html>";
    latin.contentType = "text/html; charset=windows-1252";
    server.reply("/latin", latin);
    Reply slow;
    slow.generatedBytes = 20LL * 1024 * 1024;
    server.reply("/slow", slow);
    CurlDirectoryFetcher fetcher{DirectoryFetchSettings{}};
    const FetchedPage page = fetcher.fetch(server.url("/latin"), {});
    ASSERT_TRUE(page.ok) << page.error;
    EXPECT_EQ(page.body, latin.body);
    EXPECT_EQ(page.contentType, latin.contentType);
    int ticks = 0;
    const FetchedPage stopped = fetcher.fetch(server.url("/slow"), [&] { return ++ticks < 2; });
    EXPECT_FALSE(stopped.ok);
    EXPECT_EQ(stopped.error, "Download stopped.");
    EXPECT_TRUE(stopped.body.empty());
    const FetchedPage missing = fetcher.fetch(server.url("/missing"), {});
    EXPECT_FALSE(missing.ok);
    EXPECT_THAT(missing.error, ::testing::StartsWith("Download failed: "));
    EXPECT_THAT(missing.error, ::testing::HasSubstr("404"));
}

// A server that drips its page a few bytes a second, faster than the read
// time-out's one byte a second, does not hold the download for ever.
TEST(DirectoryFetcherSlowTest, ADripEndsWithinFourReadTimeOuts) {
    test::initCurlOnce();
    TestHttpServer server;
    server.handle("/drip", [&server](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider(
            "application/octet-stream", [&server](size_t offset, httplib::DataSink& sink) {
                return (offset == 0 || server.sleepFor(std::chrono::milliseconds(200))) &&
                       sink.write("<b", 2);
            });
    });
    DirectoryFetchSettings settings;
    settings.readTimeOutMs = 2000;
    CurlDirectoryFetcher fetcher(settings);
    QElapsedTimer clock;
    clock.start();
    const FetchedPage page = fetcher.fetch(server.url("/drip"), {});
    EXPECT_FALSE(page.ok);
    EXPECT_THAT(page.error, ::testing::HasSubstr("timed out"));
    EXPECT_GE(clock.elapsed(), 7500);
    EXPECT_LT(clock.elapsed(), 15000);
}

TEST(DirectoryFetchSettingsTest, TheSocksProxyFollowsTheSettings) {
    SettingsSnapshot s;
    s.proxyServer = "proxy.test";
    s.proxyPortSocks5 = 1081;
    s.proxyUsername = "user";
    s.proxyPassword = "secret";
    s.httpTimeOut = 5000;
    s.proxyBasicAuthentication = true;
    DirectoryFetchSettings on = directoryFetchSettings(s);
    EXPECT_EQ(on.socksServer, "proxy.test");
    EXPECT_EQ(on.socksPort, 1081);
    EXPECT_EQ(on.socksUsername, "user");
    EXPECT_EQ(on.socksPassword, "secret");
    EXPECT_EQ(on.readTimeOutMs, 5000);
    s.proxyBasicAuthentication = false;
    EXPECT_EQ(directoryFetchSettings(s).socksServer, "");
    s.proxyBasicAuthentication = true;
    s.proxyServer.clear();
    EXPECT_EQ(directoryFetchSettings(s).socksServer, "");
}

} // namespace
} // namespace varnel
