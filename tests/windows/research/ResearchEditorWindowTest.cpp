// The research editor driven headless over a sandbox program folder: opened
// the ways the program opens it, filled, confirmed or closed, and the
// research found in tbResearch afterwards.
#include "app/MainController.h"
#include "base/Error.h"
#include "base/Language.h"
#include "base/StrUtil.h"
#include "base/Texts.h"
#include "core/engines/SearchEngine.h"
#include "core/engines/SearchEngines.h"
#include "core/research/Research.h"
#include "core/research/ResearchEditorRules.h"
#include "core/run/ResearchRun.h"
#include "core/store/IdGenerator.h"
#include "core/store/TableStore.h"
#include "support/DialogWatch.h"
#include "support/ProgramFixture.h"
#include "windows/research/KeywordListDialog.h"
#include "windows/research/ResearchCreation.h"
#include "windows/research/ResearchEditorDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

using namespace varnel;
using namespace varnel::test;

namespace {

// Runs fn once a dialog of type D is visible; a dialog fn leaves open is
// then ended with Cancel's result, so a test never hangs in a modal loop.
// The watcher ends itself once it has run; delete it to call it off.
template <typename D> QPointer<QTimer> whenShown(std::function<void(D&)> fn) {
    return whenDialogShown<D>(std::move(fn));
}

void key(QWidget* w, int k, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
}

void mouse(QWidget* w, QEvent::Type type, QPointF pos) {
    QMouseEvent e(type, pos, w->mapToGlobal(pos),
                  type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, Qt::NoButton,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// A release of the mouse over the engine list at x, on the given row.
void releaseOnEngine(ResearchEditorDialog& e, int row, int x) {
    QTreeWidgetItem* item = e.lstSearchEngines->topLevelItem(row);
    e.lstSearchEngines->setCurrentItem(item);
    const QRect r = e.lstSearchEngines->visualItemRect(item);
    mouse(e.lstSearchEngines->viewport(), QEvent::MouseButtonRelease, QPointF(x, r.center().y()));
}

std::vector<std::pair<std::string, bool>> engineRows(ResearchEditorDialog& e) {
    std::vector<std::pair<std::string, bool>> out;
    for (int i = 0; i < e.lstSearchEngines->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = e.lstSearchEngines->topLevelItem(i);
        out.emplace_back(item->text(0).toStdString(), ResearchEditorDialog::engineChosen(item));
    }
    return out;
}

std::vector<std::string> keywordItems(ResearchEditorDialog& e) {
    std::vector<std::string> out;
    for (int i = 0; i < e.mmoKeywords->count(); ++i)
        out.push_back(e.mmoKeywords->item(i)->text().toStdString());
    return out;
}

std::string plain(const QPlainTextEdit* m) {
    return m->toPlainText().toStdString();
}

class ResearchEditorWindowTest : public ProgramFixture {
protected:
    std::unique_ptr<ResearchCreation> creation;
    std::vector<int> processed;
    std::vector<std::string> helpTopics;

    void SetUp() override {
        ProgramFixture::SetUp();
        ResearchCreation::Hooks hooks;
        hooks.processNew = [this](int id) { processed.push_back(id); };
        hooks.help = [this](const std::string& topic) { helpTopics.push_back(topic); };
        creation = std::make_unique<ResearchCreation>(*controller, *lang, hooks);
        prompt.clear();
    }

    void TearDown() override { creation.reset(); }

    ResearchRun& research() { return *controller->facade()->research(); }
    std::string text(TextKey key) { return lang->getText(key); }
    std::string config(const std::string& file) { return box.read("config/" + file); }

    // A stored research with every field set.
    Research stored(int id, int16_t step) {
        Research r;
        r.setIdResearch(id);
        r.setResearchType(Research::Keywords);
        r.setSearchSiteList("2\r\n");
        r.setKeywords("shoes\r\nboots\r\n");
        r.setCaptureList("email\rEndereço\rmissao\r");
        r.setBinaryFiles(".pdf\r\n.zip");
        r.setFollowIndoorLinks(3);
        r.setFollowExternalLinks(1);
        r.setUrlMustHave("shop");
        r.setUrlMustNotHave("login");
        r.setEmailMustHave("@");
        r.setEmailMustNotHave("noreply");
        r.setSiteMustHave("price");
        r.setSiteMustNotHave("casino");
        r.setDomains(".com");
        r.setCreationDate(QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9)));
        r.setShortName("shops");
        r.setResearchDescription("shoe shops");
        r.setResearchStep(step);
        r.setResearchListSites("visited list");
        r.setBeginDate(QDateTime(QDate(2024, 5, 7), QTime(1, 2, 3)));
        r.setEndDate(QDateTime(QDate(2024, 5, 8), QTime(4, 5, 6)));
        r.setResearchSummary("the summary");
        r.setSplitCount(5000);
        r.setFileType("XML");
        r.setRequireValidDomains(false);
        r.setStopAtEmail(true);
        r.setMaxLinks(30);
        EXPECT_TRUE(research().insertResearch(r));
        return r;
    }

    std::unique_ptr<Research> load(int id) { return research().getResearch(id); }
};

bool createdBetween(const QDateTime& when, const QDateTime& before, const QDateTime& after) {
    return when >= before.addMSecs(-1000) && when <= after.addMSecs(1000);
}

TEST_F(ResearchEditorWindowTest, NewResearchShowsTheDefaultsAndStoresEveryFieldAsMapped) {
    const std::string binaries = config("binaries.txt");
    const std::string domains = config("domains.txt");
    bool shown = false;
    whenShown<ResearchEditorDialog>([&](ResearchEditorDialog& e) {
        shown = true;
        EXPECT_EQ(e.lbEditorTitle->text().toStdString(),
                  text(texts::researchEditor::kNewResearchTitle));
        EXPECT_EQ(e.windowTitle().toStdString(), lang->getText(400, 1));
        EXPECT_TRUE(e.rdbSearchEngines->isChecked());
        EXPECT_EQ(e.edtInternalLinks->text(), "2");
        // The external levels are 0: the box is ticked and the edit locked.
        EXPECT_EQ(e.edtExternalLinks->text(), "0");
        EXPECT_TRUE(e.ckbNoExternalLinks->isChecked());
        EXPECT_FALSE(e.edtExternalLinks->isEnabled());
        EXPECT_EQ(e.edtMaxLinks->text(), "20");
        EXPECT_EQ(e.edtSplit->text(), "1000");
        EXPECT_EQ(e.cmbFileType->currentText(), "CSV");
        EXPECT_TRUE(e.ckbStopAtEmail->isChecked());
        EXPECT_TRUE(e.ckbValidDomain->isChecked());
        EXPECT_TRUE(e.mmoDomains->isEnabled());
        for (QCheckBox* c : {e.ckEmail, e.ckTitle, e.ckURL, e.ckMetaTags})
            EXPECT_TRUE(c->isChecked()) << c->objectName().toStdString();
        EXPECT_FALSE(e.ckURL->isEnabled());
        EXPECT_FALSE(e.ckPhone->isChecked());
        // The e-mail options, on for a new research, follow the e-mail box.
        EXPECT_EQ(e.ckHiddenEmails->text().toStdString(), lang->getText(400, 1500));
        EXPECT_EQ(e.ckFalseEmails->text().toStdString(), lang->getText(400, 1501));
        for (QCheckBox* c : {e.ckHiddenEmails, e.ckFalseEmails}) {
            EXPECT_TRUE(c->isChecked()) << c->objectName().toStdString();
            EXPECT_TRUE(c->isEnabled()) << c->objectName().toStdString();
            e.ckEmail->setChecked(false);
            EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
            e.ckEmail->setChecked(true);
        }
        e.ckFalseEmails->setChecked(false);
        EXPECT_EQ(plain(e.mmoBinaries), withLf(binaries));
        EXPECT_EQ(plain(e.mmoDomains), withLf(domains));
        EXPECT_EQ(plain(e.mmoPhoneKeywords), withLf(config("phones.txt")));
        EXPECT_EQ(plain(e.mmoFaxKeyWords), withLf(config("fax.txt")));
        EXPECT_TRUE(e.edtShortName->isEnabled());
        // The delivered engines, sorted by name, all three chosen.
        EXPECT_EQ(engineRows(e),
                  (std::vector<std::pair<std::string, bool>>{
                      {"Marginalia Search", true}, {"Mojeek", true}, {"Wiby", true}}));

        e.edtShortName->setText("shops");
        e.edtKeywords->setText("shoes");
        e.btnAdd->click();
        e.edtKeywords->setText("red boots");
        key(e.edtKeywords, Qt::Key_Return);
        releaseOnEngine(e, 2, 5); // Wiby left out
        e.ckPhone->setChecked(true);
        e.ckMetaTags->setChecked(false);
        e.edtInternalLinks->setText("5");
        e.ckbNoExternalLinks->click(); // unlocks the edit
        e.edtExternalLinks->setText("2");
        e.edtMaxLinks->setText("40");
        e.edtSplit->setText("250");
        e.ckbStopAtEmail->setChecked(false);
        e.mmoURLHave->setPlainText("shop\nstore");
        e.mmoURLNotHave->setPlainText("login");
        e.mmoEmailHave->setPlainText("@");
        e.mmoEmailNotHave->setPlainText("noreply");
        e.mmoSiteHave->setPlainText("price");
        e.mmoSiteNotHave->setPlainText("casino");
        e.mmoDomains->setPlainText(".com\n.org");
        e.mmoBinaries->setPlainText(".pdf");
        e.mmoPhoneKeywords->setPlainText("Phone\nTel:");
        e.mmoFaxKeyWords->setPlainText("Fax");
        e.btnOK->click();
        EXPECT_FALSE(e.isVisible());
    });
    const QDateTime before = QDateTime::currentDateTime();
    const int id = creation->newResearch();
    const QDateTime after = QDateTime::currentDateTime();
    ASSERT_TRUE(shown);
    ASSERT_GE(id, 0);
    EXPECT_EQ(prompt.texts("error"), std::vector<std::string>{});
    EXPECT_EQ(prompt.texts("question"),
              std::vector<std::string>{text(texts::research::kStartProcessingQuestion)});
    EXPECT_EQ(processed, std::vector<int>{id});

    auto r = load(id);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->researchType(), Research::Keywords);
    EXPECT_EQ(r->searchSiteList(), "1\r\n0\r\n"); // display order: Marginalia Search, Mojeek
    EXPECT_EQ(r->keywords(), "shoes\r\nred boots\r\n");
    EXPECT_EQ(r->captureList(), "email\rtitulo\rurl\rtelefone\r");
    EXPECT_EQ(r->followIndoorLinks(), 5);
    EXPECT_EQ(r->followExternalLinks(), 2);
    EXPECT_EQ(r->maxLinks(), 40);
    EXPECT_EQ(r->splitCount(), 250);
    EXPECT_FALSE(r->stopAtEmail());
    EXPECT_EQ(r->urlMustHave(), "shop\r\nstore");
    EXPECT_EQ(r->urlMustNotHave(), "login");
    EXPECT_EQ(r->emailMustHave(), "@");
    EXPECT_EQ(r->emailMustNotHave(), "noreply");
    EXPECT_EQ(r->siteMustHave(), "price");
    EXPECT_EQ(r->siteMustNotHave(), "casino");
    EXPECT_EQ(r->domains(), ".com\r\n.org");
    EXPECT_TRUE(r->requireValidDomains());
    EXPECT_TRUE(r->revealHiddenEmails());
    EXPECT_FALSE(r->dropFalseEmails());
    EXPECT_EQ(r->binaryFiles(), ".pdf");
    EXPECT_EQ(r->shortName(), "shops");
    EXPECT_EQ(r->researchDescription(), "");
    EXPECT_EQ(r->fileType(), "CSV");
    EXPECT_EQ(r->researchStep(), Research::New);
    EXPECT_TRUE(createdBetween(r->creationDate(), before, after));
    EXPECT_NE(box.read("tbResearch.xml").find("short_name=\"shops\""), std::string::npos);
    // The label lists are written beside the language file.
    EXPECT_EQ(config("phones.txt"), "Phone\r\nTel:\r\n");
    EXPECT_EQ(config("fax.txt"), "Fax\r\n");
}

