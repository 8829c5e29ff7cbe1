// The harvested-data browser headless over a sandbox program folder: the
// research list and its sorting, the file list window, loading the chosen
// files (and what happens with bad ones), the grid's sorting, deleting and
// filters, the export button and the operations' entries.
#include "app/Facade.h"
#include "app/MainController.h"
#include "base/IniFile.h"
#include "base/Language.h"
#include "base/ProgressReporter.h"
#include "base/Texts.h"
#include "core/harvest/HarvestedData.h"
#include "core/store/Table.h"
#include "core/store/TableRecord.h"
#include "core/store/TableStore.h"
#include "support/DialogWatch.h"
#include "support/ProgramFixture.h"
#include "support/TestHttpServer.h"
#include "windows/harvest/CleanupCommands.h"
#include "windows/harvest/ExportDialog.h"
#include "windows/harvest/HarvestBrowserWindow.h"
#include "windows/harvest/HarvestFilesWindow.h"
#include "windows/harvest/HarvestFilterDialog.h"
#include "windows/harvest/TextSeparatorDialog.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace varnel {
namespace {

namespace fs = std::filesystem;
using test::ProgramFixture;

std::string csvLine(const std::string& url, const std::string& email, const std::string& title,
                    const std::string& fax = "") {
    return "\"" + url + "\";\"" + email + "\";\"" + title + "\";\"\";\"\";\"\";\"" + fax + "\"\r\n";
}

class BrowserWindowTest : public ProgramFixture {
protected:
    NullProgress progress;
    std::unique_ptr<HarvestFilesWindow> files;
    QPointer<HarvestBrowserWindow> browser;
    HarvestBrowserWindow::Hooks hooks;
    std::vector<std::string> exportFolders; // folders the export's save dialog was opened in

    void SetUp() override {
        setting("Export_Path", box.path("export/"));
        ProgramFixture::SetUp();
        files = std::make_unique<HarvestFilesWindow>(*lang);
        hooks.exportChooser = [this](const std::string& folder) -> std::optional<std::string> {
            exportFolders.push_back(folder);
            return box.path("exported");
        };
        prompt.clear();
    }

    void TearDown() override {
        if (browser)
            browser->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        files.reset();
    }

    void file(const std::string& relative, const std::string& bytes) {
        fs::create_directories(fs::path(box.path(relative)).parent_path());
        box.write(relative, bytes);
    }
    void research(const std::string& folder, int id, const std::string& name) {
        file("export/" + folder + "/info.ini", "[INFO]\r\nRESEARCH_ID=" + std::to_string(id) +
                                                   "\r\nNOME_PESQUISA=" + name +
                                                   "\r\nDATA_ATUALIZACAO=2026-12-01 10:00:00\r\n");
    }
    // Research "shops" (id 3) with two CSV files and a text file; "hotels" (id 7) with one file.
    void standardFolders() {
        research("shops", 3, "shops");
        file("export/shops/a.csv", csvLine("http://a/", "sales@shop.com", "Casa Azul", "11") +
                                       csvLine("http://b/", "info@b.com", "Loja", ""));
        file("export/shops/b.CSV", csvLine("http://c/", "c@c.com", "casa branca", "22"));
        file("export/shops/c.txt", "http://t/\tt@t.com\tTexto\r\n");
        research("hotels", 7, "hotels");
        for (int i = 0; i < 10; ++i)
            file("export/hotels/h" + std::to_string(i) + ".csv",
                 csvLine("http://h/", "h@h.com", "H"));
    }

