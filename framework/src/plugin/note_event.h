// The note and controller events a plug-in sees, whichever standard delivered them.
#pragma once

#include <cstdint>
#include <optional>

namespace framework {

enum class NoteEventKind : std::uint8_t {
    note_on,
    note_off,
    choke,
    // Controller values arrive normalised to 0..1; pitch bend with 0.5 as its centre.
    midi_cc,
    midi_channel_pressure,
    midi_pitch_bend,
};

struct NoteEvent {
    std::uint32_t timing = 0;  // sample position within the block
    NoteEventKind kind = NoteEventKind::note_on;
    std::optional<std::uint8_t> note;  // none: every note (a wildcard)
    std::optional<std::uint8_t> channel;
    float velocity = 0.0F;
    std::uint8_t cc = 0;
    float value = 0.0F;
};

}  // namespace framework
