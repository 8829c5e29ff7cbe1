#pragma once
#include "base/ProgressReporter.h"

namespace varnel {

// A progress reporter that forwards to another one set later, or does nothing
// while none is set: the business objects exist before the progress window
// does. Set the target on the window thread.
class ProgressRelay : public ProgressReporter {
public:
    void setTarget(ProgressReporter* target) { target_ = target; }
    ProgressReporter* target() const { return target_; }

    void resetAndShow(int t, int p) override { to().resetAndShow(t, p); }
    void setCaption(const std::string& c) override { to().setCaption(c); }
    void setTotalMax(int m) override { to().setTotalMax(m); }
    void setPartialMax(int m) override { to().setPartialMax(m); }
    void setTotal(int p, const std::string& t) override { to().setTotal(p, t); }
    void setPartial(int p, const std::string& t) override { to().setPartial(p, t); }
    void stepTotal(const std::string& t) override { to().stepTotal(t); }
    void stepPartial(const std::string& t) override { to().stepPartial(t); }
    void setStopCallback(std::function<void()> f) override { to().setStopCallback(std::move(f)); }
    void enableStop(bool e) override { to().enableStop(e); }
    void hide() override { to().hide(); }
    void finish() override { to().finish(); }

private:
    ProgressReporter& to() { return target_ ? *target_ : null_; }

    ProgressReporter* target_ = nullptr;
    NullProgress null_;
};

} // namespace varnel
