// The search engine registry window headless over a sandbox program folder:
// engines created, changed and deleted through the editor and read back from
// the tables, queries inserted, replaced, switched and deleted, the refusals
// with their messages, and the open command's single window.
#include "windows/engines/SearchEnginesWindow.h"
#include "app/Facade.h"
#include "app/MainController.h"
#include "base/Error.h"
#include "base/Language.h"
#include "base/Texts.h"
#include "core/engines/SearchEngines.h"
#include "core/store/TableStore.h"
#include "support/DialogWatch.h"
#include "support/ProgramFixture.h"
#include "windows/engines/SearchEngineEditorDialog.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace varnel;
using namespace varnel::test;

namespace {

// Runs fn on the engine editor once it is shown; an editor fn leaves open is
// then ended with Cancel's result.
void whenEditorShown(std::function<void(SearchEngineEditorDialog&)> fn) {
    whenDialogShown<SearchEngineEditorDialog>(std::move(fn));
}

void fillEditor(SearchEngineEditorDialog& e, const std::string& name) {
    e.edtName->setText(QString::fromStdString(name));
    e.edtUnion->setText(QStringLiteral("+"));
    e.edtQuote->setText(QStringLiteral("%22"));
    e.mmoBegin->setPlainText(QStringLiteral("<ol>"));
    e.mmoEnd->setPlainText(QStringLiteral("</ol>"));
    e.edtIdentificationText->setText(QStringLiteral("finder.example"));
    e.cmbTagURL->setCurrentText(QStringLiteral("ALT"));
    e.mmoMustNotHave->setPlainText(QStringLiteral("finder.example\nads."));
    e.cmbKeywordFormat->setCurrentIndex(2);
}

class SearchEnginesWindowTest : public ProgramFixture {
protected:
    QPointer<SearchEnginesWindow> window;

    void SetUp() override {
        ProgramFixture::SetUp();
        ASSERT_EQ(controller->settings().searchKeyName, "[keyword]");
        // The delivered tables hold sample engines: each test starts from none.
        for (const SearchEngine& e : engines().listEngines(1, 1000000))
            engines().deleteEngine(e.idSearchEngines());
        ASSERT_TRUE(engines().listEngines(1, 1000000).empty());
        prompt.clear();
    }

    void TearDown() override {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<SearchEnginesWindow*>(w))
                w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    SearchEngines& engines() { return *controller->facade()->engine(); }

    int storeEngine(int id, const std::string& name,
                    std::vector<std::pair<int, bool>> queries = {}) {
        SearchEngine e(id, "", "HREF", name + ".example", "", "", "%22", "+", name, 0);
        for (const auto& [qid, active] : queries)
            e.queries().emplace_back(
                qid, active, "query " + std::to_string(qid),
                "http://" + name + ".example/?q=[keyword]&n=" + std::to_string(qid), id);
        engines().insertEngine(e);
        return id;
    }

    void open() {
        window = openSearchEnginesWindow(*controller);
        ASSERT_TRUE(window);
    }

    QTreeWidget* engineRows() { return window->lstSearchEngines; }
    QTreeWidget* queryRows() { return window->lstSearchQuery; }

    std::vector<std::string> column(QTreeWidget* list, int c) {
        std::vector<std::string> out;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            out.push_back(list->topLevelItem(i)->text(c).toStdString());
        return out;
    }

    void selectEngine(const std::string& name) {
        for (int i = 0; i < engineRows()->topLevelItemCount(); ++i)
            if (engineRows()->topLevelItem(i)->text(0).toStdString() == name) {
                engineRows()->setCurrentItem(engineRows()->topLevelItem(i));
                return;
            }
        FAIL() << "no engine row " << name;
    }

    void selectQuery(int row) {
        queryRows()->setCurrentItem(queryRows()->topLevelItem(row));
        window->queryListClicked(100);
    }

    std::vector<std::string> tableOrder() {
        std::vector<std::string> out;
        for (const SearchEngine& e : engines().listEngines(1, 1000000))
            out.push_back(e.searchEngineName());
        return out;
    }

