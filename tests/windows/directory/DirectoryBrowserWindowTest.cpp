#include "windows/directory/DirectoryBrowserWindow.h"
#include "app/MainController.h"
#include "base/AppPaths.h"
#include "base/IniFile.h"
#include "base/Language.h"
#include "base/Texts.h"
#include "core/directory/DirectoryCrawler.h"
#include "core/directory/DirectoryDatabase.h"
#include "core/directory/DirectoryFetcher.h"
#include "core/store/TableStore.h"
#include "support/DirectoryMarkers.h"
#include "support/ProgramFixture.h"
#include "support/TestHttpServer.h"
#include "windows/common/ProgressWindow.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace varnel {
namespace {

using test::ProgramFixture;
using test::Reply;
using test::TestHttpServer;
using Command = DirectoryBrowserWindow::Command;

class DirectoryBrowserWindowTest : public ProgramFixture {
protected:
    TestHttpServer server;
    std::unique_ptr<ProgressWindow> progress;
    QPointer<DirectoryBrowserWindow> window;
    std::vector<std::string> researchesAskedFor;
    std::optional<std::string> saveName;
    std::optional<std::string> openName;
    std::vector<std::string> opened;

    void SetUp() override {
        ProgramFixture::SetUp();
        progress = std::make_unique<ProgressWindow>(*lang);
        serveSite();
        defineDirectories({"Fixture"});
        prompt.clear();
    }

    // config/directories.ini with these directories, all on the fixture site.
    void defineDirectories(const std::vector<std::string>& names,
                           const std::string& firstPage = "/dir/") {
        std::string ini = "; directories of the test\n";
        for (const std::string& name : names)
            ini += test::directoryIniSection(test::directoryMarkers(name, server.url(firstPage)));
        box.write("config/directories.ini", ini);
        IniFile::clearCache();
    }

    void TearDown() override {
        if (window)
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        progress.reset();
    }

    void page(const std::string& path, const std::string& body,
              std::chrono::milliseconds delay = {}) {
        Reply r;
        r.body = body;
        r.delay = delay;
        server.reply(path, r);
    }

    void serveSite() {
        page("/dir/", "<!--cats--><a href=\"/dir/Arts/\">Arts</a><a "
                      "href=\"/dir/Science/\">Science</a><!--/cats-->");
        page("/dir/Arts/", "<!--subs--><a href=\"/dir/Arts/Music/\">Music</a><!--/subs-->"
                           "<!--sites--><li><a href=\"http://one.test/\">One</a> - First</li>"
                           "<li><a href=\"http://two.test/\">Two</a> - Second</li><!--/sites-->");
        page("/dir/Arts/Music/",
             "<!--subs--><!--/subs--><!--sites--><li><a href=\"http://two.test/\">Two</a> - "
             "Again</li><li><a href=\"http://music.test/\">M</a> - Music</li><!--/sites-->");
        page("/dir/Science/", "<!--subs--><!--/subs--><!--sites--><!--/sites-->",
             std::chrono::milliseconds(400));
    }

    void open() {
        DirectoryBrowserWindow::Hooks hooks;
        hooks.createResearch = [this](const std::string& sites, QWidget* over) {
            EXPECT_EQ(over, window.data()) << "the editor opens over the directory window";
            researchesAskedFor.push_back(sites);
        };
        hooks.chooseSaveFile = [this] { return saveName; };
        hooks.chooseOpenFile = [this] { return openName; };
        hooks.openAddress = [this](const std::string& address) { opened.push_back(address); };
        window = new DirectoryBrowserWindow(
            *controller, *lang, *progress, hooks,
            std::make_unique<CurlDirectoryFetcher>(DirectoryFetchSettings{}));
        window->show();
    }

    // Opens the window, loads the directory and downloads Arts.
    void openWithArtsDownloaded() {
        open();
        window->chooseDirectory(0);
        ASSERT_TRUE(window->selectNodePath({"Arts"}));
        window->run(Command::DownloadCategory);
        ASSERT_TRUE(window->selectNodePath({"Arts"}));
        prompt.clear();
    }

    std::vector<std::string> gridAddresses() {
        std::vector<std::string> out;
        for (int i = 0; i < window->dbgLinks->rowCount(); ++i)
            out.push_back(window->dbgLinks->item(i, 0)->text().toStdString());
        return out;
    }

    std::vector<std::string> topTexts() {
        std::vector<std::string> out;
        QTreeWidgetItem* root = window->tvCategories->topLevelItem(0);
        for (int i = 0; root && i < root->childCount(); ++i)
            out.push_back(root->child(i)->text(0).toStdString());
        return out;
    }

