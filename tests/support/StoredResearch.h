#pragma once
#include "research/EntResearch.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace varnel::test {

class Sandbox;

// A site-list research as the research editor stores it, for the programs
// the tests start: id 100, type site list, the given sites and short name,
// capture list "email, titulo, metatags", no levels of links, 1000 rows per
// file, created now. `adjust` changes what else a test needs before the
// record is stored in the sandbox's table files. Returns the research id.
int storeSiteListResearch(const Sandbox& box, const std::string& sites, const std::string& name,
                          const std::function<void(EntResearch&)>& adjust = {});

// The research data files (.csv) in the sandbox's export/<name>, sorted by name.
std::vector<std::filesystem::path> researchDataFiles(const Sandbox& box, const std::string& name);

} // namespace varnel::test
