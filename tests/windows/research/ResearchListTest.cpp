// The research list window headless over a sandbox program folder: its rows
// and their colours, sorting through the shared comparison, delete, process
// and the first-run marker.
#include "app/MainController.h"
#include "base/Error.h"
#include "base/Language.h"
#include "base/Texts.h"
#include "core/research/Research.h"
#include "core/research/ResearchListRows.h"
#include "core/run/ResearchRun.h"
#include "core/store/TableStore.h"
#include "support/ProgramFixture.h"
#include "support/TestHttpServer.h"
#include "windows/common/ProgressWindow.h"
#include "windows/processing/ProcessingLauncher.h"
#include "windows/processing/ProcessingWindow.h"
#include "windows/research/ResearchCreation.h"
#include "windows/research/ResearchEditorDialog.h"
#include "windows/research/ResearchListWindow.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <array>
#include <set>

using namespace varnel;
using namespace varnel::test;

namespace {

// Runs fn on the research editor once it is shown; an editor fn leaves open
// is then ended with Cancel's result.
void whenEditorShown(std::function<void(ResearchEditorDialog&)> fn) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, fn] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* e = qobject_cast<ResearchEditorDialog*>(w); e && e->isVisible()) {
                timer->stop();
                timer->deleteLater();
                fn(*e);
                if (e->isVisible())
                    e->QDialog::done(QDialog::Rejected);
                return;
            }
    });
    timer->start();
}

class ResearchListTest : public ProgramFixture {
protected:
    std::unique_ptr<ProgressWindow> progress;
    QPointer<ResearchListWindow> list;
    std::vector<int> processed;  // ids given to the process command
    int wizardsOpened = 0;       // first-run wizard hook calls
    std::vector<int> dataOpened; // ids given to the harvested-data command

    void SetUp() override {
        ProgramFixture::SetUp();
        progress = std::make_unique<ProgressWindow>(*lang);
        prompt.clear();
    }

    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<ProcessingWindow*>(w)) {
                p->markEnded();
                p->close();
            }
        if (list)
            list->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        progress.reset();
    }

    ResearchRun& research() { return *controller->facade()->research(); }

    int store(int id, const std::string& name, int step, int type, const QDateTime& created = {}) {
        Research r;
        r.setIdResearch(id);
        r.setShortName(name);
        r.setResearchStep(static_cast<int16_t>(step));
        r.setResearchType(static_cast<int16_t>(type));
        r.setResearchDescription("about " + name);
        r.setCaptureList("email");
        // A research with something to visit is in progress once processed
        // (nothing is fetched: the address refuses connections).
        if (type == Research::SiteList)
            r.setSearchSiteList("http://127.0.0.1:9/waiting.html\r\n");
        r.setCreationDate(created.isValid() ? created : QDateTime(QDate(2024, 3, 1), QTime(10, 0)));
        EXPECT_TRUE(research().insertResearch(r));
        return id;
    }

    // Opens the list; the process command records the id, or runs the real
    // processing command when `realProcessing`, handing the list to the
    // processing window as the program does.
    void openList(bool realProcessing = false) {
        ResearchListWindow::Commands commands;
        if (realProcessing)
            commands.process = [this](int id) {
                processed.push_back(id);
                ProcessingWindowHooks hooks;
                hooks.closed = [this] {
                    if (list)
                        list->loadList();
                };
                hooks.showOthers = [this](bool visible) {
                    if (list)
                        list->setVisible(visible);
                };
                processResearch(*controller, *lang, *progress, id, hooks);
            };
        else
            commands.process = [this](int id) { processed.push_back(id); };
        commands.firstRunWizard = [this] { ++wizardsOpened; };
        commands.openData = [this](int id) { dataOpened.push_back(id); };
        list = new ResearchListWindow(*controller, *lang, research(), *progress, commands);
        list->show();
    }

    QTreeWidget* rows() { return list->lvResearch; }

    std::vector<std::string> column(int c) {
        std::vector<std::string> out;
        for (int i = 0; i < rows()->topLevelItemCount(); ++i)
            out.push_back(rows()->topLevelItem(i)->text(c).toStdString());
        return out;
    }

    void select(const std::set<int>& indexes, int focused) {
        rows()->clearSelection();
        rows()->setCurrentItem(rows()->topLevelItem(focused), 0, QItemSelectionModel::NoUpdate);
        for (int i : indexes)
            rows()->topLevelItem(i)->setSelected(true);
    }

    void clickHeader(int c) { Q_EMIT rows()->header()->sectionClicked(c); }

    std::vector<ProcessingWindow*> processingWindows() {
        std::vector<ProcessingWindow*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<ProcessingWindow*>(w);
                p && !p->testAttribute(Qt::WA_WState_Hidden))
                out.push_back(p);
        return out;
    }
};