// Regression: edited phone and fax label lists that could not be saved were
// dropped without a word. The research is stored all the same, and the user
// hears which list was not kept and why.
TEST_F(ResearchEditorWindowTest, LabelListsThatCannotBeSavedAreReported) {
    whenShown<ResearchEditorDialog>([&](ResearchEditorDialog& e) {
        e.edtShortName->setText("lists");
        e.edtKeywords->setText("shoes");
        e.btnAdd->click();
        e.mmoPhoneKeywords->setPlainText("Tel");
        e.mmoFaxKeyWords->setPlainText("Telefax");
        // A folder where the phone list is: its write fails, whoever runs the test.
        box.remove("config/phones.txt");
        std::filesystem::create_directory(box.path("config/phones.txt"));
        e.btnOK->click();
    });
    const int id = creation->newResearch();
    ASSERT_GE(id, 0);
    const auto errors = prompt.texts("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind(lang->getText(texts::researchEditor::kLabelListsNotSaved) + "\n", 0),
              0u)
        << errors[0];
    EXPECT_NE(errors[0].find("phones.txt"), std::string::npos) << errors[0];
    EXPECT_EQ(config("fax.txt"), "Telefax\r\n");
    ASSERT_TRUE(load(id));
    EXPECT_EQ(load(id)->shortName(), "lists");
}