    void setEdits(const std::string& desc, const std::string& tmpl) {
        window->edtQueryDesc->setText(QString::fromStdString(desc));
        window->edtQuerySearch->setText(QString::fromStdString(tmpl));
    }
};

TEST_F(SearchEnginesWindowTest, ShowsEnginesSortedWithTheFirstOnesQueries) {
    storeEngine(10, "Zeta", {{11, true}});
    storeEngine(20, "Alpha", {{21, true}, {22, false}});
    open();

    const std::vector<std::string> headers = {lang->getText(texts::engines::kNameColumn),
                                              lang->getText(texts::engines::kUnionColumn),
                                              lang->getText(texts::engines::kQuoteColumn),
                                              lang->getText(texts::engines::kResultsBeginColumn),
                                              lang->getText(texts::engines::kResultsEndColumn),
                                              "id"};
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(engineRows()->headerItem()->text(c).toStdString(), headers[c]);
        EXPECT_EQ(engineRows()->isColumnHidden(c), c == 5);
    }
    EXPECT_EQ(queryRows()->headerItem()->text(1).toStdString(),
              lang->getText(texts::engines::kQueryAddressColumn));
    EXPECT_TRUE(queryRows()->isColumnHidden(2));
    EXPECT_TRUE(queryRows()->isColumnHidden(3));
    EXPECT_EQ(column(engineRows(), 0), (std::vector<std::string>{"Alpha", "Zeta"}));
    EXPECT_EQ(column(engineRows(), 5), (std::vector<std::string>{"20", "10"}));
    // The first row is selected and its queries shown, the inactive one drawn so.
    ASSERT_EQ(engineRows()->selectedItems().size(), 1);
    EXPECT_EQ(engineRows()->selectedItems().first()->text(0), QStringLiteral("Alpha"));
    EXPECT_EQ(column(queryRows(), 2), (std::vector<std::string>{"21", "22"}));
    EXPECT_EQ(column(queryRows(), 3), (std::vector<std::string>{"1", "0"}));
    EXPECT_EQ(queryRows()->topLevelItem(1)->data(0, Qt::UserRole).toInt(), 1);
    // The window translates itself from its section.
    EXPECT_EQ(window->windowTitle().toStdString(), lang->getText(200, 1));
    EXPECT_EQ(window->btnInsertQuery->text().toStdString(), lang->getText(200, 9));
    EXPECT_EQ(window->action("ToolButton1")->text().toStdString(), lang->getText(200, 2));

    selectEngine("Zeta");
    EXPECT_EQ(column(queryRows(), 2), (std::vector<std::string>{"11"}));
}

TEST_F(SearchEnginesWindowTest, WithoutEnginesListsAreEmptyAndCommandsNeedingOneAreRefused) {
    open();
    EXPECT_EQ(engineRows()->topLevelItemCount(), 0);
    EXPECT_EQ(queryRows()->topLevelItemCount(), 0);
    for (auto command : {&SearchEnginesWindow::changeEngine, &SearchEnginesWindow::deleteEngine}) {
        try {
            (window->*command)();
            ADD_FAILURE() << "not refused";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), lang->getText(texts::dialogs::kSelectItemFirst));
        }
    }
    // Insert needs an engine too, once the template passes.
    setEdits("Web", "http://a.example/?q=[keyword]");
    EXPECT_THROW(window->insertQuery(), Error);
    EXPECT_TRUE(prompt.texts("question").empty());
}