    void open(int filter = 0) {
        browser = openHarvestBrowser(*controller, *lang, progress, *files, hooks, filter);
        ASSERT_TRUE(browser);
    }
    Table& table() { return controller->facade()->data()->tbDataExport(); }
    QTreeWidget* researches() { return browser->lstResearch; }
    std::vector<std::string> researchColumn(int c) {
        std::vector<std::string> out;
        for (int i = 0; i < researches()->topLevelItemCount(); ++i)
            out.push_back(researches()->topLevelItem(i)->text(c).toStdString());
        return out;
    }
    void selectResearch(const std::string& name) {
        for (int i = 0; i < researches()->topLevelItemCount(); ++i)
            if (researches()->topLevelItem(i)->text(0).toStdString() == name) {
                researches()->setCurrentItem(researches()->topLevelItem(i));
                return;
            }
        FAIL() << "no research " << name;
    }
    std::vector<std::string> fileNames() {
        std::vector<std::string> out;
        for (int i = 0; i < files->lstFiles->topLevelItemCount(); ++i)
            out.push_back(files->lstFiles->topLevelItem(i)->text(0).toStdString());
        return out;
    }
    void selectFiles(const std::set<std::string>& names) {
        files->lstFiles->clearSelection();
        for (int i = 0; i < files->lstFiles->topLevelItemCount(); ++i)
            if (names.count(files->lstFiles->topLevelItem(i)->text(0).toStdString()))
                files->lstFiles->topLevelItem(i)->setSelected(true);
    }
    // Lists the research's files and loads the named ones through the file list's View.
    void load(const std::string& researchName, const std::set<std::string>& names) {
        selectResearch(researchName);
        browser->actViewFiles->trigger();
        selectFiles(names);
        files->actLoad->trigger();
    }
    std::vector<std::string> gridColumn(int c) {
        std::vector<std::string> out;
        QAbstractItemModel* m = browser->grid->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out.push_back(m->index(r, c).data().toString().toStdString());
        return out;
    }
    std::string status(int panel) { return browser->statusPanel[panel]->text().toStdString(); }
    std::vector<std::string> errors() { return prompt.texts("error"); }
    void fillRows(const std::vector<std::string>& urls) {
        controller->facade()->data()->resetBrowseTable(browser.data());
        Table& t = table();
        for (const std::string& u : urls)
            t.append(TableRecord().set("url", u).set("email", u + "@x.com"));
        browser->refreshGrid();
        browser->updateGridButtons();
    }
};

TEST_F(BrowserWindowTest, ListsTheResearchesWithDataFoldersAndTheirColumns) {
    standardFolders();
    file("export/loose/x.csv", csvLine("u", "e", "t"));
    open();
    EXPECT_TRUE(browser->isVisible());
    EXPECT_EQ(browser->windowTitle().toStdString(), lang->getText(800, 1));
    ASSERT_EQ(researches()->topLevelItemCount(), 2);
    namespace t = texts::browser;
    const std::array<TextKey, 6> keys{t::kResearchColumn,      t::kFilesColumn,
                                      t::kLastProcessedColumn, t::kFolderColumn,
                                      t::kDescriptionColumn,   t::kIdColumn};
    const std::array<int, 6> widths{300, 60, 120, 350, 400, 0};
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(researches()->headerItem()->text(c).toStdString(), lang->getText(keys[c])) << c;
        EXPECT_EQ(researches()->isColumnHidden(c), widths[c] == 0) << c;
    }
    // Regression: the date column cut its values; columns fit their content.
    for (int c = 0; c < 5; ++c)
        EXPECT_GE(researches()->columnWidth(c),
                  static_cast<QAbstractItemView*>(researches())->sizeHintForColumn(c))
            << c;
    selectResearch("shops");
    QTreeWidgetItem* shops = researches()->currentItem();
    EXPECT_EQ(shops->text(1).toStdString(), "2"); // a.csv and c.txt: b.CSV is not counted
    EXPECT_EQ(shops->text(3).toStdString(), box.path("export/shops/"));
    EXPECT_EQ(shops->text(5).toStdString(), "3");
    // The grid is empty, so its buttons are off.
    for (QToolButton* b : {browser->tlbView, browser->tlbSave, browser->tlbList,
                           browser->tlbOperations, browser->tlbDelete})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_EQ(status(0), lang->getText(texts::browser::kRecords) + " 0");
}

// The count column in navy on a very light grey; a "0" after the name is drawn blank.
TEST_F(BrowserWindowTest, ResearchCellsAreDrawnByTheirColumn) {
    research("full", 1, "full");
    file("export/full/a.csv", csvLine("u", "e", "t"));
    file("export/full/b.csv", csvLine("u", "e", "t"));
    research("empty", 0, "0");
    open();
    ASSERT_EQ(researches()->topLevelItemCount(), 2);
    struct Painted {
        QColor background;
        bool navyText = false;
        bool anyText = false;
    };
    const auto paint = [&](const std::string& name, int col) {
        selectResearch(name);
        const int row = researches()->indexOfTopLevelItem(researches()->currentItem());
        researches()->clearSelection();
        QImage image(200, 24, QImage::Format_RGB32);
        image.fill(researches()->palette().color(QPalette::Base));
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.initFrom(researches());
        option.rect = QRect(0, 0, 200, 24);
        option.state = QStyle::State_Enabled;
        option.widget = researches();
        researches()->itemDelegate()->paint(&painter, option,
                                            researches()->model()->index(row, col));
        painter.end();
        Painted p;
        p.background = image.pixelColor(197, 1);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                p.anyText = p.anyText || c != p.background;
                p.navyText = p.navyText || (c.blue() - c.red() > 50 && c.blue() - c.green() > 50);
            }
        return p;
    };
    const QColor base = researches()->palette().color(QPalette::Base);
    const struct {
        const char* name;
        int col;
        QColor background;
        bool navy, text;
    } cases[] = {
        {"full", 1, QColor(0xF3, 0xF3, 0xF3), true, true}, // "2"
        {"0", 1, QColor(0xF3, 0xF3, 0xF3), false, false},  // "0" is blank
        {"full", 2, base, false, true},                    // the date
        {"0", 0, base, false, true},                       // a name "0" is written
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " column " + std::to_string(c.col));
        const Painted p = paint(c.name, c.col);
        EXPECT_EQ(p.background, c.background);
        EXPECT_EQ(p.navyText, c.navy);
        EXPECT_EQ(p.anyText, c.text);
    }
}

TEST_F(BrowserWindowTest,
       OpeningFromAResearchShowsOnlyItsFolderAndASecondOpeningActivatesTheFirst) {
    standardFolders();
    open(7);
    EXPECT_EQ(researchColumn(0), std::vector<std::string>{"hotels"});
    HarvestBrowserWindow* again =
        openHarvestBrowser(*controller, *lang, progress, *files, hooks, 0);
    EXPECT_EQ(again, browser.data());
    EXPECT_EQ(researchColumn(0), std::vector<std::string>{"hotels"})
        << "an open browser keeps the research it shows";
}

