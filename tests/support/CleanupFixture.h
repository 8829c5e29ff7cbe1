#pragma once
#include "core/harvest/BrowseGrid.h"
#include "core/harvest/DataCleanup.h"
#include "support/ExportFixture.h"
#include "support/LanguageTexts.h"

#include <atomic>
#include <functional>
#include <memory>

namespace varnel::test {

// A grid that checks the operations hold it still exactly once per run.
class RecordingGrid : public BrowseGrid {
public:
    int suspends = 0;
    int resumes = 0;
    bool suspended = false;

    void bindTable(Table&) override {}
    void setFieldVisible(int, bool) override {}
    void setColumn(int, const std::string&, int) override {}
    void suspendUpdates() override {
        EXPECT_FALSE(suspended) << "grid suspended twice";
        suspended = true;
        ++suspends;
    }
    void resumeUpdates() override {
        EXPECT_TRUE(suspended) << "grid resumed without a suspend";
        suspended = false;
        ++resumes;
    }
};

// The browsing table of the export tests with the clean-up operations' deps.
struct CleanupFixture : ExportFixture {
    std::atomic<bool> stop{false};
    RecordingGrid grid;
    std::unique_ptr<CleanupDeps> deps;

    void SetUp() override {
        ExportFixture::SetUp();
        deps.reset(new CleanupDeps{*lang, prompt, progress, stop, &grid});
    }

    std::vector<std::string> column(const char* field) {
        std::vector<std::string> values;
        for (int r = 0; r < table().recordCount(); ++r)
            values.push_back(table().asString(r, field));
        return values;
    }
    std::vector<std::string> emails() { return column("email"); }
    std::vector<std::string> urls() { return column("url"); }
    std::string text(TextKey key) { return lang->getText(key); }
    std::vector<std::string> informations() { return prompt.texts("information"); }
    std::vector<std::string> errors() { return prompt.texts("error"); }
    std::vector<std::string> questions() { return prompt.texts("question"); }

    // Does `act` when the total bar reaches the step.
    void atTotalStep(int step, std::function<void()> act) {
        progress.onTotalStep = [step, act = std::move(act)](int s) {
            if (s == step)
                act();
        };
    }
    // Does `act` at the n-th advance of the partial bar without text.
    void atPartialStep(int n, std::function<void()> act) {
        progress.onPartialText = [n, act = std::move(act),
                                  seen = 0](const std::string& text) mutable {
            if (text.empty() && ++seen == n)
                act();
        };
    }
    void stopAtTotalStep(int step) {
        atTotalStep(step, [this] { progress.stop(); });
    }
    void stopAtPartialStep(int n) {
        atPartialStep(n, [this] { progress.stop(); });
    }
    void removeFilter() { table().setFilter(TableFilter()); }

    // Every run ends with the progress window closed, the Stop callback
    // withdrawn and the grid showing the table again.
    void expectRunClosed() {
        EXPECT_FALSE(progress.visible);
        EXPECT_GE(progress.finished, 1);
        EXPECT_FALSE(progress.hasStopCallback());
        EXPECT_FALSE(grid.suspended);
        EXPECT_EQ(grid.suspends, grid.resumes);
    }
};

} // namespace varnel::test
