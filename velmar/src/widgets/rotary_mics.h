// The rotary speaker's card picture: the rotor seen from above with its two microphones placed
// symmetrically at the distance and at ± half the spread. Dragging either microphone sets distance
// and spread together; while it is dragged the picture keeps its scale, so that the microphone
// stays under the pointer. While the audio runs, the horn and drum turn on the picture.
#pragma once

#include <array>
#include <optional>

#include "framework/src/params/float_param.h"
#include "velmar/src/widgets/leaf_widget.h"
#include "velmar/src/widgets/handle_drag.h"
#include "velmar/src/widgets/palette.h"

namespace velmar::widgets {

// Where the rotor centre sits (px), how many pixels a metre takes, and how far above and below
// the centre the picture reaches (metres).
struct RotaryLayout {
    float cx = 0.0f;
    float cy = 0.0f;
    float scale = 1.0f;
    float half_extent = 0.0f;
};

// The picture fitted to `bounds`: from 0.38 m behind the rotor to just beyond the microphones, as
// high as their spread needs.
[[nodiscard]] RotaryLayout rotary_layout(const toolkit::core::Rectangle& bounds, float distance, float spread);

// The two microphones (below the axis, then above it) for a distance (m) and spread (degrees).
[[nodiscard]] std::array<Point, 2> rotary_mic_points(const RotaryLayout& layout, float distance, float spread);

// The distance (m) and spread (degrees, 0..180) that put a microphone at `pointer`; a pointer
// behind the rotor gives 180.
struct RotaryPlacement {
    float distance = 0.0f;
    float spread = 0.0f;
};
[[nodiscard]] RotaryPlacement rotary_placement(const RotaryLayout& layout, Point pointer);

// The rotors' fractional turns (0..1) that the audio publishes.
struct RotorPositions {
    float horn = 0.0f;
    float drum = 0.0f;
};

struct RotaryMicsState {
    HandleDrag drag;
    std::optional<RotaryLayout> frozen;  // from a press until its release
};

class RotaryMics final : public LeafWidget<RotaryMics, RotaryMicsState> {
public:
    // Plain values: distance in metres, spread in degrees.
    RotaryMics(float distance, float spread) : distance_(distance), spread_(spread) {}

    // Makes the microphones draggable; without them there are no handles and the mouse is ignored.
    RotaryMics& params(framework::params::FloatParam& distance, framework::params::FloatParam& spread) {
        distance_param_ = &distance;
        spread_param_ = &spread;
        return *this;
    }
    RotaryMics& rotors(RotorPositions p) { return set(rotors_, std::optional<RotorPositions>(p)); }
    RotaryMics& accent(Color c) { return set(accent_, c); }

    // GUI thread, as every widget call below.
    void paint(const Drawing& ctx) const override;
    void on_event(const Input& ctx) override;
    [[nodiscard]] toolkit::core::MouseInteraction interaction(const Pointing& ctx) const override;

private:
    [[nodiscard]] bool draggable() const { return distance_param_ && spread_param_; }
    [[nodiscard]] RotaryLayout layout_in(const RotaryMicsState& state, const toolkit::core::Rectangle& b) const {
        return state.frozen ? *state.frozen : rotary_layout(b, distance_, spread_);
    }

    float distance_;
    float spread_;
    framework::params::FloatParam* distance_param_ = nullptr;
    framework::params::FloatParam* spread_param_ = nullptr;
    std::optional<RotorPositions> rotors_;
    Color accent_ = Palette::accent;
};

}  // namespace velmar::widgets