// Regression: the browser brought forward by the processing window's Close
// kept the list it had, without the research just harvested.
TEST_F(BrowserWindowTest, BroughtForwardForAResearchItListsItAgainAndSelectsIt) {
    standardFolders();
    open();
    ASSERT_EQ(researches()->topLevelItemCount(), 2);
    research("fresh", 9, "fresh");
    EXPECT_EQ(
        openHarvestBrowser(*controller, *lang, progress, *files, hooks, 9, BrowserOpening::ToFront),
        browser.data());
    std::vector<std::string> names = researchColumn(0);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"fresh", "hotels", "shops"}))
        << "all researches, listed again";
    ASSERT_NE(researches()->currentItem(), nullptr);
    EXPECT_EQ(researches()->currentItem()->text(0).toStdString(), "fresh");

    // A browser that shows one research shows the one now asked for.
    browser->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    open(7);
    research("later", 11, "later");
    openHarvestBrowser(*controller, *lang, progress, *files, hooks, 11, BrowserOpening::ToFront);
    EXPECT_EQ(researchColumn(0), std::vector<std::string>{"later"});
}

// Regression: a research named with accents got a data file whose name ended
// in half a character, and the browser listed it but failed with "Cannot
// open ...". Such files from earlier runs, and a folder whose name is not
// UTF-8 at all, still load.
TEST_F(BrowserWindowTest, EveryListedFileLoadsWhateverBytesItsNameHolds) {
    const std::string name = "Cl\xc3\xadnicas de S\xc3\xa3o Paulo";
    research(name, 5, name);
    const std::string base = controller->facade()->data()->dataFileBase(name);
    EXPECT_EQ(base, box.path("export/" + name + "/Cl\xc3\xadnicas de S\xc3\xa3o"));
    file("export/" + name + "/" + fs::path(base).filename().string() +
             ".[2026-12-01].[file 000].csv",
         csvLine("http://new/", "n@clinic.test", "New"));
    // What the old byte cut left: "S" and the first byte of "ã".
    file("export/" + name + "/Cl\xc3\xadnicas de S\xc3.[2026-11-30].[file 000].csv",
         csvLine("http://old/", "o@clinic.test", "Old"));
    const std::string latin1Folder = "caf\xe9";
    research(latin1Folder, 6, "cafe");
    file("export/" + latin1Folder + "/a.csv", csvLine("http://cafe/", "c@cafe.test", "Cafe"));
    open();

    load(name, {"Cl\xc3\xadnicas de S\xc3\xa3o.[2026-12-01].[file 000].csv",
                QString::fromStdString("Cl\xc3\xadnicas de S\xc3.[2026-11-30].[file 000].csv")
                    .toStdString()});
    EXPECT_TRUE(errors().empty()) << errors().front();
    std::vector<std::string> urls = gridColumn(0);
    std::sort(urls.begin(), urls.end());
    EXPECT_EQ(urls, (std::vector<std::string>{"http://new/", "http://old/"}));

    load("cafe", {"a.csv"});
    EXPECT_TRUE(errors().empty()) << errors().front();
    EXPECT_EQ(gridColumn(0), std::vector<std::string>{"http://cafe/"});
}

TEST_F(BrowserWindowTest, TheResearchListSortsDescendingFirstThenAscendingNumbersAsNumbers) {
    standardFolders();
    research("zeta", 9, "Zeta");
    open();
    Q_EMIT researches()->header()->sectionClicked(1);
    EXPECT_EQ(researchColumn(1), (std::vector<std::string>{"10", "2", "0"}));
    Q_EMIT researches()->header()->sectionClicked(1);
    EXPECT_EQ(researchColumn(1), (std::vector<std::string>{"0", "2", "10"}));
    Q_EMIT researches()->header()->sectionClicked(0);
    EXPECT_EQ(researchColumn(0), (std::vector<std::string>{"Zeta", "shops", "hotels"}));
    Q_EMIT researches()->header()->sectionClicked(0);
    EXPECT_EQ(researchColumn(0), (std::vector<std::string>{"hotels", "shops", "Zeta"}));
}

TEST_F(BrowserWindowTest, ViewNeedsAResearchAndListsItsDataFilesInTheFileWindow) {
    standardFolders();
    file("export/shops/readme.doc", "x");
    open();
    browser->actViewFiles->trigger();
    EXPECT_EQ(errors(), std::vector<std::string>{lang->getText(texts::dialogs::kSelectItemFirst)});
    EXPECT_FALSE(files->isVisible());

    selectResearch("shops");
    browser->actViewFiles->trigger();
    EXPECT_TRUE(files->isVisible());
    EXPECT_TRUE(files->windowFlags() & Qt::WindowStaysOnTopHint);
    std::vector<std::string> names = fileNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.csv", "b.CSV", "c.txt"}));
    for (int i = 0; i < files->lstFiles->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = files->lstFiles->topLevelItem(i);
        const std::string ext = item->text(1).toStdString();
        const int image = item->data(0, HarvestFilesWindow::kKindRole).toInt();
        EXPECT_EQ(image, ext == ".txt" ? 1 : ext == ".csv" ? 2 : 3) << ext;
        EXPECT_TRUE(item->text(2).endsWith(QStringLiteral(" kb")));
    }

    // View in the file window without a selected file: the same error, no load.
    prompt.clear();
    files->lstFiles->clearSelection();
    files->actLoad->trigger();
    EXPECT_EQ(errors(), std::vector<std::string>{lang->getText(texts::dialogs::kSelectItemFirst)});
    EXPECT_TRUE(files->isVisible());

    // Esc hides the file window.
    QTest::keyClick(files.get(), Qt::Key_Escape);
    EXPECT_FALSE(files->isVisible());

    // The file list goes with the browser it loads into.
    browser->actViewFiles->trigger();
    ASSERT_TRUE(files->isVisible());
    browser->close();
    EXPECT_FALSE(files->isVisible());
}