TEST_F(SearchEnginesWindowTest, NewEngineIsStoredWithEveryFieldTheEditorHeld) {
    open();
    std::string title;
    whenEditorShown([&](SearchEngineEditorDialog& e) {
        title = e.lbEditorTitle->text().toStdString();
        // Fresh editor: link tag HREF, format 0 with its example.
        EXPECT_EQ(e.cmbTagURL->currentText(), QStringLiteral("HREF"));
        EXPECT_EQ(e.cmbKeywordFormat->currentIndex(), 0);
        EXPECT_EQ(e.lbKeywordFormat->text().toStdString(), "\xC3\xA1 = \xC3\xA1");
        fillEditor(e, "Finder");
        EXPECT_EQ(e.lbKeywordFormat->text().toStdString(), "\xC3\xA1 = %E1");
        e.btnOK->click();
    });
    window->newEngine();
    EXPECT_EQ(title, lang->getText(texts::engines::kNewEngineTitle));
    ASSERT_EQ(column(engineRows(), 0), (std::vector<std::string>{"Finder"}));

    const auto list = engines().listEngines(1, 1000000);
    ASSERT_EQ(list.size(), 1u);
    const int id = list[0].idSearchEngines();
    EXPECT_GT(id, 0);
    EXPECT_EQ(engineRows()->topLevelItem(0)->text(5).toInt(), id);
    const auto stored = engines().getEngine(id);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->searchEngineName(), "Finder");
    EXPECT_EQ(stored->unionStatement(), "+");
    EXPECT_EQ(stored->quoteStatement(), "%22");
    // As typed: no line break is added after a one-line marker.
    EXPECT_EQ(stored->beginSearchText(), "<ol>");
    EXPECT_EQ(stored->endSearchText(), "</ol>");
    EXPECT_EQ(stored->identificationText(), "finder.example");
    EXPECT_EQ(stored->linkTag(), "ALT");
    EXPECT_EQ(stored->mustNotHave(), "finder.example\r\nads.");
    EXPECT_EQ(stored->keywordFormat(), 2);
    EXPECT_TRUE(stored->queries().empty());
}

// Regression: with the id generator's table damaged, a new engine was stored
// under the id -1, which no delete can reach. Now nothing is stored and the
// generator's reason is shown.
TEST_F(SearchEnginesWindowTest, ANewEngineWithoutAnIdIsNotStoredAndSaysWhy) {
    open();
    box.write("tbGenerator.xml", "<?xml version=\"1.0\"?><DATAPACKET><METADATA><FIELDS>");
    whenEditorShown([&](SearchEngineEditorDialog& e) {
        fillEditor(e, "Finder");
        e.btnOK->click();
    });
    window->newEngine();
    EXPECT_TRUE(engines().listEngines(1, 1000000).empty());
    EXPECT_EQ(engineRows()->topLevelItemCount(), 0);
    const auto errors = prompt.texts("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("tbGenerator.xml"), std::string::npos) << errors[0];
}

// Regression: a failed load of the selected engine's queries said "Select an
// item first". The user now hears the real reason (the table and why) and
// never that text.
TEST_F(SearchEnginesWindowTest, AFailedQueryLoadSaysWhyNotSelectAnItemFirst) {
    storeEngine(10, "Finder", {{11, true}});
    open();
    box.write("tbSearchQuery.xml", "<?xml version=\"1.0\"?><other/>");
    prompt.clear();
    selectEngine("Finder");
    window->showQueries();
    EXPECT_EQ(queryRows()->topLevelItemCount(), 0);
    const auto errors = prompt.texts("error");
    ASSERT_FALSE(errors.empty());
    for (const std::string& e : errors) {
        EXPECT_NE(e, lang->getText(texts::dialogs::kSelectItemFirst));
        EXPECT_NE(e.find("tbSearchQuery.xml"), std::string::npos) << e;
    }
}

TEST_F(SearchEnginesWindowTest, EditorRefusesBadFieldsAndCancelStoresNothing) {
    open();
    std::vector<std::string> shown;
    whenEditorShown([&](SearchEngineEditorDialog& e) {
        fillEditor(e, "12345");
        e.btnOK->click();
        EXPECT_TRUE(e.isVisible());
        fillEditor(e, "Finder");
        e.edtUnion->clear();
        e.btnOK->click();
        EXPECT_TRUE(e.isVisible());
        shown = prompt.texts("error");
        e.btnCancel->click();
    });
    window->newEngine();
    EXPECT_EQ(shown,
              (std::vector<std::string>{"(" + lang->getText(texts::engines::kNameLabel) + ") " +
                                            lang->getText(texts::dialogs::kInvalidTextValue),
                                        "(" + lang->getText(texts::engines::kUnionLabel) + ") " +
                                            lang->getText(texts::dialogs::kInvalidTextValue)}));
    EXPECT_TRUE(engines().listEngines(1, 1000000).empty());
    EXPECT_EQ(engineRows()->topLevelItemCount(), 0);
}

TEST_F(SearchEnginesWindowTest, ChangeRewritesTheEngineAndKeepsItsQueries) {
    storeEngine(10, "Finder", {{11, true}});
    open();
    std::string title, shownBegin;
    whenEditorShown([&](SearchEngineEditorDialog& e) {
        title = e.lbEditorTitle->text().toStdString();
        EXPECT_EQ(e.edtName->text(), QStringLiteral("Finder"));
        EXPECT_EQ(e.edtIdentificationText->text(), QStringLiteral("Finder.example"));
        e.edtName->setText(QStringLiteral("Seeker"));
        e.edtUnion->setText(QStringLiteral("%20"));
        e.mmoBegin->setPlainText(QStringLiteral("<div id=r>\n<ol>"));
        e.cmbKeywordFormat->setCurrentIndex(1);
        e.btnOK->click();
    });
    window->changeEngine();
    EXPECT_EQ(title, lang->getText(texts::engines::kChangeEngineTitle) + "Finder");
    EXPECT_EQ(column(engineRows(), 0), (std::vector<std::string>{"Seeker"}));
    EXPECT_EQ(column(engineRows(), 1), (std::vector<std::string>{"%20"}));
    EXPECT_EQ(column(engineRows(), 3), (std::vector<std::string>{"<div id=r>\r\n<ol>"}));

    const auto stored = engines().getEngine(10);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->searchEngineName(), "Seeker");
    EXPECT_EQ(stored->unionStatement(), "%20");
    EXPECT_EQ(stored->beginSearchText(), "<div id=r>\r\n<ol>");
    EXPECT_EQ(stored->keywordFormat(), 1);
    ASSERT_EQ(stored->queries().size(), 1u);
    EXPECT_EQ(stored->queries()[0].idSearchQuery(), 11);

    // The stored markers come back into the editor and are stored unchanged.
    whenEditorShown([&](SearchEngineEditorDialog& e) {
        shownBegin = e.mmoBegin->toPlainText().toStdString();
        e.btnOK->click();
    });
    window->changeEngine();
    EXPECT_EQ(shownBegin, "<div id=r>\n<ol>");
    EXPECT_EQ(engines().getEngine(10)->beginSearchText(), "<div id=r>\r\n<ol>");
}

