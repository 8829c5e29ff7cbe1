#pragma once
#include "base/SettingsSnapshot.h"
#include "core/research/FrontierList.h"
#include "core/research/Research.h"
#include "core/research/ResearchFrontier.h"
#include "core/research/ResearchStore.h"
#include "core/run/ProgressRelay.h"
#include "core/run/RunControl.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace varnel {

class Language;
class JournalWriter;
class FrontierEvents;
class LoggedAddresses;
class HarvestedData;
class SearchEngines;
class ProcessingSink;
class ProcessingWindowPort;
class TableStore;
class CaptureThread;
struct CaptureContext;

// What a research run needs beside the research object: the processing
// window, the data store and its running data file and the settings (the
// run's own state is in run()). Set by the processing command before
// startResearch; every pointer outlives the run.
struct ResearchRunServices {
    ProcessingWindowPort* window = nullptr;
    ProcessingSink* sink = nullptr;
    HarvestedData* data = nullptr;
    JournalWriter* dataLog = nullptr;
    LoggedAddresses* logged = nullptr;
    SettingsSnapshot settings;
    // Extra certificate authorities for HTTPS (tests); empty for the system's.
    std::string caFile;
};
// The research business object: forwards the record operations to its
// repository (with the update guard), runs the processing cycle of one
// research at a time, forwards the frontier operations to the research
// frontier, and builds the result-page entries of a keyword research.
//
// Threads: the frontier operations may run on capture threads and on the
// window thread; each holds frontierLock while it reads or changes the frontier
// (see ResearchFrontier for its journal writes). Everything
// else is for the window thread.
class ResearchRun {
public:
    // Every reference must outlive this object. frontierLog and processedLog
    // are the facade's journal writers of the frontier file and the visited
    // file. progress may be set later (setProgress).
    ResearchRun(std::string programDir, Language& lang, TableStore& tables, SearchEngines& engines,
                JournalWriter& frontierLog, JournalWriter& processedLog,
                ProgressReporter* progress = nullptr);
    ~ResearchRun();
    ResearchRun(const ResearchRun&) = delete;
    ResearchRun& operator=(const ResearchRun&) = delete;

    // The progress window and the window-side frontier events (not owned;
    // nullptr for none). Set on the window thread before a run.
    void setProgress(ProgressReporter* progress) { progress_.setTarget(progress); }
    void setFrontierEvents(FrontierEvents* events);

    // ---- Records (see ResearchStore) ----
    bool insertResearch(const Research& research) { return rep_->insertResearch(research); }
    // A research in progress (step 2) is written only while saving() is set;
    // otherwise nothing changes and the result is false.
    bool updateResearch(const Research& research, bool flag);
    // Why the last write of a research record failed (see ResearchStore).
    const std::string& updateError() const { return rep_->updateError(); }
    std::unique_ptr<Research> getResearch(int id) { return rep_->getResearch(id); }
    // The record with its frontier read back (see ResearchFrontier::load);
    // nullptr when there is no such research or its frontier cannot be read.
    std::unique_ptr<Research> getResearchWithFrontier(int id);
    // As getResearchWithFrontier, but a frontier that cannot be read throws
    // varnel::Error with the reason (the record and its files stay as they are).
    std::unique_ptr<Research> loadWithFrontier(int id);
    std::vector<Research> listResearches() { return rep_->listResearches(); }
    bool deleteResearches(const std::vector<std::string>& ids) {
        return rep_->deleteResearches(ids);
    }
    bool researchNameExists(const std::string& name) { return rep_->researchNameExists(name); }
    // Writes the frontier file of the research from its list, holding
    // frontierLock. Throws varnel::Error naming the file and the reason.
    void saveFrontier(const Research& research);

    // ---- Run state ----
    // The permission to write a research in progress (the progress save and
    // the research editor's change command raise it around their update).
    bool saving() const { return saving_; }
    void setSaving(bool v) { saving_ = v; }
    // The summary text shown when processing ends.
    std::string message() const;
    void setMessage(std::string text);
    // Guards the frontier list of the running research and the rest of its frontier.
    // Handed to the capture threads.
    std::mutex& frontierLock() { return frontier_->lock(); }

    // ---- Frontier (see ResearchFrontier) ----
    void addQueryPage(Research& research, const std::string& address) {
        frontier_->addQueryPage(research, address);
    }
    void addSiteList(Research& research, const std::string& text) {
        frontier_->addSiteList(research, text);
    }
    std::vector<std::string> recordFoundLinks(Research& research, const FrontierEntry& page,
                                              const std::vector<std::string>& internalLinks,
                                              const std::vector<std::string>& externalLinks) {
        return frontier_->recordFoundLinks(research, page, internalLinks, externalLinks);
    }
    void movePendingPages(Research& research) { frontier_->movePendingPages(research); }
    FrontierEntry takeNextEntry(Research& research) { return frontier_->takeNextEntry(research); }
    void entryDone(const FrontierEntry& entry) { frontier_->entryDone(entry); }
    // A start address refused by the research's address filters: kept for the
    // next run, its reason told when the run ends (any thread).
    void entryRefused(const FrontierEntry& entry, const std::string& reason, bool forValidDomains);
    int remaining(const Research& research) { return frontier_->remaining(research); }
    size_t removeFrontierEntries(Research& research,
                                 const std::function<bool(const FrontierEntry&)>& pred) {
        return frontier_->removeFrontierEntries(research, pred);
    }
    // Reads the frontier files back; throws varnel::Error when they cannot be read.
    void loadFrontier(Research& research) { frontier_->load(research); }
    // Writes the frontier whole (unless a resumed run can keep its files) and
    // opens the run's journals (throws varnel::Error).
    void openFrontierFiles(Research& research, bool resumed = false) {
        frontier_->openFiles(research, resumed);
    }
    // Ends the journals and writes the frontier whole (a finished research
    // loses its files). False (the error shown) when the frontier could not be
    // written: its journals then still hold it.
    bool closeFrontierFiles(Research& research);
    std::vector<FrontierEntry> pendingPages() { return frontier_->pendingPages(); }
    ResearchFrontier& frontier() { return *frontier_; }
    FrontierFiles& frontierFiles() { return frontier_->files(); }

