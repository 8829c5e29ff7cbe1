#pragma once
#include <QMainWindow>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QToolBar;
class QToolButton;

namespace varnel {

// The commands of the main window's menus and tool bar. Each is one action,
// found by its command (action()); its object name is kMainCommands' name.
enum class MainCommand {
    // Menu "Research".
    BrowseDirectories,
    NewResearch,
    ListResearches,
    HarvestedData,
    CloseProgram,
    // Menu "Settings".
    SearchEngines,
    SystemSettings,
    SystemTexts,
    LogSettings,
    // Menu "About".
    Help,
    CheckForUpdates,
    Suggestions,
    ReportBug,
    Recommend,
    MakerSite,
    About,
    // Tool bar.
    WizardButton,
    ResearchesButton,
    DirectoriesButton,
    HarvestedDataButton,
    SettingsButton,
    ExitButton,
};

enum class MainMenu { Research, Settings, About };

// How a command is shown, and whether the program hands in what it does
// (setCommand) or the window does it itself.
struct MainCommandEntry {
    MainCommand command;
    const char* objectName;
    int tag; // its caption is text 100/tag, its hint 100/(kHintKeyBase + tag)
    const char* caption;
    int key; // a Qt::Key for its shortcut; 0 for none
    const char* hint;
    bool visible;
    bool givenByProgram;
};
extern const std::array<MainCommandEntry, 22> kMainCommands;
const MainCommandEntry& mainCommandEntry(MainCommand command);

class Language;
class MainController;
class UpdateCheck;
class WindowAnnouncer;

// The main window: menus, tool bar and status bar around the program's other
// windows. It holds no data; its entries call the main controller's commands.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // The hint of an entry is the text 100/(kHintKeyBase + its tag).
    static constexpr int kHintKeyBase = 1000;

    // lang lives as long as the process (windows translate after the facade is gone).
    explicit MainWindow(Language& lang, QWidget* parent = nullptr);
    ~MainWindow() override;

    void setController(MainController* controller) { controller_ = controller; }
    // Connects a menu entry or tool button to what the program does for it and
    // enables it. Throws varnel::Error for a command the window does itself.
    void setCommand(MainCommand command, std::function<void()> run);
    // The commands the program hands in that have not been given yet; the
    // program refuses to start while one is left.
    std::vector<MainCommand> missingCommands() const;
    // Runs when the window is first shown with a research to resume.
    void setResumeCommand(std::function<void()> command) { resume_ = std::move(command); }
    // Opens a help topic page (the topic name as the help names it).
    void openHelpTopic(const std::string& topic);
    // Replaces how the maker's pages and the update's download address are
    // opened (the system's default handler; nothing without a person at the
    // screen).
    void setAddressOpener(std::function<void(const std::string&)> opener) {
        opener_ = std::move(opener);
    }
    // The check started by MainCommand::CheckForUpdates; null before the first one.
    UpdateCheck* updateCheck() const { return updateCheck_.get(); }

    // The action of every menu entry and tool button; never null.
    QAction* action(MainCommand command) const;
    QMenu* menu(MainMenu which) const;
    QLabel* hintPanel() const { return hintPanel_; }
    QToolBar* toolBar() const { return toolBar_; }
    QToolButton* aboutButton() const { return aboutButton_; }

signals:
    // The window has closed for good (after the confirmation).
    void closedForGood();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    QAction* addAction(MainCommand command);
    QMenu* addMenu(MainMenu which, const char* name, int tag, const char* caption);
    void buildMenus();
    void buildToolBar();
    void wireCommands();
    void openHelp();
    void showAbout();
    void openMakerPage(const std::string& page);
    void checkForUpdates();
    void openAddress(const std::string& address);

    Language& lang_;
    MainController* controller_ = nullptr;
    std::map<MainCommand, QAction*> actions_;
    std::map<MainCommand, bool> given_;
    std::map<MainMenu, QMenu*> menus_;
    QToolBar* toolBar_ = nullptr;
    QToolButton* aboutButton_ = nullptr;
    QLabel* firstPanel_ = nullptr;
    QLabel* hintPanel_ = nullptr;
    std::unique_ptr<WindowAnnouncer> announcer_;
    bool closing_ = false;
    bool shownOnce_ = false;
    std::function<void()> resume_;
    std::function<void(const std::string&)> opener_;
    std::unique_ptr<UpdateCheck> updateCheck_;
};

} // namespace varnel
