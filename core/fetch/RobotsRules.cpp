#include "core/fetch/RobotsRules.h"

#include "base/StrUtil.h"

namespace varnel {

namespace {

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

} // namespace

RobotsRules RobotsRules::parse(std::string_view text) {
    if (text.size() > kMaxBytes)
        text = text.substr(0, kMaxBytes);
    // Groups: one or more user-agent lines, then their rules. The rules of
    // every group naming this crawler are taken; failing any, those of "*".
    std::vector<Rule> own, everyone;
    bool groupIsOwn = false, groupIsEveryone = false;
    bool inAgents = false; // the last line read was a user-agent line
    bool anyOwnGroup = false;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (const size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        const std::string key = asciiLower(trimmed(line.substr(0, colon)));
        const std::string_view value = trimmed(line.substr(colon + 1));
        if (key == "user-agent") {
            if (!inAgents)
                groupIsOwn = groupIsEveryone = false;
            inAgents = true;
            // The product token only: "Varnel/2.5" names this crawler too.
            const std::string agent = asciiLower(value.substr(0, value.find_first_of("/ \t")));
            if (agent == "*")
                groupIsEveryone = true;
            else if (agent == asciiLower(kAgentToken))
                groupIsOwn = anyOwnGroup = true;
            continue;
        }
        const bool allow = key == "allow";
        if (!allow && key != "disallow")
            continue; // crawl-delay, sitemap and the like
        inAgents = false;
        Rule rule{std::string(value), allow};
        if (groupIsOwn)
            own.push_back(rule);
        if (groupIsEveryone)
            everyone.push_back(std::move(rule));
    }
    RobotsRules rules;
    rules.rules_ = anyOwnGroup ? std::move(own) : std::move(everyone);
    return rules;
}

bool RobotsRules::matches(std::string_view pattern, std::string_view path) {
    const bool anchored = !pattern.empty() && pattern.back() == '$';
    if (anchored)
        pattern.remove_suffix(1);
    // Greedy matching of "*" pieces: each piece is found at its first place
    // after the previous one, which is linear and exact for prefix patterns.
    size_t at = 0;
    size_t p = 0;
    bool first = true;
    while (true) {
        const size_t star = pattern.find('*', p);
        const std::string_view piece =
            pattern.substr(p, star == std::string_view::npos ? std::string_view::npos : star - p);
        const bool last = star == std::string_view::npos;
        if (first) {
            if (path.substr(0, piece.size()) != piece)
                return false;
            at = piece.size();
            first = false;
        } else if (last && anchored) {
            // The last piece must end the path.
            if (piece.size() > path.size() - at || path.substr(path.size() - piece.size()) != piece)
                return false;
            return true;
        } else {
            const size_t found = path.find(piece, at);
            if (found == std::string_view::npos)
                return false;
            at = found + piece.size();
        }
        if (last)
            return !anchored || at == path.size();
        p = star + 1;
    }
}

bool RobotsRules::allowed(std::string_view path) const {
    if (path.empty())
        path = "/";
    const Rule* best = nullptr;
    for (const Rule& r : rules_) {
        if (r.pattern.empty())
            continue; // "Disallow:" with nothing after it forbids nothing
        if (!matches(r.pattern, path))
            continue;
        if (!best || r.pattern.size() > best->pattern.size() ||
            (r.pattern.size() == best->pattern.size() && r.allow && !best->allow))
            best = &r;
    }
    return !best || best->allow;
}

} // namespace varnel
