// CLAP input events turned into the framework's note events.
#pragma once

#include "framework/src/clap/abi.h"
#include "framework/src/plugin/note_event.h"

#include <cstdint>
#include <optional>

namespace framework::clap {

// The note or controller event that a CLAP event carries, with its time clamped into the block
// (an event at or past the end would otherwise be lost, and a lost note-off is a stuck note).
// Parameter, transport and unknown events give none.
[[nodiscard]] std::optional<NoteEvent> translate_note_event(const EventHeader& event, std::uint32_t frames) noexcept;

// The tempo of a transport event, when it carries a finite one.
[[nodiscard]] std::optional<double> transport_tempo(const EventTransport& transport) noexcept;

// A 14-bit pitch-bend value as 0..1 with 8192 exactly at 0.5.
[[nodiscard]] float normalised_pitch_bend(std::uint32_t value14) noexcept;

}  // namespace framework::clap
