#pragma once
#include <string>

namespace varnel {

// Arms the restart helper for a research that has just started: writes
// research.txt with the id, lets window messages run for two seconds, and
// unless a helper window already exists starts the helper from the program
// folder a second later. Window thread only; it runs the event loop while it
// waits. A helper this process started that has not announced itself yet
// counts as waiting, so no second one is started.
void armRestart(const std::string& programDir, int researchId);

} // namespace varnel