// Regression: Change -> OK with no edit added CR LF to the delivered
// engines' one-line markers, which then matched nothing on a result page.
TEST_F(SearchEnginesWindowTest, ChangeWithoutEditKeepsTheDeliveredEnginesAsTheyAre) {
    for (const char* table : {"tbSearchEngines.xml", "tbSearchQuery.xml"}) {
        QFile::remove(QString::fromStdString(box.path(table)));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VARNEL_DELIVERED_DIR "/") + QLatin1String(table),
                                QString::fromStdString(box.path(table))));
    }
    const std::vector<SearchEngine> delivered = engines().listEngines(1, 1000000);
    ASSERT_FALSE(delivered.empty());
    open();
    for (const SearchEngine& before : delivered) {
        selectEngine(before.searchEngineName());
        whenEditorShown([](SearchEngineEditorDialog& e) { e.btnOK->click(); });
        window->changeEngine();
        const auto after = engines().getEngine(before.idSearchEngines());
        ASSERT_TRUE(after);
        EXPECT_EQ(after->beginSearchText(), before.beginSearchText()) << before.searchEngineName();
        EXPECT_EQ(after->endSearchText(), before.endSearchText()) << before.searchEngineName();
        EXPECT_EQ(after->mustNotHave(), before.mustNotHave()) << before.searchEngineName();
        EXPECT_EQ(after->linkTag(), before.linkTag()) << before.searchEngineName();
    }
}

TEST_F(SearchEnginesWindowTest, DeleteRemovesTheEngineWithItsQueriesOnlyOnYes) {
    storeEngine(10, "Finder", {{11, true}, {12, true}});
    storeEngine(20, "Other", {{21, true}});
    open();
    selectEngine("Finder");

    prompt.answer = false;
    window->deleteEngine();
    EXPECT_EQ(prompt.texts("question"),
              (std::vector<std::string>{lang->getText(texts::engines::kDeleteEngineQuestion)}));
    EXPECT_EQ(tableOrder().size(), 2u);

    prompt.answer = true;
    window->deleteEngine();
    EXPECT_EQ(tableOrder(), (std::vector<std::string>{"Other"}));
    EXPECT_EQ(column(engineRows(), 0), (std::vector<std::string>{"Other"}));
    EXPECT_TRUE(engineRows()->selectedItems().isEmpty());
    EXPECT_EQ(queryRows()->topLevelItemCount(), 0);
    for (int id : {11, 12})
        EXPECT_THROW(engines().getQuery(id), Error) << id;
    EXPECT_NO_THROW(engines().getQuery(21));
}