    std::string text(TextKey key) { return lang->getText(key); }
};

TEST_F(DirectoryBrowserWindowTest, ADirectoryWithoutTreeFileAsksAndNoLeavesTheTreeEmpty) {
    open();
    ASSERT_EQ(window->cmbDirectories->count(), 1);
    EXPECT_TRUE(window->cmbDirectories->isEnabled());
    prompt.answer = false;
    window->chooseDirectory(0);
    EXPECT_EQ(prompt.texts("question"),
              std::vector<std::string>{text(texts::directory::kDownloadNowQuestion)});
    EXPECT_EQ(window->tvCategories->topLevelItemCount(), 0);
    EXPECT_FALSE(fileExists(window->crawler().treeFilePath()));
    EXPECT_TRUE(window->cmbDirectories->isEnabled()) << "still nothing to work on";
}

TEST_F(DirectoryBrowserWindowTest, YesLoadsTheDirectoryWritesItsTreeAndASecondWindowReadsIt) {
    open();
    window->chooseDirectory(0);
    EXPECT_EQ(topTexts(), (std::vector<std::string>{"Arts", "Science"}));
    EXPECT_TRUE(window->tvCategories->topLevelItem(0)->isExpanded());
    EXPECT_EQ(window->lbDirectory->text().toStdString(),
              text(texts::directory::kDirectory) + " Fixture");
    EXPECT_TRUE(window->cmbDirectories->isEnabled())
        << "another directory can be chosen while a tree is shown";
    const std::string treeFile = window->crawler().treeFilePath();
    ASSERT_TRUE(fileExists(treeFile));
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()) << "the window frees itself";

    prompt.clear();
    open();
    window->chooseDirectory(0);
    EXPECT_TRUE(prompt.texts("question").empty()) << "the tree file is read, not asked for";
    EXPECT_EQ(topTexts(), (std::vector<std::string>{"Arts", "Science"}));
}

TEST_F(DirectoryBrowserWindowTest, DownloadShowsSitesAndAddingTwiceAddsNothingNew) {
    openWithArtsDownloaded();
    EXPECT_EQ(gridAddresses(), (std::vector<std::string>{"http://one.test/", "http://two.test/"}));
    EXPECT_EQ(window->pcLinks->currentWidget(), window->tsCategory);
    EXPECT_EQ(window->lbTotalLinks->text().toStdString(), text(texts::directory::kSites) + " 2");
    EXPECT_TRUE(window->enabledCommands().addLinks);
    EXPECT_TRUE(window->enabledCommands().deleteCategory);
    EXPECT_TRUE(readWholeFile(window->crawler().treeFilePath()).find("\t\tMusic") !=
                std::string::npos)
        << "the grown tree is written back";

    window->run(Command::AddLinks);
    EXPECT_EQ(window->pcLinks->currentWidget(), window->tsSelected);
    EXPECT_EQ(window->selection(),
              (std::vector<std::string>{"http://one.test/", "http://two.test/"}));
    window->run(Command::AddLinks);
    EXPECT_EQ(window->selection().size(), 2u) << "the same category's sites twice add nothing";
    EXPECT_EQ(window->lbTotalSelected->text().toStdString(),
              text(texts::directory::kSelectedLinks) + " 2");

    ASSERT_TRUE(window->selectNodePath({"Arts", "Music"}));
    window->run(Command::DownloadCategory);
    ASSERT_TRUE(window->selectNodePath({"Arts"}));
    window->run(Command::AddLinksWithSubItems);
    EXPECT_EQ(window->selection(), (std::vector<std::string>{"http://one.test/", "http://two.test/",
                                                             "http://music.test/"}))
        << "the sub-category's new site only, in tree order";
}

TEST_F(DirectoryBrowserWindowTest, TheCurrentSiteOpensByItsButton) {
    openWithArtsDownloaded();
    window->dbgLinks->setCurrentCell(1, 0);
    ASSERT_TRUE(window->enabledCommands().openSite) << "the grid holds rows and a current one";
    auto* button = window->findChild<QPushButton*>(QStringLiteral("btnAbrirSite"));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isEnabled());
    button->click();
    EXPECT_EQ(opened, std::vector<std::string>{"http://two.test/"});
    EXPECT_EQ(window->lbCurrentLink->text().toStdString(),
              text(texts::directory::kCurrentSite) + " 2");

    // A category without sites has nothing to open.
    ASSERT_TRUE(window->selectNodePath({"Science"}));
    EXPECT_FALSE(window->enabledCommands().openSite);
    EXPECT_FALSE(button->isEnabled());
}

