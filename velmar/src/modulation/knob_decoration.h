// What the routes and the modulation UI state add to a knob that is a modulation destination: the
// ring of the routes that reach it, its live value, the route a click or a drag makes or removes
// while a source is armed, the tint of a dragged or armed source and the outline, worked out
// without a window.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/src/params/float_param.h"
#include "velmar/src/modulation/modulation_ui.h"
#include "velmar/src/widgets/knob.h"

namespace velmar::modulation {

// A plain value moved by an offset in modulation units, in the knob parameter's own way.
using ModulatedValue = std::function<float(float plain, float offset)>;

struct KnobDecoration {
    std::vector<ModRoute> routes;  // every used slot that reaches the knob
    std::optional<widgets::KnobRing> ring;
    std::optional<widgets::ArmedSource> route_action;
    std::optional<float> live_value;
    framework::params::FloatParam* ring_amount = nullptr;
    std::optional<widgets::Color> highlight_color;
    bool highlighted = false;
    std::optional<std::string> tooltip;  // under the routes in the hover panel
};

inline constexpr float drag_created_amount = 0.0f;

[[nodiscard]] KnobDecoration knob_decoration(const ModulationUi& ui, ModMatrixParams& slots,
                                             const framework::params::FloatParam& param, DestinationIndex destination,
                                             const ModulatedValue& scale, Clock::time_point now = Clock::now());

// The knob with the decoration's fields set.
[[nodiscard]] widgets::Knob decorate(widgets::Knob knob, const KnobDecoration& decoration);

}  // namespace velmar::modulation
