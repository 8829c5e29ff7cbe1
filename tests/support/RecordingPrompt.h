#pragma once
#include "base/UserPrompt.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace varnel::test {

// Records every box; a question answers its entry in `answers`, any other
// `answer`; input boxes answer their proposed value.
class RecordingPrompt : public UserPrompt {
public:
    struct Box {
        std::string kind; // information, error, question, input
        std::string caption;
        std::string text;
    };

    bool answer = true;
    std::map<std::string, bool> answers; // by question text

    void information(const std::string& caption, const std::string& text) override;
    void error(const std::string& caption, const std::string& text) override;
    bool ask(const std::string& caption, const std::string& text) override;
    std::optional<std::string> input(const std::string& caption, const std::string& prompt,
                                     const std::string& proposed) override;

    std::vector<Box> boxes() const;
    std::vector<std::string> texts(const std::string& kind) const;
    void clear();

private:
    void add(Box b);
    mutable std::mutex m_;
    std::vector<Box> boxes_;
};

} // namespace varnel::test
