#pragma once
#include <memory>
#include <string>

namespace varnel {

class FrontierEvents;
class HarvestedData;
class JournalWriter;
class Language;
class LoggedAddresses;
class ProcessingSink;
class ProcessingWindowPort;
class ProgressReporter;
class Research;
class ResearchRun;
struct SettingsSnapshot;

// Where a processing command comes from: it decides which run flags are
// cleared and when a finished research is refused.
enum class RunOrigin {
    // The research list's processing command and the resume at start-up.
    List,
    // The question after the editor has stored a new research.
    NewResearch,
};

// The business objects a run is started with. None is owned; each must
// outlive the run. settings is read when the run is handed its services.
struct RunParts {
    ResearchRun& research;
    HarvestedData& data;
    JournalWriter& dataLog;
    LoggedAddresses& logged;
    const SettingsSnapshot& settings;
};

// The processing window as the run reaches it (not owned). The window takes
// itself away with detachRunWindow when it closes.
struct RunWindow {
    ProcessingWindowPort* port = nullptr;
    ProcessingSink* sink = nullptr;
    FrontierEvents* events = nullptr;
    ProgressReporter* progress = nullptr;
};

// The rules of starting one research run, apart from its window: which flags
// are cleared, which research is refused and when, what is made for the run
// before it starts and what it is handed. The processing command calls
// resetFlags, prepare, handOver and start in that order, and stops at a
// false prepare. Window thread only.
class RunStart {
public:
    RunStart(Language& lang, RunParts parts, RunOrigin origin);
    ~RunStart();
    RunStart(const RunStart&) = delete;
    RunStart& operator=(const RunStart&) = delete;

    // From the list every run flag is cleared; for a new research only the
    // stop request, so that a run the research editor was opened over keeps its state.
    void resetFlags();

    // Fetches the research, makes its data folder and opens its first data
    // file (window.dataFileOpened() is told). A finished research is refused:
    // a new one before anything is made for it, one from the list once its
    // folder and data file are made. False when the run must not start;
    // failure() then says why, for the user, and the research record stays
    // as it was.
    bool prepare(int id, ProcessingWindowPort& window);
    const std::string& failure() const { return failure_; }
    // The research prepare fetched; null before a successful prepare and after start.
    const Research* research() const { return research_.get(); }

    // Hands the run its window, the data store and its data file, the logged
    // addresses and the settings.
    void handOver(const RunWindow& window);
    // Starts the prepared research; the run owns it from here on.
    void start();

private:
    bool refuse(std::string why);
    bool refuseFinished();
    // The reason the data folder or the first data file could not be made; empty when both were.
    std::string makeDataFile();

    Language& lang_;
    RunParts parts_;
    RunOrigin origin_;
    std::unique_ptr<Research> research_;
    std::string failure_;
};

// The processing window is going: nothing of the run may reach it any more.
// The rest of the run's services stay.
void detachRunWindow(ResearchRun& research);

} // namespace varnel
