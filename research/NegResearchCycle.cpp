// The processing cycle of NegResearch: the run's flags, the pool of capture
// threads, passes, progress saves, stop and cancel. Window thread only; the
// capture threads reach it through calls they hand to the window thread.
#include "research/NegResearch.h"

#include "capture/CLLogEnvio.h"
#include "capture/ProcessingSink.h"
#include "capture/ThCapture.h"
#include "capture/WindowThread.h"
#include "harvest/NegData.h"
#include "research/ProcessingWindowPort.h"
#include "shell/CLLang.h"
#include "shell/StrUtil.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <cstdlib>

namespace varnel {

NegResearch::~NegResearch() {
    // Fetches end at their next progress event, waits for the window give up.
    flags_.userStop = true;
    for (auto* pool : {&threadPool_, &graveyard_})
        for (auto& t : *pool)
            t->abandon();
    threadPool_.clear();
    graveyard_.clear();
}

void NegResearch::setRunServices(ResearchRunServices services) { services_ = std::move(services); }

void NegResearch::resetRunFlags() {
    setStopRequested(false);
    cancelled_ = false;
    flags_.moreRemain = false;
    captureDone_ = false;
    threadsStarted_ = false;
    reaperEnabled_ = false;
    finalised_ = false;
    flags_.userStop = false;
    restartPending_ = false;
}

void NegResearch::resetAfterWindowClosed() {
    resetRunFlags();
    flags_.passEnding = false;
    flags_.passLock = false;
    cycleGuard_ = false;
    std::lock_guard lock(frontierLock_);
    pendingPages_.clear();
}

void NegResearch::startResearch(std::unique_ptr<EntResearch> research) {
    reaperEnabled_ = false;
    threadsStarted_ = false;
    finalised_ = false;
    cancelled_ = false;
    setMessage(lang_.getText(5000, 92));
    current_ = std::shared_ptr<EntResearch>(std::move(research));
    context_.reset();
    processStep();
    if (armRestart_)
        armRestart_();
}

void NegResearch::processStep() {
    if (cycleGuard_ || !current_)
        return;
    ProcessingWindowPort* window = services_.window;
    EntResearch& r = *current_;
    bool builtNow = false;

    if (r.researchStep() == EntResearch::New) {
        cycleGuard_ = true;
        try {
            if (r.researchType() == EntResearch::Keywords) {
                buildQueryPages(r);
                r.setResearchStep(EntResearch::InProgress);
                saveProgress(true);
            } else {
                r.setResearchStep(EntResearch::InProgress);
                addSiteList(r, r.searchSiteList());
                saveProgress(false);
            }
        } catch (...) {
        }
        cycleGuard_ = false;
        builtNow = true;
    }

    if (r.researchStep() == EntResearch::InProgress && !threadsStarted_) {
        if (!builtNow) {
            try {
                if (auto reloaded = getResearchWithFrontier(r.idResearch())) {
                    current_ = std::shared_ptr<EntResearch>(std::move(reloaded));
                    context_.reset();
                }
            } catch (...) {
            }
        }
        EntResearch& cur = *current_;
        try {
            movePendingPages(cur);
        } catch (...) {
        }
        int n = services_.settings.simProcessCapture;
        try {
            const int frontier = cur.hasLackSites() ? static_cast<int>(cur.lackSites().size()) : 0;
            const int pending = static_cast<int>(pendingPages().size());
            if (frontier < n && pending < n)
                n = frontier != 0 ? frontier : pending;
        } catch (...) {
        }
        startCaptureThreads(n);
        threadsStarted_ = true;
        return;
    }

    if (r.researchStep() == EntResearch::InProgress) {
        const int64_t remainingSites = window ? window->remainingSites() : 0;
        const int64_t processed = window ? window->processedSites() : 0;
        const int64_t failed = window ? window->failedSites() : 0;
        if (!flags_.userStop && !stopRequested() && captureDone_ && remainingSites < 2 &&
            (processed > 0 || failed > 0)) {
            r.setResearchStep(EntResearch::Finished);
            setMessage(lang_.getText(5000, 48));
            std::remove(frontierFiles_->frontierPath(r.idResearch()).c_str());
            std::remove(frontierFiles_->visitedPath(r.idResearch()).c_str());
        }
        if (stopRequested() || captureDone_) {
            reaperEnabled_ = false;
            if (!finalised_) {
                saveProgress(true);
                finalised_ = true;
                if (restartPending_) {
                    QThread::msleep(500);
                    try {
                        mergePendingPages(r);
                        closeFrontierFiles(r);
                    } catch (...) {
                    }
                    if (window)
                        window->closeMainWindow();
                } else {
                    progress_.hide();
                    if (window)
                        window->switchOffTimers(true);
                    lang_.showInformation(message());
                    if (window)
                        window->processingOver();
                    if (services_.dataLog)
                        services_.dataLog->finish();
                    try {
                        mergePendingPages(r);
                        closeFrontierFiles(r);
                    } catch (...) {
                    }
                }
            }
        }
    }

    if (r.researchStep() == EntResearch::Finished) {
        finalised_ = true;
        if (window)
            window->disableStopAndAnimation();
        progress_.hide();
        if (window) {
            window->switchOffTimers(false);
            window->processingOver();
        }
    }
}

std::shared_ptr<CaptureContext> NegResearch::makeCaptureContext() {
    const SettingsSnapshot& s = services_.settings;
    auto ctx = std::make_shared<CaptureContext>(CaptureContext{
        lang_, *this, current_, flags_, engines_, *services_.logged, *services_.sink, processedLog_, {}, 0, {}, {},
        {}, {}, {}, {}, {}});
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
    ctx->storePage = [window](const EntPageData& page) { return window ? window->storePage(page) : 0; };
    ctx->finishPass = [this] { finishRun(services_.settings.simProcessCapture); };
    auto research = current_;
    ctx->threadEnded = [this, research] {
        research->setThreadCount(research->threadCount() - 1);
        progress_.stepTotal("");
    };
    std::string* last = services_.lastFrontierAddress;
    ctx->lastFrontierAddress = [last] { return last ? *last : std::string(); };
    bool* email = services_.captureEmail;
    ctx->publishCaptureEmail = [email](bool on) {
        if (email)
            *email = on;
    };
    ctx->showError = [this](const std::string& text) { lang_.showError(text); };
    ctx->board = services_.sink->deliveryBoard();
    return ctx;
}

void NegResearch::startCaptureThreads(int count) {
    if (!current_ || !services_.sink || !services_.logged)
        return;
    captureDone_ = false;
    EntResearch& r = *current_;
    // Threads that ended make room: the pool counts live threads only. One
    // that has counted itself out but not yet finished waits in the graveyard.
    for (auto& t : threadPool_)
        if (t->ended())
            graveyard_.push_back(std::move(t));
    std::erase_if(threadPool_, [](const std::unique_ptr<ThCapture>& t) { return !t; });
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
    std::vector<ThCapture*> created;
    for (int i = 0; i < n; ++i) {
        if (static_cast<int>(threadPool_.size()) >= limit)
            break;
        auto t = std::make_unique<ThCapture>(context_);
        if (services_.window)
            services_.window->addThreadRow(t->threadId(), lang_.getText(5000, 57));
        created.push_back(t.get());
        threadPool_.push_back(std::move(t));
    }
    for (ThCapture* t : created)
        t->start();
    r.setThreadCount(static_cast<int>(threadPool_.size()));
    reaperEnabled_ = true;
    if (services_.window)
        services_.window->enableCleanupTimer();
}

void NegResearch::threadTick() {
    for (int i = 0; i < 11; ++i)
        QCoreApplication::processEvents();
    if (reaperEnabled_ && threadPool_.empty()) {
        if (current_ && current_->researchStep() == EntResearch::InProgress && !captureDone_) {
            reaperEnabled_ = false;
            finishRun(services_.settings.simProcessCapture);
            reaperEnabled_ = true;
        }
        reaperEnabled_ = false;
        processStep();
        reaperEnabled_ = true;
    }
}

void NegResearch::reapThreads() {
    if (current_ && current_->threadCount() == 0) {
        // Out of the pool first: joining lets timers run, which may add threads.
        auto ended = std::move(threadPool_);
        threadPool_.clear();
        for (auto& t : ended)
            t->join(); // each has ended or is about to
    }
    std::erase_if(graveyard_, [](const std::unique_ptr<ThCapture>& t) { return t->finished(); });
    if (threadPool_.empty() && services_.window)
        services_.window->clearThreadList();
}

void NegResearch::openNextDataFile() {
    if (!services_.dataLog || !services_.data || !current_)
        return;
    services_.dataLog->finish();
    try {
        const std::string name =
            NegData::NextDataFileName(services_.data->DataFileBase(current_->shortName()), "csv");
        services_.dataLog->open(name);
        if (services_.window)
            services_.window->dataFileOpened();
    } catch (...) {
        // No data file: rows are shown but not stored.
    }
}

void NegResearch::finishRun(int count) {
    (void)count;
    ProcessingWindowPort* window = services_.window;
    auto say = [this](int key) { progress_.setTotal(0, lang_.getText(5000, key)); };
    if (!flags_.moreRemain || captureDone_) {
        captureDone_ = true;
        say(51);
        say(50);
        openNextDataFile();
        say(49);
        progress_.finish();
    } else {
        flags_.moreRemain = false;
        say(51);
        say(50);
        openNextDataFile();
        say(49);
        progress_.setCaption(lang_.getText(5000, 53));
        progress_.hide();
        if (window)
            window->resetCounters();
        saveProgress(true);
    }
    if (window)
        window->addLogLine(lang_.getText(5000, 52));
    progress_.finish();
    if (captureDone_) {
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

void NegResearch::stopResearch(bool ask) {
    if (services_.noStopQuestion)
        *services_.noStopQuestion = true;
    if (ask && !restartPending_) {
        if (!lang_.ask(lang_.getText(5000, 16)))
            return;
        if (services_.noStopQuestion)
            *services_.noStopQuestion = false;
        setStopRequested(true);
        flags_.userStop = true;
        flags_.moreRemain = false;
        setMessage(lang_.getText(5000, 54));
    }
    if (restartPending_) {
        setStopRequested(true);
        flags_.userStop = true;
        flags_.moreRemain = false;
    }
    const int threads = static_cast<int>(threadPool_.size());
    progress_.resetAndShow(threads, threads);
    progress_.setCaption(lang_.getText(5000, 55));
    progress_.setTotal(0, lang_.getText(5000, 56));
    progress_.setStopCallback([this] { cancelResearch(); });
    progress_.enableStop(true);
    if (services_.window)
        services_.window->setForcedStopTimer(3 * services_.settings.httpTimeOut);
    for (auto& t : threadPool_)
        t->terminate();
}

bool NegResearch::cancelResearch() {
    const bool quiet = services_.noStopQuestion && *services_.noStopQuestion;
    if (!quiet && !lang_.ask(lang_.getText(5000, 38)))
        return false;
    cancelled_ = true;
    if (services_.window)
        services_.window->clearThreadList();
    buryThreads();
    return true;
}

void NegResearch::buryThreads() {
    for (auto& t : threadPool_) {
        t->abandon();
        graveyard_.push_back(std::move(t));
    }
    threadPool_.clear();
}

void NegResearch::saveProgress(bool flag) {
    if (saving()) {
        setSaving(false);
        return;
    }
    if (!current_)
        return;
    setSaving(true);
    try {
        // Pending result pages join the frontier only when it is written at the
        // end of a run: merged earlier, they would be fetched twice.
        updateResearch(*current_, flag);
    } catch (...) {
    }
    setSaving(false);
}

} // namespace varnel
