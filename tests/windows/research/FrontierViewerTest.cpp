// The frontier viewer over the read-only view of tbLackSites: the view
// filtered to one research, the find with its wrap to the first row, the
// status panels, deleting selected rows, opening an address, and the window
// driven headless over a sandbox table file.
#include "base/Language.h"
#include "base/Texts.h"
#include "core/research/FrontierView.h"
#include "core/store/Table.h"
#include "core/store/TableDefinitions.h"
#include "core/store/TableRecord.h"
#include "core/store/TableViews.h"
#include "support/DialogWatch.h"
#include "support/ProgramFixture.h"
#include "support/RecordingPrompt.h"
#include "support/Sandbox.h"
#include "windows/research/FrontierViewerDialog.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

using namespace varnel;
using namespace varnel::test;

namespace {

constexpr int kResearch = 7;
constexpr int kOther = 8;

// The rows of research 7 in stored order; research 8 has one row between them.
const std::vector<std::string> kAddresses = {
    "http://alpha.example/a",      "http://Beta.example/shop",   "http://gamma.example/",
    "http://beta.example/contact", "  http://delta.example/x  ",
};
const std::string kOtherAddress = "http://beta.example/other";

struct FrontierViewerTest : ProgramFixture {
    std::unique_ptr<TableViews> views;

    FrontierViewerTest() : ProgramFixture(kLanguageOnly) {}
    void SetUp() override {
        ProgramFixture::SetUp();
        const TableDefinition& def = storedTable("tbLackSites");
        Table table;
        table.setFields(def.fields);
        table.setFileName(box.path(def.file));
        table.createDataSet();
        for (size_t i = 0; i < kAddresses.size(); ++i) {
            table.append(TableRecord()
                             .set("id_lack_sites", static_cast<int>(i))
                             .set("lack_sites", kAddresses[i])
                             .set("id_research", kResearch)
                             .set("nivel", static_cast<int>(i))
                             .set("tipo_lack_site", i == 1 ? 1 : 0));
            if (i == 1)
                table.append(TableRecord()
                                 .set("id_lack_sites", 99)
                                 .set("lack_sites", kOtherAddress)
                                 .set("id_research", kOther)
                                 .set("tipo_lack_site", 1));
        }
        table.saveToFile();
        table.cancel();
        views = std::make_unique<TableViews>(box.dir(), *lang);
    }

    Table& view() { return views->tbLackSites(); }

    // The addresses the table file holds for a research, in stored order.
    std::vector<std::string> stored(int research) {
        Table& v = view();
        openFrontierView(v, research);
        std::vector<std::string> out;
        for (int r = 0; r < v.recordCount(); ++r)
            out.push_back(v.asString(r, "lack_sites"));
        v.close();
        return out;
    }

