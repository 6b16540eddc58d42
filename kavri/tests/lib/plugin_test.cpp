// The plug-in object's road as the host hears it: silencing on a new sound, latency, panning,
// width, the output guard, a note's onset, the display values and the pitch of a rendered note.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <numeric>

#include "dorvik/src/params/enums/factory_preset.h"
#include "dorvik/src/params/enums/mod_destination.h"
#include "dorvik/src/params/enums/mod_source.h"
#include "framework/tests/support/allocation_counter.h"
#include "kavri/src/lib/plugin_info.h"
#include "kavri/src/lib/voice_display.h"
#include "kavri/tests/lib/factory_sound.h"
#include "kavri/tests/lib/test_host.h"
#include "tools/kavri-measure/measures.h"

namespace kavri::lib::test {
namespace {

using dorvik::params::ModDestination;
using dorvik::params::ModSource;

TEST(Lifecycle, AFreshInstanceRunsAt44100AndActivationRebuildsTheChainButKeepsVoices) {
    TestHost host(std::nullopt);
    EXPECT_EQ(host.plugin().sample_rate(), 44100.0f);
    EXPECT_EQ(host.plugin().fx_chain().sample_rate, 44100.0f);
    (void)host.run(64, {note_on(60)});
    host.activate(48000.0f);
    EXPECT_EQ(host.plugin().fx_chain().sample_rate, 48000.0f);
    host.activate(96000.0f);
    EXPECT_EQ(host.plugin().fx_chain().sample_rate, 96000.0f);
    EXPECT_EQ(active_voices(host.plugin()), 1U);
}

// An instance that a host creates and activates builds its effects chain once, for the host's
// rate: the buffers of a chain for 44100 Hz that nothing would play are never allocated.
TEST(Lifecycle, CreatingAndActivatingAnInstanceBuildsTheChainOnce) {
    std::size_t chain_bytes = 0;
    {
        const framework::testing::CountingWindow window;
        const dorvik::effects::FxChain chain(96000.0f);
        chain_bytes = framework::testing::counted_bytes();
    }
    std::size_t instance_bytes = 0;
    {
        const framework::testing::CountingWindow window;
        KavriPlugin plugin;
        (void)plugin.initialize(96000.0f);
        instance_bytes = framework::testing::counted_bytes();
        EXPECT_EQ(plugin.fx_chain().sample_rate, 96000.0f);
    }
    // A second chain, even one for 44100 Hz, would add almost half as much again.
    EXPECT_GE(instance_bytes, chain_bytes);
    EXPECT_LT(instance_bytes, chain_bytes + chain_bytes / 4);
}

TEST(Lifecycle, EverySmoothedGlobalStaysFiniteWhateverTheRate) {
    for (const float rate : {0.0f, -48000.0f, std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::quiet_NaN(), 1e-30f, 1.0f}) {
        EXPECT_TRUE(std::isfinite(smoothing_coeff_5ms(rate))) << rate;
        EXPECT_GT(smoothing_coeff_5ms(rate), 0.0f) << rate;
        TestHost host(rate);
        const Stereo out = host.run(256, {note_on(60), cc(11, 0.5f), cc(64, 1.0f), note_on(61), note_on(62)});
        EXPECT_TRUE(std::isfinite(host.plugin().expression_smoothed())) << rate;
        EXPECT_TRUE(std::isfinite(host.plugin().pedal_smoothed())) << rate;
        for (const float x : out.left) ASSERT_TRUE(std::isfinite(x)) << rate;
    }
    EXPECT_FLOAT_EQ(smoothing_coeff_5ms(0.0f), smoothing_coeff_5ms(48000.0f));
}

TEST(SoundChange, APresetChangeSilencesBeforeTheEditorsNotesStart) {
    TestHost host;
    (void)host.run(64, {note_on(60), note_on(64)});
    ASSERT_EQ(active_voices(host.plugin()), 2U);
    host.set_now(host.params().preset, 7);
    host.plugin().note_queue().push(GuiNoteEvent::on(70, editor_note_velocity));
    // Past the old sound's 3 ms fade.
    (void)host.run(256);
    ASSERT_EQ(active_voices(host.plugin()), 1U);
    EXPECT_EQ(host.plugin().voices()[0].note, 70);
    // The held bits of the silenced notes stay lit until their note-offs.
    EXPECT_TRUE(host.plugin().note_queue().is_held(60));
    (void)host.run(64);
    EXPECT_EQ(active_voices(host.plugin()), 1U);
}

TEST(SoundChange, TheFirstBlockSilencesOnlyOnTheFlagAndTheFlagIsTakenOnce) {
    TestHost host;
    host.set_now(host.params().preset, 12);
    host.plugin().note_queue().push(GuiNoteEvent::on(60, editor_note_velocity));
    (void)host.run(64);
    EXPECT_EQ(active_voices(host.plugin()), 1U);

    host.params().sound_changed.store(true);
    (void)host.run(256);
    EXPECT_EQ(active_voices(host.plugin()), 0U);
    EXPECT_FALSE(host.params().sound_changed.load());
    (void)host.run(64, {note_on(62)});
    EXPECT_EQ(active_voices(host.plugin()), 1U);
}

TEST(Latency, TheDistortionSwitchIsRecordedOncePerChange) {
    TestHost host;
    (void)host.run(32);
    EXPECT_EQ(host.latency().current(), 0U);
    EXPECT_FALSE(host.latency().take_changed());
    host.set_now(host.params().fx.dist.on, 1);
    (void)host.run(32);
    EXPECT_EQ(host.latency().current(), 31U);
    EXPECT_TRUE(host.latency().take_changed());
    (void)host.run(32);
    EXPECT_FALSE(host.latency().take_changed());
    host.set_now(host.params().fx.dist.on, 0);
    (void)host.run(32);
    EXPECT_EQ(host.latency().current(), 0U);
    EXPECT_TRUE(host.latency().take_changed());
    (void)host.run(32);
    EXPECT_FALSE(host.latency().take_changed());
}

// A steady note whose level is a constant 1 from its start: velocity 1 to Amp, no envelope, and
// the shortest attack, the fastest a level may rise.
void constant_level_sound(TestHost& host) {
    host.steady_sound();
    for (std::size_t slot = 1; slot <= 8; ++slot) host.route(slot, ModSource::Env1, ModDestination::None, 0.0f);
    host.route(1, ModSource::Velocity, ModDestination::Amp, 1.0f);
    host.set_now(host.params().spread, 0.0);
    host.set_now(host.params().vel.sens, 0.0);
    host.set_now(host.params().env1.atk, 0.0);
}

TEST(Output, HardLeftPanLeavesTheRightChannelSilentAndWidthZeroIsMono) {
    TestHost host;
    constant_level_sound(host);
    host.route(2, ModSource::Velocity, ModDestination::Pan, -1.0f);
    const Stereo out = host.run(2048, {note_on(60, 1.0f)});
    EXPECT_GT(peak(out.left), 0.01f);
    EXPECT_EQ(peak(out.right), 0.0f);
    // The left gain is √2 · cos 0 · 1/(2√2) = 0.5 of the voice before the gain stage.
    EXPECT_FLOAT_EQ(host.plugin().voices()[0].pan_gains[0], std::sqrt(2.0f));
    EXPECT_NEAR(host.plugin().voices()[0].pan_gains[1], 0.0f, 1e-6f);

    TestHost mono;
    constant_level_sound(mono);
    mono.route(2, ModSource::Velocity, ModDestination::Pan, -0.6f);
    mono.set_now(mono.params().width, 0.0);
    const Stereo m = mono.run(2048, {note_on(60, 1.0f)});
    EXPECT_GT(peak(m.left), 0.01f);
    for (std::size_t s = 0; s < m.left.size(); ++s) ASSERT_EQ(m.left[s], m.right[s]) << s;
}

TEST(Output, EverySampleStaysInsideFourAndNonFiniteSamplesBecomeZero) {
    EXPECT_EQ(guard_output_sample(std::numeric_limits<float>::quiet_NaN()), 0.0f);
    EXPECT_EQ(guard_output_sample(std::numeric_limits<float>::infinity()), 0.0f);
    EXPECT_EQ(guard_output_sample(-std::numeric_limits<float>::infinity()), 0.0f);
    EXPECT_EQ(guard_output_sample(5.0f), 4.0f);
    EXPECT_EQ(guard_output_sample(-9.0f), -4.0f);
    EXPECT_EQ(guard_output_sample(-3.5f), -3.5f);

    TestHost host;
    constant_level_sound(host);
    host.route(1, ModSource::Velocity, ModDestination::Amp, 1.0f);
    host.route(2, ModSource::Velocity, ModDestination::Amp, 1.0f);
    host.route(3, ModSource::Velocity, ModDestination::Amp, 1.0f);
    host.route(4, ModSource::Velocity, ModDestination::Amp, 1.0f);
    host.set_now(host.params().gain, host.params().gain.range().unnormalize(1.0f));
    std::vector<NoteEvent> chord;
    for (std::uint8_t i = 0; i < 8; ++i) chord.push_back(note_on(static_cast<std::uint8_t>(36 + i), 1.0f));
    const Stereo out = host.run(8192, chord);
    EXPECT_EQ(peak(out.left), 4.0f);
    EXPECT_LE(peak(out.right), 4.0f);
}

// With a route to an effect the chain takes each sample as it comes; without one, every run of
// samples whose effect settings hold still goes through it at once. Both must sound the same,
// across block sizes, ramps of the output gain, the expression pedal and the effects' settings.
TEST(Output, TheChainSoundsTheSameTakenInRunsOrSampleBySample) {
    const auto play = [](bool route_to_an_effect) {
        TestHost host(48000.0f);
        host.set_now(host.params().env1.atk, 0.005);
        auto& fx = host.params().fx;
        for (auto* on : {&fx.filter.on, &fx.dist.on, &fx.chorus.on, &fx.flanger.on, &fx.delay.on, &fx.reverb.on,
                         &fx.eq.on, &fx.rotary.on}) {
            host.set_now(*on, 1.0);
        }
        for (auto* mix : {&fx.filter.mix, &fx.dist.mix, &fx.chorus.mix, &fx.flanger.mix, &fx.delay.mix, &fx.reverb.mix,
                          &fx.eq.mix, &fx.rotary.mix}) {
            host.set_now(*mix, 0.5);
        }
        // The wheel stays at 0, so the route moves nothing but the road the samples take.
        if (route_to_an_effect) host.route(8, ModSource::ModWheel, ModDestination::FxReverbMix, 1.0f);
        Stereo out;
        host.record(out, 300, {note_on(60), note_on(64, 0.6f, 17)});
        host.params().gain.set_plain_value_from_double(host.params().gain.range().unnormalize(0.3f));
        host.record(out, 1, {});
        host.record(out, 37, {cc(11, 0.4f, 5)});
        fx.reverb.size.set_plain_value_from_double(0.9);
        fx.chorus.mix.set_plain_value_from_double(0.8);
        host.record(out, 1000, {note_on(67, 0.9f, 400)});
        host.record(out, 129, {note_off(60, 128)});
        host.record(out, 2048, {});
        return out;
    };
    const Stereo by_sample = play(true);
    const Stereo in_runs = play(false);
    ASSERT_GT(peak(in_runs.left), 0.001f);
    for (std::size_t s = 0; s < in_runs.left.size(); ++s) {
        ASSERT_EQ(std::bit_cast<std::uint32_t>(in_runs.left[s]), std::bit_cast<std::uint32_t>(by_sample.left[s])) << s;
        ASSERT_EQ(std::bit_cast<std::uint32_t>(in_runs.right[s]), std::bit_cast<std::uint32_t>(by_sample.right[s]))
            << s;
    }
}

// Notes that come in one after another, each alone while its attack runs: a 5 ms attack, a
// 1 ms release, four notes 50 ms apart.
constexpr float kOnsetRate = 48000.0f;
constexpr std::uint32_t kOnsetAttackFrames = 240;
constexpr std::uint32_t kOnsetSpacingFrames = 2400;
constexpr std::uint32_t kOnsetNotes = 4;

void onset_sound(TestHost& host) {
    host.steady_sound();
    host.set_now(host.params().spread, 0.0);
    host.set_now(host.params().env1.atk, 0.005);
    host.set_now(host.params().env1.rel, 0.001);
}

Stereo play_onsets(TestHost& host) {
    Stereo out;
    for (std::uint32_t k = 0; k < kOnsetNotes; ++k) {
        const auto key = static_cast<std::uint8_t>(57 + 3 * k);
        host.record(out, 960, {note_on(key, 1.0f)});
        host.record(out, kOnsetSpacingFrames - 960, {note_off(key)});
    }
    return out;
}

// However the routes to Amp add up, a note's level rises no faster than its Env 1 attack: while
// the attack runs, each note is nowhere louder than the same note with Env 1 as its only route.
TEST(Onset, NoRouteToAmpBringsANoteInFasterThanItsAttack) {
    TestHost attack_only(kOnsetRate);
    onset_sound(attack_only);
    const Stereo reference = play_onsets(attack_only);

    struct Case {
        const char* name;
        void (*routes)(TestHost&);
    };
    const Case cases[] = {
        {"LFO 2 to Amp beside Env 1", [](TestHost& h) { h.route(7, ModSource::Lfo2, ModDestination::Amp, 0.9f); }},
        {"LFO 1 to Amp alone",
         [](TestHost& h) {
             h.route(1, ModSource::Lfo1, ModDestination::Amp, 1.0f);
             h.set_now(h.params().lfo1.rate, 20.0);
         }},
        {"Velocity to Amp at the top of the clamp",
         [](TestHost& h) {
             h.route(1, ModSource::Velocity, ModDestination::Amp, 1.0f);
             h.route(6, ModSource::Velocity, ModDestination::Amp, 1.0f);
             h.route(7, ModSource::Velocity, ModDestination::Amp, 1.0f);
             h.route(8, ModSource::Velocity, ModDestination::Amp, 1.0f);
         }},
    };
    for (const Case& c : cases) {
        TestHost host(kOnsetRate);
        onset_sound(host);
        c.routes(host);
        const Stereo out = play_onsets(host);
        float loudest_early = 0.0f;
        for (std::uint32_t k = 0; k < kOnsetNotes; ++k) {
            for (std::uint32_t i = 0; i < kOnsetAttackFrames; ++i) {
                const std::size_t at = k * kOnsetSpacingFrames + i;
                const float bound = std::fabs(reference.left[at]) * (1.0f + 1e-5f) + 1e-9f;
                ASSERT_LE(std::fabs(out.left[at]), bound) << c.name << ", note " << k << ", frame " << i;
            }
            loudest_early = std::max(loudest_early, peak(std::span(out.left).subspan(k * kOnsetSpacingFrames, 24)));
        }
        // Past the attack the routes are heard as they are.
        EXPECT_GT(peak(out.left), 0.01f) << c.name;
        EXPECT_LT(loudest_early, 0.2f * peak(out.left)) << c.name;
    }
}

// Dalek's LFO 2 to Amp at 0.9 came in with a click, within 3 dB of its settled peak a quarter of
// the way through its 5 ms attack; a linear attack is 12 dB down there.
TEST(Onset, DalekComesInAtItsAttack) {
    TestHost host(kOnsetRate);
    load_factory_sound(host, static_cast<dorvik::params::FactoryPreset>(98));  // Dalek
    constexpr Note chord[] = {{0.0, 48, 0.3, 127}, {0.0, 52, 0.3, 127}, {0.0, 55, 0.3, 127}, {0.0, 60, 0.3, 127}};
    const Stereo out = play(host, chord, 0.3, kOnsetRate);
    const double onset = kavri_measure::onset_db({out.left, out.right}, kOnsetRate, 0.005);
    EXPECT_LE(onset, -12.0);
}

// The level's ceiling starts at 0 with every note, a stolen voice's restart included, and climbs
// with Env 1 through its attack, so Env 1 alone at an amount up to 1 never meets it, and such a
// sound plays exactly as it would without one: through a chord, a release inside the attack, a
// steal and an attack time that moves while notes rise.
TEST(Onset, TheCeilingRisesWithEnvOneFromEveryStart) {
    TestHost host(kOnsetRate);
    onset_sound(host);  // Env 1 to Amp at 1
    const auto amp = static_cast<std::size_t>(ModDestination::Amp);
    std::uint32_t steals = 0;
    std::array<bool, 8> waiting{};
    for (std::uint32_t frame = 0; frame < 4800; ++frame) {
        std::vector<NoteEvent> events;
        if (frame < 8 * 30 && frame % 30 == 0) events.push_back(note_on(static_cast<std::uint8_t>(48 + frame / 30)));
        if (frame == 100) events.push_back(note_off(49));  // inside its attack
        if (frame == 400) events.push_back(note_on(72));   // the voice that note 49 left
        if (frame == 410) host.params().env1.atk.set_plain_value_from_double(0.02);
        if (frame == 420) events.push_back(note_on(74));  // steals
        (void)host.run(1, events);
        for (std::size_t i = 0; i < 8; ++i) {
            const dsp::Voice& v = host.plugin().voices()[i];
            if (!v.active) continue;
            if (waiting[i] && !v.pending) ++steals;
            waiting[i] = v.pending.has_value();
            if (v.env1.stage == dsp::EnvelopeStage::Attack) {
                ASSERT_EQ(v.onset_ceiling, v.env1.level) << "voice " << i << ", frame " << frame;
            }
            ASSERT_LE(v.env1.level, v.onset_ceiling) << "voice " << i << ", frame " << frame;
            ASSERT_LE(v.mod_sums[amp], v.onset_ceiling) << "voice " << i << ", frame " << frame;
        }
    }
    EXPECT_EQ(steals, 1U);
}

TEST(Display, BeforeTheFirstNoteThePitchIs146_83AndTheFormantsFollowThePad) {
    TestHost host;
    const auto watch = host.watch_displays();
    (void)host.run(16);
    const auto& d = host.plugin().voice_display();
    EXPECT_FLOAT_EQ(d.load(0), fallback_display_hz);
    EXPECT_EQ(d.load(1), 0.0f);
    EXPECT_NEAR(d.load(7), 652.0f, 0.01f);    // F1 at the default pad
    EXPECT_NEAR(d.load(10), 1080.0f, 0.01f);  // F2
    EXPECT_FLOAT_EQ(d.load(2), 0.003f);
    host.set_now(host.params().vx, 0.5);
    host.set_now(host.params().vy, 0.5);
    (void)host.run(16);
    EXPECT_NEAR(d.load(7), 550.0f, 0.01f);
    EXPECT_NEAR(d.load(10), 1500.0f, 0.01f);
    EXPECT_TRUE(host.plugin().redraw_flag().load());
}

TEST(Display, ASoundingVoiceIsShownAndAfterItEndsTheLastNotesPitch) {
    TestHost host;
    const auto watch = host.watch_displays();
    host.steady_sound();
    (void)host.run(256, {note_on(69)});
    const auto& d = host.plugin().voice_display();
    EXPECT_NEAR(d.load(0), 440.0f, 0.01f);
    EXPECT_EQ(d.load(1), 1.0f);
    // The live sources show the newest voice of the block's start: its velocity.
    EXPECT_EQ(host.plugin().live_sources().load(4), 0.0f);
    (void)host.run(16);
    EXPECT_FLOAT_EQ(host.plugin().live_sources().load(4), 0.8f);
    (void)host.run(256, {note_off(69)});
    for (int i = 0; i < 100 && active_voices(host.plugin()) > 0; ++i) (void)host.run(1024);
    ASSERT_EQ(active_voices(host.plugin()), 0U);
    (void)host.run(16);
    EXPECT_NEAR(d.load(0), 440.0f, 0.01f);
    EXPECT_EQ(d.load(1), 0.0f);
    EXPECT_EQ(host.plugin().live_sources().load(4), 0.0f);
    EXPECT_EQ(host.plugin().live_destinations().load(3), 0.0f);
}

TEST(Display, WithNoVoiceAConstantSourceStillMovesTheEffects) {
    TestHost host;
    const auto watch = host.watch_displays();
    host.route(8, ModSource::ModWheel, ModDestination::FxFilterMix, 1.0f);
    (void)host.run(16, {cc(1, 0.75f)});
    (void)host.run(16);
    EXPECT_FLOAT_EQ(host.plugin().live_sources().load(6), 0.75f);
    EXPECT_EQ(host.plugin().live_destinations().load(17), 0.0f);  // no voice: no sums shown
}

// A route that moves to another destination, or ramps out to nothing, leaves no sum behind:
// neither in what the voice sounds (the pad point it sings at) nor in what the editor is shown.
TEST(Display, ARouteThatMovesOrEndsLeavesNoSumBehind) {
    TestHost host;
    const auto watch = host.watch_displays();
    host.steady_sound();
    host.route(8, ModSource::Velocity, ModDestination::VowelX, -0.5f);
    (void)host.run(256, {note_on(60, 0.8f)});
    (void)host.run(256);
    const auto& shown = host.plugin().live_destinations();
    const auto& d = host.plugin().voice_display();
    const float pad_x = host.params().vx.value();
    EXPECT_FLOAT_EQ(shown.load(4), -0.4f);
    EXPECT_FLOAT_EQ(d.load(5), pad_x - 0.4f);

    host.set_now(host.params().mod.slots[7].dst, static_cast<double>(ModDestination::VowelY));
    (void)host.run(1024);
    EXPECT_EQ(shown.load(4), 0.0f);
    EXPECT_FLOAT_EQ(shown.load(5), -0.4f);
    EXPECT_FLOAT_EQ(d.load(5), pad_x);

    (void)host.params().mod.slots[7].amt.set_normalized_value(0.5f);  // amount 0, through the ramp
    (void)host.run(4096);
    EXPECT_EQ(shown.load(5), 0.0f);
    EXPECT_FLOAT_EQ(d.load(6), host.params().vy.value());
}

// Blocks in which nothing can sound skip the voices and the effects but still step every ramp: a
// note after them sounds exactly as after blocks that ran the whole road (through an effect that
// is on at mix 0, which passes the signal untouched).
TEST(Silence, BlocksThatCannotSoundStillStepEveryRamp) {
    const auto render = [](bool through_effect) {
        TestHost host;
        host.steady_sound();
        host.set_now(host.params().fx.filter.on, through_effect ? 1.0 : 0.0);
        (void)host.params().vx.set_normalized_value(0.9f);
        (void)host.params().gain.set_normalized_value(0.3f);
        Stereo out;
        for (int b = 0; b < 3; ++b) host.record(out, 64);
        EXPECT_EQ(host.plugin().fx_chain().idle(), !through_effect);
        EXPECT_TRUE(host.params().vx.is_smoothing());  // the note starts mid-ramp
        host.record(out, 2048, {note_on(60)});
        return out;
    };
    const Stereo skipped = render(false);
    const Stereo whole = render(true);
    EXPECT_GT(peak(skipped.left), 0.001f);
    EXPECT_EQ(skipped.left, whole.left);
    EXPECT_EQ(skipped.right, whole.right);
}

// A voice sums its routes again only when one of its sources or the routes moved: an older held
// voice, whose own sources stand still, follows a controller and a new amount at once.
TEST(Modulation, AHeldVoiceFollowsAControllerAndANewAmount) {
    TestHost host;
    host.steady_sound();
    host.route(8, ModSource::ModWheel, ModDestination::VowelX, 0.5f);
    (void)host.run(4096, {note_on(60), note_on(64)});
    const auto& voices = host.plugin().voices();
    const auto older = std::find_if(voices.begin(), voices.end(), [](const auto& v) { return v.note == 60; });
    ASSERT_NE(older, voices.end());
    const auto vowel_x = static_cast<std::size_t>(ModDestination::VowelX);
    EXPECT_EQ(older->mod_sums[vowel_x], 0.0f);
    (void)host.run(16, {cc(1, 1.0f)});
    EXPECT_FLOAT_EQ(older->mod_sums[vowel_x], 0.5f);
    host.set_now(host.params().mod.slots[7].amt, -0.25);
    (void)host.run(16);
    EXPECT_FLOAT_EQ(older->mod_sums[vowel_x], -0.25f);
}

// The period of the strongest autocorrelation peak between lo and hi samples.
double autocorrelation_period(const std::vector<float>& x, std::size_t lo, std::size_t hi) {
    double best = -1e30;
    std::size_t best_lag = lo;
    std::vector<double> r(hi + 2, 0.0);
    for (std::size_t lag = lo - 1; lag <= hi + 1; ++lag) {
        double acc = 0.0;
        for (std::size_t i = 0; i + lag < x.size(); ++i) acc += static_cast<double>(x[i]) * x[i + lag];
        r[lag] = acc;
    }
    for (std::size_t lag = lo; lag <= hi; ++lag) {
        if (r[lag] > best) {
            best = r[lag];
            best_lag = lag;
        }
    }
    // Parabolic interpolation around the peak.
    const double a = r[best_lag - 1], b = r[best_lag], c = r[best_lag + 1];
    const double denom = a - 2.0 * b + c;
    return static_cast<double>(best_lag) + (denom != 0.0 ? 0.5 * (a - c) / denom : 0.0);
}

TEST(Sound, ARenderedNoteHasItsPitch) {
    struct Case {
        std::uint8_t note;
        double hz;
    };
    for (const Case c : {Case{57, 220.0}, Case{69, 440.0}, Case{45, 110.0}}) {
        TestHost host;
        host.steady_sound();
        Stereo out = host.run(4096, {note_on(c.note, 1.0f)});
        const Stereo tail = host.run(8192);
        const double period = autocorrelation_period(tail.left, 30, 600);
        // The strongest lag may be a multiple of the period when formants line up; fold it.
        const double expected = 44100.0 / c.hz;
        const double ratio = period / expected;
        EXPECT_NEAR(ratio, std::round(ratio), 0.01) << int(c.note);
        EXPECT_NEAR(44100.0 / (period / std::round(ratio)), c.hz, c.hz * 0.003) << int(c.note);
    }
}

TEST(State, SavedValuesComeBackAndABrokenTextChangesNothing) {
    TestHost host;
    host.set_now(host.params().vx, 0.25);
    const std::string saved = host.plugin().save_state();
    host.set_now(host.params().vx, 0.9);
    EXPECT_FALSE(host.plugin().restore_state("{not json"));
    EXPECT_FLOAT_EQ(host.params().vx.value(), 0.9f);
    EXPECT_TRUE(host.plugin().restore_state(saved));
    EXPECT_FLOAT_EQ(host.params().vx.value(), 0.25f);
}

TEST(Identity, TheHostSeesTheInstrumentsTexts) {
    const auto& info = framework::plugin_definition().info;
    EXPECT_STREQ(info.clap_id, "com.vantorell.kavri");
    EXPECT_STREQ(info.name, "Kavri");
    EXPECT_EQ(std::string(info.clap_description).size(), 50U);
    EXPECT_EQ(std::string(info.vst3_class_id.data(), 16), "rumolivex_kavri_");
    EXPECT_STREQ(info.vst3_subcategories, "Instrument|Synth");
    EXPECT_STREQ(info.clap_features[2], "stereo");
    EXPECT_EQ(info.clap_features[3], nullptr);
    const auto plugin = framework::plugin_definition().create();
    ASSERT_NE(plugin, nullptr);
    EXPECT_EQ(plugin->params().size(), 188U);
}

}  // namespace
}  // namespace kavri::lib::test
