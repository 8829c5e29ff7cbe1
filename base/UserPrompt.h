#pragma once
#include <optional>
#include <string>

namespace varnel {

// The program's message, question and input boxes. The window library supplies
// the boxes on screen; without a person at the screen (VARNEL_NONINTERACTIVE=1)
// each becomes one line on standard error. May be called from any thread: the
// screen implementation runs the box on the window thread.
class UserPrompt {
public:
    virtual ~UserPrompt() = default;
    virtual void information(const std::string& caption, const std::string& text) = 0;
    virtual void error(const std::string& caption, const std::string& text) = 0;
    // true for Yes.
    virtual bool ask(const std::string& caption, const std::string& text) = 0;
    // nullopt when cancelled.
    virtual std::optional<std::string> input(const std::string& caption, const std::string& prompt,
                                             const std::string& proposed) = 0;
};

// Whether VARNEL_NONINTERACTIVE=1 is set.
bool nonInteractive();

// "varnel: <kind>: <caption>: <text>" with line breaks folded to spaces.
std::string promptLine(const std::string& kind, const std::string& caption, const std::string& text);

// Writes each box as one line on standard error; questions answer Yes and input
// boxes return their proposed value.
class NonInteractivePrompt : public UserPrompt {
public:
    void information(const std::string& caption, const std::string& text) override;
    void error(const std::string& caption, const std::string& text) override;
    bool ask(const std::string& caption, const std::string& text) override;
    std::optional<std::string> input(const std::string& caption, const std::string& prompt,
                                     const std::string& proposed) override;
};

} // namespace varnel
