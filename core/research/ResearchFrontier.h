#pragma once
#include "core/research/FrontierEntry.h"
#include "core/research/FrontierFiles.h"
#include "core/research/FrontierList.h"
#include "core/research/KnownAddresses.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace varnel {

class JournalWriter;
class Research;
class FrontierEvents;
class ProgressReporter;

// The frontier of the running research: its list of addresses to visit (held
// by the research record), the result pages taken out of it, the entries
// being fetched, every address the research ever put in it (the known set,
// so that an address enters it at most once in the research's life), and the
// journals that keep all of it on disk.
//
// On disk (FrontierFiles): the frontier file is written whole when a run
// starts and ends; in between the frontier journal receives a line for every
// entry added, the known journal one for every new address, and the visited
// journal one for every entry done. A crash at any moment leaves files from
// which load() gives back every entry not done, entries being fetched
// included, and every known address.
//
// Threads: every operation may run on a capture thread or the window thread
// and holds lock() while it reads or changes the lists; a whole write holds
// it with the journals for its whole length, so that the files and the
// journals agree (see journals_).
class ResearchFrontier {
public:
    // frontierLog and visitedLog are the journal writers of the frontier and
    // visited files. All references must outlive this object.
    ResearchFrontier(std::string programDir, JournalWriter& frontierLog, JournalWriter& visitedLog,
                     ProgressReporter& progress);
    ~ResearchFrontier();
    ResearchFrontier(const ResearchFrontier&) = delete;
    ResearchFrontier& operator=(const ResearchFrontier&) = delete;

    std::mutex& lock() { return lock_; }
    FrontierFiles& files() { return files_; }
    // Not owned; nullptr for none.
    void setEvents(FrontierEvents* events);

    // An entry of type 2, level -1, unless the address was ever known.
    void addQueryPage(Research& research, const std::string& address);
    // One entry of type 0, level 0 per line not yet known (blank lines skipped).
    void addSiteList(Research& research, const std::string& text);
    // Links inside the site while the page's level is below follow_indoor_links,
    // links to other sites while it is below follow_external_links; each one
    // not yet known becomes an entry one level deeper. Returns the messages of
    // errors met on links to other sites ("Erro 01" + message).
    std::vector<std::string> recordFoundLinks(Research& research, const FrontierEntry& page,
                                              const std::vector<std::string>& internalLinks,
                                              const std::vector<std::string>& externalLinks);
    // Whether the research ever put the address (any case, trimmed) in its frontier.
    bool isKnown(const Research& research, const std::string& address);
    size_t knownCount();

    // Moves every result page (type 2) from the frontier list to pendingPages, which
    // is emptied first.
    void movePendingPages(Research& research);
    // The newest entry: from pendingPages while it has any, else from the
    // frontier list; an entry with an empty address when both are empty. The
    // entry is being fetched until entryDone; until then a whole write keeps
    // it. Any thread: the windows read the remaining count on their timers.
    FrontierEntry takeNextEntry(Research& research);
    // As takeNextEntry, but while both lists are empty and entries are being
    // fetched (whose links may refill them), waits for them instead of
    // giving up: a run's threads stay busy to its last page. Returns an empty
    // entry when nothing is left or giveUp holds (asked every 50 ms).
    FrontierEntry waitForNextEntry(Research& research, const std::function<bool()>& giveUp);
    // The address of the last entry taken that emptied its list ("" before
    // any did): the stop-at-e-mail rule spares that page's folder.
    std::string lastEmptiedAddress();
    // The entry taken is done (fetched and handled, or refused): it leaves the
    // entries being fetched and is journaled as visited. An entry whose work
    // was cut short by a stop is not done: it stays for the next run.
    void entryDone(const FrontierEntry& entry);
    // The entry taken was refused by the research's address filters, and is
    // kept for the next run (whose filters may differ) instead of counting as
    // visited: it leaves the entries being fetched and stays out of this
    // run's lists, but whole writes keep it.
    void entryRefused(const FrontierEntry& entry);
    size_t refusedCount();
    size_t inFlight();
    // Entries in the frontier list plus those in pendingPages.
    int remaining(const Research& research);
    // Nothing left to visit: no entry in either list, none being fetched and
    // none kept after a refusal.
    bool exhausted(const Research& research);
    void clearPendingPages();
    // Removes the entries of the frontier list for which pred holds; returns how many.
    size_t removeFrontierEntries(Research& research,
                                 const std::function<bool(const FrontierEntry&)>& pred);

    // Reads the research's frontier files back: its list (visited entries
    // struck out) and its known set. Forgets the entries of any earlier run.
    // Throws varnel::Error when the frontier cannot be read (the files stay).
    void load(Research& research);
    // Writes the frontier whole (lists and entries being fetched) and the
    // known set, empties the visited file, and opens the three journals for
    // the run. Throws varnel::Error when a file cannot be written; the files
    // on disk are then still a consistent frontier. A resumed run whose files
    // can be kept (FrontierFiles::resumableInPlace) only opens the journals
    // at their ends: its first page is fetched at once, and the whole write
    // comes at the run's end.
    void openFiles(Research& research, bool resumed = false);
    // Writes the known set and the frontier whole (lists and entries being
    // fetched) and deletes the visited file; journals open stay open on the
    // new files. Throws
    // varnel::Error when the frontier file cannot be written.
    void save(const Research& research);
    // Ends the run's journals (each deletes an empty file). A finished
    // research loses its three files; any other gets its frontier written
    // whole and its visited file deleted. Throws varnel::Error when that
    // write failed: the journals then still hold the frontier.
    void closeFiles(Research& research);

    // Copies for the windows and tests.
    std::vector<FrontierEntry> pendingPages();

private:
    // The lists and the known set belong to one research at a time: another
    // research's first use starts them afresh.
    void adoptLocked(int idResearch);
    void clearLocked();
    std::vector<FrontierEntry> unlistedLocked() const;
    void saveLocked(const Research& research);
    int remainingLocked(const Research& research) const;
    FrontierEntry takeLocked(Research& research);
    // Wakes the threads waiting for an entry (after lists or fetches changed).
    void changedLocked();
    // Adds an entry unless its trimmed address is known; the journal lines
    // go to frontierLines and knownLines.
    bool addLocked(Research& research, FrontierEntry entry, std::string& frontierLines,
                   std::string& knownLines);
    void writeJournals(const std::string& frontierLines, const std::string& knownLines);

    JournalWriter& frontierLog_;
    JournalWriter& visitedLog_;
    std::unique_ptr<JournalWriter> knownLog_;
    FrontierFiles files_;
    FrontierEvents* events_ = nullptr;

    std::mutex lock_;
    std::condition_variable changed_;
    // Journal appends of a page's links and of a done entry hold it shared,
    // taken before lock_ is left, so the journals keep lock_'s order while the
    // other threads go on; a whole write or a reopen of the files holds it
    // exclusively, with lock_, so no line goes to a file being replaced. Other
    // appends write under lock_.
    std::shared_mutex journals_;
    int waiting_ = 0; // threads in waitForNextEntry
    int owner_ = -1;  // the research the lists and the set belong to
    FrontierList pendingPages_;
    KnownAddresses known_;
    std::unordered_multimap<std::string, FrontierEntry> inFlight_; // by address
    std::vector<FrontierEntry> refused_;
    std::string lastEmptied_;
};

} // namespace varnel
