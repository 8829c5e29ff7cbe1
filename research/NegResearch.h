#pragma once
#include "research/EntResearch.h"
#include "research/FrontierFiles.h"
#include "research/LackSiteList.h"
#include "research/ProgressRelay.h"
#include "research/RepResearch.h"
#include "research/ResearchRunFlags.h"
#include "research/SeenList.h"
#include "shell/TdtmPrincipal.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace varnel {

class CLLang;
class CLLogEnvio;
class FrontierEvents;
class LoggedAddresses;
class NegData;
class NegSearchEngine;
class ProcessingSink;
class ProcessingWindowPort;
class TdtmInitialTables;
class ThCapture;
struct CaptureContext;

// What a research run needs beside the research object: the processing
// window, the data store and its running data file, the settings and the
// main controller's shared state. Set by the processing command before
// startResearch; every pointer outlives the run.
struct ResearchRunServices {
    ProcessingWindowPort* window = nullptr;
    ProcessingSink* sink = nullptr;
    NegData* data = nullptr;
    CLLogEnvio* dataLog = nullptr;
    LoggedAddresses* logged = nullptr;
    SettingsSnapshot settings;
    // Extra certificate authorities for HTTPS (tests); empty for the system's.
    std::string caFile;
    // The main controller's: no question when a run is cancelled.
    bool* noStopQuestion = nullptr;
    // The main controller's last frontier address and capture-e-mail state.
    std::string* lastFrontierAddress = nullptr;
    bool* captureEmail = nullptr;
};
// The research business object: forwards the record operations to its
// repository (with the update guard), keeps the frontier of the running
// research, and builds the result-page entries of a keyword research.
// The processing cycle's run state joins it later.
//
// Threads: the frontier operations may run on capture threads and on the
// window thread; each holds frontierLock for its whole duration. Everything
// else is for the window thread.
class NegResearch {
public:
    enum class LinkKind { Internal, External };

    // Every reference must outlive this object. frontierLog and processedLog
    // are the facade's journal writers of the frontier file and the visited
    // file. progress may be set later (setProgress).
    NegResearch(std::string programDir, CLLang& lang, TdtmInitialTables& tables,
                NegSearchEngine& engines, CLLogEnvio& frontierLog, CLLogEnvio& processedLog,
                ProgressReporter* progress = nullptr);
    ~NegResearch();
    NegResearch(const NegResearch&) = delete;
    NegResearch& operator=(const NegResearch&) = delete;

    // The progress window and the window-side frontier events (not owned;
    // nullptr for none). Set on the window thread before a run.
    void setProgress(ProgressReporter* progress) { progress_.setTarget(progress); }
    void setFrontierEvents(FrontierEvents* events);

    // ---- Records (see RepResearch) ----
    bool insertResearch(const EntResearch& research) { return rep_->insertResearch(research); }
    // A research in progress (step 2) is written only while saving() is set;
    // otherwise nothing changes and the result is false.
    bool updateResearch(const EntResearch& research, bool flag);
    // Why the last write of a research record failed (see RepResearch).
    const std::string& updateError() const { return rep_->updateError(); }
    std::unique_ptr<EntResearch> getResearch(int id) { return rep_->getResearch(id); }
    // Loading happens before any capture thread of the run exists, on a record
    // no thread sees yet, so frontierLock is not taken.
    std::unique_ptr<EntResearch> getResearchWithFrontier(int id) {
        return rep_->getResearchWithFrontier(id);
    }
    std::vector<EntResearch> listResearches() { return rep_->listResearches(); }
    bool deleteResearches(const std::vector<std::string>& ids) { return rep_->deleteResearches(ids); }
    bool researchNameExists(const std::string& name) { return rep_->researchNameExists(name); }
    // Writes the frontier file of the research from its list, holding frontierLock.
    bool saveFrontier(const EntResearch& research);

    // ---- Run state ----
    // The permission to write a research in progress (the progress save and
    // the research editor's change command raise it around their update).
    bool saving() const { return saving_; }
    void setSaving(bool v) { saving_ = v; }
    bool stopRequested() const { return stopRequested_; }
    void setStopRequested(bool v) { stopRequested_ = v; }
    // The summary text shown when processing ends.
    std::string message() const;
    void setMessage(std::string text);
    // Guards lackSites of the running research, pendingPages and the two seen
    // lists. Handed to the capture threads.
    std::mutex& frontierLock() { return frontierLock_; }