TEST_F(ResearchEditorWindowTest, CancelStoresNothingAndUsesNoId) {
    const int before = controller->facade()->generator()->nextId();
    whenShown<ResearchEditorDialog>([](ResearchEditorDialog& e) {
        e.edtShortName->setText("never");
        e.edtKeywords->setText("k");
        e.btnAdd->click();
        e.btnCancel->click();
    });
    EXPECT_EQ(creation->newResearch(), -1);
    EXPECT_EQ(controller->facade()->generator()->nextId(), before + 1);
    EXPECT_TRUE(research().listResearches().empty());
    EXPECT_TRUE(prompt.boxes().empty()); // no question for a new research
    EXPECT_TRUE(processed.empty());
}

TEST_F(ResearchEditorWindowTest, NoToTheProcessingQuestionLeavesTheResearchNew) {
    prompt.answers[text(texts::research::kStartProcessingQuestion)] = false;
    whenShown<ResearchEditorDialog>([](ResearchEditorDialog& e) {
        e.edtShortName->setText("later");
        e.edtKeywords->setText("k");
        e.btnAdd->click();
        e.btnOK->click();
    });
    const int id = creation->newResearch();
    ASSERT_GE(id, 0);
    EXPECT_TRUE(processed.empty());
    auto r = load(id);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->researchStep(), Research::New);
    EXPECT_EQ(r->shortName(), "later");
}

