// Empty room of a given size: a gap in a row or column, or a filler.
#pragma once

#include "toolkit/src/widget/widget.h"

namespace toolkit::widgets {

template <class Message>
class Space final : public widget::Widget<Message> {
public:
    Space(layout::Length width, layout::Length height) : width_(width), height_(height) {}

    layout::Sizing size() const override { return {width_, height_}; }
    layout::Node layout(widget::Tree&, const layout::Limits& limits) override {
        return layout::Node(limits.resolve(width_, height_, {0, 0}));
    }
    void draw(const widget::Tree&, render::Renderer&, const theme::Theme&, const theme::InheritedStyle&, layout::Layout,
              core::Cursor, const core::Rectangle&) const override {}

private:
    layout::Length width_;
    layout::Length height_;
};

}  // namespace toolkit::widgets
