// A factory sound loaded as the editor loads it, and a few timed notes played through the
// plug-in: shared by the bank's render test and the check of kavri-host's --preset.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

#include "dorvik/src/params/enums/factory_preset.h"
#include "dorvik/src/presets/default_routes.h"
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
        change.param->set_normalized_value(change.normalized);
        change.param->snap_smoother();
    }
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