TEST_F(ResearchEditorWindowTest, NewFromSelectedIsACopyInStateZeroThatKeepsTheHiddenFields) {
    const Research original = stored(7, Research::InProgress);
    whenShown<ResearchEditorDialog>([&](ResearchEditorDialog& e) {
        // Regression: the copy was titled "Edit research".
        EXPECT_EQ(e.lbEditorTitle->text().toStdString(),
                  text(texts::researchEditor::kCopyResearchTitle));
        EXPECT_NE(text(texts::researchEditor::kCopyResearchTitle),
                  text(texts::researchEditor::kEditResearchTitle));
        EXPECT_EQ(e.edtShortName->text(), "shops copy");
        EXPECT_TRUE(e.edtShortName->isEnabled());
        EXPECT_EQ(keywordItems(e), (std::vector<std::string>{"shoes", "boots"}));
        // The stored engine list chooses exactly engine 2.
        EXPECT_EQ(engineRows(e),
                  (std::vector<std::pair<std::string, bool>>{
                      {"Marginalia Search", false}, {"Mojeek", false}, {"Wiby", true}}));
        EXPECT_EQ(e.edtInternalLinks->text(), "3");
        EXPECT_FALSE(e.ckbValidDomain->isChecked());
        EXPECT_FALSE(e.mmoDomains->isEnabled());
        EXPECT_TRUE(e.ckAddress->isChecked());
        EXPECT_TRUE(e.ckMission->isChecked());
        EXPECT_FALSE(e.ckAddress->isVisibleTo(&e));
        EXPECT_EQ(plain(e.mmoDescription), "shoe shops");
        EXPECT_EQ(e.cmbFileType->currentText(), "XML");
        e.btnOK->click();
    });
    const QDateTime before = QDateTime::currentDateTime();
    const int id = creation->newResearchFromSelected(7);
    const QDateTime after = QDateTime::currentDateTime();
    ASSERT_GE(id, 0);
    ASSERT_NE(id, 7);
    EXPECT_EQ(processed, std::vector<int>{id});

    auto copy = load(id);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->shortName(), "shops copy");
    EXPECT_EQ(copy->researchStep(), Research::New);
    EXPECT_TRUE(createdBetween(copy->creationDate(), before, after));
    EXPECT_EQ(copy->searchSiteList(), "2\r\n");
    EXPECT_EQ(copy->keywords(), original.keywords());
    EXPECT_EQ(copy->captureList(), "email\rurl\rEndereço\rmissao\r");
    EXPECT_EQ(copy->binaryFiles(), original.binaryFiles());
    EXPECT_EQ(copy->followIndoorLinks(), 3);
    EXPECT_EQ(copy->followExternalLinks(), 1);
    EXPECT_EQ(copy->maxLinks(), 30);
    EXPECT_EQ(copy->splitCount(), 5000);
    EXPECT_EQ(copy->urlMustHave(), "shop");
    EXPECT_EQ(copy->siteMustNotHave(), "casino");
    EXPECT_EQ(copy->domains(), ".com");
    EXPECT_FALSE(copy->requireValidDomains());
    EXPECT_TRUE(copy->stopAtEmail());
    EXPECT_EQ(copy->researchDescription(), "shoe shops");
    EXPECT_EQ(copy->fileType(), "XML");
    // Fields the editor does not show come from the selected research.
    EXPECT_EQ(copy->beginDate(), original.beginDate());
    EXPECT_EQ(copy->endDate(), original.endDate());
    EXPECT_EQ(copy->researchSummary(), "the summary");
    EXPECT_EQ(copy->researchListSites(), "visited list");
    // The selected research is untouched.
    auto again = load(7);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->shortName(), "shops");
    EXPECT_EQ(again->researchStep(), Research::InProgress);
    EXPECT_EQ(research().listResearches().size(), 2u);
}

TEST_F(ResearchEditorWindowTest, ChangeRewritesAResearchInProgressAndKeepsItsCreationDate) {
    const Research original = stored(8, Research::InProgress);
    whenShown<ResearchEditorDialog>([&](ResearchEditorDialog& e) {
        EXPECT_EQ(e.lbEditorTitle->text().toStdString(),
                  text(texts::researchEditor::kEditResearchTitle));
        EXPECT_FALSE(e.edtShortName->isEnabled());
        EXPECT_TRUE(e.editing());
        // A research stored without the e-mail options shows them off.
        EXPECT_FALSE(e.ckHiddenEmails->isChecked());
        EXPECT_FALSE(e.ckFalseEmails->isChecked());
        e.ckFalseEmails->setChecked(true);
        e.edtInternalLinks->setText("7");
        e.edtKeywords->setText("sandals");
        e.btnAdd->click();
        e.btnOK->click();
    });
    EXPECT_TRUE(creation->changeResearch(8));
    EXPECT_TRUE(prompt.boxes().empty()); // no name check, no question
    EXPECT_FALSE(research().saving());
    EXPECT_TRUE(processed.empty());
    auto r = load(8);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->followIndoorLinks(), 7);
    EXPECT_EQ(r->keywords(), "shoes\r\nboots\r\nsandals\r\n");
    EXPECT_EQ(r->creationDate(), original.creationDate());
    EXPECT_EQ(r->researchStep(), Research::InProgress);
    EXPECT_EQ(r->shortName(), "shops");
    EXPECT_EQ(r->researchSummary(), "the summary");
    EXPECT_FALSE(r->revealHiddenEmails());
    EXPECT_TRUE(r->dropFalseEmails());
    EXPECT_EQ(research().listResearches().size(), 1u);
}

// Closing a change without OK asks whether to keep it; keeping it runs no
// check, so values that are not whole numbers meet their own rule.
TEST_F(ResearchEditorWindowTest, ClosingAChangeAsksWhetherToKeepIt) {
    struct Case {
        const char* what;
        bool keep;
        std::string internal, split;
        std::vector<TextKey> errors;
        bool changed;
        int16_t storedInternal;
    };
    const std::array<Case, 4> cases{{
        {"kept", true, "9", "5000", {}, true, 9},
        {"dropped", false, "9", "5000", {}, false, 3},
        {"kept with a bad level",
         true,
         "many",
         "5000",
         {texts::researchEditor::kInternalLevelsOrLinksNotWhole},
         true,
         0},
        {"kept with a bad split", true, "9", "x", {texts::researchEditor::kNotChanged}, false, 3},
    }};
    int id = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stored(++id, Research::New);
        prompt.clear();
        prompt.answers[text(texts::researchEditor::kSaveChangesQuestion)] = c.keep;
        whenShown<ResearchEditorDialog>([&](ResearchEditorDialog& e) {
            e.edtInternalLinks->setText(QString::fromStdString(c.internal));
            e.edtSplit->setText(QString::fromStdString(c.split));
            e.mmoURLHave->setPlainText("edited");
            e.btnCancel->click();
            EXPECT_FALSE(e.isVisible());
        });
        EXPECT_EQ(creation->changeResearch(id), c.changed);
        EXPECT_EQ(prompt.texts("question"),
                  std::vector<std::string>{text(texts::researchEditor::kSaveChangesQuestion)});
        std::vector<std::string> errors;
        for (TextKey k : c.errors)
            errors.push_back(text(k));
        EXPECT_EQ(prompt.texts("error"), errors);
        auto r = load(id);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->followIndoorLinks(), c.storedInternal);
        EXPECT_EQ(r->urlMustHave(), c.changed ? "edited" : "shop");
    }
}