TEST_F(SearchEnginesWindowTest, InsertQueryNeedsThePlaceholderAndStoresTheEngineLast) {
    storeEngine(10, "Finder", {{11, true}});
    storeEngine(20, "Other");
    open();
    selectEngine("Finder");

    const std::string without = "http://finder.example/?q=keyword";
    setEdits("Web", without);
    EXPECT_TRUE(window->btnInsertQuery->isEnabled());
    window->insertQuery();
    EXPECT_EQ(prompt.texts("error"),
              (std::vector<std::string>{lang->getText(texts::engines::kQueryLacksSearchKey) +
                                        " [keyword]"}));
    EXPECT_EQ(queryRows()->topLevelItemCount(), 1);
    EXPECT_EQ(engines().getEngine(10)->queries().size(), 1u);

    const std::string withUpper = "http://finder.example/?q=[KEYWORD]&lang=en";
    setEdits("Web en", withUpper);
    window->insertQuery();
    EXPECT_EQ(prompt.texts("error").size(), 1u);
    const auto stored = engines().getEngine(10);
    ASSERT_EQ(stored->queries().size(), 2u);
    const SearchQuery& added = stored->queries()[1];
    EXPECT_EQ(added.querySearchName(), "Web en");
    EXPECT_EQ(added.searchQuery(), withUpper);
    EXPECT_TRUE(added.active());
    EXPECT_NE(added.idSearchQuery(), 11);
    EXPECT_EQ(stored->queries()[0].idSearchQuery(), 11);
    // The whole engine was written anew: it is now last in table order.
    EXPECT_EQ(tableOrder(), (std::vector<std::string>{"Other", "Finder"}));
    ASSERT_EQ(queryRows()->topLevelItemCount(), 2);
    EXPECT_EQ(column(queryRows(), 0), (std::vector<std::string>{"query 11", "Web en"}));
    EXPECT_EQ(column(queryRows(), 3), (std::vector<std::string>{"1", "1"}));
}

TEST_F(SearchEnginesWindowTest, ReplaceQueryRewritesItOrSaysWhy) {
    storeEngine(10, "Finder", {{11, true}, {12, false}});
    open();
    selectQuery(0);
    EXPECT_EQ(window->edtQueryDesc->text(), QStringLiteral("query 11"));
    // The edits equal the selected query: nothing to insert or replace.
    EXPECT_FALSE(window->btnReplace->isEnabled());
    EXPECT_FALSE(window->btnInsertQuery->isEnabled());

    setEdits("query 11", "http://finder.example/?s=keyword");
    EXPECT_TRUE(window->btnReplace->isEnabled());
    window->replaceQuery();
    EXPECT_EQ(prompt.texts("error"),
              (std::vector<std::string>{lang->getText(texts::engines::kQueryLacksSearchKey) +
                                        " [keyword]"}));
    EXPECT_EQ(engines().getQuery(11).searchQuery(), "http://Finder.example/?q=[keyword]&n=11");

    setEdits("Images", "http://finder.example/img?q=[Keyword]");
    window->replaceQuery();
    EXPECT_EQ(prompt.texts("error").size(), 1u);
    const SearchQuery q = engines().getQuery(11);
    EXPECT_EQ(q.querySearchName(), "Images");
    EXPECT_EQ(q.searchQuery(), "http://finder.example/img?q=[Keyword]");
    EXPECT_TRUE(q.active());
    EXPECT_EQ(q.idSearchEngines(), 10);
    EXPECT_EQ(column(queryRows(), 0), (std::vector<std::string>{"Images", "query 12"}));
    EXPECT_FALSE(window->btnReplace->isEnabled());

    // A query that is gone from the table cannot be replaced; the box says so and why.
    ASSERT_TRUE(engines().deleteQuery(12));
    selectQuery(1);
    setEdits("News", "http://finder.example/news?q=[keyword]");
    window->replaceQuery();
    EXPECT_EQ(prompt.texts("error").back(), lang->getText(texts::engines::kQueryNotChanged) + "\n" +
                                                lang->getText(texts::engines::kQueryNotFound));
}

