#include "support/StoredResearch.h"

#include "app/Facade.h"
#include "base/Language.h"
#include "core/run/ResearchRun.h"
#include "core/store/TableStore.h"
#include "support/RecordingPrompt.h"
#include "support/Sandbox.h"

#include <QDateTime>

#include <algorithm>
#include <stdexcept>

namespace varnel::test {

namespace {

// Runs f with the research object of a facade over the folder's tables.
template <typename F> auto withResearch(const std::string& folder, F f) {
    RecordingPrompt prompt;
    Language lang(folder, prompt);
    TableStore tables(folder, lang);
    if (!tables.openStore())
        throw std::runtime_error("cannot open the table store of " + folder);
    Facade facade(folder, prompt, &tables);
    return f(*facade.research());
}

} // namespace

bool storeResearch(const Sandbox& box, const Research& research) {
    return storeResearch(box.dir(), research);
}

bool storeResearch(const std::string& folder, const Research& research) {
    return withResearch(folder, [&](ResearchRun& r) { return r.insertResearch(research); });
}

std::unique_ptr<Research> readResearch(const Sandbox& box, int id) {
    return withResearch(box.dir(), [&](ResearchRun& r) { return r.getResearch(id); });
}

int storedStep(const Sandbox& box, int id) {
    auto r = readResearch(box, id);
    return r ? r->researchStep() : -1;
}

int storeSiteListResearch(const Sandbox& box, const std::string& sites, const std::string& name,
                          const std::function<void(Research&)>& adjust) {
    return storeSiteListResearch(box.dir(), sites, name, adjust);
}

int storeSiteListResearch(const std::string& folder, const std::string& sites,
                          const std::string& name, const std::function<void(Research&)>& adjust) {
    Research r;
    r.setIdResearch(100);
    r.setResearchType(Research::SiteList);
    r.setSearchSiteList(sites);
    r.setShortName(name);
    r.setCaptureList("email\r\ntitulo\r\nmetatags");
    r.setFollowIndoorLinks(0);
    r.setFollowExternalLinks(0);
    r.setSplitCount(1000);
    r.setCreationDate(QDateTime::currentDateTime());
    if (adjust)
        adjust(r);
    if (!storeResearch(folder, r))
        throw std::runtime_error("cannot store the research " + name);
    return r.idResearch();
}

std::vector<std::filesystem::path> researchDataFiles(const Sandbox& box, const std::string& name) {
    return researchDataFiles(box.dir(), name);
}

std::vector<std::filesystem::path> researchDataFiles(const std::string& programFolder,
                                                     const std::string& name) {
    std::vector<std::filesystem::path> files;
    const std::filesystem::path folder = programFolder + "export/" + name;
    if (std::filesystem::exists(folder))
        for (const auto& e : std::filesystem::directory_iterator(folder))
            if (e.path().extension() == ".csv")
                files.push_back(e.path());
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace varnel::test
