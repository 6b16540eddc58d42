// The result of layout: a box relative to its parent, with the boxes of its children.
#pragma once

#include <vector>

#include "toolkit/src/core/alignment.h"
#include "toolkit/src/core/geometry.h"

namespace toolkit::layout {

struct Node {
    core::Rectangle bounds;  // position relative to the parent
    std::vector<Node> children;

    Node() = default;
    explicit Node(core::Size size) : bounds(core::Rectangle::with_size(size)) {}
    Node(core::Size size, std::vector<Node> kids)
        : bounds(core::Rectangle::with_size(size)), children(std::move(kids)) {}

    [[nodiscard]] core::Size size() const { return bounds.size(); }
    Node& move_to(core::Point p) {
        bounds.x = p.x;
        bounds.y = p.y;
        return *this;
    }
    Node& translate(core::Vector v) {
        bounds.x += v.x;
        bounds.y += v.y;
        return *this;
    }
    // Places this node inside a space of `space` at the given alignment.
    Node& align(core::Alignment x, core::Alignment y, core::Size space) {
        bounds.x += core::align_offset(x, space.width, bounds.width);
        bounds.y += core::align_offset(y, space.height, bounds.height);
        return *this;
    }
};

// A node placed in the window: absolute bounds, children on demand.
class Layout {
public:
    Layout(const Node& node, core::Vector offset = {}) : node_(&node), offset_(offset) {}

    [[nodiscard]] core::Rectangle bounds() const { return node_->bounds.translate(offset_); }
    [[nodiscard]] std::size_t child_count() const { return node_->children.size(); }
    [[nodiscard]] Layout child(std::size_t i) const {
        return Layout(node_->children[i], offset_ + core::Vector{node_->bounds.x, node_->bounds.y});
    }
    [[nodiscard]] const Node& node() const { return *node_; }

private:
    const Node* node_;
    core::Vector offset_;
};

}  // namespace toolkit::layout
