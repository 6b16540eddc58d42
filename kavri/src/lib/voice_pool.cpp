/*
 * Turns note events into changes on the voices: a start takes an idle voice or leaves a pending
 * note on a stolen one, and a release or choke finds its voices by note number. Starts use the
 * copies made by follow_start_values(), so a parameter change reaches new notes only after that
 * call.
 */
#include "kavri/src/lib/voice_pool.h"

#include <bit>
#include <cmath>

#include "kavri/src/dsp/velocity_gain.h"

namespace kavri::lib {

namespace {

// Floats in IEEE total order, so that a NaN level cannot make the comparison inconsistent.
std::int64_t total_order_key(float x) noexcept {
    const auto bits = std::bit_cast<std::uint32_t>(x);
    // Makes unsigned order follow float order by flipping negatives whole and setting the top bit
    // of the rest: -1.0 gives 0x407FFFFF, 0.0 gives 0x80000000 and 1.0 gives 0xBF800000.
    const std::uint32_t key = (bits & 0x80000000U) != 0 ? ~bits : bits | 0x80000000U;
    return static_cast<std::int64_t>(key);
}

// Whether `b` is a strictly better voice to steal than `a`.
bool better_to_steal(const dsp::Voice& a, const dsp::Voice& b) noexcept {
    // The tests run from strongest to weakest: no pending note, gate off, lower env1 level, lower
    // serial. Two held voices skip the level test, so of serials 7 and 9 the older 7 goes.
    const bool a_free = !a.pending.has_value();
    const bool b_free = !b.pending.has_value();
    if (a_free != b_free) return b_free;
    if (a.gate_off != b.gate_off) return b.gate_off;
    if (a.gate_off) {
        const auto ka = total_order_key(a.env1.level);
        const auto kb = total_order_key(b.env1.level);
        if (ka != kb) return kb < ka;
    }
    return b.serial < a.serial;
}

}  // namespace

std::size_t voice_choose(const std::array<dsp::Voice, voice_count>& voices) noexcept {
    std::size_t best = 0;
    for (std::size_t i = 1; i < voices.size(); ++i) {
        if (better_to_steal(voices[best], voices[i])) best = i;
    }
    return best;
}

void VoicePool::follow_start_values() noexcept {
    start_values_ = {params_.glide.value() > 0.0f, params_.vel.sens.value(), params_.vel.curve.value()};
}

void VoicePool::start_note(std::uint8_t note, float velocity) noexcept {
    auto& voices = voices_;
    std::size_t index = voices.size();
    for (std::size_t i = 0; i < voices.size(); ++i) {
        if (!voices[i].active) {
            index = i;
            break;
        }
    }
    const bool steal = index == voices.size();
    if (steal) index = voice_choose(voices);

    note_counter_ += 1;
    dsp::NoteStart start;
    if (start_values_.glide && last_note_hz_) start.glide_from = last_note_hz_;
    start.serial = note_counter_;
    start.velocity = velocity;
    start.velocity_gain = dsp::velocity_gain(start_values_.velocity_sens, start_values_.velocity_curve, velocity);
    start.note = note;

    dsp::Voice& voice = voices[index];
    if (steal) {
        // A voice stolen again before its pending note has started keeps its fade where it is;
        // only the waiting note is replaced, and the old one's release mark goes with it.
        if (!voice.pending) voice.steal_fade = 1.0f;
        voice.pending = start;
        voice.pending_released = false;
    } else {
        voice.start(start);
    }
    // Set after glide_from was taken, or the note would glide from its own pitch. Note 69 gives
    // 440 Hz, note 81 gives 880 Hz.
    last_note_hz_ = 440.0f * std::exp2((static_cast<float>(note) - 69.0f) / 12.0f);
    notes_.set_held(note);
}

void VoicePool::release_note(std::uint8_t note) noexcept {
    for (dsp::Voice& v : voices_) {
        // The sounding note and the one waiting behind it are checked separately. A waiting note
        // is marked as released, not dropped.
        if (v.active && !v.gate_off && v.note == note) v.gate_off = true;
        if (v.pending && v.pending->note == note) v.pending_released = true;
    }
    notes_.clear_held(note);
}

void VoicePool::choke_note(std::uint8_t note) noexcept {
    for (dsp::Voice& v : voices_) {
        // A stolen voice answers to its pending note only, never to the old one it fades out.
        const bool matches = v.active && (v.pending ? v.pending->note == note : v.note == note);
        if (!matches) continue;
        // Only the first choke takes choke_level from steal_gain; a repeated one leaves that level
        // alone.
        if (!v.choking) {
            v.choking = true;
            v.choke_level = v.steal_gain;
        }
        v.pending.reset();
        v.steal_fade = 1.0f;
        v.pending_released = false;
        v.gate_off = true;
    }
    notes_.clear_held(note);
}

void VoicePool::drain_gui_notes() noexcept {
    (void)notes_.drain([this](const GuiNoteEvent& e) noexcept {
        if (e.note > 127) return;
        if (e.is_note_off()) {
            release_note(e.note);
        } else {
            start_note(e.note, e.velocity);
        }
    });
}

}  // namespace kavri::lib
