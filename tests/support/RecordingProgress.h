#pragma once
#include "base/ProgressReporter.h"

#include <string>
#include <vector>

namespace varnel::test {

// Records what a core operation asked of the progress window.
class RecordingProgress : public ProgressReporter {
public:
    int totalMax = -1;
    int total = 0;
    int shown = 0;
    int hidden = 0;
    bool visible = false;
    std::vector<std::string> texts; // every text written, in order

    void resetAndShow(int t, int) override {
        totalMax = t;
        total = 0;
        ++shown;
        visible = true;
    }
    void setCaption(const std::string& c) override { texts.push_back(c); }
    void setTotalMax(int max) override { totalMax = max; }
    void setPartialMax(int) override {}
    void setTotal(int position, const std::string& text) override {
        total = position;
        texts.push_back(text);
    }
    void setPartial(int, const std::string& text) override { texts.push_back(text); }
    void stepTotal(const std::string& text) override {
        ++total;
        if (!text.empty())
            texts.push_back(text);
    }
    void stepPartial(const std::string& text) override {
        if (!text.empty())
            texts.push_back(text);
    }
    void setStopCallback(std::function<void()>) override {}
    void enableStop(bool) override {}
    void hide() override {
        ++hidden;
        visible = false;
    }
    void finish() override { hide(); }
};

} // namespace varnel::test
