#pragma once
#include <QObject>

#include <memory>
#include <string>

class QLocalServer;

namespace varnel {

// "A window with title T exists" across processes: while a program's window
// exists it listens on an abstract-namespace local socket whose name is derived
// from the title and the program folder (a killed process cannot leave it
// behind). The restart helper derives the same name with its own few lines:
// "varnel-" + the first 32 hex digits of SHA-256 of programDir + "\n" + title.
QString presenceSocketName(const std::string& title, const std::string& programDir);

// Whether a window with exactly this title is announced for the program folder.
bool windowExists(const std::string& title, const std::string& programDir, int timeoutMs = 300);

// If a window with this title exists, deletes research.txt in the program
// folder (the restart helper then ends without restarting anything); then lets
// pending window messages run.
void cancelRestart(const std::string& title, const std::string& programDir);

// Announces a title for as long as it lives (or until withdraw()).
class WindowAnnouncer : public QObject {
    Q_OBJECT
public:
    explicit WindowAnnouncer(std::string programDir, QObject* parent = nullptr);
    ~WindowAnnouncer() override;

    // Replaces any earlier announcement; false when the name could not be taken.
    bool announce(const std::string& title);
    void withdraw();
    const std::string& title() const { return title_; }

private:
    std::string programDir_;
    std::string title_;
    std::unique_ptr<QLocalServer> server_;
};

} // namespace varnel
