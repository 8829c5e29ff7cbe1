#include "core/run/CaptureThread.h"

#include "base/Error.h"
#include "base/Files.h"
#include "base/HttpErrors.h"
#include "base/Language.h"
#include "base/StrUtil.h"
#include "base/Texts.h"
#include "core/engines/SearchEngines.h"
#include "core/extract/PageData.h"
#include "core/extract/PageExtractor.h"
#include "core/extract/ResearchFilter.h"
#include "core/fetch/HostGate.h"
#include "core/fetch/RobotsCache.h"
#include "core/research/FrontierEntry.h"
#include "core/research/Research.h"
#include "core/run/DeliveryBoard.h"
#include "core/run/ResearchRun.h"
#include "core/run/ResearchRunFlags.h"
#include "core/run/WindowMessenger.h"
#include "core/run/WindowThread.h"
#include "core/store/JournalWriter.h"

#include <QCoreApplication>
#include <QThread>

#include <chrono>

namespace varnel {

namespace {

std::atomic<int64_t> g_nextThreadId{1};

constexpr int kNoImage = -1;
// The longest read time-out of a robots.txt fetch.
constexpr int kRobotsTimeOutMs = 10000;

// Cuts text to at most n bytes without splitting a UTF-8 sequence.
void cutUtf8(std::string& text, size_t n) {
    if (text.size() <= n)
        return;
    size_t end = n;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    text.resize(end);
}

} // namespace

CaptureThread::CaptureThread(std::shared_ptr<CaptureContext> context)
    : context_(std::move(context)), ctx_(*context_), threadId_(g_nextThreadId++) {}

CaptureThread::~CaptureThread() {
    terminate();
    join();
}

void CaptureThread::start() {
    thread_ = std::thread([this] { run(); });
}

void CaptureThread::join() {
    if (!thread_.joinable())
        return;
    // The window thread keeps serving the thread's calls while it waits.
    QCoreApplication* app = QCoreApplication::instance();
    const bool onWindowThread = app && QThread::currentThread() == app->thread();
    while (onWindowThread && !finished_) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    thread_.join();
}

bool CaptureThread::stopAtEmailApplies(const std::string& folder) {
    const std::string f = asciiLower(trim(folder));
    // A bare scheme (or nothing) would match every waiting address.
    for (const char* bare : {"", "http://www.", "http://www", "http://", "http:", "https://www.",
                             "https://www", "https://", "https:"})
        if (f == bare)
            return false;
    return true;
}

void CaptureThread::status(const std::string& text, const std::string& detail, int progress,
                           int image) {
    if (ctx_.board) {
        // The window shows a row's latest status a few times a second: the
        // steps of a page are merged here and handed over at most every
        // kStatusEvery, and whenever an entry ends.
        if (!ctx_.board->statusWanted())
            return;
        pendingStatus_.merge(image, progress, text, detail);
        statusPending_ = true;
        if (std::chrono::steady_clock::now() - statusSent_ >= kStatusEvery)
            sendStatus();
        return;
    }
    ignoreFailure("a status line that cannot be shown must not stop the capture", [&] {
        messenger_->setStatusOrLog(text, detail, "", threadId_, image, progress);
        messenger_->deliverStatus();
    });
}

void CaptureThread::sendStatus() {
    if (messenger_)
        messenger_->flush();
    if (!statusPending_)
        return;
    statusPending_ = false;
    statusSent_ = std::chrono::steady_clock::now();
    ignoreFailure("a status line that cannot be shown must not stop the capture", [&] {
        messenger_->setStatusOrLog(pendingStatus_.text, pendingStatus_.detail, "", threadId_,
                                   pendingStatus_.image, pendingStatus_.progress);
        messenger_->deliverStatus();
    });
    pendingStatus_ = DeliveryBoard::Status();
}

void CaptureThread::log(int kind, const std::string& message, const std::string& detail,
                        const std::string& caption) {
    ignoreFailure("a log line that cannot be shown must not stop the capture", [&] {
        messenger_->setStatusOrLog(message, detail, caption, kind, 0, 0);
        messenger_->deliverLog();
    });
}

bool CaptureThread::giveUp() const {
    return terminated_ || ctx_.flags.userStop;
}

std::optional<bool> CaptureThread::robotsAllow(const SiteOfAddress& site) {
    if (!ctx_.robots)
        return true;
    const RobotsCache::Fetch fetch = [&](const std::string& robotsAddress) {
        HostGate::Turn turn;
        if (ctx_.hosts && !(turn = ctx_.hosts->enter(site.authority, [this] { return giveUp(); })))
            throw RobotsCache::Abandoned{};
        HttpSettings settings = ctx_.http;
        settings.maxSize = static_cast<long long>(RobotsRules::kMaxBytes);
        // Every thread bound for the site waits for this file: a server that
        // holds it back holds them for no more than a short time-out.
        if (settings.readTimeOutMs <= 0 || settings.readTimeOutMs > kRobotsTimeOutMs)
            settings.readTimeOutMs = kRobotsTimeOutMs;
        HttpClient client(settings);
        client.setConnections(&connections_);
        client.setProgressHandler([this](long long) { return !giveUp(); });
        const HttpResult r = client.get(robotsAddress);
        if (!r.ok && giveUp())
            throw RobotsCache::Abandoned{}; // cut short by the stop, not the site's answer
        // Only a file that was read is obeyed: a missing one or a failed
        // fetch allows everything.
        std::optional<std::string> text;
        if (r.ok && r.status >= 200 && r.status < 300)
            text = r.text;
        return text;
    };
    // A thread that fetched the file for others and was stopped leaves it to
    // the next one that asks.
    for (;;) {
        if (const auto rules = ctx_.robots->rulesFor(site.origin, fetch))
            return rules->allowed(site.pathAndQuery);
        if (giveUp())
            return std::nullopt;
    }
}

bool CaptureThread::onWindow(const std::function<void()>& f) {
    return runOnWindowThread(f, [this] { return cancelledWork_.load(); });
}

bool CaptureThread::takeNext(std::unique_ptr<FrontierEntry>& entry) {
    entry.reset();
    sendStatus(); // the row shows where the last entry ended while the thread waits
    // The window thread is asked once, when no thread has taken the rules yet.
    rules_ = ctx_.rules->get();
    if (!rules_) {
        if (!onWindow([&] {
                if (!ctx_.rules->get())
                    ctx_.rules->set(captureRulesOf(*ctx_.current, ctx_.engines, ctx_.lang));
            }))
            return false;
        rules_ = ctx_.rules->get();
    }
    entry = std::make_unique<FrontierEntry>(
        ctx_.research.frontier().waitForNextEntry(*ctx_.current, [this] { return giveUp(); }));
    return true;
}

void CaptureThread::run() {
    WindowMessenger messenger(
        ctx_.sink, [this] { return cancelledWork_.load(); }, ctx_.board);
    messenger.setBatching(true); // handed to the board once per entry (sendStatus)
    messenger_ = &messenger;
    std::unique_ptr<FrontierEntry> entry;
    ignoreFailure("any other failure ends the loop; the thread still counts itself out below", [&] {
        takeNext(entry);
        while (entry && !entry->address().empty() && !terminated_) {
            if (ctx_.flags.userStop) {
                status(rules_->texts.finished, "", 95, 3);
                terminate();
                break;
            }
            status(rules_->texts.fetchingPage, entry->address(), 1, kNoImage);
            EntryEnd end = EntryEnd::Done;
            ignoreFailure("one entry's failure never ends the thread",
                          [&] { end = processEntry(*entry); });
            if (end == EntryEnd::Done)
                ctx_.research.entryDone(*entry);
            else if (end == EntryEnd::Refused)
                ctx_.research.entryRefused(*entry, refusal_, refusedForDomains_);
            if (terminated_)
                break;
            takeNext(entry);
        }
    });
    sendStatus();
    filter_.reset(); // it logs through the messenger, which ends here
    filterRules_.reset();
    // Not cancellable: the run's thread count must come down even when stopping.
    ignoreFailure("a notice the window cannot take is dropped", [&] {
        runOnWindowThread([this] {
            ended_ = true;
            if (ctx_.threadEnded)
                ctx_.threadEnded();
        });
    });
    messenger_ = nullptr;
    finished_ = true;
}

CaptureThread::EntryEnd CaptureThread::processEntry(const FrontierEntry& entry) {
    const CaptureRules& view = *rules_;
    const std::string address = trim(entry.address());
    const bool resultPage = entry.entryType() == 2;

    const bool wantEmail = view.captureList.find("email") != std::string::npos;
    const bool wantTitle = view.captureList.find("titulo") != std::string::npos;
    const bool wantMeta = view.captureList.find("metatags") != std::string::npos;
    const bool wantPhones = view.captureList.find("fone") != std::string::npos;
    if (ctx_.publishCaptureEmail)
        ctx_.publishCaptureEmail(wantEmail);

    if (!filter_ || filterRules_ != rules_) {
        filter_ = std::make_unique<ResearchFilter>(ctx_.lang, ctx_.logged, messenger_);
        filter_->setResearch(view.filter);
        filter_->setLogFlags(&view.filterLog);
        filterRules_ = rules_;
    }
    ResearchFilter& filter = *filter_;
    if (!resultPage && !filter.filterUrl(address)) {
        const bool start =
            view.siteList && entry.level() == 0 && entry.entryType() == FrontierEntry::InsideLink;
        if (!start)
            return EntryEnd::Done;
        refusal_ = filter.urlRefusal();
        refusedForDomains_ = filter.refusedForDomain();
        status(refusal_, address, 95, 3);
        return EntryEnd::Refused;
    }

    // Search result pages are the engines' answers to the research, not
    // pages of a site it crawls: robots.txt is obeyed for the sites only.
    const SiteOfAddress site = siteOfAddress(address);
    if (!resultPage && !site.origin.empty()) {
        const std::optional<bool> allowed = robotsAllow(site);
        if (!allowed)
            return EntryEnd::Interrupted; // stopped before the site's rules were known
        if (!*allowed) {
            if (view.filterLog.urlNegative)
                log(2, ctx_.lang.getText(texts::capture::kRefusedByRobots), address,
                    ctx_.lang.getText(texts::capture::kRobotsTxt));
            return EntryEnd::Done;
        }
    }
    HostGate::Turn turn;
    if (ctx_.hosts && !site.authority.empty()) {
        turn = ctx_.hosts->enter(site.authority, [this] { return giveUp(); });
        if (!turn)
            return EntryEnd::Interrupted; // stopped while waiting for the host: still to visit
    }

    HttpClient client(ctx_.http);
    client.setConnections(&connections_);
    status("", entry.address(), 0, kNoImage);
    progress_ = 20;
    client.setProgressHandler([this](long long received) {
        if (ctx_.flags.userStop)
            return false;
        if (received > 5000 && progress_ < 60) {
            status(std::to_string(received) + " " +
                       ctx_.lang.getText(texts::capture::kBytesReceived),
                   "", progress_, 5);
            progress_ += 5;
        }
        return true;
    });
    client.setFirstDataHandler(
        [this] { status("Status: " + rules_->texts.receivingData, "", 10, 5); });
    HttpResult result = client.get(address);
    // The host's turn covers the request only: extraction and storing wait
    // for the window thread and must not keep other threads from the host.
    turn = HostGate::Turn();
    if (!result.ok && ctx_.flags.userStop)
        return EntryEnd::Interrupted; // the stop cut the fetch short

    if (result.ok && view.filterLog.urlPositive)
        log(0, view.texts.pageFetched, address, "");
    // A page past Max_Size is harvested from what was read; the log says so.
    if (result.cut && view.logAccessErrors)
        log(2, sizeLimitMessage(ctx_.http.maxSize), address,
            ctx_.lang.getText(texts::capture::kPageAccessError));
    if (!result.ok && result.error.find("violation") == std::string::npos) {
        if (view.logAccessErrors)
            log(1, result.error, address, ctx_.lang.getText(texts::capture::kPageAccessError));
        messenger_->deliverError();
        return EntryEnd::Done;
    }
    std::string text = std::move(result.text);
    if (ifind(text, "&quot;") != std::string::npos) // most pages have none: no copy then
        text = replaceAllNoCase(text, "&quot;", "\"");
    const long long received =
        result.cut ? result.bytesReceived : static_cast<long long>(text.size());
    if (ctx_.maxSize > 0)
        cutUtf8(text, static_cast<size_t>(ctx_.maxSize));

    std::string verdict;
    if (!resultPage) {
        verdict = filter.filterContent(text);
    }
    messenger_->setNumbers("", "", "", received, 0, 0);
    messenger_->deliverBytesReceived();
    if (!verdict.empty() && verdict.find("#OK#") == std::string::npos)
        return EntryEnd::Done;

    if (!extractor_) {
        extractor_ = std::make_unique<PageExtractor>(ctx_.lang);
        extractor_->setCancelled(&cancelledWork_);
    }
    PageExtractor& extractor = *extractor_;
    extractor.setPageText(text);
    extractor.setSettings(&view.extractor);
    extractor.setEmailOptions(view.emailOptions);
    status(view.texts.extractingData, "", 60, 3);
    extractor.setSearchEngineMode(resultPage);
    extractor.setEngine(resultPage ? view.engineFor(address) : nullptr);
    std::unique_ptr<PageData> page =
        extractor.extract(address, wantEmail, wantTitle, true, wantMeta, wantPhones);
    extractor.releaseLargeBuffers(kExtractorBufferKept);
    if (cancelledWork_)
        return EntryEnd::Interrupted; // the run was cancelled while the page was extracted
    if (!page)
        return EntryEnd::Done;
    status(view.texts.filteringData, "", 65, 4);

    if (view.maxLinks != 0 && !resultPage) {
        const size_t cap = static_cast<size_t>(view.maxLinks);
        auto internal = page->internalLinks();
        auto external = page->externalLinks();
        if (internal.size() > cap)
            internal.resize(cap);
        if (external.size() > cap)
            external.resize(cap);
        page->setInternalLinks(std::move(internal));
        page->setExternalLinks(std::move(external));
    }
    status("", "", 70, 3);
    if (!page->emails().empty() && view.stopAtEmail)
        stopAtEmail(address);
    page->setEmails(filter.filterEmailList(page->emails()));

    // Every page is stored, also while another thread ends a pass: skipping it
    // then would lose its rows. Only the pass end itself is done once.
    status(view.texts.storingData, "", 80, 3);
    const auto whenFull = [this] {
        // A restart ends the run anyway: its file is not split first.
        if (ctx_.research.run().restartPending())
            return;
        ctx_.flags.passEnding = true;
        endPassIfAsked();
    };
    const int rows = ctx_.storePage ? ctx_.storePage(*page, wantEmail, whenFull) : 0;
    if (rows < 0) {
        onWindow([this] {
            if (ctx_.storageFailed)
                ctx_.storageFailed();
        });
        return EntryEnd::Interrupted; // not stored: the page is fetched again on the next run
    }
    if (rows > 0)
        messenger_->deliverSiteProcessed();
    status("", "", 75, 3);
    status("", "", 85, 3);

    const auto errors = ctx_.research.recordFoundLinks(*ctx_.current, entry, page->internalLinks(),
                                                       page->externalLinks());
    if (!errors.empty() && ctx_.showError)
        onWindow([&] {
            for (const auto& e : errors)
                ctx_.showError(e);
        });
    status("", "", 95, 3);
    status(view.texts.finished, "", 95, 3);
    return EntryEnd::Done;
}

void CaptureThread::endPassIfAsked() {
    onWindow([this] {
        if (!ctx_.flags.passEnding || ctx_.flags.passLock)
            return;
        ctx_.flags.passLock = true;
        ctx_.flags.passEnding = false;
        ctx_.flags.moreRemain = true;
        try {
            if (ctx_.finishPass)
                ctx_.finishPass();
        } catch (const std::exception& e) {
            // The pages go on; the user hears why the pass did not end well.
            if (ctx_.showError)
                ctx_.showError(ctx_.lang.getText(texts::processing::kPassNotEnded) + e.what());
        }
        ctx_.flags.passLock = false;
    });
}

void CaptureThread::stopAtEmail(const std::string& address) {
    const std::string folder = trimToSeparator(address);
    if (!stopAtEmailApplies(folder))
        return;
    const std::string last = ctx_.lastFrontierAddress ? ctx_.lastFrontierAddress() : std::string();
    if (!last.empty() &&
        iequals(std::string_view(last).substr(0, 40), std::string_view(address).substr(0, 40)))
        return;
    ctx_.research.removeFrontierEntries(*ctx_.current, [&](const FrontierEntry& e) {
        return e.address().find(folder) != std::string::npos;
    });
}

} // namespace varnel
