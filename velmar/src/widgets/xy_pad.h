// A square that moves two float parameters at once: across is one parameter's normalised value,
// up the other's. It shows where they sit, where modulation moves them now (a ghost from the set
// point to the live one) and, while touched, a tooltip with both values. A press jumps to the
// pointer and a drag follows it; with Shift the drag is relative and ten times finer; a double
// click resets both; the wheel adjusts an optional third parameter.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "framework/src/params/float_param.h"
#include "velmar/src/widgets/leaf_widget.h"
#include "velmar/src/widgets/pad_drag.h"
#include "velmar/src/widgets/palette.h"
#include "velmar/src/widgets/param_message.h"

namespace velmar::widgets {

struct XyPadState {
    PadDrag drag;
    toolkit::core::Point last_cursor;
    float start_x = 0.0f;
    float start_y = 0.0f;  // the values reached at the previous drag step
};

class XyPad final : public LeafWidget<XyPad, XyPadState> {
public:
    static constexpr float margin = 16.0f;

    XyPad(framework::params::FloatParam& x, framework::params::FloatParam& y, std::string x_name, std::string y_name)
        : x_(x), y_(y), x_name_(std::move(x_name)), y_name_(std::move(y_name)) {}

    // Live normalised values to show in place of the parameters' own (modulation included).
    XyPad& live_x(float v) { return set(live_x_, std::optional<float>(v)); }
    XyPad& live_y(float v) { return set(live_y_, std::optional<float>(v)); }
    XyPad& wheel_param(framework::params::FloatParam& p) { return set(wheel_, &p); }
    XyPad& accent(Color c) { return set(accent_, c); }

    // The plot: the bounds inset by the margin, at least 1 px each way.
    [[nodiscard]] static toolkit::core::Rectangle plot(const toolkit::core::Rectangle& bounds);
    // Where normalised (u, v) sits: v grows upwards.
    [[nodiscard]] static toolkit::core::Point point_at(const toolkit::core::Rectangle& plot, float u, float v);
    // The tooltip's box for the shown point: right of it, or left when it would run past the
    // bounds; above it, or below when it would start above them.
    [[nodiscard]] toolkit::core::Rectangle tooltip_box(const toolkit::core::Rectangle& bounds,
                                                       toolkit::core::Point at) const;

    // GUI thread, as every widget call below.
    void paint(const Drawing& ctx) const override;
    void on_event(const Input& ctx) override;
    [[nodiscard]] toolkit::core::MouseInteraction interaction(const Pointing& ctx) const override;

private:
    [[nodiscard]] float shown_x() const { return live_x_ ? *live_x_ : x_.unmodulated_normalized_value(); }
    [[nodiscard]] float shown_y() const { return live_y_ ? *live_y_ : y_.unmodulated_normalized_value(); }
    [[nodiscard]] std::array<std::string, 2> tooltip_lines() const;
    // A drag starts where it was pressed: there, or (with Shift) from the values as they are.
    void start(XyPadState& state, const toolkit::core::Rectangle& bounds, toolkit::core::Point at, Shell& shell) const;
    void move_to(XyPadState& state, const toolkit::core::Rectangle& plot, toolkit::core::Point at, Shell& shell) const;

    framework::params::FloatParam& x_;
    framework::params::FloatParam& y_;
    std::string x_name_;
    std::string y_name_;
    std::optional<float> live_x_;
    std::optional<float> live_y_;
    framework::params::FloatParam* wheel_ = nullptr;
    Color accent_ = Palette::accent;
};

}  // namespace velmar::widgets
