#pragma once
#include "core/research/FrontierEntry.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnel {

class Research;
class FrontierEvents;
class KnownAddresses;
class ProgressReporter;

// The three files that keep a research's frontier across runs, in the program
// folder, for the research with id N:
//   dN-lack.dat    the frontier: one entry a line, "id#%1address#%2level#%3type",
//                  lines ending in CR LF; written whole when a run starts and
//                  ends, and appended to (journal) while it runs;
//   dN-lack_p.dat  the visited file: the address of every entry done since the
//                  frontier was last written whole, one a line;
//   dN-known.dat   every address the research ever put in its frontier, as 16
//                  hexadecimal digits of its hash a line (see KnownAddresses).
class FrontierFiles {
public:
    // progress must outlive this object.
    FrontierFiles(std::string programDir, ProgressReporter& progress);

    // Not owned; nullptr for none.
    void setEvents(FrontierEvents* events) { events_ = events; }

    std::string frontierPath(int idResearch) const;
    std::string visitedPath(int idResearch) const;
    std::string knownPath(int idResearch) const;
    // Whether a resumed run may go on appending to the research's files as
    // they are: the frontier and known files exist (the known file is kept
    // up to date by its journal) and the visited file is not larger than the
    // frontier file, so a load stays cheap until the run's end writes the
    // frontier whole.
    bool resumableInPlace(int idResearch) const;
    // Removes the research's three files; missing ones are of no account.
    void removeAll(int idResearch) const;

    static std::string formatLine(const FrontierEntry& entry);
    // nullopt for a line that is not an entry: a marker missing, a number that
    // does not convert, or an address holding control bytes or longer than
    // kMaxAddress (damage, not an address).
    static std::optional<FrontierEntry> parseLine(std::string_view line, int idResearch);
    static constexpr size_t kMaxAddress = 65536;

    static std::string formatKnownLine(uint64_t hash);
    static std::optional<uint64_t> parseKnownLine(std::string_view line);

    // Writes the research's frontier list, then the entries of more (which
    // are never in the list: result pages moved out of it, entries taken), to
    // its frontier file (replacing it), and deletes its visited file. The caller holds
    // frontierLock. Throws varnel::Error when the frontier file cannot be written; the visited file
    // then stays.
    void save(const Research& research, const std::vector<FrontierEntry>& more = {}) const;
    // Replaces the known file with every hash of the set. Throws varnel::Error.
    void saveKnown(int idResearch, const KnownAddresses& known) const;

    // Reads the frontier back into research.frontier(), striking out the
    // entries its visited file lists. A missing frontier file marks the
    // research finished (step 3) and gives it no frontier list. With known,
    // the set is filled from the known file and with every address of the
    // frontier and visited files, struck out or not. The files are left as
    // they are. Throws varnel::Error when the frontier file exists but cannot
    // be read, or holds text of which no line is an entry (damage: the file
    // must then not be replaced by an empty frontier).
    void load(Research& research, KnownAddresses* known = nullptr);

    // The strike-out rule: a line's address is its text from its first "http"
    // (the whole line when there is none) cut before its first "#"; a line
    // whose address is longer than 16 characters and occurs anywhere in
    // visitedText is removed. The lines change only once every line has been
    // judged, so an error leaves them as they were. onStruck then gets the
    // running count of removed lines. Returns the number removed.
    static size_t strikeOut(std::vector<std::string>& lines, std::string_view visitedText,
                            const std::function<void(size_t)>& onStruck = {});
    static std::string_view strikeOutAddress(std::string_view line);

private:
    void strikeOutVisited(int idResearch, std::vector<std::string>& lines, KnownAddresses* known);
    void loadKnown(int idResearch, KnownAddresses& known) const;

    std::string programDir_;
    ProgressReporter& progress_;
    FrontierEvents* events_ = nullptr;
};

} // namespace varnel
