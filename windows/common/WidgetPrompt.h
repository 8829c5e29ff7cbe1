#pragma once
#include "base/UserPrompt.h"

namespace varnel {

// Message, question and input boxes on screen. Calls from another thread run
// the box on the window thread and wait for it.
class WidgetPrompt : public UserPrompt {
public:
    void information(const std::string& caption, const std::string& text) override;
    void error(const std::string& caption, const std::string& text) override;
    bool ask(const std::string& caption, const std::string& text) override;
    std::optional<std::string> input(const std::string& caption, const std::string& prompt,
                                     const std::string& proposed) override;
};

} // namespace varnel
