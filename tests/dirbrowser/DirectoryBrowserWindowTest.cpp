#include "capture/TfrmProgress.h"
#include "directory/DirectoryFetcher.h"
#include "directory/NegDirectory.h"
#include "directory/RepDirectory.h"
#include "research/TdtmInitialTables.h"
#include "shell/AppPaths.h"
#include "shell/CLLang.h"
#include "shell/TdtmPrincipal.h"
#include "support/DirectoryMarkers.h"
#include "support/RecordingPrompt.h"
#include "support/Sandbox.h"
#include "support/TestHttpServer.h"
#include "windows/directory/TfrmEngenhosIndex.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QPointer>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace varnel {
namespace {

using test::initCurlOnce;
using test::RecordingPrompt;
using test::Reply;
using test::Sandbox;
using test::TestHttpServer;
using Command = TfrmEngenhosIndex::Command;

class DirectoryBrowserWindowTest : public ::testing::Test {
protected:
    Sandbox box;
    RecordingPrompt prompt;
    TestHttpServer server;
    std::unique_ptr<CLLang> lang;
    std::unique_ptr<TdtmInitialTables> tables;
    std::unique_ptr<TdtmPrincipal> controller;
    std::unique_ptr<TfrmProgress> progress;
    QPointer<TfrmEngenhosIndex> window;
    std::vector<std::string> researchesAskedFor;
    std::optional<std::string> saveName;
    std::optional<std::string> openName;
    std::vector<std::string> opened;

    void SetUp() override {
        initCurlOnce();
        lang = std::make_unique<CLLang>(box.dir(), prompt);
        tables = std::make_unique<TdtmInitialTables>(box.dir(), *lang);
        ASSERT_TRUE(tables->openStore());
        controller = std::make_unique<TdtmPrincipal>(box.dir(), prompt, "", TdtmPrincipal::Hooks{},
                                                     tables.get());
        progress = std::make_unique<TfrmProgress>(*lang);
        serveSite();
        RepDirectory db(RepDirectory::defaultPath(box.dir()));
        db.insertEngenho(test::directoryMarkers("Fixture", server.url("/dir/")));
        prompt.clear();
    }

    void TearDown() override {
        if (window)
            window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        progress.reset();
        controller.reset();
        tables.reset();
        lang.reset();
    }

    void page(const std::string& path, const std::string& body, std::chrono::milliseconds delay = {}) {
        Reply r;
        r.body = body;
        r.delay = delay;
        server.reply(path, r);
    }

    void serveSite() {
        page("/dir/", "<!--cats--><a href=\"/dir/Arts/\">Arts</a><a href=\"/dir/Science/\">Science</a><!--/cats-->");
        page("/dir/Arts/", "<!--subs--><a href=\"/dir/Arts/Music/\">Music</a><!--/subs-->"
                           "<!--sites--><li><a href=\"http://one.test/\">One</a> - First</li>"
                           "<li><a href=\"http://two.test/\">Two</a> - Second</li><!--/sites-->");
        page("/dir/Arts/Music/", "<!--subs--><!--/subs--><!--sites--><li><a href=\"http://two.test/\">Two</a> - "
                                 "Again</li><li><a href=\"http://music.test/\">M</a> - Music</li><!--/sites-->");
        page("/dir/Science/", "<!--subs--><!--/subs--><!--sites--><!--/sites-->", std::chrono::milliseconds(400));
    }

