// The note translator: host note and controller events become controller values, sustain-pedal
// bookkeeping and a NoteAction whose items the audio road applies to the voices. Audio thread.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "framework/src/plugin/note_event.h"

namespace kavri::lib {

using NoteBits = std::array<std::uint64_t, 2>;  // bit n of word n / 64 is note n

// One item of a NoteAction.
struct NoteItem {
    enum class Kind : std::uint8_t { note_on, release, choke };
    Kind kind = Kind::note_on;
    std::uint8_t note = 0;
    float velocity = 0.0f;  // note on only
};

// The translator's result: nothing, one note on, a released or choked range, or a released set.
class NoteAction {
public:
    enum class Kind : std::uint8_t { none, note_on, release_range, choke_range, release_set };

    [[nodiscard]] static NoteAction none() noexcept { return {}; }
    [[nodiscard]] static NoteAction note_on(std::uint8_t note, float velocity) noexcept;
    [[nodiscard]] static NoteAction release_range(std::uint8_t lo, std::uint8_t hi) noexcept;
    [[nodiscard]] static NoteAction choke_range(std::uint8_t lo, std::uint8_t hi) noexcept;
    [[nodiscard]] static NoteAction release_set(const NoteBits& notes) noexcept;

    [[nodiscard]] Kind kind() const noexcept { return kind_; }

    // The next item, in ascending note order for ranges and sets; empty at the end.
    [[nodiscard]] std::optional<NoteItem> next() noexcept;

private:
    Kind kind_ = Kind::none;
    std::uint8_t lo_ = 0;
    std::uint8_t hi_ = 0;
    float velocity_ = 0.0f;
    NoteBits set_{0, 0};
    std::uint16_t cursor_ = 0;  // next note to yield; past 127 (or past hi) is the end
};

struct MidiState {
    NoteBits deferred{0, 0};  // released while the pedal was down
    float pitch_bend = 0.0f;  // -1 ... 1
    float mod_wheel = 0.0f;
    float aftertouch = 0.0f;
    float breath = 0.0f;
    float expression = 1.0f;
    bool pedal_down = false;
    bool pedal_latch = false;

    [[nodiscard]] static MidiState make() noexcept { return {}; }

    // The release of lo ... hi, or nothing when the pedal is down (the notes wait for pedal up).
    [[nodiscard]] NoteAction release_range(std::uint8_t lo, std::uint8_t hi) noexcept;

    // Empties the deferred releases and lifts the pedal; controller values stay.
    void reset() noexcept;
};

inline constexpr std::uint8_t cc_mod_wheel = 1;
inline constexpr std::uint8_t cc_breath = 2;
inline constexpr std::uint8_t cc_expression = 11;
inline constexpr std::uint8_t cc_sustain = 64;
inline constexpr std::uint8_t cc_all_sound_off = 120;
inline constexpr std::uint8_t cc_all_notes_off = 123;

[[nodiscard]] NoteAction note_event_dispatch(MidiState& midi, const framework::NoteEvent& event) noexcept;

// The value (0..1) an event of this controller would carry to leave `midi` as it is; 0 for the
// controllers it does not keep.
[[nodiscard]] float controller_value(const MidiState& midi, framework::NoteEventKind kind, std::uint8_t cc) noexcept;

}  // namespace kavri::lib