    std::string countPanel(int n) {
        return lang->getText(texts::frontierViewer::kRows) + std::to_string(n);
    }
    std::string rowPanel(int n) {
        return lang->getText(texts::frontierViewer::kCurrentRow) + std::to_string(n);
    }
};

TEST_F(FrontierViewerTest, TheViewHoldsOnlyTheRowsOfOneResearch) {
    openFrontierView(view(), kResearch);
    ASSERT_EQ(view().recordCount(), 5);
    EXPECT_EQ(view().asString(1, "calcURL"), kAddresses[1]);
    EXPECT_EQ(view().asString(1, "calcTipo"), lang->getText(texts::frontierViewer::kExternal));
    EXPECT_EQ(view().asString(2, "calcTipo"), lang->getText(texts::frontierViewer::kInternal));
    // Opening again for another research first closes the view.
    openFrontierView(view(), kOther);
    ASSERT_EQ(view().recordCount(), 1);
    EXPECT_EQ(view().asString(0, "calcURL"), kOtherAddress);
    closeFrontierView(view());
    EXPECT_FALSE(view().active());
}

TEST_F(FrontierViewerTest, FindWalksForwardAndWrapsToTheFirstRow) {
    openFrontierView(view(), kResearch);
    struct Case {
        int current;
        const char* text;
        FrontierFind expected;
    };
    const std::array<Case, 9> cases{{
        {0, "beta", {1, true}},   // case ignored: "Beta"
        {1, "BETA", {3, true}},   // find again moves on to the next hit
        {3, "beta", {0, false}},  // no hit after it: first row, not found
        {4, "delta", {0, false}}, // the current row itself is not looked at
        {-1, "alpha", {0, true}}, // no current row: the walk starts at the top
        {2, "ALPHA", {0, true}},  // a hit on the first row is found on the wrap
        {0, "alpha", {0, true}},
        {2, "nowhere", {0, false}},
        {1, "", {0, false}}, // an empty text matches nothing
    }};
    for (const Case& c : cases) {
        const FrontierFind got = findFrontierAddress(view(), c.current, c.text);
        EXPECT_EQ(got.row, c.expected.row) << c.current << " " << c.text;
        EXPECT_EQ(got.found, c.expected.found) << c.current << " " << c.text;
    }
    view().close();

    openFrontierView(view(), 12345);
    const FrontierFind none = findFrontierAddress(view(), -1, "beta");
    EXPECT_EQ(none.row, -1);
    EXPECT_FALSE(none.found);
    view().close();
}

TEST_F(FrontierViewerTest, StatusPanelsCountRowsAndNumberTheCurrentOne) {
    openFrontierView(view(), kResearch);
    EXPECT_EQ(frontierCountPanel(*lang, view()), countPanel(5));
    EXPECT_EQ(frontierRowPanel(*lang, 2), rowPanel(3));
    EXPECT_EQ(frontierRowPanel(*lang, -1), rowPanel(0));
    view().close();
}

TEST_F(FrontierViewerTest, DeleteAsksAndRemovesOnlyTheGivenRowsOfTheResearch) {
    openFrontierView(view(), kResearch);
    prompt.answer = false;
    EXPECT_FALSE(deleteFrontierRows(*lang, view(), {1, 3}));
    EXPECT_EQ(view().recordCount(), 5);

    prompt.answer = true;
    EXPECT_TRUE(deleteFrontierRows(*lang, view(), {3, 1, 3, 17}));
    EXPECT_EQ(view().recordCount(), 3);
    EXPECT_EQ(
        prompt.texts("question"),
        (std::vector<std::string>{lang->getText(texts::dialogs::kDeleteSelectedRecordsQuestion),
                                  lang->getText(texts::dialogs::kDeleteSelectedRecordsQuestion)}));
    closeFrontierView(view());

    EXPECT_EQ(stored(kResearch),
              (std::vector<std::string>{kAddresses[0], kAddresses[2], kAddresses[4]}));
    EXPECT_EQ(stored(kOther), std::vector<std::string>{kOtherAddress});
}

// ---------------------------------------------------------------------------
// The window.

struct FrontierViewerWindowTest : FrontierViewerTest {
    std::unique_ptr<FrontierViewerDialog> window;
    std::vector<std::string> opened;

