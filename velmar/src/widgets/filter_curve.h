// The filter effect's response in its current mode on a +12 to -48 dB scale, with one handle at
// the cutoff: a horizontal drag sets the cutoff, a vertical one changes the resonance. The curve
// is the filter's own: its Q is the state-variable filter's 1/k at the given resonance, and the
// band-pass peaks at that Q as the filter's band output does.
#pragma once

#include <cstdint>

#include "framework/src/params/float_param.h"
#include "velmar/src/widgets/leaf_widget.h"
#include "velmar/src/widgets/handle_display.h"
#include "velmar/src/widgets/kept_picture.h"
#include "velmar/src/widgets/palette.h"
#include "velmar/src/widgets/param_message.h"

namespace velmar::widgets {

// The magnitude of the filter in `mode` (0 lowpass, 1 highpass, 2 bandpass, 3 notch; others as
// lowpass) at `hz`.
[[nodiscard]] float filter_curve_magnitude(std::uint8_t mode, float cutoff_hz, float resonance, float hz);

struct FilterCurveState {
    HandleDrag drag;
    float press_y = 0.0f;
    float start_resonance = 0.0f;  // normalised, without host modulation
    // The picture under the handle, kept while the response and the accent stay; filled while
    // drawing, which sees the tree as const.
    struct Look {
        float cutoff, resonance;
        std::uint8_t mode;
        Color accent;
        friend bool operator==(const Look&, const Look&) = default;
    };
    mutable KeptPicture<Look> picture;
};

class FilterCurve final : public LeafWidget<FilterCurve, FilterCurveState> {
public:
    // `cutoff_hz` and `resonance` (0..1) are the values drawn.
    FilterCurve(framework::params::FloatParam& resonance_param, float cutoff_hz, float resonance, std::uint8_t mode)
        : resonance_param_(resonance_param), cutoff_(cutoff_hz), resonance_(resonance), mode_(mode) {}

    // Without it the curve is only a picture.
    FilterCurve& cutoff_param(framework::params::FloatParam& p) { return set(cutoff_param_, &p); }
    FilterCurve& accent(Color c) { return set(accent_, c); }

    [[nodiscard]] static toolkit::core::Rectangle plot(const toolkit::core::Rectangle& bounds);
    // The height of a magnitude on the plot, not clamped to it: +12 dB at the top, -48 at the bottom.
    [[nodiscard]] static float level_y(const toolkit::core::Rectangle& plot, float magnitude);
    // On the response at the cutoff itself, clamped to the plot as the curve is: on its top edge at
    // strong resonance, on its bottom edge at a notch's floor.
    [[nodiscard]] Point handle(const toolkit::core::Rectangle& plot) const;

    // GUI thread, as every widget call below.
    void paint(const Drawing& ctx) const override;
    void on_event(const Input& ctx) override;
    [[nodiscard]] toolkit::core::MouseInteraction interaction(const Pointing& ctx) const override;

private:
    // In the picture's coordinates, `bounds` its own.
    void draw_response(toolkit::render::Renderer& r, const toolkit::core::Rectangle& bounds) const;

    framework::params::FloatParam& resonance_param_;
    framework::params::FloatParam* cutoff_param_ = nullptr;
    float cutoff_;
    float resonance_;
    std::uint8_t mode_;
    Color accent_ = Palette::accent;
};

}  // namespace velmar::widgets