TEST_F(DirectoryBrowserWindowTest, RefusalsOfTheRootAndOfEmptyLists) {
    open();
    window->chooseDirectory(0);
    prompt.clear();
    window->run(Command::CreateResearch);
    window->run(Command::ExportList);
    EXPECT_EQ(window->pcLinks->currentWidget(), window->tsSelected) << "both show the selection";
    window->run(Command::DeleteSelectedLines);
    ASSERT_TRUE(window->selectNodePath({}));
    window->run(Command::DeleteCategory);
    EXPECT_EQ(prompt.texts("error"),
              (std::vector<std::string>{text(texts::directory::kNoLinksForResearch),
                                        text(texts::directory::kNoLinksToExport),
                                        text(texts::directory::kSelectLinesToDelete),
                                        text(texts::directory::kRootNotDeletable)}));
    EXPECT_TRUE(prompt.texts("question").empty());
    EXPECT_TRUE(researchesAskedFor.empty());
}

TEST_F(DirectoryBrowserWindowTest, ExportLoadAndDeleteLinesOfTheSelection) {
    openWithArtsDownloaded();
    window->run(Command::AddLinks);
    saveName = box.path("links.txt");
    window->run(Command::ExportList);
    EXPECT_EQ(prompt.texts("question"),
              std::vector<std::string>{text(texts::directory::kExportLinksQuestion)});
    EXPECT_EQ(readWholeFile(*saveName), "http://one.test/\r\nhttp://two.test/\r\n");
    ASSERT_EQ(prompt.boxes().back().kind, "information");
    EXPECT_EQ(prompt.boxes().back().caption, text(texts::dialogs::kInformationCaption));
    EXPECT_EQ(prompt.boxes().back().text, text(texts::directory::kLinksExported));

    box.write("other.txt", "http://x.test/\nhttp://y.test/\nhttp://z.test/");
    openName = box.path("other.txt");
    window->run(Command::LoadSelection);
    EXPECT_EQ(window->selection(),
              (std::vector<std::string>{"http://x.test/", "http://y.test/", "http://z.test/"}));

    prompt.clear();
    window->lbxSelected->item(0)->setSelected(true);
    window->lbxSelected->item(2)->setSelected(true);
    window->run(Command::DeleteSelectedLines);
    EXPECT_EQ(prompt.texts("question"),
              std::vector<std::string>{text(texts::directory::kDeleteLinesQuestion)});
    EXPECT_EQ(window->selection(), std::vector<std::string>{"http://y.test/"});

    // A file that cannot be read is reported and the list stays.
    prompt.clear();
    openName = box.path("missing.txt");
    window->run(Command::LoadSelection);
    EXPECT_EQ(prompt.texts("error").size(), 1u);
    EXPECT_EQ(window->selection(), std::vector<std::string>{"http://y.test/"});
}

TEST_F(DirectoryBrowserWindowTest, CreateResearchHandsEveryLineOnAndClosesTheWindow) {
    openWithArtsDownloaded();
    window->run(Command::AddLinks);
    window->lbxSelected->item(1)->setSelected(true);
    prompt.clear();
    window->run(Command::CreateResearch);
    EXPECT_EQ(prompt.texts("question"),
              std::vector<std::string>{text(texts::directory::kCreateResearchQuestion)});
    EXPECT_EQ(researchesAskedFor,
              std::vector<std::string>{"http://one.test/\r\nhttp://two.test/\r\n"})
        << "highlighted or not, every line";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(DirectoryBrowserWindowTest, DuringALongCommandOnlyStopCanBeUsedAndACloseWaitsForIt) {
    open();
    window->chooseDirectory(0);
    ASSERT_TRUE(window->selectNodePath({"Science"})); // its page answers slowly
    std::optional<DirectoryBrowserCommands> during;
    bool stopEnabled = false;
    bool closedDuring = false;
    QTimer::singleShot(150, window, [&] {
        during = window->enabledCommands();
        stopEnabled = window->actions(Command::Stop).front()->isEnabled();
        window->close();
        closedDuring = !window.isNull() && window->isVisible();
    });
    window->run(Command::DownloadCategory);
    ASSERT_TRUE(during.has_value()) << "the download did not run long enough to look at";
    DirectoryBrowserCommands onlyStop;
    onlyStop.stop = true;
    EXPECT_EQ(*during, onlyStop);
    EXPECT_TRUE(stopEnabled);
    EXPECT_TRUE(closedDuring) << "the window stays until the command has unwound";
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()) << "and closes after it";
}

