// Modulation slots for the modulation tests: the default sound's eight, or slots written out route
// by route, and the changes of an action spelled out for comparing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "dorvik/src/params/enums/factory_preset.h"
#include "dorvik/src/presets/default_routes.h"
#include "velmar/src/modulation/modulation_ui.h"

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
    std::snprintf(value, sizeof value, "%g", c.param->preview_plain(c.normalized));
    return c.param->name() + "=" + value;
}
inline std::vector<std::string> describe(const modulation::ModulationAction& action) {
    std::vector<std::string> out;
    if (const auto* apply = std::get_if<modulation::Apply>(&action))
        for (const auto& c : apply->changes) out.push_back(describe(c));
    return out;
}

}  // namespace velmar::testing
