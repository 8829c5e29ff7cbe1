#include "support/RecordingPrompt.h"

namespace varnel::test {

void RecordingPrompt::add(Box b) {
    std::lock_guard lock(m_);
    boxes_.push_back(std::move(b));
}

void RecordingPrompt::information(const std::string& caption, const std::string& text) {
    add({"information", caption, text});
}

void RecordingPrompt::error(const std::string& caption, const std::string& text) {
    add({"error", caption, text});
}

bool RecordingPrompt::ask(const std::string& caption, const std::string& text) {
    add({"question", caption, text});
    const auto it = answers.find(text);
    return it != answers.end() ? it->second : answer;
}

std::optional<std::string> RecordingPrompt::input(const std::string& caption, const std::string& prompt,
                                                  const std::string& proposed) {
    add({"input", caption, prompt});
    return proposed;
}

std::vector<RecordingPrompt::Box> RecordingPrompt::boxes() const {
    std::lock_guard lock(m_);
    return boxes_;
}

std::vector<std::string> RecordingPrompt::texts(const std::string& kind) const {
    std::lock_guard lock(m_);
    std::vector<std::string> out;
    for (const auto& b : boxes_)
        if (b.kind == kind)
            out.push_back(b.text);
    return out;
}

void RecordingPrompt::clear() {
    std::lock_guard lock(m_);
    boxes_.clear();
}

} // namespace varnel::test