TEST_F(DirectoryBrowserWindowTest, WithoutAnyDirectoryTheWindowSaysWhereDirectoriesComeFrom) {
    defineDirectories({});
    open();
    EXPECT_EQ(window->cmbDirectories->count(), 0);
    EXPECT_FALSE(window->cmbDirectories->isEnabled());
    EXPECT_TRUE(window->lbNoDirectories->isVisible());
    EXPECT_FALSE(window->lbHint->isVisible()) << "there is nothing to select";
    const std::string shown = window->lbNoDirectories->text().toStdString();
    EXPECT_EQ(shown, lang->getText(2400, 48));
    EXPECT_THAT(shown, ::testing::HasSubstr("config/directories.ini"));
    EXPECT_THAT(shown, ::testing::HasSubstr("help"));
    EXPECT_TRUE(window->actions(Command::Help).front()->isEnabled());
    EXPECT_TRUE(prompt.boxes().empty()) << "an empty list is no error";

    // With a directory defined the explanation gives way to the chooser.
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    defineDirectories({"Fixture"});
    open();
    EXPECT_FALSE(window->lbNoDirectories->isVisible());
    EXPECT_TRUE(window->cmbDirectories->isEnabled());
}

// Regression: after every long command the tree had lost the focus, and the
// category commands stayed disabled until the tree was clicked.
TEST_F(DirectoryBrowserWindowTest, CommandsFollowTheSelectionAfterALongCommand) {
    open();
    window->chooseDirectory(0);
    QApplication::setActiveWindow(window);
    window->tvCategories->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(window->tvCategories->hasFocus());
    ASSERT_TRUE(window->selectNodePath({"Arts"}));
    window->actions(Command::DownloadCategory).front()->trigger();
    ASSERT_EQ(window->tvCategories->currentItem()->childCount(), 1) << "Music was downloaded";

    const auto commandOn = [&](Command c) {
        bool all = !window->actions(c).empty();
        for (QAction* a : window->actions(c))
            all = all && a->isEnabled();
        return all;
    };
    struct Expect {
        Command command;
        bool on;
    };
    const Expect onArts[] = {
        {Command::DownloadCategory, true},
        {Command::FirstLevel, true},
        {Command::AllSubItems, true},
        {Command::RefreshCategory, true},
        {Command::DeleteCategory, true},
        {Command::AddLinks, true},
        {Command::AddLinksWithSubItems, true},
        {Command::RefreshDirectory, true},
        {Command::Stop, false},
    };
    for (const Expect& e : onArts)
        EXPECT_EQ(commandOn(e.command), e.on) << "command " << static_cast<int>(e.command);
    // The progress window took the activation; the tree has the focus once
    // this window is active again.
    EXPECT_EQ(window->focusWidget(), window->tvCategories) << "the keyboard gets the tree back";

    // The focus elsewhere changes nothing: the selection decides.
    window->lbxSelected->setFocus();
    QCoreApplication::processEvents();
    window->run(Command::FirstLevel);
    EXPECT_TRUE(commandOn(Command::DownloadCategory));
    EXPECT_TRUE(commandOn(Command::DeleteCategory));
    EXPECT_TRUE(window->cmbDirectories->isEnabled());
    // On the directory node the category commands rest.
    ASSERT_TRUE(window->selectNodePath({}));
    EXPECT_FALSE(commandOn(Command::DownloadCategory));
    EXPECT_FALSE(commandOn(Command::DeleteCategory));
    EXPECT_TRUE(commandOn(Command::FirstLevel));
}

TEST_F(DirectoryBrowserWindowTest, EveryCommandShowsItsHintInTheStatusBar) {
    open();
    for (int i = 0; i <= static_cast<int>(Command::DeleteSelectedLines); ++i) {
        const auto command = static_cast<Command>(i);
        SCOPED_TRACE(i);
        const std::string hint = window->hint(command);
        EXPECT_FALSE(hint.empty());
        EXPECT_NE(hint, "not found text");
        ASSERT_FALSE(window->actions(command).empty());
        for (QAction* a : window->actions(command)) {
            EXPECT_EQ(a->statusTip().toStdString(), hint);
            // Hovering an entry, wherever it lives (tool bar, menu bar, the
            // tree's pop-up, a button), reaches this window's status bar.
            window->sbStatus->clearMessage();
            a->showStatusText();
            EXPECT_EQ(window->sbStatus->currentMessage().toStdString(), hint)
                << "from " << (a->parent() ? a->parent()->metaObject()->className() : "nothing");
        }
    }
    // Hints differ, so each tells what its command does.
    std::set<std::string> distinct;
    for (int i = 0; i <= static_cast<int>(Command::DeleteSelectedLines); ++i)
        distinct.insert(window->hint(static_cast<Command>(i)));
    EXPECT_EQ(distinct.size(), static_cast<size_t>(Command::DeleteSelectedLines) + 1);
    EXPECT_EQ(window->cmbDirectories->statusTip().toStdString(),
              text(texts::directory::kChooseDirectoryHint));
    // The tabs, too, speak the language file's language.
    EXPECT_EQ(window->pcLinks->tabText(0).toStdString(), lang->getText(2400, 43));
    EXPECT_EQ(window->pcLinks->tabText(1).toStdString(), lang->getText(2400, 44));
}

