// A square between two strips, all three exactly as wide as the square, the square as large as
// the room allows up to a maximum side: the XY pad of an effect panel between its two axis rows.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "toolkit/src/widget/widget.h"

namespace velmar::panels {

// Lays out three slots in the fixed order header, square, footer and passes drawing, events and
// overlays on to them. The slot order is shared by the elements, their state trees and their
// layout nodes, so index i must mean the same slot in each. Layout has to run first, because the
// other calls place the slots by the nodes it made.
template <class Message>
class ThreeSlotColumn final : public toolkit::widget::Widget<Message> {
    using Element = toolkit::widget::Element<Message>;
    using Tree = toolkit::widget::Tree;

public:
    // The side of the square when neither the width nor the height bounds it.
    static constexpr float unbounded_side = 240.0f;

    ThreeSlotColumn(Element header, Element body, Element footer, float spacing, float max_side)
        : spacing_(spacing), max_side_(max_side) {
        slots_.push_back(std::move(header));
        slots_.push_back(std::move(body));
        slots_.push_back(std::move(footer));
    }

    // GUI thread, as every widget call below.
    toolkit::layout::Sizing size() const override {
        // The height fills, because the square grows with the room it gets; the width shrinks,
        // because it follows from the side found in layout.
        return {toolkit::layout::Length::shrink(), toolkit::layout::Length::fill()};
    }
    std::vector<Tree> children() const override {
        std::vector<Tree> trees;
        for (const auto& s : slots_) trees.emplace_back(s.widget());
        return trees;
    }
    void diff(Tree& tree) const override { tree.diff_children(slots_); }

    // Works in two passes: the strips are measured in the whole room to learn their heights, then
    // the three slots are laid out again at the width of the square.
    toolkit::layout::Node layout(Tree& tree, const toolkit::layout::Limits& limits) override {
        using toolkit::core::Size;
        using toolkit::layout::Limits;
        using toolkit::layout::Node;
        // Without a state tree for each slot there is nothing to index, so the result is an empty
        // node with no children, and the later calls then visit no slot.
        if (tree.children.size() != slots_.size()) return Node(Size{0, 0});
        const Size room = limits.max();
        const float hh = slots_[0].widget().layout(tree.children[0], Limits({0, 0}, room)).size().height;
        const float fh = slots_[2].widget().layout(tree.children[2], Limits({0, 0}, room)).size().height;
        // In a room of 200 by 300 with strips of 20 and 24 and a spacing of 8, 240 of height is
        // left; the width is smaller, so the side is 200 unless the maximum is lower.
        const float s = side(room.width, room.height - hh - fh - 2 * spacing_);
        // Equal minimum and maximum widths force each slot to exactly the side. The strips keep
        // the heights measured in the first pass, which the side was computed from.
        Node header = slots_[0].widget().layout(tree.children[0], Limits({s, 0}, {s, hh}));
        Node body = slots_[1].widget().layout(tree.children[1], Limits({s, 0}, {s, s}));
        Node footer = slots_[2].widget().layout(tree.children[2], Limits({s, 0}, {s, fh}));
        header.move_to({0, 0});
        body.move_to({0, hh + spacing_});
        // With the numbers above, the square starts at 28 and the footer at 236, and the whole
        // node is 260 high.
        footer.move_to({0, hh + spacing_ + s + spacing_});
        std::vector<Node> kids;
        kids.push_back(std::move(header));
        kids.push_back(std::move(body));
        kids.push_back(std::move(footer));
        // The children must be in slot order, as the other methods look them up by index.
        return Node(Size{s, hh + fh + s + 2 * spacing_}, std::move(kids));
    }

    void draw(const Tree& tree, toolkit::render::Renderer& r, const toolkit::theme::Theme& theme,
              const toolkit::theme::InheritedStyle& style, toolkit::layout::Layout layout, toolkit::core::Cursor cursor,
              const toolkit::core::Rectangle& viewport) const override {
        for (std::size_t i = 0; i < reach(tree, layout); ++i)
            slots_[i].widget().draw(tree.children[i], r, theme, style, layout.child(i), cursor, viewport);
    }
    void operate(Tree& tree, toolkit::layout::Layout layout, toolkit::widget::Operation& op) override {
        op.container(nullptr, layout.bounds());
        for (std::size_t i = 0; i < reach(tree, layout); ++i)
            slots_[i].widget().operate(tree.children[i], layout.child(i), op);
    }
    void update(Tree& tree, const toolkit::core::Event& event, toolkit::layout::Layout layout,
                toolkit::core::Cursor cursor, toolkit::core::Clipboard& clipboard,
                toolkit::widget::Shell<Message>& shell, const toolkit::core::Rectangle& viewport) override {
        // The event goes to the slots in order, and the loop does not stop after one of them has
        // handled it.
        for (std::size_t i = 0; i < reach(tree, layout); ++i)
            slots_[i].widget().update(tree.children[i], event, layout.child(i), cursor, clipboard, shell, viewport);
    }
    toolkit::core::MouseInteraction mouse_interaction(const Tree& tree, toolkit::layout::Layout layout,
                                                      toolkit::core::Cursor cursor,
                                                      const toolkit::core::Rectangle& viewport) const override {
        auto m = toolkit::core::MouseInteraction::None;
        // The slots' answers are merged by the order of the enum's values: the greatest wins, and
        // None is the starting point.
        for (std::size_t i = 0; i < reach(tree, layout); ++i)
            m = std::max(m, slots_[i].widget().mouse_interaction(tree.children[i], layout.child(i), cursor, viewport));
        return m;
    }
    std::optional<toolkit::widget::OverlayElement<Message>> overlay(Tree& tree, toolkit::layout::Layout layout,
                                                                    toolkit::core::Vector translation,
                                                                    const toolkit::core::Rectangle& room) override {
        // More than one slot may have an overlay open, so they are collected and returned as one
        // group.
        std::vector<toolkit::widget::OverlayElement<Message>> list;
        for (std::size_t i = 0; i < reach(tree, layout); ++i)
            if (auto o = slots_[i].widget().overlay(tree.children[i], layout.child(i), translation, room))
                list.push_back(std::move(*o));
        return toolkit::widget::group_overlays(std::move(list));
    }

private:
    // The square's side for a width and the height left for it; either may be unbounded.
    [[nodiscard]] float side(float width, float avail) const {
        const bool w = std::isfinite(width);
        const bool a = std::isfinite(avail);
        // This default holds only when both dimensions are unbounded. With one bounded, that one
        // alone sets the side, and a negative remainder, left when the strips use up the height,
        // becomes 0.
        float s = unbounded_side;
        if (w && a)
            s = std::max(std::min(width, avail), 0.0f);
        else if (w)
            s = std::max(width, 0.0f);
        else if (a)
            s = std::max(avail, 0.0f);
        // A NaN maximum means no upper limit; otherwise the limit also applies to the default
        // side, so a maximum of 180 turns 240 into 180.
        return std::isnan(max_side_) ? s : std::min(s, max_side_);
    }
    // A tree or layout that lost children is visited only as far as both reach.
    [[nodiscard]] std::size_t reach(const Tree& tree, toolkit::layout::Layout layout) const {
        return std::min({slots_.size(), tree.children.size(), layout.child_count()});
    }

    std::vector<Element> slots_;
    float spacing_;
    float max_side_;
};

}  // namespace velmar::panels
