#include "core/harvest/RecentEmails.h"

#include "base/StrUtil.h"

namespace varnel {

namespace {

void lowerInto(std::string& out, std::string_view text) {
    out.assign(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
}

} // namespace

RecentEmails::RecentEmails(std::size_t capacity) : capacity_(capacity) {
    slots_.reserve(capacity);
    index_.reserve(capacity + 1);
}

void RecentEmails::unlink(uint32_t i) {
    Slot& s = slots_[i];
    (s.older == kNone ? oldest_ : slots_[s.older].newer) = s.newer;
    (s.newer == kNone ? newest_ : slots_[s.newer].older) = s.older;
    s.older = s.newer = kNone;
}

void RecentEmails::linkNewest(uint32_t i) {
    Slot& s = slots_[i];
    s.older = newest_;
    s.newer = kNone;
    (newest_ == kNone ? oldest_ : slots_[newest_].newer) = i;
    newest_ = i;
}

bool RecentEmails::touch(std::string_view email) {
    lowerInto(key_, email);
    if (auto it = index_.find(key_); it != index_.end()) {
        if (it->second != newest_) {
            unlink(it->second);
            linkNewest(it->second);
        }
        return true;
    }
    if (capacity_ == 0)
        return false;
    if (slots_.size() < capacity_) {
        slots_.push_back(Slot{key_});
        const auto i = static_cast<uint32_t>(slots_.size() - 1);
        index_.emplace(slots_[i].text, i);
        linkNewest(i);
        return false;
    }
    // Full: the oldest slot, its index node and its memory take the new text.
    const uint32_t i = oldest_;
    auto node = index_.extract(slots_[i].text);
    unlink(i);
    slots_[i].text.assign(key_);
    node.key() = slots_[i].text;
    index_.insert(std::move(node));
    linkNewest(i);
    return false;
}

bool RecentEmails::contains(std::string_view email) const {
    return index_.count(asciiLower(email)) != 0;
}

void RecentEmails::clear() {
    index_.clear();
    slots_.clear();
    oldest_ = newest_ = kNone;
}

std::vector<std::string> RecentEmails::oldestFirst() const {
    std::vector<std::string> out;
    out.reserve(slots_.size());
    for (uint32_t i = oldest_; i != kNone; i = slots_[i].newer)
        out.push_back(slots_[i].text);
    return out;
}

} // namespace varnel