TEST_F(ResearchListTest, RowsShowTimeNameStateAndKind) {
    const QDateTime created(QDate(2023, 11, 5), QTime(8, 30, 15));
    store(11, "new keywords", Research::New, Research::Keywords, created);
    store(12, "running sites", Research::InProgress, Research::SiteList, created);
    store(13, "finished sites", Research::Finished, Research::SiteList, created);
    store(14, "odd state", 1, Research::Keywords, created);
    openList();

    const std::vector<std::string> headers = {
        lang->getText(texts::researchList::kCreatedColumn),
        lang->getText(texts::researchList::kNameColumn),
        lang->getText(texts::researchList::kStateColumn),
        lang->getText(texts::researchList::kKindColumn),
        lang->getText(texts::researchList::kDescriptionColumn),
        "id"};
    const std::array<int, 6> widths{130, 200, 80, 100, 0, 0};
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(rows()->headerItem()->text(c).toStdString(), headers[c]) << c;
        EXPECT_EQ(rows()->isColumnHidden(c), widths[c] == 0) << c;
        // At least the designed width: columns widen to their content, and
        // the last shown one stretches to the list's edge.
        if (widths[c] != 0) {
            EXPECT_GE(rows()->columnWidth(c), widths[c]) << c;
            EXPECT_GE(rows()->columnWidth(c),
                      static_cast<QAbstractItemView*>(rows())->sizeHintForColumn(c))
                << c;
        }
    }
    ASSERT_EQ(rows()->topLevelItemCount(), 4);
    const std::string when = created.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
    EXPECT_EQ(column(0), std::vector<std::string>(4, when));
    EXPECT_EQ(column(1), (std::vector<std::string>{"new keywords", "running sites",
                                                   "finished sites", "odd state"}));
    EXPECT_EQ(column(2),
              (std::vector<std::string>{lang->getText(texts::researchList::kNotProcessed),
                                        lang->getText(texts::researchList::kInProgress),
                                        lang->getText(texts::researchList::kFinished), ""}));
    EXPECT_EQ(column(3),
              (std::vector<std::string>{lang->getText(texts::researchList::kSearchEngines),
                                        lang->getText(texts::researchList::kListOfSites),
                                        lang->getText(texts::researchList::kListOfSites),
                                        lang->getText(texts::researchList::kSearchEngines)}));
    EXPECT_EQ(column(4), (std::vector<std::string>{"about new keywords", "about running sites",
                                                   "about finished sites", "about odd state"}));
    EXPECT_EQ(column(5), (std::vector<std::string>{"11", "12", "13", "14"}));
}

