#pragma once
#include <QObject>

#include <memory>
#include <string>

class QLocalServer;

namespace varnel {

// "The other program's window exists" across processes: while a program's
// window exists it listens on an abstract-namespace local socket whose name is
// derived from the window's fixed identity (base/ProgramIdentities.h, never
// its translated caption) and the program folder; a killed process cannot
// leave it behind. The restart helper derives the same name with its own few
// lines: "varnel-" + the first 32 hex digits of SHA-256 of
// programDir + "\n" + identity.
QString presenceSocketName(const std::string& identity, const std::string& programDir);

// Whether a window with exactly this identity is announced for the program folder.
bool windowExists(const std::string& identity, const std::string& programDir, int timeoutMs = 300);

// If a window with this identity exists, deletes research.txt in the program
// folder (the restart helper then ends without restarting anything); then lets
// pending window messages run.
void cancelRestart(const std::string& identity, const std::string& programDir);

// Announces an identity for as long as it lives (or until withdraw()).
class WindowAnnouncer : public QObject {
    Q_OBJECT
public:
    explicit WindowAnnouncer(std::string programDir, QObject* parent = nullptr);
    ~WindowAnnouncer() override;

    // Replaces any earlier announcement; false when the name could not be taken.
    bool announce(const std::string& identity);
    void withdraw();
    const std::string& identity() const { return identity_; }

private:
    std::string programDir_;
    std::string identity_;
    std::unique_ptr<QLocalServer> server_;
};

} // namespace varnel
