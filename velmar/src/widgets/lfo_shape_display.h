// An editable picture of one LFO: a few cycles of its shape (more for a faster rate). Dragging
// across changes the rate, or the tempo division while the LFO is synced, with the pointer hidden
// and held where it was pressed; the wheel steps it, a double click resets the rate.
#pragma once

#include <cstdint>
#include <optional>

#include "framework/src/params/enum_param.h"
#include "framework/src/params/float_param.h"
#include "toolkit/src/core/click.h"
#include "velmar/src/widgets/leaf_widget.h"
#include "velmar/src/widgets/drag_value.h"
#include "velmar/src/widgets/open_gesture.h"
#include "velmar/src/widgets/palette.h"
#include "velmar/src/widgets/param_message.h"
#include "velmar/src/widgets/pointer_lock.h"

namespace velmar::widgets {

// The shape's value at phase `p` (in cycles), -1..1, for an LfoShape index (others give a sine).
// Sample and hold draws one fixed pseudo-random value per whole cycle.
[[nodiscard]] float lfo_preview_value(int shape, float p);
// How many cycles the display shows at `rate_hz`: 2 up to 0.25 Hz, 8 from 32 Hz, not rounded.
[[nodiscard]] float lfo_preview_cycles(float rate_hz);

struct LfoShapeDisplayState {
    struct Drag {
        PointerLock lock;
        bool synced;
        float division;        // the running, fractional division while synced
        DragValue rate{0.0f};  // the running normalised rate while free
        OpenGesture gesture;   // of the rate, while free
    };
    std::optional<Drag> drag;
    std::optional<toolkit::core::Click> last_click;
    toolkit::core::Modifiers modifiers;
};

class LfoShapeDisplay final : public LeafWidget<LfoShapeDisplay, LfoShapeDisplayState> {
public:
    // `rate_hz` only chooses how many cycles are drawn.
    LfoShapeDisplay(int shape, float rate_hz)
        : LeafWidget(toolkit::layout::Length::fill(), toolkit::layout::px(64)), shape_(shape), rate_hz_(rate_hz) {}

    // Without a rate parameter the display is only a picture.
    LfoShapeDisplay& rate_param(framework::params::FloatParam& p) { return set(rate_param_, &p); }
    // The LFO's SyncDivision parameter.
    LfoShapeDisplay& sync_param(framework::params::EnumParam& p) { return set(sync_param_, &p); }
    LfoShapeDisplay& accent(Color c) { return set(accent_, c); }
    // 0..1 of the drawn height.
    LfoShapeDisplay& amount(float a) { return set(amount_, a); }
    // Negative draws the shape upside down.
    LfoShapeDisplay& polarity(float p) { return set(polarity_, p); }

    // Whether the sync parameter names one of the twelve divisions.
    [[nodiscard]] bool synced() const;

    // GUI thread, as every widget call below.
    void paint(const Drawing& ctx) const override;
    void on_event(const Input& ctx) override;
    [[nodiscard]] toolkit::core::MouseInteraction interaction(const Pointing& ctx) const override;

private:
    void press(LfoShapeDisplayState& state, toolkit::core::Point at, Shell& shell) const;
    void drag_step(LfoShapeDisplayState& state, float dx, Shell& shell) const;
    void wheel(const toolkit::core::WheelScrolled& w, Shell& shell) const;

    int shape_;
    float rate_hz_;
    framework::params::FloatParam* rate_param_ = nullptr;
    framework::params::EnumParam* sync_param_ = nullptr;
    Color accent_ = Palette::accent;
    float amount_ = 1.0f;
    float polarity_ = 0.0f;
};

}  // namespace velmar::widgets
