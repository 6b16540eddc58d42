// Modulation slots for the modulation tests and benchmarks: the default sound's eight, or slots
// written out route by route, the changes of an action spelled out for comparing, and the source
// groups under the Mod page's tiles.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "dorvik/src/params/enums/factory_preset.h"
#include "dorvik/src/params/env.h"
#include "dorvik/src/params/lfo.h"
#include "dorvik/src/presets/default_routes.h"
#include "toolkit/src/widgets/column.h"
#include "toolkit/src/widgets/row.h"
#include "velmar/src/modulation/modulation_ui.h"
#include "velmar/src/widgets/knob.h"

namespace velmar::testing {

using modulation::ModMatrixParams;
using modulation::ModSlotParams;

struct Route {
    std::uint8_t source = 0;
    std::uint8_t destination = 0;  // 0: a free slot
    float amount = 0.0f;
    std::uint8_t via = 0;  // as the Via parameter holds it: 0 none, s + 1 the source s
    bool flip = false;
    bool bypass = false;
};

// Slots 1, 2, ... hold the routes in order; the rest are free.
inline ModMatrixParams make_slots(std::vector<Route> all) {
    all.resize(dorvik::params::mod_slot_count);
    const auto slot = [&](std::size_t i) {
        const Route& r = all[i];
        ModSlotParams p = ModSlotParams::make(i + 1, static_cast<dorvik::params::ModSource>(r.source),
                                              static_cast<dorvik::params::ModDestination>(r.destination), r.amount);
        p.via.set_index(r.via);
        p.flip.set_value(r.flip);
        p.byp.set_value(r.bypass);
        return p;
    };
    return ModMatrixParams{{slot(0), slot(1), slot(2), slot(3), slot(4), slot(5), slot(6), slot(7)}};
}

// The default sound: Env 1 → Amp, Mod wheel → Vibrato Depth, ... with slots 7 and 8 free.
inline ModMatrixParams default_slots() {
    const auto record = dorvik::presets::factory_preset_with_default_mods(dorvik::params::FactoryPreset::Init);
    std::vector<Route> routes;
    for (const auto& m : record.mods) routes.push_back({m.source, m.destination, m.amount});
    return make_slots(std::move(routes));
}

// "Mod 7 Src=0", "Mod 7 Dst=1", "Mod 7 Amt=0.5" (Amt as its plain value, the others as variants).
inline std::string describe(const framework::param_map::ParamChange& c) {
    char value[32];
    std::snprintf(value, sizeof value, "%g", c.plain);
    return c.param->name() + "=" + value;
}
inline std::vector<std::string> describe(const modulation::ModulationAction& action) {
    std::vector<std::string> out;
    if (const auto* apply = std::get_if<modulation::Apply>(&action))
        for (const auto& c : apply->changes) out.push_back(describe(c));
    return out;
}

// What a new route in slot `slot` (1 ... 8) sends: Src, Dst and Amt, then the three resets.
inline std::vector<std::string> new_route(int slot, int source, int destination, const char* amount) {
    const std::string p = "Mod " + std::to_string(slot) + " ";
    return {p + "Src=" + std::to_string(source),
            p + "Dst=" + std::to_string(destination),
            p + "Amt=" + amount,
            p + "Via=0",
            p + "Flip=0",
            p + "Bypass=0"};
}

// The four source groups of the Mod page and the panels the editor would put under their tiles,
// stood for by rows of knobs.
struct SourceGroups {
    dorvik::params::EnvParams env1 = dorvik::params::EnvParams::make("Env 1", 0.01f, 0.3f, 0.7f, 0.4f);
    dorvik::params::EnvParams env2 = dorvik::params::EnvParams::make("Env 2", 0.2f, 0.5f, 0.4f, 0.8f);
    dorvik::params::LfoParams lfo1 = dorvik::params::LfoParams::make("LFO 1", 5.0f, dorvik::params::LfoShape::Sine);
    dorvik::params::LfoParams lfo2 = dorvik::params::LfoParams::make("LFO 2", 0.5f, dorvik::params::LfoShape::Triangle);

    static toolkit::widget::Element<widgets::ParamMessage> env_panel(dorvik::params::EnvParams& e) {
        const auto pair = [](framework::params::FloatParam& a, const char* la, framework::params::FloatParam& b,
                             const char* lb) -> toolkit::widget::Element<widgets::ParamMessage> {
            return toolkit::widgets::Row<widgets::ParamMessage>()
                .spacing(10)
                .push(widgets::Knob(a).label(la))
                .push(widgets::Knob(b).label(lb));
        };
        return toolkit::widgets::Column<widgets::ParamMessage>()
            .spacing(6)
            .push(pair(e.atk, "Attack", e.dec, "Decay"))
            .push(pair(e.sus, "Sustain", e.rel, "Release"));
    }
    static toolkit::widget::Element<widgets::ParamMessage> lfo_panel(dorvik::params::LfoParams& l) {
        return toolkit::widgets::Row<widgets::ParamMessage>().push(widgets::Knob(l.rate).label("Rate"));
    }
    modulation::ModPagePanels panels() { return {env_panel(env1), env_panel(env2), lfo_panel(lfo1), lfo_panel(lfo2)}; }
};

}  // namespace velmar::testing
