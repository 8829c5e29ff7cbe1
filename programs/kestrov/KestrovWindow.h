#pragma once
#include "base/TextKey.h"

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
    // The fixed identities both programs announce their windows under (the
    // main program's base/ProgramIdentities.h holds the same two): captions
    // are translated, identities never change.
    static constexpr const char* kIdentity = "Kestrov restart helper";
    static constexpr const char* kMainIdentity = "Mernix main window";
    // The helper's texts (varnel::texts::restarter), these Portuguese design
    // texts where a key is missing.
    static constexpr const char* kDefaultTitle = "Kestrov - Varnel";
    static constexpr const char* kDefaultRestarting = "Otimizando memória";
    static constexpr const char* kDefaultClose = "&Fechar";

    explicit KestrovWindow(QString programDir);
    ~KestrovWindow() override;

    // Announces the window and starts waiting, out of sight: the window stays
    // hidden (it would cover the processing window) until a double click on
    // the tray icon or the restart shows it. False when the helper has nothing
    // to wait for (no main window) or another helper already waits.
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

    QString text(varnel::TextKey key, const char* def) const;

    QString programDir_;
    QLabel* status_ = nullptr;
    QTimer* checkTimer_ = nullptr;
    QTimer* hideTimer_ = nullptr;
    QSystemTrayIcon* tray_ = nullptr;
    QMenu* menu_ = nullptr;
    QLocalServer* server_ = nullptr;
    bool finished_ = false;
};

// The program folder, chosen as the main program chooses it
// (base/ProgramFolderRule.h); always with a trailing "/".
QString helperProgramDir();
// The main program to start again: in the program folder when it is there,
// else beside this program (installed).
QString mainProgramPath();

// "varnel-" + the first 32 hex digits of SHA-256 of programDir + "\n" + identity:
// the name a program listens on while its window with this identity exists.
QString presenceName(const QString& identity, const QString& programDir);

bool windowExists(const QString& identity, const QString& programDir);

// The text at section/key of the program's language file (the SYS CONFIG
// setting Text_Path of config.ini, <APP_PATH> replaced; config/text.ini when
// it is missing), or def when the file or the key is missing. A value written
// between double quotes loses them. Read only: the main program owns the file.
QString languageText(const QString& programDir, int section, int key, const QString& def);
