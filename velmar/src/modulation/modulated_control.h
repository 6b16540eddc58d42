// Controls that are modulation destinations, as the pages place them: the decorated knob of the
// Main page, the decoration the effect panels apply to theirs, the live value of an effect control,
// and the hover panel that lists the routes of a control or destination chip.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dorvik/src/params/fx_params.h"
#include "toolkit/src/widget/element.h"
#include "velmar/src/modulation/knob_decoration.h"

namespace velmar::modulation {

using toolkit::widget::Element;

// The control itself while a source is dragged or armed or nothing reaches it; otherwise the
// control under a hover panel of one row per route and the `tooltip` line.
[[nodiscard]] Element<ModulationMessage> mod_slot_row_view(std::optional<SourceIndex> dragged,
                                                           std::optional<SourceIndex> armed,
                                                           Element<ModulationMessage> control,
                                                           std::vector<ModRoute> routes,
                                                           std::optional<std::string> tooltip);

// A Main-page knob (destinations 7 ... 13) with its modulation; it reports the pointer entering
// and leaving it as the destination's.
[[nodiscard]] Element<ModulationMessage> modulated_knob_view(const ModulationUi& ui, widgets::Knob knob,
                                                             DestinationIndex destination, ModMatrixParams& slots);

// An effect knob with the decoration of effect control `control` (destination control + 15), its
// parameter moved in its own normalised units.
[[nodiscard]] Element<ModulationMessage> fx_modulated_knob_view(const ModulationUi& ui, widgets::Knob knob,
                                                                std::uint8_t control, ModMatrixParams& slots,
                                                                const dorvik::params::FxParams& fx);

// Built by the FX page for the effect panels: (control index, knob) to the panel's element.
// Borrows what it captures for the length of one view build.
template <class PanelMessage>
class ControlModDecoration {
public:
    ControlModDecoration(const ModulationUi& ui, ModMatrixParams& slots, const dorvik::params::FxParams& fx,
                         std::function<PanelMessage(ModulationMessage)> mapper)
        : ui_(ui), slots_(slots), fx_(fx), mapper_(std::move(mapper)) {}

    [[nodiscard]] Element<PanelMessage> operator()(std::uint8_t control, widgets::Knob knob) const {
        return fx_modulated_knob_view(ui_, std::move(knob), control, slots_, fx_).map(mapper_);
    }

private:
    const ModulationUi& ui_;
    ModMatrixParams& slots_;
    const dorvik::params::FxParams& fx_;
    std::function<PanelMessage(ModulationMessage)> mapper_;
};

// The live modulated value (normalised) of an effect control, for its pad and display; none
// without live values or without a route to it.
class FxControlModClosure {
public:
    FxControlModClosure(const ModulationUi& ui, const dorvik::params::FxParams& fx, const ModMatrixParams& slots)
        : ui_(ui), fx_(fx), slots_(slots) {}

    [[nodiscard]] std::optional<float> operator()(std::uint8_t control) const;

private:
    const ModulationUi& ui_;
    const dorvik::params::FxParams& fx_;
    const ModMatrixParams& slots_;
};

}  // namespace velmar::modulation

namespace velmar::modulation {

template <class PanelMessage>
[[nodiscard]] ControlModDecoration<PanelMessage> control_mod_decoration(
    const ModulationUi& ui, ModMatrixParams& slots, const dorvik::params::FxParams& fx,
    std::function<PanelMessage(ModulationMessage)> mapper) {
    return ControlModDecoration<PanelMessage>(ui, slots, fx, std::move(mapper));
}

[[nodiscard]] inline FxControlModClosure fx_control_mod_closure(const ModulationUi& ui,
                                                                const dorvik::params::FxParams& fx,
                                                                const ModMatrixParams& slots) {
    return FxControlModClosure(ui, fx, slots);
}

}  // namespace velmar::modulation
