// The processing cycle of ResearchRun: the run's flags, the pool of capture
// threads, passes, progress saves, stop and cancel. Window thread only; the
// capture threads reach it through calls they hand to the window thread.
#include "core/run/ResearchRun.h"

#include "base/Error.h"
#include "base/Language.h"
#include "base/StrUtil.h"
#include "base/Texts.h"
#include "core/engines/SearchEngines.h"
#include "core/fetch/HostGate.h"
#include "core/fetch/RobotsCache.h"
#include "core/harvest/HarvestedData.h"
#include "core/harvest/PageWriter.h"
#include "core/run/CaptureThread.h"
#include "core/run/ProcessingSink.h"
#include "core/run/ProcessingWindowPort.h"
#include "core/run/WindowThread.h"
#include "core/store/JournalWriter.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdlib>

namespace varnel {

ResearchRun::~ResearchRun() {
    // Fetches end at their next progress event, waits for the window give up.
    // The threads' last calls must not reach a progress window that may be gone.
    progress_.setTarget(nullptr);
    run_.threadFlags().userStop = true;
    for (auto* pool : {&threadPool_, &graveyard_})
        for (auto& t : *pool)
            t->abandon();
    threadPool_.clear();
    graveyard_.clear();
}

void ResearchRun::setRunServices(ResearchRunServices services) {
    services_ = std::move(services);
}

void ResearchRun::resetRunFlags() {
    run_.clearRunFlags();
    reaperEnabled_ = false;
}

void ResearchRun::resetAfterWindowClosed() {
    run_.clearAfterWindowClosed();
    reaperEnabled_ = false;
    frontier_->clearPendingPages();
}

void ResearchRun::startResearch(std::unique_ptr<Research> research) {
    reaperEnabled_ = false;
    run_.beginRun();
    storageFailed_ = false;
    setMessage(lang_.getText(texts::processing::kRunEnded));
    {
        std::lock_guard lock(messageLock_);
        refusal_.clear();
        refusedForDomains_ = false;
    }
    current_ = std::shared_ptr<Research>(std::move(research));
    context_.reset();
    processStep();
    if (armRestart_)
        armRestart_();
}

void ResearchRun::researchChanged() {
    if (context_ && current_)
        context_->rules->set(captureRulesOf(*current_, engines_, lang_));
}

void ResearchRun::processStep() {
    if (run_.phase() == RunPhase::Building || !current_)
        return;
    bool builtNow = false;

    if (current_->researchStep() == Research::New) {
        Research& r = *current_;
        run_.setPhase(RunPhase::Building);
        try {
            if (r.researchType() == Research::Keywords)
                buildQueryPages(r);
            else
                addSiteList(r, r.searchSiteList());
            r.setResearchStep(Research::InProgress);
        } catch (const std::exception& e) {
            // Nothing is on disk yet: the research stays new and is built
            // afresh once the cause is mended.
            run_.setPhase(RunPhase::Starting);
            abandonStart(e.what());
            return;
        }
        run_.setPhase(RunPhase::Starting);
        builtNow = true;
    }

    if (current_->researchStep() == Research::InProgress && !run_.threadsStarted()) {
        if (!prepareFrontier(builtNow))
            return;
        Research& cur = *current_;
        if (cur.researchStep() == Research::Finished || frontier_->exhausted(cur)) {
            // Nothing is left to visit: the research is done, not waiting for a run.
            finishResearch();
            endRun();
        } else {
            int n = services_.settings.simProcessCapture;
            const int frontier = cur.hasFrontier() ? static_cast<int>(cur.frontier().size()) : 0;
            const int pending = static_cast<int>(pendingPages().size());
            if (frontier < n && pending < n)
                n = frontier != 0 ? frontier : pending;
            startCaptureThreads(n);
            run_.setPhase(RunPhase::Capturing);
            return;
        }
    }

    if (current_->researchStep() == Research::InProgress) {
        Research& r = *current_;
        // Finished when nothing is left to visit, none being fetched either,
        // unless the user stopped the run: a run ended by the error limit or
        // the end check with nothing left is over as well.
        const bool over = run_.stopRequested() || run_.captureDone();
        if (over && !run_.threadFlags().userStop && frontier_->exhausted(r))
            finishResearch();
        if (over)
            endRun();
    }

    if (current_->researchStep() == Research::Finished) {
        run_.setEnded();
        ProcessingWindowPort* window = services_.window;
        if (window)
            window->disableStopAndAnimation();
        progress_.hide();
        if (window) {
            window->switchOffTimers(false);
            window->processingOver();
        }
    }
}

bool ResearchRun::prepareFrontier(bool builtNow) {
    try {
        if (!builtNow) {
            auto reloaded = loadWithFrontier(current_->idResearch());
            if (!reloaded)
                throw Error(lang_.getText(texts::processing::kNoResearchWithId));
            current_ = std::shared_ptr<Research>(std::move(reloaded));
            context_.reset();
        }
        Research& cur = *current_;
        movePendingPages(cur);
        if (cur.researchStep() != Research::Finished) {
            openFrontierFiles(cur, !builtNow);
            frontierOpen_ = true;
        }
        if (builtNow)
            saveProgress(true); // the research is in progress only once its frontier is on disk
        return true;
    } catch (const std::exception& e) {
        // The frontier files stay as they are: the research can be resumed
        // once the cause is mended, and nothing replaces what was there.
        abandonStart(e.what());
        return false;
    }
}

void ResearchRun::abandonStart(const std::string& why) {
    lang_.showError(why);
    setMessage(why);
    run_.setStopRequested(true);
    reaperEnabled_ = false;
    run_.setEnded();
    progress_.hide();
    if (services_.window) {
        services_.window->switchOffTimers(true);
        services_.window->processingOver();
    }
    if (services_.dataLog)
        services_.dataLog->finish();
}

void ResearchRun::finishResearch() {
    current_->setResearchStep(Research::Finished);
    setMessage(lang_.getText(texts::processing::kNoAddressesLeft));
}

void ResearchRun::endRun() {
    reaperEnabled_ = false;
    if (run_.ended() || !current_)
        return;
    Research& r = *current_;
    ProcessingWindowPort* window = services_.window;
    saveProgressAtTheEnd();
    run_.setEnded();
    if (!run_.threadFlags().userStop && r.researchStep() != Research::Finished)
        if (std::string refused = refusalMessage(); !refused.empty())
            setMessage(std::move(refused));
    if (run_.restartPending()) {
        QThread::msleep(500);
        closeFrontierFiles(r);
        if (window)
            window->closeMainWindow();
        return;
    }
    progress_.hide();
    if (window)
        window->switchOffTimers(true);
    lang_.showInformation(message());
    if (window)
        window->processingOver();
    if (services_.dataLog)
        services_.dataLog->finish();
    closeFrontierFiles(r);
}

bool ResearchRun::closeFrontierFiles(Research& research) {
    frontierOpen_ = false;
    try {
        frontier_->closeFiles(research);
        return true;
    } catch (const std::exception& e) {
        lang_.showError(e.what());
        return false;
    }
}

void ResearchRun::closeRun(int waitMs) {
    if (!current_ || !frontierOpen_ || run_.ended())
        return;
    if (services_.window)
        services_.window->switchOffTimers(true);
    stopThreadsAtOnce();
    for (auto& t : threadPool_)
        t->terminate();
    // The threads' last calls into the window thread must run while waiting.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    const auto running = [this] {
        return std::any_of(threadPool_.begin(), threadPool_.end(),
                           [](const std::unique_ptr<CaptureThread>& t) { return !t->ended(); });
    };
    while (running() && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    // Those still fetching are left behind; their entries stay in the frontier.
    buryThreads();
    reaperEnabled_ = false;
    run_.setEnded();
    saveProgressAtTheEnd();
    if (services_.dataLog)
        services_.dataLog->finish();
    closeFrontierFiles(*current_);
}

std::shared_ptr<CaptureContext> ResearchRun::makeCaptureContext() {
    const SettingsSnapshot& s = services_.settings;
    auto ctx = std::make_shared<CaptureContext>(CaptureContext{lang_,
                                                               *this,
                                                               current_,
                                                               run_.threadFlags(),
                                                               engines_,
                                                               *services_.logged,
                                                               *services_.sink,
                                                               {},
                                                               0,
                                                               {},
                                                               {},
                                                               {},
                                                               {},
                                                               {},
                                                               {},
                                                               {}});
    ctx->http.readTimeOutMs = s.httpTimeOut;
    ctx->http.maxSize = s.maxSize;
    ctx->http.caFile = services_.caFile;
    ctx->http.proxy.server = s.proxyServer == kNotFoundText ? std::string() : s.proxyServer;
    ctx->http.proxy.port = s.proxyPort;
    ctx->http.proxy.username = s.proxyUsername;
    ctx->http.proxy.password = s.proxyPassword;
    ctx->http.proxy.basicAuthentication = s.proxyBasicAuthentication;
    ctx->maxSize = s.maxSize;
    ProcessingWindowPort* window = services_.window;
    std::shared_ptr<PageWriter> writer = window ? window->pageWriter() : nullptr;
    if (!writer) {
        // No window to show the rows: they still go to the data file.
        PageWriter::Callbacks cb;
        cb.writeLines = [log = services_.dataLog](const std::string& lines) {
            if (log && !log->append(lines))
                throw Error(log->lastError());
        };
        writer = std::make_shared<PageWriter>(std::move(cb));
    }
    ctx->storePage = [writer](const PageData& page, bool capturesEmail,
                              const std::function<void()>& whenFull) {
        return writer->store(page, capturesEmail, whenFull);
    };
    ctx->finishPass = [this] { finishRun(services_.settings.simProcessCapture); };
    auto research = current_;
    ctx->threadEnded = [this, research] {
        research->setThreadCount(research->threadCount() - 1);
        progress_.stepTotal("");
    };
    ctx->lastFrontierAddress = [this] { return frontier_->lastEmptiedAddress(); };
    ctx->publishCaptureEmail = [this](bool on) { run_.setCapturesEmail(on); };
    ctx->showError = [this](const std::string& text) { lang_.showError(text); };
    ctx->storageFailed = [this, writer] { storageFailed(writer->lastError()); };
    ctx->board = services_.sink->deliveryBoard();
    if (s.obeyRobots)
        ctx->robots = std::make_shared<RobotsCache>();
    ctx->hosts = std::make_shared<HostGate>(s.maxPerHost, std::chrono::milliseconds(s.hostDelayMs));
    ctx->rules->set(captureRulesOf(*current_, engines_, lang_));
    return ctx;
}

void ResearchRun::startCaptureThreads(int count) {
    if (!current_ || !services_.sink || !services_.logged)
        return;
    if (run_.captureDone())
        run_.setPhase(RunPhase::Capturing);
    Research& r = *current_;
    // Threads that ended make room: the pool counts live threads only. One
    // that has counted itself out but not yet finished waits in the graveyard.
    for (auto& t : threadPool_)
        if (t->ended())
            graveyard_.push_back(std::move(t));
    std::erase_if(threadPool_, [](const std::unique_ptr<CaptureThread>& t) { return !t; });
    if (!threadPool_.empty())
        r.setThreadCount(static_cast<int>(threadPool_.size()));
    int n = count;
    if (r.threadCount() != 0)
        n = std::abs(n - r.threadCount());
    else
        r.setThreadCount(n);
    if (!context_ || context_->current != current_)
        context_ = makeCaptureContext();
    const int limit = services_.settings.simProcessCapture;
    std::vector<CaptureThread*> created;
    for (int i = 0; i < n; ++i) {
        if (static_cast<int>(threadPool_.size()) >= limit)
            break;
        auto t = std::make_unique<CaptureThread>(context_);
        if (services_.window)
            services_.window->addThreadRow(t->threadId(),
                                           lang_.getText(texts::processing::kWaiting));
        created.push_back(t.get());
        threadPool_.push_back(std::move(t));
    }
    for (CaptureThread* t : created)
        t->start();
    r.setThreadCount(static_cast<int>(threadPool_.size()));
    reaperEnabled_ = true;
    if (services_.window)
        services_.window->enableCleanupTimer();
}

void ResearchRun::threadTick() {
    for (int i = 0; i < 11; ++i)
        QCoreApplication::processEvents();
    // Engines and settings edited while the run goes on reach the threads here.
    if (context_)
        if (const auto rules = context_->rules->get();
            rules &&
            (rules->enginesGeneration != engines_.generation() || rules->settingsChanged(lang_)))
            researchChanged();
    if (reaperEnabled_ && threadPool_.empty()) {
        if (current_ && current_->researchStep() == Research::InProgress && !run_.captureDone()) {
            reaperEnabled_ = false;
            finishRun(services_.settings.simProcessCapture);
            reaperEnabled_ = true;
        }
        reaperEnabled_ = false;
        processStep();
        reaperEnabled_ = true;
    }
}

void ResearchRun::reapThreads() {
    if (current_ && current_->threadCount() == 0) {
        // Out of the pool first: joining lets timers run, which may add threads.
        auto ended = std::move(threadPool_);
        threadPool_.clear();
        for (auto& t : ended)
            t->join(); // each has ended or is about to
    }
    std::erase_if(graveyard_,
                  [](const std::unique_ptr<CaptureThread>& t) { return t->finished(); });
    if (threadPool_.empty() && services_.window)
        services_.window->clearThreadList();
}

void ResearchRun::openNextDataFile() {
    if (!services_.dataLog || !services_.data || !current_)
        return;
    services_.dataLog->finish();
    std::string failure;
    try {
        const std::string name = HarvestedData::nextDataFileName(
            services_.data->dataFileBase(current_->shortName()), "csv");
        if (services_.dataLog->open(name)) {
            if (services_.window)
                services_.window->dataFileOpened();
            return;
        }
        failure = services_.dataLog->lastError();
    } catch (const std::exception& e) {
        failure = lang_.getText(texts::processing::kDataFileNotCreated) + e.what();
    }
    storageFailed(failure);
}

void ResearchRun::storageFailed(const std::string& why) {
    if (storageFailed_)
        return;
    storageFailed_ = true;
    // Rows that cannot be stored are not harvested: the threads leave at once,
    // the pages they hold stay in the frontier, and the research is resumed
    // once the cause is mended.
    setMessage(why);
    lang_.showError(why);
    stopThreadsAtOnce();
    stopResearch(false);
}

void ResearchRun::finishRun(int count) {
    (void)count;
    ProcessingWindowPort* window = services_.window;
    auto say = [this](TextKey key) { progress_.setTotal(0, lang_.getText(key)); };
    ResearchRunFlags& flags = run_.threadFlags();
    if (!flags.moreRemain || run_.captureDone()) {
        // The last pass: its data file is closed when the run ends. A next one
        // would stay empty, and opening it would empty the grid of the rows
        // the run captured.
        run_.setPhase(RunPhase::CaptureDone);
        say(texts::processing::kSavingCapturedData);
        progress_.finish();
    } else {
        flags.moreRemain = false;
        say(texts::processing::kSavingCapturedData);
        say(texts::processing::kOpeningNextDataFile);
        openNextDataFile();
        say(texts::processing::kNextDataFileOpen);
        progress_.setCaption(lang_.getText(texts::processing::kPreparingNextPass));
        progress_.hide();
        if (window)
            window->resetCounters();
        saveProgress(true);
    }
    if (window)
        window->addLogLine(lang_.getText(texts::processing::kEndOfPassLine));
    progress_.finish();
    if (run_.captureDone()) {
        if (window) {
            window->disableStopAndAnimation();
            window->enableClose();
        }
        progress_.hide();
        if (window)
            window->switchOffTimers(false);
    }
    processStep();
}

void ResearchRun::stopResearch(bool ask) {
    // Set first: a stop answered No leaves it set, so the cancel that may
    // follow asks nothing either.
    run_.setSkipStopQuestion(true);
    if (ask && !run_.restartPending()) {
        if (!lang_.ask(lang_.getText(texts::processing::kStopQuestion)))
            return;
        run_.setSkipStopQuestion(false);
        stopThreadsAtOnce();
        setMessage(lang_.getText(texts::processing::kStoppedByUser));
    }
    if (run_.restartPending())
        stopThreadsAtOnce();
    const int threads = static_cast<int>(threadPool_.size());
    progress_.resetAndShow(threads, threads);
    progress_.setCaption(lang_.getText(texts::processing::kStopping));
    progress_.setTotal(0, lang_.getText(texts::processing::kWaitingForThreads));
    progress_.setStopCallback([this] { cancelResearch(); });
    progress_.enableStop(true);
    if (services_.window)
        services_.window->setForcedStopTimer(3 * services_.settings.httpTimeOut);
    for (auto& t : threadPool_)
        t->terminate();
}

void ResearchRun::stopThreadsAtOnce() {
    run_.setStopRequested(true);
    run_.threadFlags().userStop = true;
    run_.threadFlags().moreRemain = false;
}

bool ResearchRun::cancelResearch() {
    if (!run_.skipStopQuestion() && !lang_.ask(lang_.getText(texts::processing::kCancelQuestion)))
        return false;
    run_.setCancelled();
    if (services_.window)
        services_.window->clearThreadList();
    buryThreads();
    return true;
}

void ResearchRun::buryThreads() {
    for (auto& t : threadPool_) {
        t->abandon();
        graveyard_.push_back(std::move(t));
    }
    threadPool_.clear();
}

bool ResearchRun::saveProgress(bool flag) {
    if (saving()) {
        setSaving(false);
        return true;
    }
    if (!current_)
        return true;
    setSaving(true);
    bool saved = false;
    ignoreFailure("a failure reads as not saved", [&] {
        // The frontier is not the record's: its files keep it (pending result
        // pages included) apart from the table.
        saved = updateResearch(*current_, flag);
    });
    setSaving(false);
    return saved;
}

void ResearchRun::saveProgressAtTheEnd() {
    // The record's state is what the next start goes by: a failure is said.
    if (!saveProgress(true))
        lang_.showError(updateError().empty() ? lang_.getText(texts::research::kNotSaved)
                                              : updateError());
}

} // namespace varnel