TEST_F(ResearchEditorWindowTest, AFailedCheckKeepsTheDialogOpenAlsoWhenThePointerComesOverOk) {
    stored(30, Research::New); // its name "shops" is taken
    const std::string forbidden = text(texts::dialogs::kInvalidTextValue) + " / \\ : * \" ? < > |";
    whenShown<ResearchEditorDialog>([&](ResearchEditorDialog& e) {
        e.edtKeywords->setText("k");
        e.btnAdd->click();
        struct Step {
            std::string name;
            std::string error;
        };
        const std::array<Step, 4> steps{{
            {"a/b", forbidden},
            {"shops", text(texts::researchEditor::kNameTaken)},
            {"2024", "(" + text(texts::researchEditor::kResearchNameLabel) + ") " +
                         text(texts::dialogs::kInvalidTextValue)},
            {"SHOPS", ""}, // the name check is exact: another case is another name
        }};
        for (const Step& s : steps) {
            SCOPED_TRACE(s.name);
            e.edtShortName->setText(QString::fromStdString(s.name));
            e.edtInternalLinks->setText("1001");
            prompt.clear();
            // The pointer over OK runs the checks once while it stays there.
            mouse(e.btnOK, QEvent::MouseMove, QPointF(3, 3));
            mouse(e.btnOK, QEvent::MouseMove, QPointF(4, 4));
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(e.btnOK, &leave);
            const std::string expected =
                s.error.empty() ? "(" + text(texts::researchEditor::kInternalLinksLabel) + ") " +
                                      text(texts::dialogs::kNotWholeOrZeroInRange) + " 1..1000"
                                : s.error;
            EXPECT_EQ(prompt.texts("error"), std::vector<std::string>{expected});
            prompt.clear();
            e.btnOK->click();
            EXPECT_EQ(prompt.texts("error"), std::vector<std::string>{expected});
            EXPECT_TRUE(e.isVisible());
        }
        e.edtInternalLinks->setText("0");
        prompt.clear();
        e.btnOK->click();
        EXPECT_TRUE(prompt.texts("error").empty());
        EXPECT_FALSE(e.isVisible());
    });
    const int id = creation->newResearch();
    ASSERT_GE(id, 0);
    auto r = load(id);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->shortName(), "SHOPS");
    EXPECT_EQ(r->followIndoorLinks(), 0);
}

TEST_F(ResearchEditorWindowTest, LoadedValuesShowTheLimitsAndTheirZeroBoxes) {
    Research r = stored(40, Research::Finished);
    r.setFollowIndoorLinks(50);
    r.setFollowExternalLinks(8);
    r.setMaxLinks(0);
    r.setSplitCount(0);
    ASSERT_TRUE(research().updateResearch(r, false));
    // Confirmed untouched, the research keeps what the editor showed.
    whenShown<ResearchEditorDialog>([&](ResearchEditorDialog& e) { e.btnOK->click(); });
    EXPECT_TRUE(creation->changeResearch(40));
    auto shown = load(40);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->followIndoorLinks(), 20);
    EXPECT_EQ(shown->followExternalLinks(), 3);
    EXPECT_EQ(shown->maxLinks(), 0);

    whenShown<ResearchEditorDialog>([&](ResearchEditorDialog& e) {
        EXPECT_EQ(e.edtInternalLinks->text(), "20");
        EXPECT_EQ(e.edtExternalLinks->text(), "3");
        EXPECT_EQ(e.edtMaxLinks->text(), "0");
        EXPECT_EQ(e.edtSplit->text(), "0");
        struct Pair {
            QLineEdit* edit;
            QCheckBox* box;
            bool zero;
        };
        const std::array<Pair, 4> pairs{{{e.edtInternalLinks, e.ckbNoInternalLinks, false},
                                         {e.edtExternalLinks, e.ckbNoExternalLinks, false},
                                         {e.edtMaxLinks, e.ckbNoLinkLimit, true},
                                         {e.edtSplit, e.ckbNoSplit, true}}};
        for (const Pair& p : pairs) {
            SCOPED_TRACE(p.box->objectName().toStdString());
            EXPECT_EQ(p.box->isChecked(), p.zero);
            EXPECT_EQ(p.edit->isEnabled(), !p.zero);
            // A click sets the edit to 0 and flips whether it can be typed in.
            const bool enabled = p.edit->isEnabled();
            p.box->click();
            EXPECT_EQ(p.edit->text(), "0");
            EXPECT_EQ(p.edit->isEnabled(), !enabled);
            p.box->click();
            EXPECT_EQ(p.edit->isEnabled(), enabled);
        }
        // Typing 0 as internal levels ticks its box, which locks the edit.
        ASSERT_FALSE(e.ckbNoInternalLinks->isChecked());
        e.edtInternalLinks->setText("");
        key(e.edtInternalLinks, Qt::Key_0, QStringLiteral("0"));
        EXPECT_EQ(e.edtInternalLinks->text(), "0");
        EXPECT_TRUE(e.ckbNoInternalLinks->isChecked());
        EXPECT_FALSE(e.edtInternalLinks->isEnabled());
        e.btnOK->click();
    });
    EXPECT_TRUE(creation->changeResearch(40));
    auto back = load(40);
    ASSERT_TRUE(back);
    // Every box was clicked, and a click writes 0.
    EXPECT_EQ(back->followIndoorLinks(), 0);
    EXPECT_EQ(back->followExternalLinks(), 0);
    EXPECT_EQ(back->maxLinks(), 0);
}

