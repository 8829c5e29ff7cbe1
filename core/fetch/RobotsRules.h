#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace varnel {

// The rules of one site's robots.txt that apply to this program: the group
// naming its crawler token, else the group for every crawler ("*"). A path
// is allowed unless its longest matching rule is a Disallow; an Allow of the
// same length wins, and an empty Disallow allows everything. Patterns hold
// "*" (any run of characters) and a closing "$" (the end of the path).
// Immutable once parsed, so threads share it freely.
class RobotsRules {
public:
    // The crawler token robots.txt groups are matched against (case ignored).
    static constexpr const char* kAgentToken = "Varnel";

    // Everything allowed: no robots.txt, or one that could not be fetched.
    RobotsRules() = default;
    // Parses a robots.txt. Lines past kMaxBytes are ignored, as are lines
    // that are no rule; parsing is linear in the text.
    static RobotsRules parse(std::string_view text);
    static constexpr size_t kMaxBytes = 512 * 1024;

    // pathAndQuery: the address's path with its query ("/a/b?c=d"); "" means "/".
    bool allowed(std::string_view pathAndQuery) const;
    size_t ruleCount() const { return rules_.size(); }

private:
    struct Rule {
        std::string pattern;
        bool allow = false;
    };
    // Whether pattern matches the start of path (or all of it, with "$").
    static bool matches(std::string_view pattern, std::string_view path);

    std::vector<Rule> rules_;
};

} // namespace varnel
