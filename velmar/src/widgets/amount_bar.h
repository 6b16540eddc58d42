// A thin horizontal slider for one float parameter: a short track, a coloured fill (from the
// centre when bipolar) and a round handle. A click jumps to the pointer and a drag follows it;
// with Shift the drag turns fine and relative (a whole axis of travel moves a tenth of the
// range) with the cursor hidden and held; Ctrl-click or a double click resets.
#pragma once

#include <optional>

#include "framework/src/params/float_param.h"
#include "toolkit/src/core/click.h"
#include "velmar/src/widgets/leaf_widget.h"
#include "velmar/src/widgets/drag_value.h"
#include "velmar/src/widgets/open_gesture.h"
#include "velmar/src/widgets/palette.h"
#include "velmar/src/widgets/param_message.h"
#include "velmar/src/widgets/pointer_lock.h"

namespace velmar::widgets {

struct AmountBarState {
    std::optional<PointerLock> fine;  // a Shift drag in progress; empty in absolute mode
    DragValue fine_value{0.0f};       // its running normalised value
    float offset = 0.0f;              // added to the pointer in absolute mode, so leaving fine mode does not jump
    OpenGesture gesture;              // open while dragging
    std::optional<toolkit::core::Click> last_click;
    toolkit::core::Modifiers modifiers;
    bool hovered = false;

    [[nodiscard]] bool dragging() const { return gesture.is_open(); }
};

class AmountBar final : public LeafWidget<AmountBar, AmountBarState> {
public:
    static constexpr float default_height = 12.0f;

    // Anything but a fixed height means 12.
    explicit AmountBar(framework::params::FloatParam& param)
        : LeafWidget(toolkit::layout::Length::fill(), toolkit::layout::Length::shrink()), param_(param) {}

    AmountBar& color(Color c) { return set(color_, c); }
    AmountBar& bipolar(bool on) { return set(bipolar_, on); }
    AmountBar& disabled(bool on) { return set(disabled_, on); }

    // GUI thread, as every widget call below.
    [[nodiscard]] toolkit::layout::Node layout(toolkit::widget::Tree& tree,
                                               const toolkit::layout::Limits& limits) override;
    void paint(const Drawing& ctx) const override;
    void on_event(const Input& ctx) override;
    [[nodiscard]] toolkit::core::MouseInteraction interaction(const Pointing& ctx) const override;

private:
    void begin_fine(AmountBarState& state, toolkit::core::Point p) const;
    void leave_fine(AmountBarState& state, float t) const;
    void stop(AmountBarState& state, Shell& shell) const;
    void press(AmountBarState& state, toolkit::core::Point p, float t, Shell& shell) const;
    // One step of a drag to `p` (axis value t), or by the raw delta of a held pointer.
    void drag_step(AmountBarState& state, toolkit::core::Point p, float t, float length,
                   std::optional<toolkit::core::Vector> raw, Shell& shell) const;

    framework::params::FloatParam& param_;
    Color color_ = Palette::accent;
    bool bipolar_ = false;
    bool disabled_ = false;
};

}  // namespace velmar::widgets