// Cells after the first are drawn by the row's state: finished rows on light
// grey, rows not yet processed in navy; "0" is drawn blank.
TEST_F(ResearchListTest, CellsTakeTheColoursOfTheirRowsState) {
    store(21, "Waiting", Research::New, Research::SiteList);
    store(22, "Running", Research::InProgress, Research::SiteList);
    store(23, "Finished", Research::Finished, Research::SiteList);
    store(24, "0", Research::InProgress, Research::SiteList);
    openList();
    ASSERT_EQ(rows()->topLevelItemCount(), 4);

    struct Painted {
        QColor background;
        bool navyText = false;
        bool anyText = false;
    };
    const auto paint = [&](int row, int col) {
        QImage image(200, 24, QImage::Format_RGB32);
        const QColor base = rows()->palette().color(QPalette::Base);
        image.fill(base);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.initFrom(rows());
        option.rect = QRect(0, 0, 200, 24);
        option.state = QStyle::State_Enabled;
        option.widget = rows();
        const QModelIndex index = rows()->model()->index(row, col);
        rows()->itemDelegate()->paint(&painter, option, index);
        painter.end();
        Painted p;
        p.background = image.pixelColor(197, 1);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c != p.background)
                    p.anyText = true;
                if (c.blue() - c.red() > 50 && c.blue() - c.green() > 50)
                    p.navyText = true;
            }
        return p;
    };
    struct Case {
        int row;
        QColor background;
        bool navy;
        bool text;
    };
    const QColor window = rows()->palette().color(QPalette::Base);
    const std::array<Case, 4> cases{{
        {0, window, true, true},
        {1, window, false, true},
        {2, QColor(243, 243, 243), false, true},
        {3, window, false, false}, // the name "0"
    }};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        const Painted p = paint(c.row, 1);
        EXPECT_EQ(p.background, c.background);
        EXPECT_EQ(p.navyText, c.navy);
        EXPECT_EQ(p.anyText, c.text);
    }
    // The rule itself, on the state texts.
    EXPECT_EQ(researchRowStyle(lang->getText(texts::researchList::kFinished), *lang),
              ResearchRowStyle::Finished);
    EXPECT_EQ(researchRowStyle(lang->getText(texts::researchList::kNotProcessed), *lang),
              ResearchRowStyle::NotProcessed);
    EXPECT_EQ(researchRowStyle(lang->getText(texts::researchList::kInProgress), *lang),
              ResearchRowStyle::Normal);
    EXPECT_EQ(researchRowStyle("", *lang), ResearchRowStyle::Normal);
}

// One order flag for every column: the first click sorts descending, the
// same header again ascending, another header after that descending.
TEST_F(ResearchListTest, HeaderClicksFlipOneSharedOrder) {
    store(31, "beta", Research::New, Research::SiteList, QDateTime(QDate(2024, 1, 9), QTime(9, 0)));
    store(32, "Alpha", Research::New, Research::SiteList,
          QDateTime(QDate(2023, 12, 31), QTime(23, 0)));
    store(33, "gamma", Research::New, Research::SiteList,
          QDateTime(QDate(2024, 1, 10), QTime(8, 0)));
    store(34, "delta", Research::New, Research::SiteList,
          QDateTime(QDate(2024, 1, 9), QTime(10, 0)));
    openList();
    struct Click {
        int column;
        std::vector<std::string> ids;
    };
    const std::array<Click, 4> clicks{{
        {1, {"33", "34", "31", "32"}}, // names descending, case ignored
        {1, {"32", "31", "34", "33"}}, // ascending
        {0, {"33", "34", "31", "32"}}, // creation times descending
        {5, {"31", "32", "33", "34"}}, // ids ascending, as numbers
    }};
    for (const Click& c : clicks) {
        clickHeader(c.column);
        EXPECT_EQ(column(5), c.ids) << "column " << c.column;
    }
}

TEST_F(ResearchListTest, DeleteRemovesEverySelectedResearch) {
    for (int id : {41, 42, 43, 44})
        store(id, "r" + std::to_string(id), Research::New, Research::SiteList);
    openList();
    select({0, 1, 3}, 1);

    prompt.answer = false;
    list->deleteSelected();
    EXPECT_EQ(research().listResearches().size(), 4u) << "answered No";

    prompt.answer = true;
    list->deleteSelected();
    const auto questions = prompt.texts("question");
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[1], lang->getText(texts::researchList::kDeleteQuestion));
    const auto left = research().listResearches();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].idResearch(), 43);
    EXPECT_EQ(column(5), std::vector<std::string>{"43"}) << "the list is loaded again";
    EXPECT_EQ(progress->gaTotal->maximum(), 3);
    EXPECT_FALSE(progress->isVisible());
}