    void open() {
        TfrmEngenhosIndex::Hooks hooks;
        hooks.createResearch = [this](const std::string& sites, QWidget* over) {
            EXPECT_EQ(over, window.data()) << "the editor opens over the directory window";
            researchesAskedFor.push_back(sites);
        };
        hooks.chooseSaveFile = [this] { return saveName; };
        hooks.chooseOpenFile = [this] { return openName; };
        hooks.openAddress = [this](const std::string& address) { opened.push_back(address); };
        window = new TfrmEngenhosIndex(*controller, *lang, *progress, hooks,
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
        QTreeWidgetItem* root = window->tvCategorias->topLevelItem(0);
        for (int i = 0; root && i < root->childCount(); ++i)
            out.push_back(root->child(i)->text(0).toStdString());
        return out;
    }

    std::string text(int section, int key) { return lang->getText(section, key); }
};

TEST_F(DirectoryBrowserWindowTest, ADirectoryWithoutTreeFileAsksAndNoLeavesTheTreeEmpty) {
    open();
    ASSERT_EQ(window->cmbEngenhos->count(), 1);
    EXPECT_TRUE(window->cmbEngenhos->isEnabled());
    prompt.answer = false;
    window->chooseDirectory(0);
    EXPECT_EQ(prompt.texts("question"), std::vector<std::string>{text(5000, 107)});
    EXPECT_EQ(window->tvCategorias->topLevelItemCount(), 0);
    EXPECT_FALSE(fileExists(window->crawler().treeFilePath()));
    EXPECT_TRUE(window->cmbEngenhos->isEnabled()) << "still nothing to work on";
}

TEST_F(DirectoryBrowserWindowTest, YesLoadsTheDirectoryWritesItsTreeAndASecondWindowReadsIt) {
    open();
    window->chooseDirectory(0);
    EXPECT_EQ(topTexts(), (std::vector<std::string>{"Arts", "Science"}));
    EXPECT_TRUE(window->tvCategorias->topLevelItem(0)->isExpanded());
    EXPECT_EQ(window->lbDiretorio->text().toStdString(), text(6000, 164) + " Fixture");
    EXPECT_FALSE(window->cmbEngenhos->isEnabled()) << "a tree is shown";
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
    EXPECT_EQ(window->pcLinks->currentWidget(), window->tsCategoria);
    EXPECT_EQ(window->lbTotalLinks->text().toStdString(), text(6000, 171) + " 2");
    EXPECT_TRUE(window->enabledCommands().addLinks);
    EXPECT_TRUE(window->enabledCommands().deleteCategory);
    EXPECT_TRUE(readWholeFile(window->crawler().treeFilePath()).find("\t\tMusic") != std::string::npos)
        << "the grown tree is written back";

    window->run(Command::AddLinks);
    EXPECT_EQ(window->pcLinks->currentWidget(), window->tsSelecionados);
    EXPECT_EQ(window->selection(), (std::vector<std::string>{"http://one.test/", "http://two.test/"}));
    window->run(Command::AddLinks);
    EXPECT_EQ(window->selection().size(), 2u) << "the same category's sites twice add nothing";
    EXPECT_EQ(window->lbTotalSelecionados->text().toStdString(), text(6000, 167) + " 2");

    ASSERT_TRUE(window->selectNodePath({"Arts", "Music"}));
    window->run(Command::DownloadCategory);
    ASSERT_TRUE(window->selectNodePath({"Arts"}));
    window->run(Command::AddLinksWithSubItems);
    EXPECT_EQ(window->selection(),
              (std::vector<std::string>{"http://one.test/", "http://two.test/", "http://music.test/"}))
        << "the sub-category's new site only, in tree order";
}

TEST_F(DirectoryBrowserWindowTest, TheSitesGridInFocusOpensTheCurrentSiteByItsButton) {
    openWithArtsDownloaded();
    window->activateWindow();
    window->dbgLinks->setFocus();
    window->dbgLinks->setCurrentCell(1, 0);
    QCoreApplication::processEvents();
    ASSERT_TRUE(window->enabledCommands().openSite) << "the grid has the focus and rows";
    auto* button = window->findChild<QPushButton*>(QStringLiteral("btnAbrirSite"));
    ASSERT_NE(button, nullptr);
    button->click();
    EXPECT_EQ(opened, std::vector<std::string>{"http://two.test/"});
    EXPECT_TRUE(window->enabledCommands().openSite) << "pressing the button does not take the grid's focus";
    EXPECT_EQ(window->lbLinkAtual->text().toStdString(), text(6000, 172) + " 2");
}

TEST_F(DirectoryBrowserWindowTest, RefusalsOfTheRootAndOfEmptyLists) {
    open();
    window->chooseDirectory(0);
    prompt.clear();
    window->run(Command::CreateResearch);
    window->run(Command::ExportList);
    EXPECT_EQ(window->pcLinks->currentWidget(), window->tsSelecionados) << "both show the selection";
    window->run(Command::DeleteSelectedLines);
    ASSERT_TRUE(window->selectNodePath({}));
    window->run(Command::DeleteCategory);
    EXPECT_EQ(prompt.texts("error"),
              (std::vector<std::string>{text(5000, 115), text(5000, 118), text(5000, 109), text(5000, 111)}));
    EXPECT_TRUE(prompt.texts("question").empty());
    EXPECT_TRUE(researchesAskedFor.empty());
}

TEST_F(DirectoryBrowserWindowTest, ExportLoadAndDeleteLinesOfTheSelection) {
    openWithArtsDownloaded();
    window->run(Command::AddLinks);
    saveName = box.path("links.txt");
    window->run(Command::ExportList);
    EXPECT_EQ(prompt.texts("question"), std::vector<std::string>{text(5000, 116)});
    EXPECT_EQ(readWholeFile(*saveName), "http://one.test/\r\nhttp://two.test/\r\n");
    ASSERT_EQ(prompt.boxes().back().kind, "information");
    EXPECT_EQ(prompt.boxes().back().caption, text(6000, 11));
    EXPECT_EQ(prompt.boxes().back().text, text(5000, 117));

    box.write("other.txt", "http://x.test/\nhttp://y.test/\nhttp://z.test/");
    openName = box.path("other.txt");
    window->run(Command::LoadSelection);
    EXPECT_EQ(window->selection(), (std::vector<std::string>{"http://x.test/", "http://y.test/", "http://z.test/"}));

    prompt.clear();
    window->lbxSelecionados->item(0)->setSelected(true);
    window->lbxSelecionados->item(2)->setSelected(true);
    window->run(Command::DeleteSelectedLines);
    EXPECT_EQ(prompt.texts("question"), std::vector<std::string>{text(5000, 110)});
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
    window->lbxSelecionados->item(1)->setSelected(true);
    prompt.clear();
    window->run(Command::CreateResearch);
    EXPECT_EQ(prompt.texts("question"), std::vector<std::string>{text(5000, 114)});
    EXPECT_EQ(researchesAskedFor, std::vector<std::string>{"http://one.test/\r\nhttp://two.test/\r\n"})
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

} // namespace
} // namespace varnel
