#include "base/UserPrompt.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace varnel {

bool nonInteractive() {
    const char* v = std::getenv("VARNEL_NONINTERACTIVE");
    return v && std::strcmp(v, "1") == 0;
}

std::string promptLine(const std::string& kind, const std::string& caption, const std::string& text) {
    auto fold = [](std::string s) {
        std::string out;
        out.reserve(s.size());
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n')
                continue;
            out.push_back(s[i] == '\r' || s[i] == '\n' ? ' ' : s[i]);
        }
        return out;
    };
    return "varnel: " + kind + ": " + fold(caption) + ": " + fold(text);
}

namespace {
void writeLine(const std::string& line) {
    static std::mutex m;
    std::lock_guard lock(m);
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}
} // namespace

void NonInteractivePrompt::information(const std::string& caption, const std::string& text) {
    writeLine(promptLine("information", caption, text));
}

void NonInteractivePrompt::error(const std::string& caption, const std::string& text) {
    writeLine(promptLine("error", caption, text));
}

bool NonInteractivePrompt::ask(const std::string& caption, const std::string& text) {
    writeLine(promptLine("question", caption, text));
    return true;
}

std::optional<std::string> NonInteractivePrompt::input(const std::string& caption,
                                                       const std::string& prompt,
                                                       const std::string& proposed) {
    writeLine(promptLine("input", caption, prompt));
    return proposed;
}

} // namespace varnel
