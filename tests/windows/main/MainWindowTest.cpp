#include "windows/main/MainWindow.h"
#include "app/MainController.h"
#include "base/Error.h"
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

#include <set>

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
    using C = MainCommand;
    struct Entry {
        C command;
        int key;
        const char* shortcut;
    };
    const Entry entries[] = {
        {C::BrowseDirectories, 30, ""}, {C::NewResearch, 3, "F2"},
        {C::ListResearches, 4, "F3"},   {C::HarvestedData, 5, "F5"},
        {C::CloseProgram, 6, "F4"},     {C::SearchEngines, 9, ""},
        {C::SystemSettings, 10, ""},    {C::SystemTexts, 11, ""},
        {C::LogSettings, 12, ""},       {C::Help, 28, "F1"},
        {C::CheckForUpdates, 26, ""},   {C::Suggestions, 22, ""},
        {C::ReportBug, 23, ""},         {C::Recommend, 24, ""},
        {C::MakerSite, 25, ""},         {C::About, 20, ""},
    };
    for (const auto& e : entries) {
        const char* name = mainCommandEntry(e.command).objectName;
        QAction* a = window->action(e.command);
        ASSERT_NE(a, nullptr) << name;
        EXPECT_EQ(a->text(), text(100, e.key)) << name;
        EXPECT_EQ(a->shortcut().toString(), QString::fromLatin1(e.shortcut)) << name;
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
    const C buttons[] = {C::ResearchesButton,    C::WizardButton,   C::DirectoriesButton,
                         C::HarvestedDataButton, C::SettingsButton, C::ExitButton};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(window->action(buttons[i])->text(), text(captions[i]))
            << mainCommandEntry(buttons[i]).objectName;
    EXPECT_FALSE(lang->getText(t::kResearchesButton).empty());
    EXPECT_NE(lang->getText(t::kResearchesButton), "not found text");
}

TEST_F(MainWindowTest, EntriesWithoutTheirWindowYetAreDisabledAndHiddenOnesStayHidden) {
    using C = MainCommand;
    for (C name : {C::NewResearch, C::ListResearches, C::ResearchesButton, C::SearchEngines})
        EXPECT_FALSE(window->action(name)->isEnabled()) << mainCommandEntry(name).objectName;
    for (C name : {C::CloseProgram, C::ExitButton, C::Help, C::About, C::MakerSite})
        EXPECT_TRUE(window->action(name)->isEnabled()) << mainCommandEntry(name).objectName;
    for (C name : {C::SystemTexts, C::Suggestions, C::ReportBug, C::Recommend})
        EXPECT_FALSE(window->action(name)->isVisible()) << mainCommandEntry(name).objectName;
}

TEST_F(MainWindowTest, EveryCommandHasOneActionAndTheProgramsOnesAreMissingUntilGiven) {
    std::set<std::string> names;
    std::set<MainCommand> commands;
    std::vector<MainCommand> fromProgram;
    for (const MainCommandEntry& e : kMainCommands) {
        EXPECT_TRUE(names.insert(e.objectName).second) << e.objectName << " twice";
        EXPECT_TRUE(commands.insert(e.command).second) << e.objectName;
        EXPECT_EQ(window->action(e.command)->objectName().toStdString(), e.objectName);
        if (e.givenByProgram)
            fromProgram.push_back(e.command);
    }
    EXPECT_EQ(window->missingCommands(), fromProgram);

    int ran = 0;
    for (MainCommand c : fromProgram)
        window->setCommand(c, [&ran] { ++ran; });
    EXPECT_TRUE(window->missingCommands().empty());
    window->action(MainCommand::NewResearch)->trigger();
    EXPECT_EQ(ran, 1);
    // The window closes and helps by itself; handing it another way is a fault.
    EXPECT_THROW(window->setCommand(MainCommand::CloseProgram, [] {}), Error);
}

TEST_F(MainWindowTest, HintsGoToTheSecondStatusPanel) {
    QStatusTipEvent tip(QStringLiteral("Create a new research"));
    QApplication::sendEvent(window.get(), &tip);
    EXPECT_EQ(window->hintPanel()->text(), QStringLiteral("Create a new research"));
}

TEST_F(MainWindowTest, AnnouncesItsIdentityAndAnswerNoKeepsItOpen) {
    EXPECT_TRUE(windowExists(kMainWindowIdentity, box.dir()));
    prompt.answer = false;
    window->action(MainCommand::CloseProgram)->trigger();
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(box.exists("backup/tbResearch.xml"));
    prompt.answer = true;
    bool closed = false;
    QObject::connect(window.get(), &MainWindow::closedForGood, [&] { closed = true; });
    window->action(MainCommand::ExitButton)->trigger();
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