// The hidden file-type list chooses the item equal to the stored text, or
// none; what it holds is written back.
TEST_F(ResearchEditorWindowTest, TheFileTypeIsChosenOnlyWhenEqualToAnItem) {
    struct Case {
        const char* stored;
        int index;
        const char* written;
    };
    const std::array<Case, 5> cases{
        {{"TXT", 0, "TXT"}, {"XML", 2, "XML"}, {"csv", -1, ""}, {"DOC", -1, ""}, {"", -1, ""}}};
    int id = 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Research r = stored(++id, Research::New);
        r.setFileType(c.stored);
        ASSERT_TRUE(research().updateResearch(r, false));
        int shownIndex = -2;
        whenShown<ResearchEditorDialog>([&](ResearchEditorDialog& e) {
            shownIndex = e.cmbFileType->currentIndex();
            EXPECT_FALSE(e.cmbFileType->isVisibleTo(&e));
            e.btnOK->click();
        });
        EXPECT_TRUE(creation->changeResearch(id));
        EXPECT_EQ(shownIndex, c.index);
        EXPECT_EQ(load(id)->fileType(), c.written);
    }
}

TEST_F(ResearchEditorWindowTest, EnginesArePreChosenInTableOrderAndFlippedByTheirCheckImage) {
    // Sorted first by name, but fourth in table order: not chosen.
    controller->facade()->engine()->insertEngine(
        SearchEngine(90, "", "", "aaa.example", "", "", "", "+", "Aardvark", 0));
    whenShown<ResearchEditorDialog>([&](ResearchEditorDialog& e) {
        EXPECT_EQ(engineRows(e),
                  (std::vector<std::pair<std::string, bool>>{{"Aardvark", false},
                                                             {"Marginalia Search", true},
                                                             {"Mojeek", true},
                                                             {"Wiby", true}}));
        EXPECT_EQ(e.lstSearchEngines->headerItem()->text(0).toStdString(),
                  text(texts::researchEditor::kEngineColumn));
        EXPECT_TRUE(e.lstSearchEngines->isColumnHidden(1));
        releaseOnEngine(e, 0, 10);  // on the image: chosen
        releaseOnEngine(e, 1, 10);  // on the image: left out
        releaseOnEngine(e, 2, 120); // on the name: unchanged
        EXPECT_EQ(engineRows(e),
                  (std::vector<std::pair<std::string, bool>>{{"Aardvark", true},
                                                             {"Marginalia Search", false},
                                                             {"Mojeek", true},
                                                             {"Wiby", true}}));
        EXPECT_EQ(e.values().engineList, "90\r\n0\r\n2\r\n");
        e.btnCancel->click();
    });
    EXPECT_EQ(creation->newResearch(), -1);
}

TEST_F(ResearchEditorWindowTest, TheKindOfResearchSwitchesTheTabsAndTheListOfSitesIsChecked) {
    whenShown<ResearchEditorDialog>([&](ResearchEditorDialog& e) {
        const auto tabShown = [&](QWidget* page) {
            return e.pcDefinition->isTabVisible(e.pcDefinition->indexOf(page));
        };
        EXPECT_TRUE(tabShown(e.tsEngines));
        EXPECT_FALSE(tabShown(e.tsUrlList));
        EXPECT_TRUE(e.mmoKeywords->isEnabled());
        e.rdbSiteList->click();
        EXPECT_FALSE(tabShown(e.tsEngines));
        EXPECT_TRUE(tabShown(e.tsUrlList));
        EXPECT_FALSE(e.mmoKeywords->isEnabled());
        EXPECT_FALSE(e.lbKeywords->isEnabled());

        // Leaving the list of sites checks it.
        struct Case {
            const char* list;
            bool refused;
        };
        const std::array<Case, 4> cases{{{"www.a.example", true},
                                         {"www.a.example\nhttp://b.example/", false},
                                         {"", false},
                                         {"https://c.example/", false}}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.list);
            prompt.clear();
            e.mmoUrlList->setPlainText(QString::fromUtf8(c.list));
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(e.mmoUrlList, &out);
            EXPECT_EQ(prompt.texts("error"),
                      c.refused
                          ? std::vector<std::string>{text(texts::researchEditor::kSitesNeedHttp)}
                          : std::vector<std::string>{});
        }
        // Another window taking the focus is no reason to check.
        prompt.clear();
        e.mmoUrlList->setPlainText("www.a.example");
        QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(e.mmoUrlList, &away);
        EXPECT_TRUE(prompt.texts("error").empty());

        // A site list needs no keyword.
        e.mmoUrlList->setPlainText("http://a.example/\nhttp://b.example/");
        e.edtShortName->setText("sites");
        e.btnOK->click();
    });
    const int id = creation->newResearch();
    ASSERT_GE(id, 0);
    auto r = load(id);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->researchType(), Research::SiteList);
    EXPECT_EQ(r->searchSiteList(), "http://a.example/\r\nhttp://b.example/");
    EXPECT_EQ(r->keywords(), "");
}