    // ---- Frontier ----
    // An entry of type 2, level -1, unless the address (any case) is already in lackSites.
    void addQueryPage(EntResearch& research, const std::string& address);
    // One entry of type 0, level 0 per line (blank lines are skipped), each
    // also journaled in the frontier file.
    void addSiteList(EntResearch& research, const std::string& text);
    // Records the links of a page that was read: links inside the site (or
    // the result links of a result page) while the page's level is below
    // follow_indoor_links, links to other sites while it is below
    // follow_external_links; each link not already seen becomes an entry one
    // level deeper and a journal line. Returns the messages of errors met on
    // links to other sites ("Erro 01" + message), for the caller to show once
    // the lock is released.
    std::vector<std::string> recordFoundLinks(EntResearch& research, const EntLackSites& page,
                                              const std::vector<std::string>& internalLinks,
                                              const std::vector<std::string>& externalLinks);
    // False for an address not met lately (it is remembered); true for one
    // that was. Each kind keeps the last 2000 addresses.
    bool alreadySeen(const std::string& address, LinkKind kind);
    // Moves every result page (type 2) from lackSites to pendingPages, which
    // is emptied first.
    void movePendingPages(EntResearch& research);
    // The newest entry: from pendingPages while it has any, else from
    // lackSites; an entry with an empty address when both are empty. Reports
    // the remaining count, and the address of an entry that emptied its list,
    // to the frontier events.
    EntLackSites takeNextEntry(EntResearch& research);
    // Entries in lackSites plus those in pendingPages.
    int remaining(const EntResearch& research);
    // Appends the pending pages to lackSites (so a save keeps them);
    // pendingPages keeps its entries. A page already in lackSites is not
    // appended again, so repeated saves do not multiply it.
    void mergePendingPages(EntResearch& research);
    // Removes the entries of lackSites for which pred holds; returns how many.
    size_t removeLackSites(EntResearch& research, const std::function<bool(const EntLackSites&)>& pred);
    // Reads the frontier files back (see RepResearch::getResearchWithFrontier).
    void loadFrontier(EntResearch& research);
    // Finishes both journal writers (each deletes an empty file), saves the
    // frontier and deletes the visited file.
    void closeFrontierFiles(EntResearch& research);

    // Copies for the windows and tests, taken under frontierLock.
    std::vector<LackSiteList::Item> pendingPages();
    std::vector<std::string> seenAddresses(LinkKind kind);

    // ---- Processing cycle (window thread) ----
    void setRunServices(ResearchRunServices services);
    ResearchRunServices& runServices() { return services_; }
    ResearchRunFlags& runFlags() { return flags_; }
    // The research being processed; null before the first start.
    EntResearch* current() { return current_.get(); }

    void startResearch(std::unique_ptr<EntResearch> research);
    void processStep();
    void startCaptureThreads(int count);
    void threadTick();
    void reapThreads();
    void finishRun(int count);
    void stopResearch(bool ask);
    // false when the question was answered No.
    bool cancelResearch();
    void saveProgress(bool flag);
    // Clears every run flag (the research list's processing command).
    void resetRunFlags();
    // The processing window closes: every flag cleared and pendingPages emptied.
    void resetAfterWindowClosed();

    bool cancelled() const { return cancelled_; }
    bool threadsStarted() const { return threadsStarted_; }
    bool captureDone() const { return captureDone_; }
    bool reaperEnabled() const { return reaperEnabled_; }
    bool finalised() const { return finalised_; }
    bool restartPending() const { return restartPending_; }
    void setRestartPending(bool v) { restartPending_ = v; }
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
    // message 5000/47, and the next template goes on. Any other error ends the
    // building quietly; what was added stays.
    void buildQueryPages(EntResearch& research);

    FrontierFiles& frontierFiles() { return *frontierFiles_; }

private:
    bool alreadySeenLocked(const std::string& address, LinkKind kind);
    int remainingLocked(const EntResearch& research) const;

    std::string programDir_;
    CLLang& lang_;
    NegSearchEngine& engines_;
    CLLogEnvio& frontierLog_;
    CLLogEnvio& processedLog_;
    ProgressRelay progress_;
    FrontierEvents* events_ = nullptr;
    std::unique_ptr<FrontierFiles> frontierFiles_;
    std::unique_ptr<RepResearch> rep_;

    std::atomic<bool> saving_{false};
    std::atomic<bool> stopRequested_{false};
    mutable std::mutex messageLock_;
    std::string message_;

    void openNextDataFile();
    std::shared_ptr<CaptureContext> makeCaptureContext();
    void buryThreads();

    ResearchRunServices services_;
    ResearchRunFlags flags_;
    std::shared_ptr<EntResearch> current_;
    std::shared_ptr<CaptureContext> context_;
    std::vector<std::unique_ptr<ThCapture>> threadPool_;
    // Threads of a cancelled run, left to end by themselves.
    std::vector<std::unique_ptr<ThCapture>> graveyard_;
    std::function<void()> armRestart_;
    bool cancelled_ = false;
    bool threadsStarted_ = false;
    bool captureDone_ = false;
    bool reaperEnabled_ = false;
    bool finalised_ = false;
    bool cycleGuard_ = false;
    std::atomic<bool> restartPending_{false};
    int resumeId_ = 0;

    std::mutex frontierLock_;
    LackSiteList pendingPages_;
    SeenList seenInternal_;
    SeenList seenExternal_;
};

} // namespace varnel
