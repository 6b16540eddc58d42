// A small square button for one switch that draws a power symbol and flips the switch with a
// click; it stays lit from the press until the release, before the new value comes back.
#pragma once

#include "framework/src/params/bool_param.h"
#include "toolkit/src/widget/widget.h"
#include "velmar/src/widgets/palette.h"
#include "velmar/src/widgets/param_message.h"

namespace velmar::widgets {

struct PowerToggleState {
    bool hovered = false;
    bool pressed = false;
};

class PowerToggle final : public toolkit::widget::Widget<ParamMessage> {
public:
    explicit PowerToggle(framework::params::BoolParam& param) : param_(param) {}

    PowerToggle& color(Color c) {
        color_ = c;
        return *this;
    }
    PowerToggle& compact(bool on) {
        compact_ = on;
        return *this;
    }

    // GUI thread, as every widget call below.
    [[nodiscard]] toolkit::layout::Sizing size() const override;
    [[nodiscard]] toolkit::widget::Tag tag() const override { return toolkit::widget::Tag::of<PowerToggleState>(); }
    [[nodiscard]] toolkit::widget::State state() const override {
        return toolkit::widget::State::make<PowerToggleState>();
    }
    [[nodiscard]] toolkit::layout::Node layout(toolkit::widget::Tree& tree,
                                               const toolkit::layout::Limits& limits) override;
    void draw(const toolkit::widget::Tree& tree, toolkit::render::Renderer& r, const toolkit::theme::Theme& theme,
              const toolkit::theme::InheritedStyle& style, toolkit::layout::Layout layout, toolkit::core::Cursor cursor,
              const toolkit::core::Rectangle& viewport) const override;
    void update(toolkit::widget::Tree& tree, const toolkit::core::Event& event, toolkit::layout::Layout layout,
                toolkit::core::Cursor cursor, toolkit::core::Clipboard& clipboard,
                toolkit::widget::Shell<ParamMessage>& shell, const toolkit::core::Rectangle& viewport) override;
    [[nodiscard]] toolkit::core::MouseInteraction mouse_interaction(
        const toolkit::widget::Tree& tree, toolkit::layout::Layout layout, toolkit::core::Cursor cursor,
        const toolkit::core::Rectangle& viewport) const override;

private:
    [[nodiscard]] toolkit::core::Size extent() const {
        return compact_ ? toolkit::core::Size{18, 18} : toolkit::core::Size{22, 23};
    }

    framework::params::BoolParam& param_;
    Color color_ = Palette::accent;
    bool compact_ = false;
};

}  // namespace velmar::widgets
