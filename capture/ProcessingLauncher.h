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

} // namespace varnel
