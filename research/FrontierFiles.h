#pragma once
#include "research/EntLackSites.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace varnel {

class CLLogEnvio;
class EntResearch;
class FrontierEvents;
class ProgressReporter;

// The two files that keep a research's frontier across runs, in the program
// folder, for the research with id N:
//   dN-lack.dat    the frontier: one entry a line, "id#%1address#%2level#%3type",
//                  lines ending in CR LF; written whole when a run ends and
//                  appended to (journal) while it runs;
//   dN-lack_p.dat  the visited file: the address of every entry taken, one a line.
class FrontierFiles {
public:
    // processedLog is the visited-file writer, opened again on the visited
    // file when a frontier is loaded. All references must outlive this object.
    FrontierFiles(std::string programDir, CLLogEnvio& processedLog, ProgressReporter& progress);

    // Not owned; nullptr for none.
    void setEvents(FrontierEvents* events) { events_ = events; }

    std::string frontierPath(int idResearch) const;
    std::string visitedPath(int idResearch) const;

    static std::string formatLine(const EntLackSites& entry);
    // nullopt for a line that is not an entry: a marker missing, a number that
    // does not convert, or an address holding control bytes or longer than
    // kMaxAddress (damage, not an address).
    static std::optional<EntLackSites> parseLine(std::string_view line, int idResearch);
    static constexpr size_t kMaxAddress = 65536;

    // Writes the research's frontier list to its frontier file (replacing it)
    // and deletes its visited file. The caller holds frontierLock. Throws
    // varnel::Error when the frontier file cannot be written.
    void save(const EntResearch& research) const;

    // Reads the frontier back into research.lackSites(), striking out the
    // entries its visited file lists. A missing frontier file marks the
    // research finished (step 3) and gives it no frontier list. Throws
    // varnel::Error when the frontier file exists but cannot be read.
    void load(EntResearch& research);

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
    void strikeOutVisited(int idResearch, std::vector<std::string>& lines);

    std::string programDir_;
    CLLogEnvio& processedLog_;
    ProgressReporter& progress_;
    FrontierEvents* events_ = nullptr;
};

} // namespace varnel
