#pragma once
#include "core/engines/SearchEngines.h"
#include "core/research/FrontierEvents.h"
#include "core/run/ResearchRun.h"
#include "core/store/JournalWriter.h"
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

    void pauseTimers() override { ++paused; }
    void resumeTimers() override { ++resumed; }
};

// A program folder with an empty store and the research objects over it.
class ResearchFixture : public ProgramFixture {
protected:
    JournalWriter frontierLog;
    JournalWriter processedLog;
    RecordingProgress progress;
    RecordingFrontierEvents events;
    std::unique_ptr<SearchEngines> engines;
    std::unique_ptr<ResearchRun> research;

    // The delivered tables are not wanted here.
    ResearchFixture() : ProgramFixture(kEmptyStore) {}
    void SetUp() override {
        ProgramFixture::SetUp();
        engines = searchEngines();
        research = std::make_unique<ResearchRun>(box.dir(), *lang, *tables, *engines, frontierLog,
                                                 processedLog, &progress);
        research->setFrontierEvents(&events);
    }

    // A research record with the given id, name and step.
    static Research make(int id, const std::string& name, int step = Research::New) {
        Research r;
        r.setIdResearch(id);
        r.setShortName(name);
        r.setResearchStep(static_cast<int16_t>(step));
        return r;
    }

    // The addresses of a frontier list, in order.
    static std::vector<std::string> addresses(const Research& r) {
        std::vector<std::string> out;
        if (r.hasFrontier())
            for (const FrontierEntry& e : r.frontier().items())
                out.push_back(e.address());
        return out;
    }
};

} // namespace varnel::test
