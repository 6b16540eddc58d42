// A small square button for one switch that draws a power symbol and flips the switch with a
// click; it stays lit from the press until the release, before the new value comes back.
#pragma once

#include "framework/src/params/bool_param.h"
#include "velmar/src/widgets/leaf_widget.h"
#include "velmar/src/widgets/palette.h"
#include "velmar/src/widgets/param_message.h"

namespace velmar::widgets {

struct PowerToggleState {
    bool hovered = false;
    bool pressed = false;
};

class PowerToggle final : public LeafBase<PowerToggle, PowerToggleState> {
public:
    explicit PowerToggle(framework::params::BoolParam& param) : param_(param) {}

    PowerToggle& color(Color c) { return set(color_, c); }
    PowerToggle& compact(bool on) { return set(compact_, on); }

    // GUI thread, as every widget call below.
    [[nodiscard]] toolkit::layout::Sizing size() const override;
    [[nodiscard]] toolkit::layout::Node layout(toolkit::widget::Tree& tree,
                                               const toolkit::layout::Limits& limits) override;
    void paint(const Drawing& ctx) const override;
    void on_event(const Input& ctx) override;
    [[nodiscard]] toolkit::core::MouseInteraction interaction(const Pointing& ctx) const override;

private:
    [[nodiscard]] toolkit::core::Size extent() const {
        return compact_ ? toolkit::core::Size{18, 18} : toolkit::core::Size{22, 23};
    }

    framework::params::BoolParam& param_;
    Color color_ = Palette::accent;
    bool compact_ = false;
};

}  // namespace velmar::widgets