TEST_F(DirectoryBrowserWindowTest, AFirstPageThatDoesNotComeIsExplained) {
    defineDirectories({"Fixture"}, "/nowhere/");
    open();
    window->chooseDirectory(0);
    const auto errors = prompt.texts("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_THAT(errors[0], ::testing::StartsWith(text(texts::directory::kPageNotDownloaded)));
    EXPECT_THAT(errors[0], ::testing::HasSubstr(server.url("/nowhere/")));
    EXPECT_EQ(topTexts(), std::vector<std::string>{});

    // Once the page comes, choosing the directory again offers to load it.
    page("/nowhere/", "<!--cats--><a href=\"/nowhere/Arts/\">Arts</a><!--/cats-->");
    prompt.clear();
    window->chooseDirectory(0);
    EXPECT_EQ(prompt.texts("question"),
              std::vector<std::string>{text(texts::directory::kDownloadNowQuestion)});
    EXPECT_EQ(topTexts(), std::vector<std::string>{"Arts"});
    EXPECT_TRUE(prompt.texts("error").empty());
}

TEST_F(DirectoryBrowserWindowTest, ARemovedDefinitionIsNoLongerOfferedAndComesBackWithItsTree) {
    openWithArtsDownloaded();
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    defineDirectories({"Other"});
    open();
    ASSERT_EQ(window->cmbDirectories->count(), 1);
    EXPECT_EQ(window->cmbDirectories->itemText(0).toStdString(), "Other");
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    defineDirectories({"Other", "Fixture"});
    prompt.clear();
    open();
    ASSERT_EQ(window->cmbDirectories->count(), 2);
    EXPECT_EQ(window->cmbDirectories->itemText(0).toStdString(), "Fixture")
        << "it keeps its place and id";
    window->chooseDirectory(0);
    EXPECT_TRUE(prompt.texts("question").empty()) << "its tree file is still there";
    ASSERT_TRUE(window->selectNodePath({"Arts"}));
    EXPECT_EQ(gridAddresses(), (std::vector<std::string>{"http://one.test/", "http://two.test/"}))
        << "and so are its sites";
}

TEST_F(DirectoryBrowserWindowTest, AChangedDefinitionIsUsedInPlace) {
    openWithArtsDownloaded();
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const int id = DirectoryDatabase(DirectoryDatabase::defaultPath(box.dir()))
                       .directories()
                       .at(0)
                       .directoryId;

    // The sites of Music that hold "music." are no longer taken.
    DirectoryDefinition changed = test::directoryMarkers("Fixture", server.url("/dir/"));
    box.write("config/directories.ini",
              test::directoryIniSection(changed) + "urls_invalidas=music.\n");
    IniFile::clearCache();
    prompt.clear();
    open();
    ASSERT_EQ(window->cmbDirectories->count(), 1);
    window->chooseDirectory(0);
    EXPECT_TRUE(prompt.texts("question").empty()) << "same directory, same tree file";
    ASSERT_TRUE(window->selectNodePath({"Arts"}));
    EXPECT_EQ(gridAddresses().size(), 2u) << "its sites stay";
    ASSERT_TRUE(window->selectNodePath({"Arts", "Music"}));
    window->run(Command::DownloadCategory);
    EXPECT_EQ(gridAddresses(), std::vector<std::string>{"http://two.test/"})
        << "the new marker is used";

    DirectoryDatabase db(DirectoryDatabase::defaultPath(box.dir()));
    ASSERT_EQ(db.directories().size(), 1u);
    EXPECT_EQ(db.directories()[0].directoryId, id);
    EXPECT_EQ(db.directories()[0].invalidUrls, "music.");
}

} // namespace
} // namespace varnel