TEST_F(SearchEnginesWindowTest, DeleteQueryAsksAndRemovesTheRow) {
    storeEngine(10, "Finder", {{11, true}, {12, true}});
    open();
    selectQuery(0);
    prompt.answer = false;
    window->deleteQuery();
    EXPECT_EQ(prompt.texts("question"),
              (std::vector<std::string>{lang->getText(texts::engines::kDeleteQueryQuestion)}));
    EXPECT_EQ(queryRows()->topLevelItemCount(), 2);

    prompt.answer = true;
    window->deleteQuery();
    EXPECT_EQ(column(queryRows(), 2), (std::vector<std::string>{"12"}));
    EXPECT_THROW(engines().getQuery(11), Error);
    EXPECT_EQ(engines().getEngine(10)->queries().size(), 1u);

    // Nothing selected: the delete is said to have failed, and why.
    queryRows()->clearSelection();
    queryRows()->setCurrentItem(nullptr);
    window->deleteQuery();
    EXPECT_EQ(prompt.texts("error"),
              (std::vector<std::string>{lang->getText(texts::engines::kQueryNotDeleted) + "\n" +
                                        lang->getText(texts::dialogs::kSelectItemFirst)}));
    EXPECT_NO_THROW(engines().getQuery(12));
}

TEST_F(SearchEnginesWindowTest, ActiveFlagsSwitchOnTheImageAndAllAtOnce) {
    storeEngine(10, "Finder", {{11, true}, {12, false}});
    open();
    auto storedFlags = [&] {
        std::vector<bool> out;
        for (const SearchQuery& q : engines().getEngine(10)->queries())
            out.push_back(q.active());
        return out;
    };
    selectQuery(0);
    // A click on the image switches the flag; twice restores it.
    window->queryListClicked(10);
    EXPECT_EQ(storedFlags(), (std::vector<bool>{false, false}));
    EXPECT_EQ(queryRows()->topLevelItem(0)->data(0, Qt::UserRole).toInt(), 1);
    window->queryListClicked(19);
    EXPECT_EQ(storedFlags(), (std::vector<bool>{true, false}));
    EXPECT_EQ(queryRows()->topLevelItem(0)->data(0, Qt::UserRole).toInt(), 0);
    // Further right the query is only copied into the edits.
    window->edtQueryDesc->clear();
    window->queryListClicked(20);
    EXPECT_EQ(storedFlags(), (std::vector<bool>{true, false}));
    EXPECT_EQ(window->edtQueryDesc->text(), QStringLiteral("query 11"));

    // The same through the list's own events: a mouse release on the image,
    // then a key release, which only copies.
    const QPoint onImage(5, queryRows()->visualItemRect(queryRows()->topLevelItem(0)).center().y());
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(onImage),
                        QPointF(queryRows()->viewport()->mapToGlobal(onImage)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(queryRows()->viewport(), &release);
    EXPECT_EQ(storedFlags(), (std::vector<bool>{false, false}));
    window->edtQueryDesc->clear();
    QKeyEvent keyUp(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(queryRows(), &keyUp);
    EXPECT_EQ(window->edtQueryDesc->text(), QStringLiteral("query 11"));
    EXPECT_EQ(storedFlags(), (std::vector<bool>{false, false}));

    window->markAll(true);
    EXPECT_EQ(storedFlags(), (std::vector<bool>{true, true}));
    EXPECT_EQ(column(queryRows(), 3), (std::vector<std::string>{"1", "1"}));
    window->btnUncheckAll->click();
    EXPECT_EQ(storedFlags(), (std::vector<bool>{false, false}));
    EXPECT_EQ(column(queryRows(), 3), (std::vector<std::string>{"0", "0"}));
}

TEST_F(SearchEnginesWindowTest, OpeningTwiceGivesOneWindow) {
    open();
    EXPECT_EQ(window->objectName(), QStringLiteral("frmSearchEngine"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(openSearchEnginesWindow(*controller), nullptr);
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<SearchEnginesWindow*>(w) && w->isVisible())
            ++count;
    EXPECT_EQ(count, 1);
    // Once closed, the command creates a new one.
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
    open();
}

} // namespace
