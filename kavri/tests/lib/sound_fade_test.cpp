// A new sound under held notes: what sounds fades out over 3 ms with the old sound's own settings,
// then the voices are silenced and the chain cleared, and the notes that came meanwhile start with
// the new sound. Measured on rendered buffers.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "dorvik/src/params/enums/factory_preset.h"
#include "kavri/src/dsp/velocity_gain.h"
#include "kavri/tests/lib/factory_sound.h"
#include "kavri/tests/lib/into_silence.h"
#include "kavri/tests/lib/test_host.h"

namespace kavri::lib::test {
namespace {

using dorvik::params::FactoryPreset;

constexpr float rate = 44100.0f;
constexpr std::size_t fade_frames = 133;  // ceil(3 ms at 44.1 kHz); the new sound's first frame is the 133rd
constexpr std::uint32_t change_at = 8192;
constexpr auto sound_a = static_cast<FactoryPreset>(12);
constexpr auto sound_b = static_cast<FactoryPreset>(40);
constexpr auto sound_c = static_cast<FactoryPreset>(23);
const std::vector<NoteEvent> chord{note_on(48), note_on(55), note_on(60), note_on(64)};

// A host with sound A loaded as a host's state, its chord struck at the first sample.
struct Rig {
    TestHost host;
    Stereo heard;
    explicit Rig(const std::string& state_a = factory_sound_state(sound_a)) {
        EXPECT_TRUE(host.plugin().restore_state(state_a));
    }
    // From the chord up to `change_at`, in blocks of `frames`.
    void play_chord(std::uint32_t frames) {
        for (std::uint32_t done = 0; done < change_at; done += frames)
            host.record(heard, frames, done == 0 ? chord : std::vector<NoteEvent>{});
    }
    void play(std::uint32_t total, std::uint32_t frames) {
        for (std::uint32_t done = 0; done < total; done += frames) host.record(heard, std::min(frames, total - done));
    }
};

void editor_load(TestHost& host, FactoryPreset preset) {
    load_factory_sound(host, preset);
    host.params().sound_changed.store(true);
}

struct Change {
    const char* name;
    std::function<void(TestHost&)> apply;
};

const std::vector<Change>& changes() {
    static const std::string state_b = factory_sound_state(sound_b);
    static const std::vector<Change> list{
        {"the editor's load of a factory sound", [](TestHost& h) { editor_load(h, sound_b); }},
        {"a paste (the editor's whole sound, same Preset value)",
         [](TestHost& h) {
             load_factory_sound(h, sound_b);
             h.set_now(h.params().preset, static_cast<double>(sound_a));
             h.params().sound_changed.store(true);
         }},
        {"a host's Preset value", [](TestHost& h) { h.set_now(h.params().preset, static_cast<double>(sound_b)); }},
        {"a host's state load of sound B after sound A",
         [](TestHost& h) { EXPECT_TRUE(h.plugin().restore_state(state_b)); }},
    };
    return list;
}

TEST(SoundFade, EveryKindOfSoundChangeFadesIntoTheSilenceTheSameAtAnyBlockSize) {
    for (const Change& change : changes()) {
        SCOPED_TRACE(change.name);
        Stereo reference;
        for (const std::uint32_t frames : {4096u, 1u, 64u, 1000u}) {
            SCOPED_TRACE(frames);
            Rig rig;
            rig.play_chord(frames == 1000u ? 64u : frames);
            ASSERT_GT(peak(rig.heard.left), 1e-2f) << "the chord sounds before the change";
            change.apply(rig.host);
            rig.play(change_at, frames);
            for (const auto* channel : {&rig.heard.left, &rig.heard.right}) {
                const auto m = into_silence(*channel, change_at, rate);
                ASSERT_TRUE(m.has_value()) << "held notes are not resumed";
                EXPECT_EQ(m->at, change_at + fade_frames - 1) << "the silence comes after 3 ms, no sooner or later";
                EXPECT_LE(m->last, 0.1f) << "the last sample against the RMS of the 10 ms before";
                EXPECT_LE(m->step, 0.1f) << "the step into zero against the signal's own largest step";
            }
            if (reference.left.empty()) {
                reference = rig.heard;
            } else {
                EXPECT_EQ(rig.heard.left, reference.left);
                EXPECT_EQ(rig.heard.right, reference.right);
            }
        }
    }
}

// Beside a twin that no change reaches, the fade is the old sound's own output turned down ever
// further: no sample of it takes a value of the new sound.
TEST(SoundFade, TheOldSoundFadesWithItsOwnSettings) {
    for (const Change& change : changes()) {
        SCOPED_TRACE(change.name);
        Rig rig, twin;
        rig.play_chord(64);
        twin.play_chord(64);
        change.apply(rig.host);
        rig.play(256, 64);
        twin.play(256, 64);
        float previous_ratio = 1.0f;
        std::size_t compared = 0;
        for (std::size_t i = change_at; i < change_at + fade_frames - 1; ++i) {
            const float t = twin.heard.left[i];
            if (std::fabs(t) < 1e-3f) continue;
            const float ratio = rig.heard.left[i] / t;
            ASSERT_GE(ratio, 0.0f) << i - change_at;
            ASSERT_LE(ratio, previous_ratio) << i - change_at;
            previous_ratio = ratio;
            ++compared;
        }
        EXPECT_GT(compared, fade_frames / 2);
        EXPECT_LT(previous_ratio, 0.05f);
    }
}

// Host notes and the editor's notes that arrive during the fade start once the new sound is in,
// with its start values; a note that came and went meanwhile starts released, and so ends at once.
TEST(SoundFade, NotesOfTheFadeStartWithTheNewSoundOnceItIsIn) {
    Rig rig;
    rig.play_chord(64);
    auto& p = rig.host.params();
    editor_load(rig.host, sound_b);
    const float velocity = 0.3f;
    const float b_gain = dsp::velocity_gain(p.vel.sens.value(), p.vel.curve.value(), velocity);
    rig.host.plugin().note_queue().push(GuiNoteEvent::on(74, editor_note_velocity));
    rig.host.record(rig.heard, 64, {note_on(72, velocity, 10), note_on(76, 0.8f, 20), note_off(76, 30)});

    const auto& voices = rig.host.plugin().voices();
    const auto sounding = [&](std::uint8_t note) {
        return std::find_if(voices.begin(), voices.end(),
                            [&](const dsp::Voice& v) { return v.active && v.note == note; });
    };
    EXPECT_EQ(sounding(72), voices.end()) << "no note starts with the old sound";
    EXPECT_EQ(sounding(74), voices.end());
    EXPECT_EQ(active_voices(rig.host.plugin()), 4u) << "the chord fades";

    rig.host.record(rig.heard, 128);
    EXPECT_EQ(active_voices(rig.host.plugin()), 2u) << "the chord is silenced";
    ASSERT_NE(sounding(72), voices.end());
    EXPECT_EQ(sounding(72)->velocity_gain, b_gain);
    EXPECT_FALSE(sounding(72)->gate_off);
    ASSERT_NE(sounding(74), voices.end());
    EXPECT_EQ(sounding(76), voices.end()) << "it ended before the new sound was in";
    // Both started at the new sound's first frame, the 133rd after the change.
    const float started = static_cast<float>(64 + 128 - (fade_frames - 1)) / rate;
    for (const std::uint8_t note : {std::uint8_t{72}, std::uint8_t{74}}) {
        EXPECT_NEAR(sounding(note)->elapsed, started, 0.5f / rate) << +note;
    }
    EXPECT_TRUE(rig.host.plugin().note_queue().is_held(72));
    EXPECT_FALSE(rig.host.plugin().note_queue().is_held(76));
}

// A second sound that arrives while the first one's fade runs neither restarts the fade nor
// cuts it short; the notes after it take the second sound.
TEST(SoundFade, ASecondChangeDuringTheFadeIsReadAtItsEnd) {
    for (const std::uint32_t second_at : {1u, 64u, 131u}) {
        SCOPED_TRACE(second_at);
        Rig rig;
        rig.play_chord(64);
        editor_load(rig.host, sound_b);
        rig.play(second_at, second_at);
        editor_load(rig.host, sound_c);
        const float c_gain =
            dsp::velocity_gain(rig.host.params().vel.sens.value(), rig.host.params().vel.curve.value(), 0.3f);
        rig.play(1024, 64);
        const auto m = into_silence(rig.heard.left, change_at, rate);
        ASSERT_TRUE(m.has_value());
        EXPECT_EQ(m->at, change_at + fade_frames - 1);
        EXPECT_LE(m->last, 0.1f);
        EXPECT_FALSE(rig.host.plugin().sound_fading());
        EXPECT_FALSE(rig.host.params().sound_changed.load());
        rig.host.record(rig.heard, 64, {note_on(60, 0.3f)});
        EXPECT_EQ(active_voices(rig.host.plugin()), 1u) << "a note after the fade starts at once";
        EXPECT_EQ(rig.host.plugin().voices()[0].velocity_gain, c_gain);
    }
}

// A sound that is on its way again when the fade ends keeps the silence, and the notes wait, until
// all of it has arrived; then they start with it.
TEST(SoundFade, ASoundStillOnItsWayAtTheFadesEndHoldsTheSilence) {
    Rig rig;
    rig.play_chord(64);
    auto& p = rig.host.params();
    editor_load(rig.host, sound_b);
    rig.host.record(rig.heard, 64);
    std::optional<params::SoundArrival::Arrival> arrival(std::in_place, p.sound_arrival);
    load_factory_sound(rig.host, sound_c);
    p.sound_changed.store(true);
    rig.host.record(rig.heard, 256, {note_on(72, 0.3f, 100)});
    EXPECT_TRUE(rig.host.plugin().sound_fading());
    EXPECT_EQ(active_voices(rig.host.plugin()), 0u);
    const auto m = into_silence(rig.heard.left, change_at, rate);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->at, change_at + fade_frames - 1);
    EXPECT_LE(m->last, 0.1f);
    EXPECT_EQ(peak(std::span(rig.heard.left).subspan(m->at)), 0.0f);

