/*
 * Turns raw host events into note events with optional key and channel and values in 0..1. The
 * entry point checks the event space, clamps the time and tests the size for the type before it
 * casts; one helper then handles CLAP notes and another MIDI bytes. An empty result means that
 * there is nothing to play. No state is kept between calls.
 */
#include "framework/src/clap/event_translation.h"

#include <algorithm>
#include <cmath>

namespace framework::clap {
namespace {

// Gives nothing for the -1 wildcard and for any other key outside 0..127 alike, so from_note has
// to tell the two apart itself.
std::optional<std::uint8_t> key_of(std::int16_t key) noexcept {
    if (key < 0 || key > 127) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(key);
}

std::optional<std::uint8_t> channel_of(std::int16_t channel) noexcept {
    if (channel < 0 || channel > 15) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(channel);
}

// An empty key in the result stands for every note, as with a choke whose key is -1. A channel
// outside 0..15 is left empty and the event is kept. A velocity that is not finite becomes 0,
// since clamp would let NaN through.
std::optional<NoteEvent> from_note(const EventNote& note, NoteEventKind kind, std::uint32_t time) noexcept {
    // A key outside 0..127 other than the -1 wildcard names no note we have: ignore the event
    // rather than let it widen into "every note".
    if (note.key != -1 && !key_of(note.key)) {
        return std::nullopt;
    }
    NoteEvent out;
    out.timing = time;
    out.kind = kind;
    out.note = key_of(note.key);
    out.channel = channel_of(note.channel);
    const double velocity = std::isfinite(note.velocity) ? std::clamp(note.velocity, 0.0, 1.0) : 0.0;
    out.velocity = static_cast<float>(velocity);
    return out;
}

// The high four bits of the first byte give the message and the low four the channel: 0x93 is a
// note-on for channel 3, counted from 0. Data bytes are masked to seven bits, so keys stay within
// 0..127 and scaled values within 0..1.
std::optional<NoteEvent> from_midi(const EventMidi& midi, std::uint32_t time) noexcept {
    const std::uint8_t status = midi.data[0] & 0xF0;
    const auto data1 = static_cast<std::uint8_t>(midi.data[1] & 0x7F);
    const auto data2 = static_cast<std::uint8_t>(midi.data[2] & 0x7F);
    NoteEvent out;
    out.timing = time;
    out.channel = static_cast<std::uint8_t>(midi.data[0] & 0x0F);
    switch (status) {
    case 0x80:
        out.kind = NoteEventKind::note_off;
        out.note = data1;
        out.velocity = static_cast<float>(data2) / 127.0F;
        return out;
    case 0x90:
        // Velocity 0 stays a note-on: the note translator treats it as a release.
        out.kind = NoteEventKind::note_on;
        out.note = data1;
        out.velocity = static_cast<float>(data2) / 127.0F;
        return out;
    case 0xB0:
        out.kind = NoteEventKind::midi_cc;
        out.cc = data1;
        out.value = static_cast<float>(data2) / 127.0F;
        return out;
    case 0xD0:
        out.kind = NoteEventKind::midi_channel_pressure;
        out.value = static_cast<float>(data1) / 127.0F;
        return out;
    case 0xE0:
        out.kind = NoteEventKind::midi_pitch_bend;
        // The second data byte holds the upper seven bits: 0x00 then 0x40 gives 64 * 128 = 8192,
        // the centre.
        out.value = normalised_pitch_bend(static_cast<std::uint32_t>(data2) << 7 | data1);
        return out;
    default: return std::nullopt;
    }
}

}  // namespace

// The two halves have different lengths, 8192 steps below the centre and 8191 above, so each has
// its own divisor: 0 gives 0, 8192 gives 0.5, and 16383 gives 0.5 + 8191 / 16382 = 1. One common
// divisor would miss the centre or the end.
float normalised_pitch_bend(std::uint32_t value14) noexcept {
    const std::uint32_t v = std::min<std::uint32_t>(value14, 16383);
    if (v <= 8192) {
        return static_cast<float>(v) / 16384.0F;
    }
    return 0.5F + static_cast<float>(v - 8192) / 16382.0F;
}

std::optional<NoteEvent> translate_note_event(const EventHeader& event, std::uint32_t frames) noexcept {
    if (event.space_id != core_event_space) {
        return std::nullopt;
    }
    // The zero test comes first because frames - 1 would wrap around in unsigned arithmetic.
    const std::uint32_t time = frames == 0 ? 0 : std::min(event.time, frames - 1);
    switch (event.type) {
    case event_note_on:
        if (event.size < sizeof(EventNote)) return std::nullopt;
        return from_note(reinterpret_cast<const EventNote&>(event), NoteEventKind::note_on, time);
    case event_note_off:
        if (event.size < sizeof(EventNote)) return std::nullopt;
        return from_note(reinterpret_cast<const EventNote&>(event), NoteEventKind::note_off, time);
    case event_note_choke:
        if (event.size < sizeof(EventNote)) return std::nullopt;
        return from_note(reinterpret_cast<const EventNote&>(event), NoteEventKind::choke, time);
    case event_midi:
        if (event.size < sizeof(EventMidi)) return std::nullopt;
        return from_midi(reinterpret_cast<const EventMidi&>(event), time);
    default: return std::nullopt;
    }
}

std::optional<double> transport_tempo(const EventTransport& transport) noexcept {
    // The tempo field counts only when its flag is set; a tempo of zero or below is refused too.
    if ((transport.flags & transport_has_tempo) == 0 || !std::isfinite(transport.tempo) || transport.tempo <= 0.0) {
        return std::nullopt;
    }
    return transport.tempo;
}

}  // namespace framework::clap
