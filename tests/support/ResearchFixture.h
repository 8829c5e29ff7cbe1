#pragma once
#include "core/capture/CLLogEnvio.h"
#include "core/engines/NegSearchEngine.h"
#include "core/research/FrontierEvents.h"
#include "core/research/NegResearch.h"
#include "support/ProgramFixture.h"
#include "support/RecordingProgress.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace varnel::test {

// Records what the frontier told the windows.
class RecordingFrontierEvents : public FrontierEvents {
public:
    int paused = 0;
    int resumed = 0;
    std::vector<int> remaining;
    std::vector<std::string> lastAddresses;

    void pauseTimers() override { ++paused; }
    void resumeTimers() override { ++resumed; }
    void remainingChanged(int n) override { remaining.push_back(n); }
    void lastFrontierAddress(const std::string& a) override { lastAddresses.push_back(a); }
};

// A program folder with an empty store and the research objects over it.
class ResearchFixture : public ProgramFixture {
protected:
    CLLogEnvio frontierLog;
    CLLogEnvio processedLog;
    RecordingProgress progress;
    RecordingFrontierEvents events;
    std::unique_ptr<NegSearchEngine> engines;
    std::unique_ptr<NegResearch> research;

    // The delivered tables are not wanted here.
    ResearchFixture() : ProgramFixture(kEmptyStore) {}
    void SetUp() override {
        ProgramFixture::SetUp();
        engines = searchEngines();
        research = std::make_unique<NegResearch>(box.dir(), *lang, *tables, *engines, frontierLog,
                                                 processedLog, &progress);
        research->setFrontierEvents(&events);
    }

    // A research record with the given id, name and step.
    static EntResearch make(int id, const std::string& name, int step = EntResearch::New) {
        EntResearch r;
        r.setIdResearch(id);
        r.setShortName(name);
        r.setResearchStep(static_cast<int16_t>(step));
        return r;
    }

    // The addresses of a frontier list, in order.
    static std::vector<std::string> addresses(const EntResearch& r) {
        std::vector<std::string> out;
        if (r.hasLackSites())
            for (const auto& item : r.lackSites().items())
                out.push_back(item.second.lackSites());
        return out;
    }
};

} // namespace varnel::test