    // ---- Processing cycle (window thread) ----
    void setRunServices(ResearchRunServices services);
    ResearchRunServices& runServices() { return services_; }
    // The run's phase, requests and shared flags (see RunControl); the same
    // value for the whole life of this object.
    RunControl& run() { return run_; }
    // The research being processed; null before the first start.
    Research* current() { return current_.get(); }

    void startResearch(std::unique_ptr<Research> research);
    // The research being processed was changed: the threads take its rules
    // afresh from their next entry on.
    void researchChanged();
    void processStep();
    void startCaptureThreads(int count);
    void threadTick();
    void reapThreads();
    void finishRun(int count);
    void stopResearch(bool ask);
    // false when the question was answered No.
    bool cancelResearch();
    // False when the record could not be written (updateError() says why).
    bool saveProgress(bool flag);
    // A page's rows or a data file could not be written (why names the file
    // and the reason): said once, and the run stops as a user's stop does,
    // leaving the research to be resumed.
    void storageFailed(const std::string& why);
    // Ends a run that is still going because the program closes: the threads
    // are stopped (those that do not end within waitMs are abandoned, their
    // entries kept), the frontier is written whole and the data file closed.
    // Nothing happens when no run is going.
    void closeRun(int waitMs);
    // Clears every run flag (the research list's processing command).
    void resetRunFlags();
    // The processing window closes: every flag cleared and pendingPages emptied.
    void resetAfterWindowClosed();

    bool reaperEnabled() const { return reaperEnabled_; }
    int resumeId() const { return resumeId_; }
    void setResumeId(int id) { resumeId_ = id; }
    bool hasThreadPool() const { return !threadPool_.empty(); }
    size_t threadPoolSize() const { return threadPool_.size(); }
    // Called by the restart arming step of startResearch.
    void setArmRestart(std::function<void()> arm) { armRestart_ = std::move(arm); }

    // ---- Search result pages ----
    // For a keyword research: one result-page entry per query template of
    // each chosen engine and per keyword, templates in engine order, keywords
    // in order within a template; duplicates (any case) dropped. A template no
    // engine identifies shows the lookup's message, sets the stop flag and the
    // message texts::processing::kQueryMatchesNoEngine, and the next template goes on. A line
    // of the engine list that is not an engine id throws varnel::Error
    // (texts::processing::kNotAnEngineId and the line) before anything is
    // added; any other error is thrown as well, what was added staying.
    void buildQueryPages(Research& research);

private:
    std::string programDir_;
    Language& lang_;
    SearchEngines& engines_;
    ProgressRelay progress_;
    std::unique_ptr<ResearchFrontier> frontier_;
    std::unique_ptr<ResearchStore> rep_;

    std::atomic<bool> saving_{false};
    mutable std::mutex messageLock_;
    std::string message_;
    std::string refusal_;            // the last start address refusal of the run
    bool refusedForDomains_ = false; // ... made by the valid-domains rule

    void openNextDataFile();
    // Reloads the research with its frontier and opens the run's files;
    // false (the error shown, the run ended) when that fails.
    bool prepareFrontier(bool builtNow);
    // A run that cannot start: the reason is shown and becomes the message,
    // the run is stopped and ended, the frontier files stay as they are.
    void abandonStart(const std::string& why);
    void finishResearch();
    void endRun();
    void saveProgressAtTheEnd();
    // The end message of a run that left refused start addresses; "" for none.
    std::string refusalMessage();
    std::shared_ptr<CaptureContext> makeCaptureContext();
    void buryThreads();
    // Asks for the stop and has every thread leave after its current step,
    // with no further pass.
    void stopThreadsAtOnce();

    ResearchRunServices services_;
    RunControl run_;
    std::shared_ptr<Research> current_;
    std::shared_ptr<CaptureContext> context_;
    std::vector<std::unique_ptr<CaptureThread>> threadPool_;
    // Threads of a cancelled run, left to end by themselves.
    std::vector<std::unique_ptr<CaptureThread>> graveyard_;
    std::function<void()> armRestart_;
    // The clean-up timer's tick may run the cycle (off while it does).
    bool reaperEnabled_ = false;
    bool frontierOpen_ = false;  // the run's journals are open
    bool storageFailed_ = false; // said once per run
    int resumeId_ = 0;
};

} // namespace varnel
