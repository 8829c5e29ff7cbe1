#pragma once
#include <QObject>

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <thread>

// The main window's "check for updates": the maker's update document is
// fetched off the window thread and answered there with a box, a question, or
// nothing at all.
//
// The document has exactly four lines: the download address, the version code
// of the newest release, and two numbers (whose meaning the program does not
// use, but which must read as integers for the answer to count).
namespace varnel {

class Language;

// This program's version code, as the update document names releases.
inline constexpr const char* kVersionCode = "524";
// The document's path on the server named by the setting Update_Site.
inline constexpr const char* kUpdateDocumentPath = "/mernix/updates.jsp";
// The read time-out before Http_Time_Out is read, and when it reads as 0 or
// less: the check must end on its own either way.
inline constexpr int kUpdateTimeOutUntilRead = 7000;
// The document is four short lines; an answer longer than this is not it and
// is never held whole.
inline constexpr long long kUpdateAnswerMaxBytes = 64 * 1024;

struct UpdateDecision {
    enum class Kind {
        NoUpdate,    // show "no update" (texts::update::kNoUpdate)
        Nothing,     // a malformed answer: show nothing
        Newer,       // ask texts::update::kNewVersionQuestion, open address on Yes
        Unreachable, // no answer at all: say the server could not be reached
                     // (texts::update::kServerUnreachable)
    };
    Kind kind = Kind::NoUpdate;
    std::string address; // Newer only: line 1, trimmed

    bool operator==(const UpdateDecision&) const = default;
};

// What an answer calls for; nullopt: the fetch failed, which is said as such
// (a user told "no update" would wrongly think the program current). Lines break at CR LF, CR
// or LF, and a final line break does not start a fifth line (a blank line
// after it does). A download address that is not http or https is treated as
// malformed: the server's answer never picks which handler the system runs.
UpdateDecision decideUpdate(const std::optional<std::string>& answer);

// The document's address on the server named by the setting (trimmed; a
// trailing "/" is not doubled), with the version code as query; empty when
// the setting is empty or missing.
std::string updateDocumentAddress(const std::string& server);

// The read time-out for a given Http_Time_Out (0 when not read yet).
int updateReadTimeOut(int httpTimeOut);

// GET with redirects followed; nullopt when the fetch failed (status 400 or
// more, time-out, an answer over kUpdateAnswerMaxBytes, an empty address, or
// keepGoing returned false; it is asked about once a second). Blocks.
std::optional<std::string> fetchUpdateAnswer(const std::string& address, int readTimeOutMs,
                                             const std::function<bool()>& keepGoing = {});

// Shows what the decision calls for through lang's boxes; on Yes to the
// question calls open with the address.
void presentUpdateDecision(Language& lang, const UpdateDecision& decision,
                           const std::function<void(const std::string&)>& open);

// The whole command. Created, started, cancelled and destroyed on the window
// thread; the fetch runs on a thread of its own, so the window stays
// responsive, and its answer is presented back on the window thread.
class UpdateCheck {
public:
    using Opener = std::function<void(const std::string& address)>;

    // lang must outlive this object.
    UpdateCheck(Language& lang, Opener open);
    // Cancels a check in flight.
    ~UpdateCheck();
    UpdateCheck(const UpdateCheck&) = delete;
    UpdateCheck& operator=(const UpdateCheck&) = delete;

    // Starts a check against the setting Update_Site with the read time-out of
    // httpTimeOut (see updateReadTimeOut). finished runs on the window thread
    // once the answer has been presented (not after a cancel). False, and
    // nothing started, while a check is running.
    bool start(int httpTimeOut, std::function<void()> finished = {});
    bool running() const { return running_; }
    // Stops the fetch (within about a second) and waits for its thread;
    // nothing is shown for it, and an address is no longer opened.
    void cancel();

private:
    void finish(unsigned generation, std::optional<std::string> answer);

    Language& lang_;
    Opener open_;
    QObject receiver_; // hands the answer to the window thread; dropped with it
    std::thread worker_;
    std::atomic<bool> stop_{false};
    unsigned generation_ = 0;
    bool running_ = false;
    std::function<void()> finished_;
};

} // namespace varnel
