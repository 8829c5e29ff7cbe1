#include "windows/main/MainWindow.h"
#include "app/MainController.h"
#include "base/IniFile.h"
#include "base/Language.h"
#include "base/ProgramIdentities.h"
#include "base/Texts.h"
#include "base/WindowPresence.h"
#include "support/ProgramFixture.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusTipEvent>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace varnel;
using varnel::test::ProgramFixture;

namespace {

// The main window over the delivered language file.
struct MainWindowTest : ProgramFixture {
    std::unique_ptr<MainWindow> window;
    MainWindowTest() : ProgramFixture({.tables = false}) {}
    void SetUp() override {
        ProgramFixture::SetUp();
        window = std::make_unique<MainWindow>(*lang);
        window->setController(controller.get());
        window->show();
    }
    // A caption the translator gives by the window's section and a widget's tag.
    QString text(int section, int tag) {
        return QString::fromStdString(lang->getText(section, tag));
    }
    QString text(TextKey key) { return QString::fromStdString(lang->getText(key)); }
};

TEST_F(MainWindowTest, MenusAndButtonsAreTranslatedWithTheirKeysAndShortcuts) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quobit - Varnel PRO"));
    struct Entry {
        const char* name;
        int key;
        const char* shortcut;
    };
    const Entry entries[] = {
        {"Diretriosdebusca1", 30, ""},
        {"NovaPesquisa1", 3, "F2"},
        {"VisualizarPesquisas1", 4, "F3"},
        {"DadosExportados1", 5, "F5"},
        {"FecharPrograma1", 6, "F4"},
        {"EngenhosdeBusca1", 9, ""},
        {"ConfiguraesdoSistema1", 10, ""},
        {"extosdoSistema1", 11, ""},
        {"LogdeProcessamento1", 12, ""},
        {"Ajuda1", 28, "F1"},
        {"VerificarUpdates1", 26, ""},
        {"Sugestes1", 22, ""},
        {"Bugs1", 23, ""},
        {"Indiqueestesoftwareparaumamigo1", 24, ""},
        {"Quobit1", 25, ""},
        {"Sobre2", 20, ""},
    };
    for (const auto& e : entries) {
        QAction* a = window->action(e.name);
        ASSERT_NE(a, nullptr) << e.name;
        EXPECT_EQ(a->text(), text(100, e.key)) << e.name;
        EXPECT_EQ(a->shortcut().toString(), QString::fromLatin1(e.shortcut)) << e.name;
    }
    // What the menu bar shows, not only what the menus hold.
    const auto bar = window->menuBar()->actions();
    ASSERT_EQ(bar.size(), 3);
    EXPECT_EQ(bar[0]->text(), text(100, 2));
    EXPECT_EQ(bar[1]->text(), text(100, 7));
    EXPECT_EQ(bar[2]->text(), text(100, 19));
    EXPECT_EQ(window->aboutButton()->text(), text(100, 27));
    // The six tool buttons take texts of their own after the window's texts.
    namespace t = texts::mainWindow;
    const TextKey captions[] = {t::kResearchesButton,   t::kWizardButton,   t::kDirectoriesButton,
                                t::kExportedDataButton, t::kSettingsButton, t::kExitButton};
    const char* buttons[] = {"ToolButton6", "ToolButton4", "ToolButton7",
                             "ToolButton1", "ToolButton3", "ToolButton2"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(window->action(buttons[i])->text(), text(captions[i])) << buttons[i];
    EXPECT_FALSE(lang->getText(t::kResearchesButton).empty());
    EXPECT_NE(lang->getText(t::kResearchesButton), "not found text");
}

TEST_F(MainWindowTest, EntriesWithoutTheirWindowYetAreDisabledAndHiddenOnesStayHidden) {
    for (const char* name :
         {"NovaPesquisa1", "VisualizarPesquisas1", "ToolButton6", "EngenhosdeBusca1"})
        EXPECT_FALSE(window->action(name)->isEnabled()) << name;
    for (const char* name : {"FecharPrograma1", "ToolButton2", "Ajuda1", "Sobre2", "Quobit1"})
        EXPECT_TRUE(window->action(name)->isEnabled()) << name;
    for (const char* name :
         {"extosdoSistema1", "Sugestes1", "Bugs1", "Indiqueestesoftwareparaumamigo1"})
        EXPECT_FALSE(window->action(name)->isVisible()) << name;
}

TEST_F(MainWindowTest, HintsGoToTheSecondStatusPanel) {
    QStatusTipEvent tip(QStringLiteral("Create a new research"));
    QApplication::sendEvent(window.get(), &tip);
    EXPECT_EQ(window->hintPanel()->text(), QStringLiteral("Create a new research"));
}

TEST_F(MainWindowTest, AnnouncesItsIdentityAndAnswerNoKeepsItOpen) {
    EXPECT_TRUE(windowExists(kMainWindowIdentity, box.dir()));
    prompt.answer = false;
    window->action("FecharPrograma1")->trigger();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(box.exists("backup/tbResearch.xml"));
    prompt.answer = true;
    bool closed = false;
    QObject::connect(window.get(), &MainWindow::closedForGood, [&] { closed = true; });
    window->action("ToolButton2")->trigger();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(controller->facade(), nullptr);
    EXPECT_FALSE(windowExists(kMainWindowIdentity, box.dir()));
}

// Regression: the restart helper looked for the translated caption, so a
// caption changed in the texts editor broke every restart.
TEST_F(MainWindowTest, ItsIdentityDoesNotFollowTheCaption) {
    IniFile(lang->textPath()).writeString("100", "1", "My harvester");
    window->hide();
    window->show();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("My harvester"));
    EXPECT_TRUE(windowExists(kMainWindowIdentity, box.dir()));
    EXPECT_FALSE(windowExists("My harvester", box.dir()));
}

TEST_F(MainWindowTest, AboutButtonShowsItsMessage) {
    window->aboutButton()->click();
    ASSERT_EQ(prompt.texts("information").size(), 1u);
    EXPECT_EQ(prompt.texts("information")[0], lang->getText(texts::mainWindow::kAbout));
}

} // namespace
