#include "core/directory/DirectoryTree.h"

#include "base/StrUtil.h"

#include <algorithm>

namespace varnel {

int DirectoryTree::Node::depth() const {
    int d = 0;
    for (const Node* p = parent; p; p = p->parent)
        ++d;
    return d;
}

DirectoryTree::Node* DirectoryTree::Node::nextSibling() const {
    if (!parent)
        return nullptr; // top-level siblings are reached through next()
    const auto& list = parent->children;
    for (size_t i = 0; i + 1 < list.size(); ++i)
        if (list[i].get() == this)
            return list[i + 1].get();
    return nullptr;
}

void DirectoryTree::clear() {
    roots_.clear();
    selected_ = nullptr;
}

DirectoryTree::Node* DirectoryTree::addRoot(std::string text) {
    auto node = std::make_unique<Node>();
    node->text = std::move(text);
    roots_.push_back(std::move(node));
    return roots_.back().get();
}

DirectoryTree::Node* DirectoryTree::addChild(Node* parent, std::string text) {
    auto node = std::make_unique<Node>();
    node->text = std::move(text);
    node->parent = parent;
    parent->children.push_back(std::move(node));
    return parent->children.back().get();
}

namespace {

bool inside(const DirectoryTree::Node* node, const DirectoryTree::Node* ancestor) {
    for (const DirectoryTree::Node* p = node; p; p = p->parent)
        if (p == ancestor)
            return true;
    return false;
}

} // namespace

void DirectoryTree::removeChildren(Node* node) {
    if (selected_ && selected_ != node && inside(selected_, node))
        selected_ = node;
    node->children.clear();
}

void DirectoryTree::remove(Node* node) {
    if (selected_ && inside(selected_, node))
        selected_ = node->parent;
    auto& list = node->parent ? node->parent->children : roots_;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [node](const std::unique_ptr<Node>& n) { return n.get() == node; }),
               list.end());
}

DirectoryTree::Node* DirectoryTree::next(const Node* node) {
    if (!node)
        return nullptr;
    if (node->hasChildren())
        return node->children.front().get();
    for (const Node* n = node; n && n->parent; n = n->parent)
        if (Node* s = n->nextSibling())
            return s;
    return nullptr;
}

std::vector<DirectoryTree::Node*> DirectoryTree::nodes() const {
    std::vector<Node*> out;
    for (const auto& root : roots_)
        for (Node* n = root.get(); n; n = next(n))
            out.push_back(n);
    return out;
}

int DirectoryTree::count() const { return static_cast<int>(nodes().size()); }

namespace {

std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\t' || c == '\r' || c == '\n')
            c = ' ';
    return text;
}

} // namespace

std::string DirectoryTree::toText() const {
    std::string out;
    for (const Node* n : nodes()) {
        out.append(static_cast<size_t>(n->depth()), '\t');
        out += oneLine(n->text);
        out += "\r\n";
    }
    return out;
}

void DirectoryTree::fromText(const std::string& text) {
    clear();
    Node* last = nullptr;
    for (const std::string& line : splitLines(text)) {
        size_t depth = 0;
        while (depth < line.size() && line[depth] == '\t')
            ++depth;
        std::string name = line.substr(depth);
        if (trim(name).empty())
            continue;
        if (!last || depth == 0) {
            last = addRoot(std::move(name));
            continue;
        }
        Node* parent = last;
        int lastDepth = last->depth();
        // Climb to the parent of this depth; a line more than one level deeper
        // than the one before hangs under it.
        while (parent && lastDepth >= static_cast<int>(depth)) {
            parent = parent->parent;
            --lastDepth;
        }
        last = parent ? addChild(parent, std::move(name)) : addRoot(std::move(name));
    }
    selected_ = firstRoot();
}

} // namespace varnel