TEST_F(BrowserWindowTest, TheChosenCsvFilesAreLoadedIntoTheGrid) {
    standardFolders();
    open();
    load("shops", {"a.csv", "b.CSV"});
    EXPECT_TRUE(errors().empty()) << errors().front();
    EXPECT_FALSE(files->isVisible());
    EXPECT_EQ(gridColumn(0), (std::vector<std::string>{"http://a/", "http://b/", "http://c/"}));
    EXPECT_EQ(browser->grid->model()->columnCount(), 7) << "the hidden fields stay hidden";
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(browser->grid->model()->headerData(c, Qt::Horizontal).toString().toStdString(),
                  lang->getText(texts::dataColumns::kAll[c]));
    EXPECT_EQ(status(0), lang->getText(texts::browser::kRecords) + " 3");
    for (QToolButton* b : {browser->tlbView, browser->tlbSave, browser->tlbDelete})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
}

TEST_F(BrowserWindowTest, TextFilesAskForTheSeparatorAndACancelLeavesTheOtherKindsLoaded) {
    standardFolders();
    open();
    test::whenDialogShown<TextSeparatorDialog>([](TextSeparatorDialog& d) {
        EXPECT_EQ(d.cmbSeparator->currentText(), "TAB");
        d.btnOK->click();
    });
    load("shops", {"c.txt"});
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(gridColumn(1), std::vector<std::string>{"t@t.com"});

    // CSV and text chosen together, the separator cancelled: the CSV load stays and the missing
    // separator is named.
    test::whenDialogShown<TextSeparatorDialog>(
        [](TextSeparatorDialog& d) { d.btnCancel->click(); });
    load("shops", {"a.csv", "c.txt"});
    EXPECT_EQ(errors(),
              std::vector<std::string>{lang->getText(texts::browser::kNoSeparatorChosen)});
    // Each loader reads every chosen file: the CSV loader reads the text file's line as one value.
    EXPECT_EQ(table().recordCount(), 3);
}

TEST_F(BrowserWindowTest, BadFilesReportTheLoadersErrorAndLeaveTheGridUsable) {
    research("bad", 1, "bad");
    file("export/bad/damaged.xml", "<DATAPACKET><METADATA><FIELDS>");
    file("export/bad/empty.csv", "");
    open();
    load("bad", {"damaged.xml"});
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find(lang->getText(texts::browser::kFilesNotLoaded)), std::string::npos)
        << errors()[0];
    EXPECT_NE(errors()[0].find("damaged.xml"), std::string::npos) << errors()[0];
    EXPECT_FALSE(files->isVisible());
    EXPECT_EQ(browser->grid->model()->rowCount(), 0);
    EXPECT_FALSE(browser->tlbSave->isEnabled());

    prompt.clear();
    load("bad", {"empty.csv"});
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(table().recordCount(), 0);
    EXPECT_EQ(status(0), lang->getText(texts::browser::kRecords) + " 0");
    EXPECT_FALSE(browser->tlbDelete->isEnabled());

    // The file disappears between listing and loading.
    selectResearch("bad");
    browser->actViewFiles->trigger();
    fs::remove(box.path("export/bad/empty.csv"));
    selectFiles({"empty.csv"});
    files->actLoad->trigger();
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find(lang->getText(texts::browser::kFilesNotLoaded)), std::string::npos);
}

// A JSON Lines file with damaged lines loads its good lines; the warning
// names the file and the lines left out. The other files of the selection
// are not read as JSON.
TEST_F(BrowserWindowTest, JsonLinesFilesLoadAndDamagedLinesAreNamed) {
    standardFolders();
    file("export/shops/d.jsonl", "{\"url\":\"http://j1/\",\"email\":\"j1@j.com\"}\n"
                                 "{\"url\":\"http://broken/\",\n"
                                 "{\"url\":\"http://j2/\",\"title\":\"Caf\\u00e9\"}\n");
    file("export/shops/e.jsonl", "{\"url\":\"http://j3/\"}\n");
    open();
    selectResearch("shops");
    browser->actViewFiles->trigger();
    EXPECT_EQ(fileNames().size(), 5u) << "the JSON Lines files are listed with the others";
    load("shops", {"d.jsonl", "e.jsonl"});
    // The files load in the order the list gives them.
    std::vector<std::string> urls = gridColumn(0);
    const auto j2 = std::find(urls.begin(), urls.end(), "http://j2/");
    ASSERT_NE(j2, urls.end());
    EXPECT_EQ(gridColumn(2)[size_t(j2 - urls.begin())], "Caf\xc3\xa9");
    std::sort(urls.begin(), urls.end());
    EXPECT_EQ(urls, (std::vector<std::string>{"http://j1/", "http://j2/", "http://j3/"}));
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0], lang->getText(texts::browser::kNotJsonObjects) + "\n" +
                               box.path("export/shops/d.jsonl") + ": line 2");
    EXPECT_EQ(status(0), lang->getText(texts::browser::kRecords) + " 3");

    // CSV and JSON Lines chosen together: each loader starts the grid afresh,
    // and the JSON Lines loader reads only its own files.
    prompt.clear();
    load("shops", {"a.csv", "e.jsonl"});
    EXPECT_TRUE(errors().empty()) << errors().front();
    EXPECT_EQ(gridColumn(0), std::vector<std::string>{"http://j3/"});
}

