#include "core/research/ResearchFrontier.h"

#include "base/Error.h"
#include "base/StrUtil.h"
#include "core/research/FrontierEvents.h"
#include "core/research/Research.h"
#include "core/store/JournalWriter.h"

#include <chrono>

namespace varnel {

ResearchFrontier::ResearchFrontier(std::string programDir, JournalWriter& frontierLog,
                                   JournalWriter& visitedLog, ProgressReporter& progress)
    : frontierLog_(frontierLog), visitedLog_(visitedLog),
      knownLog_(std::make_unique<JournalWriter>()), files_(std::move(programDir), progress) {}

ResearchFrontier::~ResearchFrontier() = default;

void ResearchFrontier::setEvents(FrontierEvents* events) {
    events_ = events;
    files_.setEvents(events);
}

void ResearchFrontier::clearLocked() {
    lastEmptied_.clear();
    pendingPages_.clear();
    known_.clear();
    inFlight_.clear();
    refused_.clear();
}

void ResearchFrontier::adoptLocked(int id) {
    if (owner_ == id)
        return;
    clearLocked();
    owner_ = id;
}

bool ResearchFrontier::addLocked(Research& research, FrontierEntry entry,
                                 std::string& frontierLines, std::string& knownLines) {
    const std::string trimmed = trim(entry.address());
    if (trimmed.empty())
        return false; // an empty address would end the capture thread that takes it
    const uint64_t hash = KnownAddresses::hashOf(trimmed);
    if (!known_.insert(hash))
        return false;
    frontierLines += FrontierFiles::formatLine(
        FrontierEntry(0, trimmed, entry.level(), entry.entryType(), entry.entryId()));
    frontierLines += "\r\n";
    knownLines += FrontierFiles::formatKnownLine(hash);
    research.ensureFrontier().add(std::move(entry));
    return true;
}

void ResearchFrontier::writeJournals(const std::string& frontierLines,
                                     const std::string& knownLines) {
    // The entry first: a crash between the two leaves an entry whose address
    // the load adds to the known set, never a known address that was lost.
    if (!frontierLines.empty())
        frontierLog_.appendRaw(frontierLines);
    if (!knownLines.empty())
        knownLog_->appendRaw(knownLines);
}

void ResearchFrontier::addQueryPage(Research& research, const std::string& address) {
    std::lock_guard lock(lock_);
    adoptLocked(research.idResearch());
    std::string frontierLines, knownLines;
    addLocked(research,
              FrontierEntry(research.idResearch(), address, -1, FrontierEntry::ResultPage),
              frontierLines, knownLines);
    writeJournals(frontierLines, knownLines);
}

void ResearchFrontier::addSiteList(Research& research, const std::string& text) {
    std::lock_guard lock(lock_);
    adoptLocked(research.idResearch());
    std::string frontierLines, knownLines;
    for (const std::string& line : splitLines(text))
        addLocked(research,
                  FrontierEntry(research.idResearch(), line, 0, FrontierEntry::InsideLink),
                  frontierLines, knownLines);
    writeJournals(frontierLines, knownLines);
}

std::vector<std::string>
ResearchFrontier::recordFoundLinks(Research& research, const FrontierEntry& page,
                                   const std::vector<std::string>& internalLinks,
                                   const std::vector<std::string>& externalLinks) {
    std::vector<std::string> errors;
    std::string frontierLines, knownLines;
    std::unique_lock lock(lock_);
    adoptLocked(research.idResearch());
    const int level = page.level() + 1;
    const auto record = [&](const std::vector<std::string>& links, int type) {
        for (const std::string& link : links) {
            try {
                addLocked(research, FrontierEntry(research.idResearch(), link, level, type),
                          frontierLines, knownLines);
            } catch (const std::exception& e) {
                if (type == FrontierEntry::OtherSiteLink)
                    errors.push_back(std::string("Erro 01") + e.what());
            }
        }
    };
    if (page.level() < research.followIndoorLinks())
        record(internalLinks, FrontierEntry::InsideLink);
    if (page.level() < research.followExternalLinks())
        record(externalLinks, FrontierEntry::OtherSiteLink);
    if (!frontierLines.empty())
        changedLocked();
    // The lines are written after the frontier is left to the other threads,
    // but before any whole write can replace the files (see journals_).
    std::shared_lock appending(journals_);
    lock.unlock();
    writeJournals(frontierLines, knownLines);
    return errors;
}

bool ResearchFrontier::isKnown(const Research& research, const std::string& address) {
    std::lock_guard lock(lock_);
    return owner_ == research.idResearch() && known_.contains(trim(address));
}

size_t ResearchFrontier::knownCount() {
    std::lock_guard lock(lock_);
    return known_.size();
}

void ResearchFrontier::movePendingPages(Research& research) {
    std::lock_guard lock(lock_);
    adoptLocked(research.idResearch());
    pendingPages_.clear();
    if (!research.hasFrontier())
        return;
    auto pages = research.frontier().extractIf(
        [](const FrontierEntry& entry) { return entry.entryType() == FrontierEntry::ResultPage; });
    for (FrontierEntry& entry : pages)
        pendingPages_.add(std::move(entry));
}

int ResearchFrontier::remainingLocked(const Research& research) const {
    const size_t n = (research.hasFrontier() ? research.frontier().size() : 0) +
                     (owner_ == research.idResearch() ? pendingPages_.size() : 0);
    return static_cast<int>(n);
}

int ResearchFrontier::remaining(const Research& research) {
    std::lock_guard lock(lock_);
    return remainingLocked(research);
}

bool ResearchFrontier::exhausted(const Research& research) {
    std::lock_guard lock(lock_);
    return remainingLocked(research) == 0 &&
           (owner_ != research.idResearch() || (inFlight_.empty() && refused_.empty()));
}

FrontierEntry ResearchFrontier::takeLocked(Research& research) {
    FrontierEntry entry;
    adoptLocked(research.idResearch());
    FrontierList* from = nullptr;
    if (!pendingPages_.empty())
        from = &pendingPages_;
    else if (research.hasFrontier() && !research.frontier().empty())
        from = &research.frontier();
    if (from) {
        const bool emptied = from->size() == 1;
        entry = from->takeLast();
        inFlight_.emplace(entry.address(), entry);
        if (emptied)
            lastEmptied_ = entry.address();
    }
    return entry;
}

FrontierEntry ResearchFrontier::takeNextEntry(Research& research) {
    std::lock_guard lock(lock_);
    return takeLocked(research);
}

FrontierEntry ResearchFrontier::waitForNextEntry(Research& research,
                                                 const std::function<bool()>& giveUp) {
    std::unique_lock lock(lock_);
    for (;;) {
        FrontierEntry entry = takeLocked(research);
        if (!entry.address().empty() || inFlight_.empty() || (giveUp && giveUp()))
            return entry;
        ++waiting_;
        changed_.wait_for(lock, std::chrono::milliseconds(50));
        --waiting_;
    }
}

void ResearchFrontier::changedLocked() {
    if (waiting_ > 0)
        changed_.notify_all();
}

std::string ResearchFrontier::lastEmptiedAddress() {
    std::lock_guard lock(lock_);
    return lastEmptied_;
}

void ResearchFrontier::entryDone(const FrontierEntry& entry) {
    std::unique_lock lock(lock_);
    const auto it = inFlight_.find(entry.address());
    if (it != inFlight_.end())
        inFlight_.erase(it);
    changedLocked();
    std::shared_lock appending(journals_);
    lock.unlock();
    visitedLog_.append(entry.address());
}

void ResearchFrontier::entryRefused(const FrontierEntry& entry) {
    std::lock_guard lock(lock_);
    const auto it = inFlight_.find(entry.address());
    if (it == inFlight_.end())
        return; // not taken in this run
    refused_.push_back(std::move(it->second));
    inFlight_.erase(it);
    changedLocked();
}

size_t ResearchFrontier::refusedCount() {
    std::lock_guard lock(lock_);
    return refused_.size();
}

size_t ResearchFrontier::inFlight() {
    std::lock_guard lock(lock_);
    return inFlight_.size();
}

void ResearchFrontier::clearPendingPages() {
    std::lock_guard lock(lock_);
    pendingPages_.clear();
}

size_t
ResearchFrontier::removeFrontierEntries(Research& research,
                                        const std::function<bool(const FrontierEntry&)>& pred) {
    std::lock_guard lock(lock_);
    if (!research.hasFrontier())
        return 0;
    return research.frontier()
        .extractIf([&](const FrontierEntry& entry) {
            bool remove = false;
            ignoreFailure("an entry that cannot be judged stays", [&] { remove = pred(entry); });
            return remove;
        })
        .size();
}

void ResearchFrontier::load(Research& research) {
    // Loading happens before any capture thread of the run exists; the lock
    // is held all the same, the windows may ask for copies meanwhile.
    std::lock_guard lock(lock_);
    clearLocked();
    owner_ = research.idResearch();
    try {
        files_.load(research, &known_);
    } catch (...) {
        clearLocked();
        owner_ = -1;
        throw;
    }
}

std::vector<FrontierEntry> ResearchFrontier::unlistedLocked() const {
    std::vector<FrontierEntry> more;
    more.reserve(pendingPages_.size() + inFlight_.size() + refused_.size());
    more.insert(more.end(), pendingPages_.items().begin(), pendingPages_.items().end());
    for (const auto& [address, entry] : inFlight_)
        more.push_back(entry);
    more.insert(more.end(), refused_.begin(), refused_.end());
    return more;
}

void ResearchFrontier::saveLocked(const Research& research) {
    const int id = research.idResearch();
    const bool owned = owner_ == id;
    // The known set first, as at a run's start: after a crash its file may
    // lack the last addresses, which only the visited file still named.
    if (owned)
        files_.saveKnown(id, known_);
    files_.save(research, owned ? unlistedLocked() : std::vector<FrontierEntry>{});
    // The writers of the replaced files would append to files no longer there.
    if (frontierLog_.isOpen())
        frontierLog_.openAppend(files_.frontierPath(id));
    if (visitedLog_.isOpen())
        visitedLog_.open(files_.visitedPath(id));
}

void ResearchFrontier::save(const Research& research) {
    std::lock_guard lock(lock_);
    std::lock_guard replacing(journals_);
    saveLocked(research);
}

void ResearchFrontier::openFiles(Research& research, bool resumed) {
    std::lock_guard lock(lock_);
    std::lock_guard replacing(journals_);
    adoptLocked(research.idResearch());
    const int id = research.idResearch();
    if (resumed && files_.resumableInPlace(id)) {
        if (!frontierLog_.openAppend(files_.frontierPath(id)) ||
            !visitedLog_.openAppend(files_.visitedPath(id)) ||
            !knownLog_->openAppend(files_.knownPath(id)))
            throw Error("The frontier journals of research " + std::to_string(id) +
                        " cannot be opened in " + files_.frontierPath(id));
        return;
    }
    // The known set first: a frontier written whole without it would let the
    // visited file go while the addresses it held were not yet known.
    files_.saveKnown(id, known_);
    files_.save(research, unlistedLocked());
    if (!frontierLog_.openAppend(files_.frontierPath(id)) ||
        !visitedLog_.open(files_.visitedPath(id)) || !knownLog_->openAppend(files_.knownPath(id)))
        throw Error("The frontier journals of research " + std::to_string(id) +
                    " cannot be opened in " + files_.frontierPath(id));
}

void ResearchFrontier::closeFiles(Research& research) {
    std::lock_guard lock(lock_);
    std::lock_guard replacing(journals_);
    frontierLog_.finish();
    visitedLog_.finish();
    knownLog_->finish();
    const int id = research.idResearch();
    // A finished research keeps no frontier: a file left behind would make it
    // look unfinished.
    if (research.researchStep() == Research::Finished)
        files_.removeAll(id);
    else
        saveLocked(research);
}

std::vector<FrontierEntry> ResearchFrontier::pendingPages() {
    std::lock_guard lock(lock_);
    return pendingPages_.items();
}

} // namespace varnel
