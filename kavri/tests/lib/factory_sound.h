// A factory sound loaded as the editor loads it, its saved state as its record gives it, and a
// few timed notes played through the plug-in: shared by the bank's render test, the editor's
// tests and the checks of kavri-host's --preset.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "dorvik/src/params/enums/factory_preset.h"
#include "dorvik/src/presets/default_routes.h"
#include "framework/src/state/saved_state.h"
#include "kavri/src/params/kavri_state.h"
#include "kavri/src/params/sound_param_changes.h"
#include "kavri/tests/lib/test_host.h"

namespace kavri::lib::test {

struct Note {
    double start;  // s
    std::uint8_t key;
    double length;  // s
    std::uint8_t velocity = 100;
};

// Every parameter the sound names, set as the editor sets it and settled at once.
inline void load_factory_sound(TestHost& host, dorvik::params::FactoryPreset preset) {
    const auto record = dorvik::presets::factory_preset_with_default_mods(preset);
    for (const auto& change : params::sound_param_changes(host.params(), record, static_cast<std::uint8_t>(preset))) {
        change.param->set_plain_value_from_double(change.plain);
        change.param->snap_smoother();
    }
}

// The saved state of a factory sound as its record gives it, for comparison with a sound loaded
// some other way: a fresh tree's state with every value that the record sets written in,
// restored into another fresh tree and saved again.
inline std::string factory_sound_state(dorvik::params::FactoryPreset preset) {
    auto fresh = params::KavriParams::make_default();
    const auto map = fresh.param_map();
    auto state = framework::state::parse_state_json(params::save_state_json(fresh, map));
    if (!state) return "a fresh tree's state does not parse";
    const auto record = dorvik::presets::factory_preset_with_default_mods(preset);
    for (const auto& c : params::sound_param_changes(fresh, record, static_cast<std::uint8_t>(preset))) {
        const auto entry = std::find_if(map.begin(), map.end(), [&](const auto& m) { return m.param == c.param; });
        if (entry == map.end()) return "a change for a parameter outside the map";
        using framework::state::SavedValue;
        auto& saved = state->params[entry->id];
        switch (c.kind) {
        case framework::params::ParamKind::Float:
            saved = SavedValue::of_f32(c.param.as_float()->range().clamp(static_cast<float>(c.plain)));
            break;
        case framework::params::ParamKind::Int: saved = SavedValue::of_i32(static_cast<std::int32_t>(c.plain)); break;
        case framework::params::ParamKind::Bool: saved = SavedValue::of_bool(c.plain > 0.5); break;
        case framework::params::ParamKind::Enum:
            saved = SavedValue::of_string(std::string(c.param.as_enum()->id_of(static_cast<std::int32_t>(c.plain))));
            break;
        }
    }
    auto restored = params::KavriParams::make_default();
    const auto restored_map = restored.param_map();
    if (!params::restore_state_json(restored, restored_map, framework::state::write_state_json(*state), false)) {
        return "the state is refused";
    }
    return params::save_state_json(restored, restored_map);
}

// The notes in blocks of 256 frames, each event at its own frame, as kavri-host sends them.
inline Stereo play(TestHost& host, std::span<const Note> notes, double seconds, float rate) {
    constexpr std::uint32_t block_frames = 256;
    const auto frame = [rate](double s) { return static_cast<std::int64_t>(std::llround(s * rate)); };
    struct Timed {
        std::int64_t at;
        NoteEvent event;
    };
    std::vector<Timed> events;
    for (const Note& n : notes) events.push_back({frame(n.start), note_on(n.key, n.velocity / 127.0f)});
    for (const Note& n : notes) events.push_back({frame(n.start + n.length), note_off(n.key)});
    std::stable_sort(events.begin(), events.end(), [](const Timed& a, const Timed& b) { return a.at < b.at; });

    Stereo out;
    const std::int64_t total = frame(seconds);
    std::size_t next = 0;
    std::vector<NoteEvent> block;
    for (std::int64_t start = 0; start < total; start += block_frames) {
        const auto frames = static_cast<std::uint32_t>(std::min<std::int64_t>(block_frames, total - start));
        block.clear();
        for (; next < events.size() && events[next].at < start + frames; ++next) {
            NoteEvent e = events[next].event;
            e.timing = static_cast<std::uint32_t>(events[next].at - start);
            block.push_back(e);
        }
        host.record(out, frames, block);
    }
    return out;
}

}  // namespace kavri::lib::test
