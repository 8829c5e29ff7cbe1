#pragma once
#include <functional>

namespace varnel {

class CLLang;
class TdtmPrincipal;
class TfrmProgress;

// Processes a stored research (the research list's process command and the
// resume at start-up): clears the run flags, opens the processing window
// (or brings the open one to the front and stops), prepares the research's
// data folder and first data file, refuses a finished research with 5000/45,
// and starts the run. onWindowClosed runs when the processing window closes.
// Errors end the command quietly.
void processResearch(TdtmPrincipal& controller, CLLang& lang, TfrmProgress& progress, int id,
                     std::function<void()> onWindowClosed);

// Processes a research the editor has just stored (the question after a new
// research): as above, but only the stop request is cleared, no progress
// window is shown, a finished research is refused before its folder is made,
// and the frontier journals are opened afresh whatever its state.
void processNewResearch(TdtmPrincipal& controller, CLLang& lang, TfrmProgress& progress, int id,
                        std::function<void()> onWindowClosed);

} // namespace varnel