TEST_F(BrowserWindowTest, AResearchFolderThatIsGoneListsNoFiles) {
    standardFolders();
    open();
    fs::remove_all(box.path("export/hotels"));
    selectResearch("hotels");
    browser->actViewFiles->trigger();
    EXPECT_TRUE(errors().empty());
    EXPECT_TRUE(fileNames().empty());
}

TEST_F(BrowserWindowTest, AnotherFolderIsListedUnlessThePickerIsCancelled) {
    file("elsewhere/x.xml", "x");
    file("elsewhere/y.csv", csvLine("http://y/", "y@y.com", "Y"));
    std::string answer = "/";
    hooks.pickFolder = [&](const std::string& root) {
        EXPECT_EQ(root, "/");
        return answer;
    };
    open();
    browser->actOtherFolder->trigger();
    EXPECT_FALSE(files->isVisible());
    EXPECT_TRUE(browser->otherFolder().empty());

    answer = box.path("elsewhere");
    browser->actOtherFolder->trigger();
    EXPECT_TRUE(files->isVisible());
    EXPECT_EQ(browser->otherFolder(), box.path("elsewhere"));
    std::vector<std::string> names = fileNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"x.xml", "y.csv"}));
    selectFiles({"y.csv"});
    files->actLoad->trigger();
    EXPECT_EQ(gridColumn(0), std::vector<std::string>{"http://y/"});
    EXPECT_TRUE(browser->otherFolder().empty()) << "forgotten after the load";
}

TEST_F(BrowserWindowTest, AColumnTitleClickTogglesBetweenAscendingAndDescending) {
    open();
    fillRows({"b", "c", "a"});
    QHeaderView* header = browser->grid->horizontalHeader();
    Q_EMIT header->sectionClicked(0);
    EXPECT_EQ(table().indexName(), "url");
    EXPECT_EQ(gridColumn(0), (std::vector<std::string>{"a", "b", "c"}));
    Q_EMIT header->sectionClicked(0);
    EXPECT_EQ(table().indexName(), "url_desc");
    EXPECT_EQ(gridColumn(0), (std::vector<std::string>{"c", "b", "a"}));
    Q_EMIT header->sectionClicked(0);
    EXPECT_EQ(table().indexName(), "url");
    Q_EMIT header->sectionClicked(1);
    EXPECT_EQ(table().indexName(), "email");
}

