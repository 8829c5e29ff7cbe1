#pragma once
// The research table of a sandbox program folder, reached the way the
// program reaches it (its own facade over the folder's tables), for tests
// and benchmarks that run the real programs on a stored research.
#include "core/research/Research.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace varnel::test {

class Sandbox;

// Stores the research under its own id; false when it could not be stored.
bool storeResearch(const Sandbox& box, const Research& research);
// The same in another program folder (with a trailing "/"), as below.
bool storeResearch(const std::string& folder, const Research& research);
// The research as stored; nullptr when there is none.
std::unique_ptr<Research> readResearch(const Sandbox& box, int id);
// The stored research_step of the research; -1 when there is none.
int storedStep(const Sandbox& box, int id);

// A site-list research as the research editor stores it, for the programs
// the tests start: id 100, type site list, the given sites and short name,
// capture list "email, titulo, metatags", no levels of links, 1000 rows per
// file, created now. `adjust` changes what else a test needs before the
// record is stored in the sandbox's table files. Returns the research id;
// throws when it cannot be stored.
int storeSiteListResearch(const Sandbox& box, const std::string& sites, const std::string& name,
                          const std::function<void(Research&)>& adjust = {});
int storeSiteListResearch(const std::string& folder, const std::string& sites,
                          const std::string& name,
                          const std::function<void(Research&)>& adjust = {});

// The research data files (.csv) in the sandbox's export/<name>, sorted by name.
std::vector<std::filesystem::path> researchDataFiles(const Sandbox& box, const std::string& name);
std::vector<std::filesystem::path> researchDataFiles(const std::string& programFolder,
                                                     const std::string& name);

} // namespace varnel::test
