#pragma once
#include "base/HttpClient.h"
#include "core/run/CaptureRules.h"
#include "core/run/DeliveryBoard.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

namespace varnel {

class DeliveryBoard;
class WindowMessenger;
class HostGate;
class RobotsCache;
class Language;
class FrontierEntry;
class PageData;
class Research;
class LoggedAddresses;
class ResearchRun;
class SearchEngines;
class ProcessingSink;
struct ResearchRunFlags;
struct SiteOfAddress;

// What every capture thread of a run shares. The references outlive the run's
// threads; the callbacks marked "window thread" are run there by the thread,
// which waits for them. A page is taken, fetched, extracted and stored without
// the window thread: only the end of a pass, a thread's end and errors to
// show go there.
struct CaptureContext {
    Language& lang;
    ResearchRun& research;
    // The research being processed (its frontier is guarded by frontierLock);
    // kept alive for threads that outlive a cancelled run.
    std::shared_ptr<Research> current;
    ResearchRunFlags& flags;
    SearchEngines& engines; // window thread: read into the rules

    LoggedAddresses& logged;
    ProcessingSink& sink;
    HttpSettings http; // read time-out, proxy and Max_Size of the settings snapshot
    long long maxSize = 0;
    // Any thread: stores one page's rows (capturesEmail: the research
    // captures e-mail); the rows handled, or -1 when they could not be
    // written. whenFull runs, before any other page is stored, once the data
    // file holds more rows than the split count.
    std::function<int(const PageData&, bool capturesEmail, const std::function<void()>& whenFull)>
        storePage;
    // Window thread: ends the pass (finishRun with SimProcess_Capture).
    std::function<void()> finishPass;
    // Window thread: the thread has ended (threadCount lowered, progress stepped).
    std::function<void()> threadEnded;
    // Any thread: the address of the entry that last emptied a frontier list ("" for none).
    std::function<std::string()> lastFrontierAddress;
    // The research's capture-e-mail state, published to the run (any thread).
    std::function<void(bool)> publishCaptureEmail;
    // Window thread: shows an error message (never called while frontierLock is held).
    std::function<void(const std::string&)> showError;
    // Window thread: a page's rows could not be written; stops the run.
    std::function<void()> storageFailed;
    // The processing window's delivery board (none: every delivery waits for the window).
    std::shared_ptr<DeliveryBoard> board;
    // Polite crawling: the robots.txt rules of the sites visited (none: not
    // obeyed) and the per-host limit and delay (none: no limit).
    std::shared_ptr<RobotsCache> robots;
    std::shared_ptr<HostGate> hosts;
    // The research's rules as the threads read them (see CaptureRules); taken
    // on the window thread by the first thread that finds none.
    std::shared_ptr<PublishedRules> rules = std::make_shared<PublishedRules>();
};

// One capture thread: takes frontier entries one after another, fetches each
// page, filters, extracts and stores it, and records the links it may follow. Create, then start();
// terminate() asks it to leave after its current step. The object must outlive the thread (join or
// wait for finished()).
class CaptureThread {
public:
    explicit CaptureThread(std::shared_ptr<CaptureContext> context);
    ~CaptureThread();
    CaptureThread(const CaptureThread&) = delete;
    CaptureThread& operator=(const CaptureThread&) = delete;

    void start();
    void terminate() { terminated_ = true; }
    // Terminates and makes every wait for the window thread give up at once
    // (a cancelled run leaves its threads to end by themselves).
    void abandon() {
        terminated_ = true;
        cancelledWork_ = true;
    }
    bool terminated() const { return terminated_; }
    bool finished() const { return finished_; }
    // The thread has counted itself out of the run (window thread); it
    // finishes moments later.
    bool ended() const { return ended_; }
    // Waits for the thread (only from a thread that does not serve its window calls).
    void join();
    // The identifier shown in the status row ("#######0000000").
    int64_t threadId() const { return threadId_; }

    // Whether the stop-at-e-mail rule removes anything for this folder (the
    // address of a page cut back to its last separator): not for a bare scheme.
    static bool stopAtEmailApplies(const std::string& folder);

private:
    void run();
    // How an entry's work ended: done with (handled, failed or filtered
    // out); cut short by a stop (it stays in the frontier); or a start
    // address refused by the address filters (kept for the next run).
    enum class EntryEnd { Done, Interrupted, Refused };
    EntryEnd processEntry(const FrontierEntry& entry);
    void status(const std::string& text, const std::string& detail, int progress, int image);
    // Hands the merged status steps to the board, if any are waiting.
    void sendStatus();
    void log(int kind, const std::string& message, const std::string& detail,
             const std::string& caption);
    void stopAtEmail(const std::string& address);
    bool takeNext(std::unique_ptr<FrontierEntry>& entry);
    bool onWindow(const std::function<void()>& f);
    // Ends the pass on the window thread when one is asked for and none is
    // being ended.
    void endPassIfAsked();
    // Whether the thread should leave what it waits for (terminated or stopped).
    bool giveUp() const;
    // Whether the site's robots.txt lets this crawler fetch the address (its
    // file fetched on the site's first address of the run); nullopt when the
    // thread was stopped before they were known.
    std::optional<bool> robotsAllow(const SiteOfAddress& site);

    std::shared_ptr<CaptureContext> context_;
    CaptureContext& ctx_;
    std::atomic<bool> terminated_{false};
    std::atomic<bool> finished_{false};
    std::atomic<bool> ended_{false};
    std::atomic<bool> cancelledWork_{false};
    int64_t threadId_;
    int progress_ = 0;
    std::string refusal_; // why the last start address was refused
    bool refusedForDomains_ = false;
    WindowMessenger* messenger_ = nullptr;      // lives on the thread's stack while it runs
    std::shared_ptr<const CaptureRules> rules_; // as of the last take
    HttpConnections connections_;               // the thread's own, kept from page to page
    // Kept from page to page while the rules stand: the filter's word lists
    // are split once, the extractor's buffers reused.
    std::unique_ptr<ResearchFilter> filter_;
    std::shared_ptr<const CaptureRules> filterRules_; // what filter_ was made from
    std::unique_ptr<PageExtractor> extractor_;
    // What an idle thread's extractor may keep of its last page.
    static constexpr size_t kExtractorBufferKept = 256 * 1024;
    static constexpr std::chrono::milliseconds kStatusEvery{100};
    DeliveryBoard::Status pendingStatus_; // status steps not yet on the board
    bool statusPending_ = false;
    std::chrono::steady_clock::time_point statusSent_{};
    std::thread thread_;
};

} // namespace varnel