TEST_F(ResearchListTest, CommandsWithoutASelectionAreRefused) {
    store(51, "one", Research::New, Research::SiteList);
    store(52, "two", Research::New, Research::SiteList);
    openList();
    rows()->clearSelection();
    try {
        list->deleteSelected();
        ADD_FAILURE() << "delete went on without a selection";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), lang->getText(texts::dialogs::kSelectItemFirst));
    }
    EXPECT_THROW(list->processSelected(), Error);
    EXPECT_THROW(list->openDataOfSelected(), Error);
    EXPECT_TRUE(processed.empty());
    EXPECT_TRUE(dataOpened.empty());
    EXPECT_EQ(research().listResearches().size(), 2u);

    // Several rows selected: a one-research command takes the focused row.
    select({0, 1}, 1);
    EXPECT_EQ(list->selectedId(), 52);
    list->processSelected();
    EXPECT_EQ(processed, std::vector<int>{52});
    EXPECT_EQ(prompt.texts("question").back(),
              lang->getText(texts::research::kStartProcessingQuestion));
    ASSERT_TRUE(list->action("tlbArquivosDados")->isEnabled());
    list->action("tlbArquivosDados")->trigger();
    EXPECT_EQ(dataOpened, std::vector<int>{52});
}

// One research is processed at a time: with the processing window open,
// "process" only brings it to the front.
TEST_F(ResearchListTest, ProcessWithTheProcessingWindowOpenOnlyRaisesIt) {
    store(61, "first", Research::New, Research::SiteList);
    store(62, "second", Research::New, Research::SiteList);
    openList(true);
    select({0}, 0);
    list->processSelected();
    auto windows = processingWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]->researchId(), 61);
    EXPECT_FALSE(list->isVisible()) << "the processing window hides the list";
    windows[0]->showMinimized();
    ASSERT_TRUE(research().run().threadsStarted());

    select({1}, 1);
    list->processSelected();
    windows = processingWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]->researchId(), 61);
    EXPECT_FALSE(windows[0]->isMinimized());
    ASSERT_NE(research().current(), nullptr);
    EXPECT_EQ(research().current()->idResearch(), 61);
    EXPECT_EQ(research().getResearch(62)->researchStep(), Research::New)
        << "the second was not started";
    EXPECT_TRUE(research().run().threadsStarted()) << "the running research keeps its run flags";
    EXPECT_EQ(processed, std::vector<int>{61});
}

// The processing window hides the list while it is open and shows it again,
// reloaded, when it closes.
TEST_F(ResearchListTest, ListComesBackWhenTheProcessingWindowCloses) {
    store(65, "shown again", Research::New, Research::SiteList);
    openList(true);
    select({0}, 0);
    list->processSelected();
    auto windows = processingWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_FALSE(list->isVisible());
    windows[0]->markEnded();
    windows[0]->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(processingWindows().empty());
    ASSERT_FALSE(list.isNull());
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(column(2), std::vector<std::string>{lang->getText(texts::researchList::kInProgress)})
        << "reloaded: the research is in progress";
}

TEST_F(ResearchListTest, FirstRunMarkerAndWizardOnlyOnceAResearchExists) {
    openList();
    QCoreApplication::processEvents();
    EXPECT_EQ(rows()->topLevelItemCount(), 0);
    EXPECT_FALSE(box.exists("firstExecute.dat")) << "an empty table writes no marker";
    EXPECT_EQ(wizardsOpened, 0) << "an empty table opens no wizard";

    store(71, "one", Research::New, Research::SiteList);
    list->loadList();
    ASSERT_TRUE(box.exists("firstExecute.dat"));
    EXPECT_EQ(box.read("firstExecute.dat"), "ok\r\n");
    EXPECT_EQ(wizardsOpened, 0) << "the wizard waits until the list is back in the event loop";
    QCoreApplication::processEvents();
    EXPECT_EQ(wizardsOpened, 1);

    box.write("firstExecute.dat", "kept");
    list->loadList();
    QCoreApplication::processEvents();
    EXPECT_EQ(box.read("firstExecute.dat"), "kept") << "written only while missing";
    EXPECT_EQ(wizardsOpened, 1) << "opened once only";
}

