#pragma once
#include <memory>
#include <string>
#include <vector>

namespace varnel {

// The category tree of one directory as the browser shows it: the directory's
// name at depth 0, its categories below, one node per category, plus the
// selected node. The window mirrors it; the crawler grows and prunes it.
// Node addresses stay valid until the node (or an ancestor) is removed.
class DirectoryTree {
public:
    struct Node {
        std::string text;
        Node* parent = nullptr;
        std::vector<std::unique_ptr<Node>> children;

        int depth() const;
        bool hasChildren() const { return !children.empty(); }
        Node* nextSibling() const;
    };

    DirectoryTree() = default;
    DirectoryTree(const DirectoryTree&) = delete;
    DirectoryTree& operator=(const DirectoryTree&) = delete;

    // Top-level nodes (normally one: the directory).
    const std::vector<std::unique_ptr<Node>>& roots() const { return roots_; }
    bool empty() const { return roots_.empty(); }
    Node* firstRoot() const { return roots_.empty() ? nullptr : roots_.front().get(); }
    void clear();

    Node* addRoot(std::string text);
    Node* addChild(Node* parent, std::string text);
    // Removes a node with everything under it; a selection inside it moves to
    // the node's parent.
    void remove(Node* node);
    void removeChildren(Node* node);

    Node* selected() const { return selected_; }
    void select(Node* node) { selected_ = node; }

    // The next node in tree order (first child, else next sibling, else the
    // next sibling of the nearest ancestor that has one), or null.
    static Node* next(const Node* node);
    // Every node in tree order.
    std::vector<Node*> nodes() const;
    int count() const;

    // One node per line, indented with one tab per depth; lines end in CR LF.
    // Tabs and line breaks inside a node's text become blanks.
    std::string toText() const;
    // Replaces the tree by the text of toText (any line end). A line indented
    // more than one level below the line before hangs under that line. The
    // first node is selected.
    void fromText(const std::string& text);

private:
    std::vector<std::unique_ptr<Node>> roots_;
    Node* selected_ = nullptr;
};

} // namespace varnel