TEST_F(ResearchEditorWindowTest, KeywordsAreAddedRemovedAndEditedAsAList) {
    whenShown<ResearchEditorDialog>([&](ResearchEditorDialog& e) {
        e.edtKeywords->setText("   ");
        e.btnAdd->click();
        EXPECT_TRUE(keywordItems(e).empty());
        EXPECT_EQ(e.edtKeywords->text(), "");
        e.edtKeywords->setText("shoes");
        e.btnAdd->click();
        e.edtKeywords->setText("boots");
        key(e.edtKeywords, Qt::Key_Enter);
        EXPECT_TRUE(e.isVisible()); // Enter adds, it does not confirm the dialog
        e.edtKeywords->setText("hats");
        key(e.edtKeywords, Qt::Key_Return);
        EXPECT_EQ(keywordItems(e), (std::vector<std::string>{"shoes", "boots", "hats"}));

        // A click copies a keyword into the edit.
        QListWidgetItem* boots = e.mmoKeywords->item(1);
        Q_EMIT e.mmoKeywords->itemClicked(boots);
        EXPECT_EQ(e.edtKeywords->text(), "boots");
        e.mmoKeywords->setCurrentRow(1);
        key(e.mmoKeywords, Qt::Key_Delete);
        EXPECT_EQ(keywordItems(e), (std::vector<std::string>{"shoes", "hats"}));
        e.mmoKeywords->setCurrentRow(0);
        e.btnRemove->click();
        EXPECT_EQ(keywordItems(e), (std::vector<std::string>{"hats"}));
        e.mmoKeywords->clearSelection();
        e.btnRemove->click(); // nothing selected: nothing removed
        EXPECT_EQ(keywordItems(e), (std::vector<std::string>{"hats"}));

        // The keyword-list dialog edits them all as one text; Cancel keeps the list.
        whenShown<KeywordListDialog>([](KeywordListDialog& list) {
            list.mmoKeys->setPlainText("x");
            list.btnCancel->click();
        });
        e.btnListKeys->click();
        EXPECT_EQ(keywordItems(e), (std::vector<std::string>{"hats"}));
        whenShown<KeywordListDialog>([&](KeywordListDialog& list) {
            EXPECT_EQ(list.lbEditorTitle->text().toStdString(), lang->getText(2900, 2));
            EXPECT_EQ(list.windowTitle().toStdString(), lang->getText(2900, 1));
            EXPECT_EQ(list.mmoKeys->toPlainText(), "hats");
            list.mmoKeys->setPlainText("red shoes\nblue shoes\ngreen hats");
            list.btnOK->click();
        });
        e.btnListKeys->click();
        EXPECT_EQ(keywordItems(e),
                  (std::vector<std::string>{"red shoes", "blue shoes", "green hats"}));
    });
    EXPECT_EQ(creation->newResearch(), -1);
}

TEST_F(ResearchEditorWindowTest, AddressGenerationAppendsToTheListOfSitesAndStops) {
    whenShown<ResearchEditorDialog>([&](ResearchEditorDialog& e) {
        e.rdbSiteList->click();
        EXPECT_TRUE(e.pnlGeneration->isHidden());
        EXPECT_NE(e.edtGenerationUrl->text().indexOf("%d"), -1);
        EXPECT_EQ(e.edtGenerationFrom->text(), "0");
        EXPECT_EQ(e.edtGenerationTo->text(), "100");
        e.btnAddressGeneration->click();
        EXPECT_FALSE(e.pnlGeneration->isHidden());
        EXPECT_EQ(e.btnAddressGeneration->text().toStdString(),
                  text(texts::researchEditor::kHideGeneration));
        e.btnAddressGeneration->click();
        EXPECT_TRUE(e.pnlGeneration->isHidden());
        EXPECT_EQ(e.btnAddressGeneration->text().toStdString(),
                  text(texts::researchEditor::kShowGeneration));

        e.mmoUrlList->setPlainText("http://a.example/");
        e.edtGenerationUrl->setText("http://g.example/?p=%d");
        struct Case {
            const char* from;
            const char* to;
            std::string memo;
            bool error;
        };
        const std::array<Case, 3> cases{{
            {"5", "3", "http://a.example/\n", false}, // to below from: one empty line
            {"1", "3",
             "http://a.example/\nhttp://g.example/?p=1\nhttp://g.example/?p=2\nhttp://g.example/"
             "?p=3",
             false},
            {"x", "3", "http://a.example/", true},
        }};
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.from) + ".." + c.to);
            prompt.clear();
            e.mmoUrlList->setPlainText("http://a.example/");
            e.edtGenerationFrom->setText(QString::fromLatin1(c.from));
            e.edtGenerationTo->setText(QString::fromLatin1(c.to));
            e.btnGenerationGo->click();
            EXPECT_EQ(plain(e.mmoUrlList), c.memo);
            EXPECT_EQ(
                prompt.texts("error"),
                c.error ? std::vector<std::string>{text(texts::researchEditor::kGenerationInvalid)}
                        : std::vector<std::string>{});
            EXPECT_EQ(e.btnGenerationGo->text().toStdString(),
                      text(texts::researchEditor::kGenerate));
        }

        // A second press while it runs asks it to stop: "from" stays at the
        // last number generated and what was generated is appended.
        e.mmoUrlList->setPlainText("");
        e.edtGenerationFrom->setText("1");
        e.edtGenerationTo->setText("100000000");
        std::string captionWhileRunning;
        auto connection =
            QObject::connect(e.edtGenerationFrom, &QLineEdit::textChanged, [&](const QString& t) {
                if (t == "4") {
                    captionWhileRunning = e.btnGenerationGo->text().toStdString();
                    e.btnGenerationGo->click();
                }
            });
        e.btnGenerationGo->click();
        QObject::disconnect(connection);
        EXPECT_EQ(captionWhileRunning, text(texts::researchEditor::kStopGeneration));
        EXPECT_EQ(e.edtGenerationFrom->text(), "4");
        EXPECT_EQ(plain(e.mmoUrlList), "http://g.example/?p=1\nhttp://g.example/?p=2\nhttp://"
                                       "g.example/?p=3\nhttp://g.example/?p=4");
        EXPECT_FALSE(e.generating());
    });
    EXPECT_EQ(creation->newResearch(), -1);
}