TEST_F(BrowserWindowTest, DelAsksBeforeDeletingTheSelectedRowsAndF6DeletesAtOnce) {
    open();
    fillRows({"r0", "r1", "r2", "r3", "r4"});
    QTableView* grid = browser->grid;
    grid->selectRow(1);
    grid->selectionModel()->select(grid->model()->index(3, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);

    prompt.answer = false;
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(prompt.texts("question"), std::vector<std::string>{lang->getText(
                                            texts::dialogs::kDeleteSelectedRecordsQuestion)});
    EXPECT_EQ(table().recordCount(), 5);

    prompt.answer = true;
    QTest::keyClick(grid, Qt::Key_Delete);
    EXPECT_EQ(gridColumn(0), (std::vector<std::string>{"r0", "r2", "r4"}));
    EXPECT_EQ(status(0), lang->getText(texts::browser::kRecords) + " 3");

    prompt.clear();
    grid->setCurrentIndex(grid->model()->index(0, 0));
    QTest::keyClick(grid, Qt::Key_F6);
    EXPECT_TRUE(prompt.texts("question").empty());
    EXPECT_EQ(gridColumn(0), (std::vector<std::string>{"r2", "r4"}));

    // The delete button asks as Del does.
    grid->clearSelection();
    grid->setCurrentIndex(grid->model()->index(1, 0));
    browser->tlbDelete->click();
    EXPECT_EQ(prompt.texts("question").size(), 1u);
    EXPECT_EQ(gridColumn(0), std::vector<std::string>{"r2"});

    // F6 belongs to the grid: pressed in the research list it deletes nothing.
    QTest::keyClick(browser->lstResearch, Qt::Key_F6);
    EXPECT_EQ(gridColumn(0), std::vector<std::string>{"r2"});

    grid->setCurrentIndex(grid->model()->index(0, 0));
    QTest::keyClick(grid, Qt::Key_F6);
    EXPECT_EQ(table().recordCount(), 0);
    EXPECT_FALSE(browser->tlbDelete->isEnabled());
}

TEST_F(BrowserWindowTest, ACellEditGoesIntoTheTable) {
    open();
    fillRows({"a", "b"});
    QAbstractItemModel* m = browser->grid->model();
    EXPECT_TRUE(m->setData(m->index(1, 2), QStringLiteral("New title"), Qt::EditRole));
    EXPECT_EQ(table().asString(1, "title"), "New title");
    EXPECT_EQ(gridColumn(2), (std::vector<std::string>{"", "New title"}));
}

// Regression: loading other files first closed the table, and when its file
// could not be written the error was swallowed and the edits were lost with
// the load. Now the load does not run, the edits stay and the user hears why.
TEST_F(BrowserWindowTest, AWriteThatFailsBeforeALoadKeepsTheEditsAndSaysWhy) {
    standardFolders();
    open();
    load("shops", {"a.csv"});
    ASSERT_TRUE(errors().empty());
    const std::string bound = table().fileName();
    ASSERT_FALSE(bound.empty());
    QAbstractItemModel* m = browser->grid->model();
    ASSERT_TRUE(m->setData(m->index(0, 2), QStringLiteral("Edited"), Qt::EditRole));
    // A folder where the table's file is: the write fails, whoever runs the test.
    fs::remove(bound);
    fs::create_directory(bound);

    load("hotels", {"h0.csv"});
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_EQ(errors()[0].rfind(lang->getText(texts::browser::kEditsNotWritten), 0), 0u)
        << errors()[0];
    EXPECT_TRUE(table().active());
    EXPECT_EQ(table().asString(0, "title"), "Edited");
    EXPECT_EQ(gridColumn(2), (std::vector<std::string>{"Edited", "Loja"}));
    EXPECT_TRUE(files->isVisible()); // for another try

    // Once the cause is mended the edits are written and the load runs.
    fs::remove(bound);
    prompt.clear();
    selectFiles({"h0.csv"});
    files->actLoad->trigger();
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(gridColumn(0), std::vector<std::string>{"http://h/"});
}

TEST_F(BrowserWindowTest, QuickFiltersAndRemovingThemFromTheFilterMenu) {
    standardFolders();
    open();
    load("shops", {"a.csv", "b.CSV"});
    browser->action("RegistrosquepossuemFax1")->trigger();
    EXPECT_EQ(gridColumn(0), (std::vector<std::string>{"http://a/", "http://c/"}));
    EXPECT_EQ(status(0), lang->getText(texts::browser::kRecords) + " 2");
    browser->action("openFrmCadastroPesquisa1")->trigger();
    EXPECT_EQ(gridColumn(0), (std::vector<std::string>{"http://a/", "http://b/", "http://c/"}));
    EXPECT_EQ(status(0), lang->getText(texts::browser::kRecords) + " 3");
}

TEST_F(BrowserWindowTest, TheCustomFilterDialogBuildsConditionsThatFilterTheGrid) {
    standardFolders();
    open();
    load("shops", {"a.csv", "b.CSV"});
    // e-mail contains shop, or title begins with casa.
    test::whenDialogShown<HarvestFilterDialog>([&](HarvestFilterDialog& d) {
        EXPECT_EQ(d.windowTitle().toStdString(), lang->getText(1400, 1));
        for (QWidget* w :
             std::initializer_list<QWidget*>{d.lbConnector, d.lbField, d.lbComparison, d.lbValue,
                                             d.btnAdd, d.btnOK, d.btnCancel}) {
            const QString text = w->property("text").toString();
            EXPECT_FALSE(text.isEmpty() || text == QStringLiteral("not found text"))
                << text.toStdString();
        }
        EXPECT_EQ(d.cmbField->count(), 7);
        EXPECT_EQ(d.cmbConnector->count(), 3);
        EXPECT_EQ(d.cmbComparison->count(), 9);
        d.cmbField->setCurrentText(QStringLiteral("E-mail"));
        d.cmbComparison->setCurrentIndex(1); // contains
        d.edtValue->setText(QStringLiteral("SHOP"));
        d.btnAdd->click();
        EXPECT_EQ(d.lstConditions->count(), 1);
        EXPECT_TRUE(d.edtValue->text().isEmpty());
        EXPECT_EQ(d.cmbField->currentIndex(), -1);
        // Left in the inputs: OK adds it.
        d.cmbConnector->setCurrentIndex(2); // or
        d.cmbField->setCurrentText(QStringLiteral("Title"));
        d.cmbComparison->setCurrentIndex(5); // begins with
        d.edtValue->setText(QStringLiteral("casa"));
        d.btnOK->click();
    });
    browser->tlbView->click();
    EXPECT_EQ(gridColumn(0), (std::vector<std::string>{"http://a/", "http://c/"}));
    EXPECT_EQ(browser->conditions().operators, (std::vector<std::string>{"like", "begin with"}));
    EXPECT_EQ(browser->conditions().fields, (std::vector<std::string>{"email", "title"}));

    // The dialog shows them again; removing one and cancelling changes no filter.
    test::whenDialogShown<HarvestFilterDialog>([&](HarvestFilterDialog& d) {
        ASSERT_EQ(d.lstConditions->count(), 2);
        EXPECT_EQ(d.lstConditions->item(1)->text().toStdString(), "or TITLE begins with \"casa\"");
        d.lstConditions->setCurrentRow(1);
        d.editCondition(1);
        EXPECT_EQ(d.edtValue->text(), "casa");
        EXPECT_EQ(d.cmbComparison->currentIndex(), 5);
        EXPECT_EQ(d.cmbConnector->currentIndex(), 2);
        d.btnRemove->click();
        EXPECT_EQ(d.lstConditions->count(), 1);
        d.btnCancel->click();
    });
    browser->action("Personalizado1")->trigger();
    EXPECT_EQ(gridColumn(0), (std::vector<std::string>{"http://a/", "http://c/"}));

    // OK with the one condition left: e-mail contains shop.
    test::whenDialogShown<HarvestFilterDialog>([&](HarvestFilterDialog& d) { d.btnOK->click(); });
    browser->tlbView->click();
    EXPECT_EQ(gridColumn(0), std::vector<std::string>{"http://a/"});

    // A quick filter holds together with it; removing the filter shows all and empties the
    // conditions.
    browser->action("RegistrosquepossuemTtulo1")->trigger();
    EXPECT_EQ(gridColumn(0), std::vector<std::string>{"http://a/"});
    browser->action("openFrmCadastroPesquisa1")->trigger();
    EXPECT_EQ(table().recordCount(), 3);
    EXPECT_TRUE(browser->conditions().empty());
}

TEST_F(BrowserWindowTest, SaveRunsTheExportInTheSelectedResearchsFolderAndNothingWithoutOne) {
    standardFolders();
    open();
    load("shops", {"a.csv"});
    researches()->clearSelection();
    int dialogs = 0;
    QPointer<QTimer> watch = test::whenDialogShown<ExportDialog>([&](ExportDialog&) { ++dialogs; });
    browser->tlbSave->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs, 0);
    EXPECT_TRUE(exportFolders.empty());
    delete watch.data();

    selectResearch("shops");
    test::whenDialogShown<ExportDialog>([](ExportDialog& d) {
        d.rdbCSV->click();
        d.btnOK->click();
    });
    browser->tlbSave->click();
    EXPECT_EQ(exportFolders, std::vector<std::string>{box.path("export/shops/")});
    EXPECT_TRUE(fs::exists(box.path("exported.csv")));
    EXPECT_EQ(prompt.texts("information"),
              std::vector<std::string>{lang->getText(texts::dataExport::kExportFinished)});
}

