#pragma once
#include <QMainWindow>

#include <functional>
#include <map>
#include <memory>
#include <string>

class QLabel;
class QToolBar;
class QToolButton;

namespace varnel {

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
    // Connects a menu entry or tool button to its command and enables it.
    void setCommand(const std::string& actionName, std::function<void()> command);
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
    // The check started by "VerificarUpdates1"; null before the first one.
    UpdateCheck* updateCheck() const { return updateCheck_.get(); }

    // Every menu entry and tool button by its object name (e.g. "NovaPesquisa1", "ToolButton6").
    QAction* action(const std::string& name) const;
    QMenu* menu(const std::string& name) const;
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
    QAction* addEntry(QMenu* menu, const char* name, int tag, const char* caption,
                      const QKeySequence& key, const char* hint);
    QAction* addButton(const char* name, int tag, const char* caption, const char* hint);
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
    std::map<std::string, QAction*> actions_;
    std::map<std::string, QMenu*> menus_;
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