    void SetUp() override {
        FrontierViewerTest::SetUp();
        openFrontierView(view(), kResearch);
        window = std::make_unique<FrontierViewerDialog>(*lang, view());
        window->setAddressOpener([this](const std::string& a) { opened.push_back(a); });
        window->show();
    }
    void TearDown() override {
        window.reset();
        view().cancel();
    }
    void selectRows(std::initializer_list<int> rows) {
        QItemSelectionModel* selection = window->dbgLackSites->selectionModel();
        selection->clearSelection();
        for (int r : rows)
            selection->select(window->dbgLackSites->model()->index(r, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
};

TEST_F(FrontierViewerWindowTest, ShowSetsTheColumnTitlesAndTheStatusBar) {
    const QAbstractItemModel* model = window->dbgLackSites->model();
    ASSERT_EQ(model->columnCount(), 3);
    namespace t = texts::frontierViewer;
    const std::array<TextKey, 3> titles{t::kUrlColumn, t::kLevelColumn, t::kLinkTypeColumn};
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(model->headerData(c, Qt::Horizontal).toString().toStdString(),
                  lang->getText(titles[c]));
    EXPECT_EQ(model->rowCount(), 5);
    EXPECT_EQ(model->index(1, 0).data().toString().toStdString(), kAddresses[1]);
    EXPECT_EQ(model->index(1, 1).data().toString().toStdString(), "1");
    EXPECT_EQ(model->index(1, 2).data().toString().toStdString(),
              lang->getText(texts::frontierViewer::kExternal));
    EXPECT_EQ(window->dbgLackSites->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(window->windowTitle().toStdString(), lang->getText(900, 1));
    EXPECT_EQ(window->action("ToolButton4")->text().toStdString(), lang->getText(900, 5));

    EXPECT_EQ(window->statusText(0), countPanel(5));
    EXPECT_EQ(window->statusText(1), rowPanel(1));
    // A click or a key in the grid moves the current row; the status follows.
    window->setCurrentRow(3);
    EXPECT_EQ(window->statusText(1), rowPanel(4));
}

TEST_F(FrontierViewerWindowTest, FindAgainMovesOnAndNoMatchReturnsToTheFirstRow) {
    window->edtFind->setText(QStringLiteral("beta"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(window->edtFind, &enter);
    EXPECT_EQ(window->currentRow(), 1);
    EXPECT_EQ(window->statusText(1), rowPanel(2));

    window->action("tlbOk")->trigger();
    EXPECT_EQ(window->currentRow(), 3);
    EXPECT_TRUE(prompt.texts("information").empty());

    window->action("tlbOk")->trigger();
    EXPECT_EQ(window->currentRow(), 0);
    EXPECT_EQ(window->statusText(1), rowPanel(1));
    EXPECT_EQ(prompt.texts("information"),
              std::vector<std::string>{lang->getText(texts::frontierViewer::kNoMatchingAddress)});
}

TEST_F(FrontierViewerWindowTest, DeleteRemovesTheSelectedRowsOnceConfirmed) {
    selectRows({1, 3});
    prompt.answer = false;
    window->action("ToolButton4")->trigger();
    EXPECT_EQ(window->dbgLackSites->model()->rowCount(), 5);

    prompt.answer = true;
    window->action("ToolButton4")->trigger();
    EXPECT_EQ(
        prompt.texts("question"),
        (std::vector<std::string>{lang->getText(texts::dialogs::kDeleteSelectedRecordsQuestion),
                                  lang->getText(texts::dialogs::kDeleteSelectedRecordsQuestion)}));
    EXPECT_EQ(window->dbgLackSites->model()->rowCount(), 3);
    EXPECT_EQ(window->statusText(0), countPanel(3));

    // Closing writes the deletions into the table file.
    window->action("ToolButton6")->trigger();
    EXPECT_FALSE(view().active());
    EXPECT_EQ(stored(kResearch),
              (std::vector<std::string>{kAddresses[0], kAddresses[2], kAddresses[4]}));
    EXPECT_EQ(stored(kOther), std::vector<std::string>{kOtherAddress});
}

TEST_F(FrontierViewerWindowTest, OpenSiteOpensTheCurrentAddressTrimmed) {
    window->setCurrentRow(4);
    window->action("tlbAbrirSite")->trigger();
    EXPECT_EQ(opened, std::vector<std::string>{"http://delta.example/x"});
}

TEST(FrontierViewerCommand, ShowsTheResearchModallyAndClosesTheViewAfterwards) {
    Sandbox box;
    RecordingPrompt prompt;
    Language lang(box.dir(), prompt);
    TableViews views(box.dir(), lang);
    {
        Table& v = views.tbLackSites();
        v.setFileName(box.path("tbLackSites.xml"));
        v.createDataSet();
        v.append(TableRecord().set("lack_sites", "http://one.example/").set("id_research", 3));
        v.append(TableRecord().set("lack_sites", "http://two.example/").set("id_research", 4));
        v.saveToFile();
        v.cancel();
    }
    int rowsShown = -1;
    test::whenDialogShown<FrontierViewerDialog>([&](FrontierViewerDialog& viewer) {
        rowsShown = viewer.dbgLackSites->model()->rowCount();
        viewer.action("ToolButton6")->trigger();
    });
    showFrontierViewer(lang, views.tbLackSites(), 4);
    EXPECT_EQ(rowsShown, 1);
    EXPECT_FALSE(views.tbLackSites().active());
    EXPECT_TRUE(prompt.texts("error").empty());

    // A table file that cannot be read is reported, and no viewer opens.
    box.remove("tbLackSites.xml");
    bool shownAgain = false;
    QPointer<QTimer> watch = test::whenDialogShown<FrontierViewerDialog>(
        [&](FrontierViewerDialog&) { shownAgain = true; });
    showFrontierViewer(lang, views.tbLackSites(), 4);
    delete watch.data();
    EXPECT_FALSE(shownAgain);
    EXPECT_EQ(prompt.texts("error").size(), 1u);
    EXPECT_FALSE(views.tbLackSites().active());
}

} // namespace