TEST_F(BrowserWindowTest, OperationEntriesFollowTheirHooks) {
    open();
    fillRows({"a"});
    for (const char* name :
         {"RemoverEmailsrepetidos1", "Substituirtexto1", "Removertodososemailsqueexistamem1"})
        EXPECT_FALSE(browser->action(name)->isEnabled()) << name;
    EXPECT_FALSE(browser->tlbOperations->isEnabled());
    EXPECT_FALSE(browser->tlbList->isEnabled());

    std::vector<std::string> ran;
    HarvestBrowserWindow::Operations ops;
    ops.removeRepeated = [&](HarvestBrowserWindow& b) {
        ran.push_back("repeated");
        // The operation reaches the table, the stop flag and the progress window.
        EXPECT_EQ(&b.table(), &table());
        b.requestStop();
        EXPECT_TRUE(b.stopFlag().load());
        b.resetStop();
        b.table().remove(0);
    };
    ops.listEmails = [&](HarvestBrowserWindow&) { ran.push_back("list"); };
    browser->setOperations(ops);
    EXPECT_TRUE(browser->action("RemoverEmailsrepetidos1")->isEnabled());
    EXPECT_FALSE(browser->action("Substituirtexto1")->isEnabled());
    EXPECT_TRUE(browser->tlbOperations->isEnabled());
    EXPECT_TRUE(browser->tlbList->isEnabled());
    EXPECT_EQ(browser->tlbOperations->menu(), browser->popOperations);

    browser->tlbList->click();
    browser->action("RemoverEmailsrepetidos1")->trigger();
    EXPECT_EQ(ran, (std::vector<std::string>{"list", "repeated"}));
    EXPECT_EQ(browser->grid->model()->rowCount(), 0) << "the grid follows what the operation did";
    EXPECT_FALSE(browser->tlbOperations->isEnabled());

    // The stop callback given to the progress window sets the flag.
    std::function<void()> stop = browser->stopCallback();
    stop();
    EXPECT_TRUE(browser->stopRequested());
}

TEST_F(BrowserWindowTest, TheCleanUpMenuRunsItsOperationsOneAtATimeAndACloseWaitsForThem) {
    hooks.operations = cleanupOperations();
    open();
    std::vector<std::string> urls;
    for (int i = 0; i < 300; ++i)
        urls.push_back(i % 3 == 0 ? "dup" : "u" + std::to_string(i)); // e-mails dup@x.com repeat
    fillRows(urls);
    browser->setCurrentRow(120);
    prompt.clear();

    // While the first operation lets window events run, a second one and a
    // close are asked for: the close stops the running one.
    bool tried = false;
    QTimer::singleShot(0, browser, [&] {
        tried = true;
        browser->action("RemoverEmailsrepetidos1")->trigger();
        browser->action("SubstituiaURLpelodomniodoEmail1")->trigger();
        browser->close();
        EXPECT_TRUE(browser->isVisible()) << "the window stays while the operation runs";
    });
    browser->action("RemoverEmailsrepetidos1")->trigger();
    ASSERT_TRUE(tried) << "the operation never let window events run";
    EXPECT_EQ(prompt.texts("question").size(), 1u) << "the second and third requests did nothing";
    // The close stopped the operation: what it did stays, nothing else went.
    int others = 0;
    for (int i = 0; i < table().recordCount(); ++i)
        others += table().asString(i, "url") != "dup";
    EXPECT_EQ(others, 200);
    EXPECT_LT(table().recordCount(), 300) << "repeated rows before the stop went";
    EXPECT_GT(table().recordCount(), 201) << "the stop ended the walk early";
    EXPECT_EQ(browser->currentRow(), 0) << "the result is shown from the first record";
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(browser.isNull()) << "the close comes once the operation has ended";
}

