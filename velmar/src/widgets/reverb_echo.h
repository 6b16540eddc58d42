// The reverb card's picture: the left and right echo pattern of one click over two seconds, as a
// mirrored level plot (left up, right down from the centre line) on a 54 dB scale below the
// loudest bin, with a marker and a draggable handle for the pre-delay. The pattern comes from the
// reverb itself and is kept in the display's state until a quantised setting changes; an out of
// date picture asks for the redraw that brings it up to date.
#pragma once

#include <cstdint>

#include "framework/src/params/float_param.h"
#include "velmar/src/widgets/animation_clock.h"
#include "velmar/src/widgets/leaf_widget.h"
#include "velmar/src/widgets/display_colors.h"
#include "velmar/src/widgets/handle_drag.h"
#include "velmar/src/widgets/palette.h"
#include "velmar/src/widgets/reverb_echo_response.h"

namespace velmar::widgets {

// What the picture shows: the live size and damp, the width and pre-delay (seconds) and the type.
struct ReverbEchoSettings {
    float size = 0.5f;
    float damp = 0.5f;
    float width = 1.0f;
    float predelay = 0.0f;
    std::uint8_t type = 0;  // ReverbType
};

struct ReverbEchoState {
    HandleDrag drag;
    // Filled while drawing, which sees the tree as const.
    mutable ReverbEchoCache cache;
};

class ReverbEcho final : public LeafWidget<ReverbEcho, ReverbEchoState> {
public:
    explicit ReverbEcho(ReverbEchoSettings settings) : settings_(settings) {}

    // The handle's parameter; without it there is no handle and the mouse is ignored.
    ReverbEcho& predelay_param(framework::params::FloatParam& p) { return set(predelay_, &p); }
    // The clock that spaces simulations while the settings keep moving.
    ReverbEcho& clock(const AnimationClock& c) { return set(clock_, &c); }
    ReverbEcho& left_color(Color c) { return set(left_, c); }
    ReverbEcho& right_color(Color c) { return set(right_, c); }

    // GUI thread, as every widget call below.
    void paint(const Drawing& ctx) const override;
    void on_event(const Input& ctx) override;
    [[nodiscard]] toolkit::core::MouseInteraction interaction(const Pointing& ctx) const override;

private:
    [[nodiscard]] ReverbEchoKey key() const;

    ReverbEchoSettings settings_;
    framework::params::FloatParam* predelay_ = nullptr;
    const AnimationClock* clock_ = &AnimationClock::steady();
    Color left_ = Palette::accent;
    Color right_ = second_curve_color;
};

// The mirrored level plot of `bins` across the plot area `inner`: one column of each channel per
// pixel, none where a level rounds to no bar (so a silent pattern draws nothing).
void draw_echo_levels(toolkit::render::Renderer& r, const toolkit::core::Rectangle& inner, const EchoBins& bins,
                      Color left, Color right);

}  // namespace velmar::widgets
