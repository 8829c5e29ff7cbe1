#pragma once
#include <QString>
#include <QSystemTrayIcon>
#include <QWidget>

class QLabel;
class QLocalServer;
class QMenu;
class QTimer;

// The restart helper's only window. It waits until the main program's window
// has gone and then starts the main program again on the research named in
// research.txt. The main program deletes research.txt to call the restart off.
class KestrovWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kTitle = "Kestrov - Varnel";
    static constexpr const char* kMainTitle = "Quobit - Varnel PRO";

    explicit KestrovWindow(QString programDir);
    ~KestrovWindow() override;

    // Announces the window and starts both timers; false when the helper has
    // nothing to wait for (no main window) or another helper already waits.
    bool begin();

    // The tray icon's mouse: the context button opens the menu with "&Fechar",
    // a double click shows the window until the hide timer runs out again.
    void trayActivated(QSystemTrayIcon::ActivationReason why);

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void checkMainWindow();
    void restartMainProgram();
    void hideToTray();
    void end();
    void finish();

    QString programDir_;
    QLabel* status_ = nullptr;
    QTimer* checkTimer_ = nullptr;
    QTimer* hideTimer_ = nullptr;
    QSystemTrayIcon* tray_ = nullptr;
    QMenu* menu_ = nullptr;
    QLocalServer* server_ = nullptr;
    bool finished_ = false;
};

// The program folder: VARNEL_PROGRAM_DIR, else the folder of this program
// file; always with a trailing "/".
QString helperProgramDir();

// "varnel-" + the first 32 hex digits of SHA-256 of programDir + "\n" + title:
// the name a program listens on while its window with this title exists.
QString presenceName(const QString& title, const QString& programDir);

bool windowExists(const QString& title, const QString& programDir);