TEST_F(BrowserWindowTest, EntriesAreTranslatedAndTheFilterMenuHangsOnTheFilterButton) {
    std::vector<std::string> topics;
    hooks.help = [&](const std::string& topic) { topics.push_back(topic); };
    open();
    const struct {
        const char* name;
        int key;
    } entries[] = {
        {"ToolButton4", 2},
        {"ToolButton2", 24},
        {"ToolButton6", 3},
        {"Personalizado1", 8},
        {"openFrmCadastroPesquisa1", 9},
        {"RegistrosquepossuemFone1", 15},
        {"RemoverEmailsrepetidos1", 16},
        {"Removertodososemailsqueexistamem1", 26},
    };
    for (const auto& e : entries)
        EXPECT_EQ(browser->action(e.name)->text().toStdString(), lang->getText(800, e.key))
            << e.name;
    EXPECT_EQ(browser->tlbDelete->text().toStdString(), lang->getText(800, 18));
    EXPECT_EQ(browser->lbWindowDescription->text().toStdString(), lang->getText(800, 7));
    EXPECT_EQ(browser->tlbView->menu(), browser->popFilter);
    EXPECT_EQ(browser->popFilter->actions().size(), 8);
    // Ten operations and the separators after the fourth and the sixth.
    const auto ops = browser->popOperations->actions();
    ASSERT_EQ(ops.size(), 12);
    EXPECT_TRUE(ops[4]->isSeparator());
    EXPECT_TRUE(ops[7]->isSeparator());
    browser->actHelp->trigger();
    EXPECT_EQ(topics, std::vector<std::string>{"Working_with_captured_data"});
}

TEST_F(BrowserWindowTest, TheBrowserClosesTheResearchListWhenShown) {
    auto* list = new ChildWindow(*lang, 500);
    list->setObjectName(QStringLiteral("frmResearchMain"));
    QPointer<ChildWindow> watch(list);
    list->show();
    open();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(watch) << "the research list was not closed";
}

TEST_F(BrowserWindowTest, TheStatusBarFollowsTheCurrentRecord) {
    open();
    fillRows({"a", "b", "c"});
    QTableView* grid = browser->grid;
    EXPECT_EQ(status(1), lang->getText(texts::browser::kRecord) + " 1");
    grid->setCurrentIndex(grid->model()->index(2, 0));
    Q_EMIT grid->clicked(grid->currentIndex());
    EXPECT_EQ(status(1), lang->getText(texts::browser::kRecord) + " 3");
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Up);
    EXPECT_EQ(status(1), lang->getText(texts::browser::kRecord) + " 2");
    EXPECT_EQ(status(0), lang->getText(texts::browser::kRecords) + " 3");
}

TEST_F(BrowserWindowTest, TheFileListSortsByAColumnTogglingTheDirection) {
    research("r", 1, "r");
    file("export/r/small.csv", std::string(900, 'x'));
    file("export/r/big.csv", std::string(2 * 1024 * 1024, 'x')); // "2,048.00 kb"
    file("export/r/mid.txt", std::string(5000, 'x'));
    open();
    selectResearch("r");
    browser->actViewFiles->trigger();
    Q_EMIT files->lstFiles->header()->sectionClicked(2);
    EXPECT_EQ(fileNames(), (std::vector<std::string>{"big.csv", "mid.txt", "small.csv"}));
    Q_EMIT files->lstFiles->header()->sectionClicked(2);
    EXPECT_EQ(fileNames(), (std::vector<std::string>{"small.csv", "mid.txt", "big.csv"}));
    Q_EMIT files->lstFiles->header()->sectionClicked(0);
    EXPECT_EQ(fileNames(), (std::vector<std::string>{"small.csv", "mid.txt", "big.csv"}));
    Q_EMIT files->lstFiles->header()->sectionClicked(0);
    EXPECT_EQ(fileNames(), (std::vector<std::string>{"big.csv", "mid.txt", "small.csv"}));
}

TEST_F(BrowserWindowTest, AMissingExportFolderListsNothing) {
    open();
    EXPECT_EQ(researches()->topLevelItemCount(), 0);
    EXPECT_TRUE(errors().empty());
}

TEST_F(BrowserWindowTest, ClosingTakesTheWindowsFilterOffTheTable) {
    open();
    fillRows({"a", "b"});
    browser->quickFilter("fax");
    EXPECT_EQ(table().recordCount(), 0);
    EXPECT_TRUE(browser->tlbView->isEnabled()) << "the filter menu, the way back, stays usable";
    browser->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(browser);
    EXPECT_EQ(table().recordCount(), 2);
}

} // namespace
} // namespace varnel
