#pragma once
#include <functional>
#include <string>

namespace varnel {

// What core operations need of the shared progress window (the window library
// implements it; NullProgress does nothing). Window thread only; capture
// threads reach it through the serialised call into the window thread.
class ProgressReporter {
public:
    virtual ~ProgressReporter() = default;
    // Clears both gauges and texts, sets the maxima, takes now as the start
    // time, starts the clock and shows the window.
    virtual void resetAndShow(int totalMax, int partialMax) = 0;
    virtual void setCaption(const std::string& caption) = 0;
    virtual void setTotalMax(int max) = 0;
    virtual void setPartialMax(int max) = 0;
    virtual void setTotal(int position, const std::string& text) = 0;
    virtual void setPartial(int position, const std::string& text) = 0;
    // Position + 1; a non-empty text that differs from the shown one replaces it.
    virtual void stepTotal(const std::string& text) = 0;
    virtual void stepPartial(const std::string& text) = 0;
    virtual void setStopCallback(std::function<void()> onStop) = 0;
    virtual void enableStop(bool enabled) = 0;
    // Hides the window (it is never freed) and stops the clock.
    virtual void hide() = 0;
    // Stops clock and animation, empties gauges and texts, hides.
    virtual void finish() = 0;
};

class NullProgress : public ProgressReporter {
public:
    void resetAndShow(int, int) override {}
    void setCaption(const std::string&) override {}
    void setTotalMax(int) override {}
    void setPartialMax(int) override {}
    void setTotal(int, const std::string&) override {}
    void setPartial(int, const std::string&) override {}
    void stepTotal(const std::string&) override {}
    void stepPartial(const std::string&) override {}
    void setStopCallback(std::function<void()>) override {}
    void enableStop(bool) override {}
    void hide() override {}
    void finish() override {}
};

} // namespace varnel