// Started with a research id: the list processes it at once and closes.
TEST_F(ResearchListTest, ResumeAtStartProcessesTheResearchAndCloses) {
    store(81, "resumed", Research::InProgress, Research::SiteList);
    controller->setResumeId(81);
    openList();
    ASSERT_TRUE(waitFor([&] { return !processed.empty(); }));
    EXPECT_EQ(processed, std::vector<int>{81});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(list.isNull());
    EXPECT_EQ(controller->resumeId(), 0);
}

// New, copy and change open the research editor (the copy and the change
// on the focused row, the change also by a double click) and load the list
// again afterwards.
TEST_F(ResearchListTest, EditorCommandsOpenTheEditorAndReloadTheList) {
    store(91, "first", Research::New, Research::SiteList);
    store(92, "second", Research::New, Research::SiteList);
    ResearchCreation::Hooks hooks;
    hooks.processNew = [this](int id) { processed.push_back(id); };
    ResearchCreation creation(*controller, *lang, hooks);
    std::vector<std::string> calls;
    ResearchListWindow::Commands commands;
    commands.process = [this](int id) { processed.push_back(id); };
    commands.newResearch = [&] {
        calls.push_back("new");
        creation.newResearch();
    };
    commands.newFromSelected = [&](int id) {
        calls.push_back("copy " + std::to_string(id));
        creation.newResearchFromSelected(id);
    };
    commands.change = [&](int id) {
        calls.push_back("change " + std::to_string(id));
        creation.changeResearch(id);
    };
    list = new ResearchListWindow(*controller, *lang, research(), *progress, commands);
    list->show();
    for (const char* name : {"Novapesquisa1", "Novapesquisaapartirdaselecionada1", "ToolButton3"})
        EXPECT_TRUE(list->action(name)->isEnabled()) << name;
    prompt.answer = false; // not processed now; changes closed without OK are dropped

    whenEditorShown([](ResearchEditorDialog& e) {
        e.rdbSiteList->click();
        e.mmoUrlList->setPlainText("http://n.example/");
        e.edtShortName->setText("created");
        e.btnOK->click();
    });
    list->action("Novapesquisa1")->trigger();
    EXPECT_EQ(column(1), (std::vector<std::string>{"first", "second", "created"}));

    select({0, 1}, 1);
    whenEditorShown([](ResearchEditorDialog& e) {
        EXPECT_EQ(e.edtShortName->text(), "second copy");
        e.btnOK->click();
    });
    list->action("Novapesquisaapartirdaselecionada1")->trigger();
    EXPECT_EQ(column(1), (std::vector<std::string>{"first", "second", "created", "second copy"}));

    select({0}, 0);
    whenEditorShown([](ResearchEditorDialog& e) {
        EXPECT_EQ(e.edtShortName->text(), "first");
        EXPECT_FALSE(e.edtShortName->isEnabled());
        e.mmoURLHave->setPlainText("changed");
        e.btnOK->click();
    });
    list->action("ToolButton3")->trigger();
    EXPECT_EQ(research().getResearch(91)->urlMustHave(), "changed");

    select({1}, 1);
    whenEditorShown([](ResearchEditorDialog& e) {
        e.mmoURLHave->setPlainText("dropped");
        e.btnCancel->click();
    });
    Q_EMIT rows()->itemDoubleClicked(rows()->topLevelItem(1), 1);
    EXPECT_EQ(research().getResearch(92)->urlMustHave(), "");
    EXPECT_EQ(prompt.texts("question").back(),
              lang->getText(texts::researchEditor::kSaveChangesQuestion));

    rows()->clearSelection();
    EXPECT_THROW(list->newFromSelected(), Error);
    EXPECT_THROW(list->changeSelected(), Error);
    EXPECT_EQ(calls, (std::vector<std::string>{"new", "copy 92", "change 91", "change 92"}));
    EXPECT_TRUE(processed.empty());
}

} // namespace
