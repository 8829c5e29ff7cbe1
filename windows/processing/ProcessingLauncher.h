#pragma once
#include <functional>

namespace varnel {

class Language;
class MainController;
class ProgressWindow;

// The other windows as the processing window may reach them, handed in by
// the program's start-up code; each may be empty.
struct ProcessingWindowHooks {
    // The processing window closed (the research list reloads).
    std::function<void()> closed;
    // Hides (false) the main window and the research list while the
    // processing window is shown; shows them (true) when it closes.
    std::function<void(bool visible)> showOthers;
    // Closes the main window, which ends the program for the restart helper.
    std::function<void()> closeMainWindow;
    // Opens the harvested-data browser on a research (the window's Close).
    std::function<void(int researchId)> openHarvestedData;
};

// Processes a stored research (the research list's process command and the
// resume at start-up): clears the run flags, opens the processing window
// (or brings the open one to the front and stops), prepares the research's
// data folder and first data file, refuses a finished research with
// texts::processing::kResearchIsFinished, and starts the run. The window reaches the other windows
// through hooks only, and calls hooks.closed when it closes. An error that ends the command is
// shown (texts::processing::kStartFailed when it has no message of its own); the rules of the
// start are RunStart's.
void processResearch(MainController& controller, Language& lang, ProgressWindow& progress, int id,
                     ProcessingWindowHooks hooks);

// Processes a research the editor has just stored (the question after a new
// research): as above, but only the stop request is cleared, no progress
// window is shown, a finished research is refused before its folder is made,
// and the frontier journals are opened afresh whatever its state.
void processNewResearch(MainController& controller, Language& lang, ProgressWindow& progress,
                        int id, ProcessingWindowHooks hooks);

} // namespace varnel
