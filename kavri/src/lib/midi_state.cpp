/*
 * Turns one host event into changes of the MidiState passed in and a NoteAction, whose notes the
 * caller then draws one at a time with next() until it comes back empty. Note-offs go through
 * MidiState::release_range, which either returns the range at once or, with the pedal down, stores
 * it in the deferred bits; the sustain branch of note_event_dispatch later hands those bits back
 * as a release set. An action keeps its own copy of what it will yield, so later events do not
 * alter it.
 */
#include "kavri/src/lib/midi_state.h"

#include <algorithm>
#include <cmath>

namespace kavri::lib {

namespace {

constexpr std::uint8_t last_note = 127;

// std::clamp would hand a NaN straight back, because its comparisons with NaN are false, so NaN
// becomes 0 first and cannot stay in a controller value.
float unit(float x) noexcept { return std::isnan(x) ? 0.0f : std::clamp(x, 0.0f, 1.0f); }

void clear_bits(NoteBits& bits, std::uint8_t lo, std::uint8_t hi) noexcept {
    // The test against last_note keeps n / 64 to words 0 and 1. Note 69, for example, is bit 5 of
    // word 1.
    for (unsigned n = lo; n <= hi && n <= last_note; ++n) bits[n / 64] &= ~(std::uint64_t{1} << (n % 64));
}

void set_bits(NoteBits& bits, std::uint8_t lo, std::uint8_t hi) noexcept {
    for (unsigned n = lo; n <= hi && n <= last_note; ++n) bits[n / 64] |= std::uint64_t{1} << (n % 64);
}

// A note the framework could only give past 127 is treated as the top note, never as an index past
// the bit sets.
std::uint8_t checked_note(std::uint8_t n) noexcept { return std::min(n, last_note); }

}  // namespace

NoteAction NoteAction::note_on(std::uint8_t note, float velocity) noexcept {
    NoteAction a;
    a.kind_ = Kind::note_on;
    // The note is stored as given, unlike in the range builders; note_event_dispatch has already
    // capped it at 127.
    a.lo_ = a.hi_ = note;
    a.velocity_ = velocity;
    a.cursor_ = note;
    return a;
}

NoteAction NoteAction::release_range(std::uint8_t lo, std::uint8_t hi) noexcept {
    NoteAction a;
    a.kind_ = Kind::release_range;
    // The ends may come in either order, and each is capped, so lo_ <= hi_ <= 127 holds: 200 and
    // 60 become 60 ... 127.
    a.lo_ = checked_note(std::min(lo, hi));
    a.hi_ = checked_note(std::max(lo, hi));
    a.cursor_ = a.lo_;
    return a;
}

NoteAction NoteAction::choke_range(std::uint8_t lo, std::uint8_t hi) noexcept {
    NoteAction a = release_range(lo, hi);
    a.kind_ = Kind::choke_range;
    return a;
}

NoteAction NoteAction::release_set(const NoteBits& notes) noexcept {
    NoteAction a;
    a.kind_ = Kind::release_set;
    a.set_ = notes;
    a.cursor_ = 0;
    return a;
}

std::optional<NoteItem> NoteAction::next() noexcept {
    switch (kind_) {
    case Kind::none: return std::nullopt;
    case Kind::note_on:
        // The cursor starts on the note and moves one past it with the item, so the second call
        // finds it different from lo_ and ends.
        if (cursor_ != lo_) return std::nullopt;
        cursor_ = static_cast<std::uint16_t>(lo_ + 1);
        return NoteItem{NoteItem::Kind::note_on, lo_, velocity_};
    case Kind::release_range:
    case Kind::choke_range:
        if (cursor_ > hi_) return std::nullopt;
        return NoteItem{kind_ == Kind::release_range ? NoteItem::Kind::release : NoteItem::Kind::choke,
                        static_cast<std::uint8_t>(cursor_++), 0.0f};
    case Kind::release_set:
        // The scan resumes where the last call stopped and skips clear bits. A set of notes 60 and
        // 64 yields 60, then 64, then runs on to 128 and ends.
        while (cursor_ <= last_note) {
            const auto n = static_cast<std::uint8_t>(cursor_++);
            if ((set_[n / 64] >> (n % 64)) & 1U) return NoteItem{NoteItem::Kind::release, n, 0.0f};
        }
        return std::nullopt;
    }
    return std::nullopt;
}

NoteAction MidiState::release_range(std::uint8_t lo, std::uint8_t hi) noexcept {
    if (pedal_down) {
        // The whole range is marked whether or not its notes sound, as no record of sounding notes
        // is kept here. Releasing a note twice sets the same bit, so pedal up yields it once.
        set_bits(deferred, checked_note(std::min(lo, hi)), checked_note(std::max(lo, hi)));
        return NoteAction::none();
    }
    return NoteAction::release_range(lo, hi);
}

void MidiState::reset() noexcept {
    // The waiting releases are dropped, not returned, so a note that was waiting gets no release
    // item from this call.
    deferred = {0, 0};
    pedal_down = false;
    pedal_latch = false;
}

NoteAction note_event_dispatch(MidiState& midi, const framework::NoteEvent& event) noexcept {
    using framework::NoteEventKind;
    const auto note_off = [&]() noexcept {
        // An off without a note stands for all 128 notes.
        if (!event.note) return midi.release_range(0, last_note);
        const std::uint8_t n = checked_note(*event.note);
        return midi.release_range(n, n);
    };
    switch (event.kind) {
    case NoteEventKind::note_on: {
        if (!event.note) return NoteAction::none();
        // MIDI writes a note-off also as a note-on of velocity 0, so that takes the same path,
        // pedal included.
        if (!(event.velocity > 0.0f)) return note_off();  // also NaN
        const std::uint8_t n = checked_note(*event.note);
        // With the pedal down, note 60 on, off and on again sets its bit and clears it here, so
        // pedal up leaves the restruck note sounding until its own note-off.
        clear_bits(midi.deferred, n, n);
        return NoteAction::note_on(n, std::min(event.velocity, 1.0f));
    }
    case NoteEventKind::note_off: return note_off();
    case NoteEventKind::choke: {
        const std::uint8_t lo = event.note ? checked_note(*event.note) : 0;
        const std::uint8_t hi = event.note ? lo : last_note;
        // A choke does not wait for the pedal, and the choked notes must not be released a second
        // time at pedal up.
        clear_bits(midi.deferred, lo, hi);
        return NoteAction::choke_range(lo, hi);
    }
    case NoteEventKind::midi_channel_pressure: midi.aftertouch = unit(event.value); return NoteAction::none();
    case NoteEventKind::midi_pitch_bend:
        // Maps 0 ... 1 onto -1 ... 1, so 0.5 is the centre and 0.75 gives 0.5; NaN counts as
        // centre.
        midi.pitch_bend = std::isnan(event.value) ? 0.0f : std::clamp(2.0f * event.value - 1.0f, -1.0f, 1.0f);
        return NoteAction::none();
    case NoteEventKind::midi_cc: break;
    }
    switch (event.cc) {
    case cc_mod_wheel: midi.mod_wheel = unit(event.value); break;
    case cc_breath: midi.breath = unit(event.value); break;
    case cc_expression: midi.expression = unit(event.value); break;
    case cc_sustain: {
        const bool press = event.value >= 0.5f;
        // Only a change of side counts: repeated values on one side of 0.5 neither flip the latch
        // again nor release anything. NaN compares false and so acts as pedal up.
        if (!midi.pedal_down && press) {
            midi.pedal_latch = !midi.pedal_latch;
            midi.pedal_down = true;
        } else if (midi.pedal_down && !press) {
            midi.pedal_down = false;
            const NoteBits taken = midi.deferred;
            midi.deferred = {0, 0};
            return NoteAction::release_set(taken);
        }
        break;
    }
    // This and the next case build their range directly instead of through midi.release_range, so
    // the notes end even while the pedal is down; the pedal state itself stays.
    case cc_all_sound_off: midi.deferred = {0, 0}; return NoteAction::choke_range(0, last_note);
    case cc_all_notes_off: midi.deferred = {0, 0}; return NoteAction::release_range(0, last_note);
    default: break;
    }
    return NoteAction::none();
}

float controller_value(const MidiState& midi, framework::NoteEventKind kind, std::uint8_t cc) noexcept {
    using framework::NoteEventKind;
    switch (kind) {
    case NoteEventKind::midi_channel_pressure: return midi.aftertouch;
    // The inverse of the mapping in note_event_dispatch: a bend of 0.5 gives 0.75.
    case NoteEventKind::midi_pitch_bend: return 0.5f * (midi.pitch_bend + 1.0f);
    case NoteEventKind::midi_cc: break;
    default: return 0.0f;
    }
    switch (cc) {
    case cc_mod_wheel: return midi.mod_wheel;
    case cc_breath: return midi.breath;
    case cc_expression: return midi.expression;
    case cc_sustain: return midi.pedal_down ? 1.0f : 0.0f;
    default: return 0.0f;
    }
}

}  // namespace kavri::lib
