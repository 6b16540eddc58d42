// The five-band equaliser's response from 20 Hz to 20 kHz on a ±24 dB scale, with a handle per
// band: low cut, low shelf, mid, high shelf and high cut. Dragging a handle sets the band's
// frequency and, for the three bands with a gain, its gain.
#pragma once

#include <array>

#include "dorvik/src/effects/eq_design.h"
#include "dorvik/src/params/fx_groups.h"
#include "velmar/src/widgets/leaf_widget.h"
#include "velmar/src/widgets/handle_display.h"
#include "velmar/src/widgets/kept_picture.h"
#include "velmar/src/widgets/palette.h"
#include "velmar/src/widgets/param_message.h"

namespace velmar::widgets {

// The handles' drag, and the picture under the handles (the grid, the response and its fill), kept
// while the settings and the accent stay; filled while drawing, which sees the tree as const.
struct EqCurveState {
    HandleDrag drag;
    struct Look {
        dorvik::effects::EqSettings settings;
        Color accent;
        friend bool operator==(const Look&, const Look&) = default;
    };
    mutable KeptPicture<Look> picture;
};

class EqCurve final : public LeafWidget<EqCurve, EqCurveState> {
public:
    static constexpr std::size_t bands = 5;

    explicit EqCurve(dorvik::params::EqParams& eq) : eq_(eq) {}

    EqCurve& accent(Color c) { return set(accent_, c); }

    // The plot inside the bounds.
    [[nodiscard]] static toolkit::core::Rectangle plot(const toolkit::core::Rectangle& bounds);
    // Band by band, with host modulation: the cuts ride on the 0 dB line.
    [[nodiscard]] std::array<Point, bands> handles(const toolkit::core::Rectangle& plot) const;
    [[nodiscard]] std::array<HandleParams, bands> handle_params() const;
    // A gain band with a gain that is not 0, or a cut that is not parked at an end of its range.
    [[nodiscard]] bool band_active(std::size_t band) const;

    // GUI thread, as every widget call below.
    void paint(const Drawing& ctx) const override;
    void on_event(const Input& ctx) override;
    [[nodiscard]] toolkit::core::MouseInteraction interaction(const Pointing& ctx) const override;

private:
    // In the picture's coordinates, `bounds` its own.
    void draw_response(toolkit::render::Renderer& r, const toolkit::core::Rectangle& bounds,
                       const dorvik::effects::EqSettings& settings) const;

    dorvik::params::EqParams& eq_;
    Color accent_ = Palette::accent;
};

}  // namespace velmar::widgets