TEST_F(ResearchEditorWindowTest, RestoreDefaultDomainsAndHelp) {
    box.write("config/domains.txt", ".com\n.net\n");
    whenShown<ResearchEditorDialog>([&](ResearchEditorDialog& e) {
        e.mmoDomains->setPlainText("mine.example");
        box.write("config/domains.txt", ".org\n.edu\n");
        e.btnRestoreDomains->click();
        EXPECT_EQ(plain(e.mmoDomains), ".org\n.edu\n");
        e.ckbValidDomain->setChecked(false);
        EXPECT_FALSE(e.mmoDomains->isEnabled());
        // Under the option, what it refuses: local and intranet hosts surprise people.
        auto* note = e.findChild<QLabel*>(QStringLiteral("lbValidDomainNote"));
        ASSERT_NE(note, nullptr);
        EXPECT_NE(note->text().indexOf(QStringLiteral("localhost")), -1)
            << note->text().toStdString();
        e.btnHelp->click();
        e.btnCancel->click();
    });
    EXPECT_EQ(creation->newResearch(), -1);
    EXPECT_EQ(helpTopics, std::vector<std::string>{"Creating_a_new_search"});
}

// A list the editor is filled from that cannot be read ends the command
// before the editor is shown.
TEST_F(ResearchEditorWindowTest, AMissingListOpensNoEditor) {
    stored(50, Research::New);
    struct Case {
        const char* file;
        bool change;
    };
    const std::array<Case, 4> cases{{{"phones.txt", false},
                                     {"fax.txt", true},
                                     {"domains.txt", false},
                                     {"binaries.txt", false}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string kept = config(c.file);
        box.remove(std::string("config/") + c.file);
        bool shown = false;
        QPointer<QTimer> watcher = whenShown<ResearchEditorDialog>([&](ResearchEditorDialog& e) {
            shown = true;
            e.btnCancel->click();
        });
        if (c.change) {
            EXPECT_THROW(creation->changeResearch(50), Error);
        } else {
            EXPECT_THROW(creation->newResearch(), Error);
        }
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        EXPECT_FALSE(shown);
        delete watcher.data();
        box.write(std::string("config/") + c.file, kept);
    }
    EXPECT_EQ(research().listResearches().size(), 1u);
}

TEST_F(ResearchEditorWindowTest, TheWizardAndTheSiteListPresets) {
    whenShown<ResearchEditorDialog>([&](ResearchEditorDialog& e) {
        EXPECT_EQ(e.lbEditorTitle->text().toStdString(),
                  text(texts::researchEditor::kNewResearchTitle));
        EXPECT_TRUE(e.rdbSiteList->isChecked());
        EXPECT_EQ(e.pcDefinition->currentWidget(), e.tsUrlList);
        EXPECT_EQ(e.edtShortName->text(), "wizard");
        EXPECT_EQ(e.edtSplit->text(), "1000");
        e.mmoUrlList->setPlainText("http://a.example/");
        e.mmoPhoneKeywords->setPlainText("Tel");
        e.btnOK->click();
    });
    const int wizard = creation->newResearchFromWizard({"wizard", "3", "1", "50", "TRUE", "TRUE"});
    ASSERT_GE(wizard, 0);
    auto w = load(wizard);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->shortName(), "wizard");
    EXPECT_EQ(w->researchType(), Research::SiteList);
    EXPECT_EQ(w->searchSiteList(), "http://a.example/");
    EXPECT_EQ(w->followIndoorLinks(), 3);
    EXPECT_EQ(w->followExternalLinks(), 1);
    EXPECT_EQ(w->maxLinks(), 50);
    EXPECT_TRUE(w->stopAtEmail());
    EXPECT_EQ(config("phones.txt"), "Tel\r\n");

    QWidget directoryWindow;
    whenShown<ResearchEditorDialog>([&](ResearchEditorDialog& e) {
        EXPECT_TRUE(e.rdbSiteList->isChecked());
        EXPECT_EQ(e.pcEditor->currentWidget(), e.tsConfig);
        EXPECT_EQ(plain(e.mmoUrlList), "http://a.example/\nhttp://b.example/");
        // No split preset: the field means no splitting.
        EXPECT_EQ(e.edtSplit->text(), "0");
        EXPECT_TRUE(e.ckbNoSplit->isChecked());
        EXPECT_EQ(e.parentWidget(), &directoryWindow) << "over the window the addresses come from";
        e.edtShortName->setText("from the directory");
        e.btnOK->click();
    });
    const int sites =
        creation->newResearchWithSites("http://a.example/\r\nhttp://b.example/", &directoryWindow);
    ASSERT_GE(sites, 0);
    auto s = load(sites);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->researchType(), Research::SiteList);
    EXPECT_EQ(s->searchSiteList(), "http://a.example/\r\nhttp://b.example/");
    EXPECT_EQ(s->splitCount(), 0);
    EXPECT_EQ(s->followIndoorLinks(), 2);
    EXPECT_EQ(processed, (std::vector<int>{wizard, sites}));
}

// Copying or changing a research that is gone (deleted from another list
// meanwhile) says so and opens no editor.
TEST_F(ResearchEditorWindowTest, CopyOrChangeOfAResearchThatIsGoneIsReported) {
    bool shown = false;
    QPointer<QTimer> watcher = whenShown<ResearchEditorDialog>([&](ResearchEditorDialog& e) {
        shown = true;
        e.btnCancel->click();
    });
    EXPECT_EQ(creation->newResearchFromSelected(404), -1);
    EXPECT_FALSE(creation->changeResearch(404));
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
    EXPECT_FALSE(shown);
    delete watcher.data();
    EXPECT_EQ(prompt.texts("error"),
              (std::vector<std::string>{text(texts::research::kNotSaved),
                                        text(texts::researchEditor::kNotChanged)}));
    EXPECT_TRUE(research().listResearches().empty());
}

} // namespace