    arrival.reset();
    const float c_gain = dsp::velocity_gain(p.vel.sens.value(), p.vel.curve.value(), 0.3f);
    rig.host.record(rig.heard, 64);
    EXPECT_FALSE(rig.host.plugin().sound_fading());
    ASSERT_EQ(active_voices(rig.host.plugin()), 1u);
    EXPECT_EQ(rig.host.plugin().voices()[0].note, 72);
    EXPECT_EQ(rig.host.plugin().voices()[0].velocity_gain, c_gain);
}

// More notes within the fade than it keeps bring the new sound in at once, or, while a sound is
// on its way, drop note-ons: no note is left sounding or held after its end came.
TEST(SoundFade, AFloodOfNotesDuringTheFadeLeavesNoNoteWithoutItsEnd) {
    for (const bool arriving : {false, true}) {
        SCOPED_TRACE(arriving);
        Rig rig;
        rig.play_chord(64);
        auto& p = rig.host.params();
        editor_load(rig.host, sound_b);
        rig.host.record(rig.heard, 64);
        std::optional<params::SoundArrival::Arrival> arrival;
        if (arriving) arrival.emplace(p.sound_arrival);
        std::vector<NoteEvent> flood;
        std::array<bool, 128> last_is_on{};
        for (std::uint32_t i = 0; i < 3 * SoundFade::capacity; ++i) {
            const auto key = static_cast<std::uint8_t>(20 + (i * 7) % 80);
            const bool on = i % 3 != 2;
            flood.push_back(on ? note_on(key, 0.5f, 10) : note_off(key, 10));
            last_is_on[key] = on;
        }
        rig.host.record(rig.heard, 64, flood);
        EXPECT_EQ(rig.host.plugin().sound_fading(), arriving);
        arrival.reset();
        rig.host.record(rig.heard, 64);
        EXPECT_FALSE(rig.host.plugin().sound_fading());

        const auto& q = rig.host.plugin().note_queue();
        std::size_t held = 0;
        for (std::uint8_t key = 20; key < 100; ++key) {
            if (q.is_held(key)) {
                ++held;
                EXPECT_TRUE(last_is_on[key]) << "held after its end: " << +key;
            }
        }
        EXPECT_GT(held, 0u);
        for (const dsp::Voice& v : rig.host.plugin().voices()) {
            if (v.active && !v.gate_off) {
                EXPECT_TRUE(last_is_on[v.note]) << "sounds after its end: " << +v.note;
            }
        }
    }
}

// An effect's tail with no voice left fades as the voices do; the new sound's latency is told
// once it is in.
TEST(SoundFade, AnEffectsTailFadesAndTheNewLatencyIsToldOnceTheSoundIsIn) {
    TestHost host;
    auto& p = host.params();
    host.set_now(p.fx.reverb.on, 1.0);
    host.set_now(p.fx.reverb.mix, 1.0);
    host.set_now(p.fx.reverb.size, 1.0);
    host.set_now(p.env1.rel, 0.01);
    Stereo heard;
    host.record(heard, 4096, {note_on(60), note_off(60, 2048)});
    for (int i = 0; i < 2; ++i) host.record(heard, 4096);
    ASSERT_EQ(active_voices(host.plugin()), 0u);
    ASSERT_GT(peak(std::span(heard.left).last(512)), 1e-3f) << "the tail sounds";
    const auto at = static_cast<std::uint32_t>(heard.left.size());

    load_factory_sound(host, sound_b);
    host.set_now(p.fx.dist.on, 1.0);
    p.sound_changed.store(true);
    host.record(heard, 64);
    EXPECT_EQ(host.latency().current(), 0u) << "the old sound fades without the distortion";
    host.record(heard, 4096);
    EXPECT_EQ(host.latency().current(), 31u);
    EXPECT_TRUE(host.latency().take_changed());
    const auto m = into_silence(heard.left, at, rate);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->at, at + fade_frames - 1);
    EXPECT_LE(m->last, 0.1f);
}

// What is no new sound fades nothing: a host's state load of the same factory sound with other
// values, and the automation of ordinary parameters, move the sound under the held chord.
TEST(SoundFade, TheSameSoundsStateAndAutomationFadeNothing) {
    Rig rig;
    rig.play_chord(64);
    std::string louder;
    {
        Rig other;
        other.host.params().gain.set_value(0.9f);
        other.host.params().vx.set_value(0.9f);
        louder = other.host.plugin().save_state();
    }
    ASSERT_TRUE(rig.host.plugin().restore_state(louder));
    rig.host.record(rig.heard, 64);
    EXPECT_FALSE(rig.host.plugin().sound_fading());
    rig.host.params().gain.set_value(0.2f);
    rig.host.params().fx.reverb.mix.set_value(0.5f);
    rig.play(4096, 64);
    EXPECT_FALSE(rig.host.plugin().sound_fading());
    EXPECT_EQ(active_voices(rig.host.plugin()), 4u);
    EXPECT_FALSE(into_silence(rig.heard.left, change_at, rate, 8).has_value());
}

}  // namespace
}  // namespace kavri::lib::test
