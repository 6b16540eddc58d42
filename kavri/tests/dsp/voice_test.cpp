/*
 * Drives single voices through render_sample and checks both the samples that come out and the
 * state a call leaves behind, such as the period counter, the fundamental and the grains. A voice
 * is started on a note before it renders, while settings, modulation and sample rate are handed in
 * with the call, so a test can change them between two samples. The tests begin from the fixture's
 * steady settings and change what they look at. The last one runs two voices side by side, one
 * summing its modulation every sample and one keeping its sums, and asks for equal output.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "dorvik/src/params/enums/lfo_shape.h"
#include "dorvik/src/params/enums/mod_destination.h"
#include "kavri/src/dsp/count_cast.h"
#include "voice_fixture.h"

namespace kavri::dsp {
namespace {

constexpr float sr = 48000.0f;

// The amplitude of the F1 grain the last sample started, or 0 when it started none.
float new_grain_amplitude(const Voice& v) {
    // A grain whose elapsed count is 1 has been rendered once, so it began with the last sample.
    // The result is therefore useful only right after the call that opened a period: one sample
    // later the same grain has moved on and the function gives 0.
    for (std::size_t i = 0; i < grains_per_bank; ++i) {
        const FofGrainView g = v.grains.grain(0, i);
        if (g.active && g.elapsed == 1) return g.amplitude;
    }
    return 0.0f;
}

TEST(Voice, TheFirstSampleBeginsAPeriodAndStartsGrainsAtOnce) {
    VoiceSettings s = test::steady_settings();
    Voice v = test::started_voice(57);
    EXPECT_FALSE(v.snapshot.valid);
    (void)v.render_sample(s, VoiceModulation{}, sr, 0.999f);
    EXPECT_EQ(v.period_counter, 1U);
    EXPECT_TRUE(v.snapshot.valid);
    for (std::size_t k = 0; k < formant_count; ++k) EXPECT_EQ(v.grains.active_count(k), 1U);
    // The sample that begins the period also advances it, so the phase already stands one step in:
    // 220 / 48000 ≈ 0.00458.
    EXPECT_NEAR(v.period_phase, 220.0f / sr, 1e-6);
}

TEST(Voice, OctaveSkippingPatterns) {
    // The gain a period should have, by its number. Whole octaves keep every 2nd, 4th or 8th
    // period, and a fraction fades the next set out in proportion: at octave 1.5 the odd periods
    // are gone, periods 2 and 6 are at half and periods 4 and 8 sound in full.
    struct Case {
        float octave;
        std::function<float(std::uint32_t)> gain;
    };
    const std::vector<Case> cases{
        {1.0f, [](std::uint32_t c) { return c % 2 == 0 ? 1.0f : 0.0f; }},
        {2.0f, [](std::uint32_t c) { return c % 4 == 0 ? 1.0f : 0.0f; }},
        {3.0f, [](std::uint32_t c) { return c % 8 == 0 ? 1.0f : 0.0f; }},
        {0.5f, [](std::uint32_t c) { return c % 2 == 0 ? 1.0f : 0.5f; }},
        {1.5f, [](std::uint32_t c) { return c % 4 == 0 ? 1.0f : (c % 2 == 0 ? 0.5f : 0.0f); }},
    };
    for (const Case& c : cases) {
        VoiceSettings s = test::steady_settings();
        s.octave = c.octave;
        Voice v = test::started_voice(57);
        std::vector<float> per_period;
        std::uint32_t seen = 0;
        while (per_period.size() < 24) {
            (void)v.render_sample(s, VoiceModulation{}, sr, 0.999f);
            // The amplitude is read on the very sample where the counter moves, the one moment
            // new_grain_amplitude can see the new grain. A skipped period still counts and is
            // recorded as 0, so entry p - 1 belongs to period p.
            if (v.period_counter != seen) {
                seen = v.period_counter;
                per_period.push_back(new_grain_amplitude(v));
            }
        }
        // 8 is a multiple of 2, 4 and 8, so the gain is 1 in every case and this period can serve
        // as the reference. It must be above 0, or the comparisons below would hold for a silent
        // voice.
        const float full = per_period[7];  // period 8 always sounds in full
        ASSERT_GT(full, 0.0f);
        for (std::uint32_t p = 1; p <= per_period.size(); ++p) {
            EXPECT_NEAR(per_period[p - 1], full * c.gain(p), full * 1e-5) << "octave " << c.octave << " period " << p;
        }
    }
}

TEST(Voice, TheFundamentalStaysBetween8HzAndAQuarterOfTheRate) {
    VoiceSettings s = test::steady_settings();
    s.vibrato_depth = 200.0f;
    s.jitter = 1.0f;
    struct Case {
        std::uint8_t note;
        float ratio, rate, lo, hi;
    };
    // Where lo equals hi the limit must be met exactly. Note 127 is about 12544 Hz, and 16 times
    // that is far above 48000 / 4 = 12000; note 0 is about 8.18 Hz, and a sixteenth of it is
    // raised to 8. A negative ratio ends at 8 Hz too. The 440 Hz case stays clear of both limits
    // and leaves room for vibrato and jitter, 374 to 514.8 Hz.
    for (const Case c :
         {Case{127, 16.0f, sr, sr / 4, sr / 4}, Case{0, 1.0f / 16, sr, 8, 8}, Case{127, 1e30f, 44100, 11025, 11025},
          Case{60, -3.0f, sr, 8, 8}, Case{69, 1.0f, sr, 440 * 0.85f, 440 * 1.17f},
          // Below 32 Hz the bounds would cross: f0 holds at 8 Hz.
          Case{69, 1.0f, 16.0f, 8, 8}}) {
        Voice v = test::started_voice(c.note);
        VoiceModulation m;
        m.pitch_ratio = c.ratio;
        for (int i = 0; i < 2000; ++i) {
            const float y = v.render_sample(s, m, c.rate, 0.99f);
            ASSERT_TRUE(std::isfinite(y));
            ASSERT_GE(v.fundamental, c.lo) << int(c.note);
            ASSERT_LE(v.fundamental, c.hi) << int(c.note);
        }
    }
}

TEST(Voice, ANonFiniteTargetKeepsTheFrequencyAndAnUnusableRateRendersSilence) {
    VoiceSettings s = test::steady_settings();
    Voice v = test::started_voice(69);
    (void)v.render_sample(s, VoiceModulation{}, sr, 0.999f);
    // After one good sample at 440 Hz, a target that is not finite is ignored and the voice holds
    // the pitch it has.
    VoiceModulation broken;
    broken.pitch_ratio = NAN;
    (void)v.render_sample(s, broken, sr, 0.999f);
    EXPECT_FLOAT_EQ(v.fundamental, 440.0f);
    broken.pitch_ratio = INFINITY;
    (void)v.render_sample(s, broken, sr, 0.999f);
    EXPECT_FLOAT_EQ(v.fundamental, 440.0f);

    const std::uint32_t periods = v.period_counter;
    // No period length can be worked out from these rates, so the result is exact silence and no
    // period is counted.
    for (float rate : {0.0f, -48000.0f, NAN, INFINITY}) {
        EXPECT_EQ(v.render_sample(s, VoiceModulation{}, rate, 0.999f), 0.0f);
    }
    EXPECT_EQ(v.period_counter, periods);
}

TEST(Voice, GrainCountsFollowLengthRiseAndThePeriod) {
    struct Case {
        float f0, length, rise;
        std::uint32_t total, attack, release;
    };
    // At 48 kHz, 0.2 s is 9600 samples and 0.003 s is 144. The release is 30 % of the grain,
    // rounded down, so 96 samples give 28. At 1000 Hz a period is 48 samples, and 30 of them make
    // 1440. A rise of 0.02 s would be 960 samples and is cut to half of 96. The lower bounds
    // behind the NaN case are 0.002 s and 0.0003 s, giving 96 and 14.
    for (const Case c : {
             Case{100, 0.2f, 0.003f, 9600, 144, 2880},  // 20 periods
             Case{1000, 0.2f, 0.003f, 1440, 144, 432},  // cut to 30 periods
             Case{100, 0.002f, 0.02f, 96, 48, 28},      // the attack at most half the grain
             Case{100, NAN, NAN, 96, 14, 28},           // not-a-number settings read as the lower bounds
         }) {
        VoiceSettings s = test::steady_settings();
        s.length = c.length;
        s.rise = c.rise;
        Voice v = test::started_voice(69);
        VoiceModulation m;
        // Note 69 is 440 Hz, so this ratio puts the fundamental on the case's f0.
        m.pitch_ratio = c.f0 / 440.0f;
        (void)v.render_sample(s, m, sr, 0.999f);
        const FofGrainView g = v.grains.grain(0, 0);
        EXPECT_EQ(g.total, c.total) << c.f0 << " " << c.length;
        EXPECT_EQ(g.attack, c.attack) << c.f0 << " " << c.length;
        EXPECT_EQ(g.total - g.release_start, c.release) << c.f0 << " " << c.length;
    }

    // An absurd rate caps the counts instead of overflowing them.
    VoiceSettings s = test::steady_settings();
    // At this rate 0.2 s is 2e11 samples and even 30 periods of 440 Hz are about 6.8e10, both more
    // than 32 bits hold. The attack then stops at half the capped total, by the half-grain rule
    // above.
    s.length = 0.2f;
    Voice v = test::started_voice(69);
    (void)v.render_sample(s, VoiceModulation{}, 1e12f, 0.999f);
    EXPECT_EQ(v.grains.grain(0, 0).total, max_event_count);
    EXPECT_EQ(v.grains.grain(0, 0).attack, max_event_count / 2);
}

// Grains begun near 40 Hz last the full 0.2 s while the pitch climbs towards note 96, about 2093
// Hz, so new ones start faster than old ones end and the bank fills. More than twice as many
// periods begin as there are slots, so the voice must cope with a full bank and still give finite
// samples.
TEST(Voice, RisingPitchWithLongGrainsFillsTheBanksAndOverwrites) {
    VoiceSettings s = test::steady_settings();
    s.length = 0.2f;
    s.glide = 0.5f;
    Voice v;
    v.start(NoteStart{40.0f, 1, 1.0f, 1.0f, 96});  // glide up from 40 Hz
    std::uint32_t most = 0;
    for (int i = 0; i < 24000; ++i) {
        ASSERT_TRUE(std::isfinite(v.render_sample(s, VoiceModulation{}, sr, 0.999f)));
        most = std::max(most, static_cast<std::uint32_t>(v.grains.active_count(0)));
    }
    EXPECT_EQ(most, grains_per_bank);
    EXPECT_GT(v.period_counter, 2 * grains_per_bank);
}

TEST(Voice, GlideSlidesTheLog2FrequencyWithItsTimeConstant) {
    VoiceSettings s = test::steady_settings();
    s.glide = 0.1f;
    Voice v;
    v.start(NoteStart{220.0f, 1, 1.0f, 1.0f, 69});
    for (int i = 0; i < 4800; ++i) (void)v.render_sample(s, VoiceModulation{}, sr, 0.999f);
    // 4800 samples are 0.1 s, one time constant, after which 1/e ≈ 0.368 of the one-octave
    // distance is left: 440 · 2^-0.368 ≈ 341 Hz. A slide linear in hertz would stand near 359 Hz,
    // well outside the tolerance.
    EXPECT_NEAR(v.frequency, 440.0f * std::exp2(-std::exp(-1.0f)), 0.5f);

    s.glide = 0.0f;  // glide 0 jumps
    Voice j;
    j.start(NoteStart{220.0f, 1, 1.0f, 1.0f, 69});
    (void)j.render_sample(s, VoiceModulation{}, sr, 0.999f);
    EXPECT_FLOAT_EQ(j.frequency, 440.0f);
}

TEST(Voice, JitterAndVibratoDrawAndMoveOnlyWhenOn) {
    VoiceSettings s = test::steady_settings();
    Voice v = test::started_voice(57);
    // The generator's state is compared, not just the pitch, because with jitter at 0 it must not
    // be stepped at all.
    const std::uint32_t state = v.jitter_state;
    (void)test::render(v, s, VoiceModulation{}, sr, 4800);
    EXPECT_EQ(v.jitter_state, state);
    EXPECT_EQ(v.vibrato_phase, 0U);

    s.jitter = 1.0f;
    Voice j = test::started_voice(57);
    float lo = 1e9f, hi = 0.0f;
    for (int i = 0; i < 48000; ++i) {
        (void)j.render_sample(s, VoiceModulation{}, sr, 0.999f);
        lo = std::min(lo, j.fundamental);
        hi = std::max(hi, j.fundamental);
    }
    EXPECT_NE(j.jitter_state, state);
    // Full jitter stays within 4 %, 211.2 to 228.8 Hz, with 0.01 Hz for rounding. The last two
    // checks ask that one second, about 220 periods, also reaches beyond 3 % on both sides, so a
    // jitter that is too weak fails as well.
    EXPECT_GE(lo, 220.0f * 0.96f - 0.01f);
    EXPECT_LE(hi, 220.0f * 1.04f + 0.01f);
    EXPECT_LT(lo, 220.0f * 0.97f);
    EXPECT_GT(hi, 220.0f * 1.03f);
}

TEST(Voice, BreathSoundsThroughSilentFormantsAndNothingElseDoes) {
    VoiceSettings s = test::steady_settings();
    // A level of -100 dB has to mean off: a plain gain of 1e-5 would leave tiny samples, and the
    // loop below asks for exact zeros.
    s.formant_db = {-100, -100, -100, -100, -100};
    Voice quiet = test::started_voice(57);
    for (float y : test::render(quiet, s, VoiceModulation{}, sr, 4800)) ASSERT_EQ(y, 0.0f);

    s.breath = 1.0f;
    Voice noisy = test::started_voice(57);
    double energy = 0.0;
    for (float y : test::render(noisy, s, VoiceModulation{}, sr, 4800)) energy += double(y) * y;
    EXPECT_GT(energy / 4800.0, 1e-5);
}

// White noise of a fixed per-sample level through band-passes of fixed width loses half its
// in-band energy each time the rate doubles; the breath must sound the same at any host rate.
// The bright soprano "ee" puts F3 high enough for the filters' frequency warp to matter.
TEST(Voice, BreathKeepsItsLevelAtEveryRate) {
    struct Vowel {
        const char* name;
        std::uint8_t table;
        float pad_x, pad_y;
    };
    for (const Vowel vowel : {Vowel{"tenor ah", 1, 0.71f, 0.67f}, Vowel{"soprano ee", 3, 0.15f, 0.02f}}) {
        SCOPED_TRACE(vowel.name);
        VoiceSettings s = test::steady_settings();
        s.formant_db = {-100, -100, -100, -100, -100};
        s.breath = 1.0f;
        s.table = vowel.table;
        s.pad_x = vowel.pad_x;
        s.pad_y = vowel.pad_y;
        // Mean power in dB over 8 s, long enough for the noise to average out within the tolerance
        // below. The frame count follows the rate, so the same stretch of time is measured each
        // time. With an uncorrected noise level, 96 kHz would read about 3 dB low and 192 kHz
        // about 6 dB.
        const auto level_db = [&s](float rate) {
            Voice v = test::started_voice(57);
            const auto frames = static_cast<std::size_t>(8.0f * rate);
            double energy = 0.0;
            for (float y : test::render(v, s, VoiceModulation{}, rate, frames)) energy += double(y) * y;
            return 10.0 * std::log10(energy / static_cast<double>(frames));
        };
        const double at_48k = level_db(48000.0f);
        for (const float rate : {44100.0f, 96000.0f, 192000.0f}) {
            SCOPED_TRACE(rate);
            EXPECT_NEAR(level_db(rate), at_48k, 0.15);
        }
    }
}

TEST(Voice, StartSilencesTheOldNoteAndSeedsFromTheSerial) {
    VoiceSettings s = test::steady_settings();
    Voice v = test::started_voice(57, 5);
    (void)test::render(v, s, VoiceModulation{}, sr, 1000);
    // The 1000 samples before leave grains and phases behind. A start with the same serial must
    // wipe them, and rendering against an unused voice further down shows leftovers that the
    // single fields would miss.
    v.start(NoteStart{std::nullopt, 5, 0.8f, 1.0f, 57});
    EXPECT_EQ(v.grains.active_count(), 0U);
    Voice fresh = test::started_voice(57, 5);
    EXPECT_EQ(v.random, fresh.random);
    EXPECT_EQ(v.spread_offset, fresh.spread_offset);
    EXPECT_EQ(v.lfo1_offset, fresh.lfo1_offset);
    EXPECT_EQ(v.vibrato_offset, fresh.vibrato_offset);
    EXPECT_EQ(test::render(v, s, VoiceModulation{}, sr, 500), test::render(fresh, s, VoiceModulation{}, sr, 500));
    Voice other = test::started_voice(57, 6);
    EXPECT_NE(other.random, fresh.random);
    EXPECT_GE(fresh.random, -1.0f);
    EXPECT_LT(fresh.random, 1.0f);
    EXPECT_EQ(fresh.env1.stage, EnvelopeStage::Attack);
    EXPECT_EQ(fresh.env1.level, 0.0f);
}

// The sums a voice keeps from sample to sample, made again only where a routed source moved, and
// those that only a period's start reads made only then, render exactly what summing every
// source every sample renders: the LFOs, Env 2 (released halfway), a controller that moves and a
// sample-and-hold behind a delay, to destinations read every sample and at period starts.
TEST(Voice, ModulationMadeOnlyWhereAndWhenItIsReadRendersAsSummedEverySample) {
    using dorvik::params::LfoShape;
    using dorvik::params::ModDestination;
    using dorvik::params::ModSource;
    // The record takes the destination before the source, and both are passed as uint8_t, so
    // swapping them would still compile.
    const auto route = [](ModSource s, ModDestination d, float amount) {
        return ModSlotRecord{amount, static_cast<std::uint8_t>(d), no_via, static_cast<std::uint8_t>(s), false, false};
    };
    struct Case {
        const char* name;
        std::vector<ModSlotRecord> routes;
        LfoShape lfo2_shape;
    };
    // The first set feeds destinations read at period starts alone, so its sources go unread for
    // many samples. The second adds Pitch and Amp, which are needed every sample.
    const std::vector<Case> cases{
        {"period only", {route(ModSource::Lfo1, ModDestination::VowelX, 0.5f),
                         route(ModSource::Env2, ModDestination::Bandwidth, -0.4f),
                         route(ModSource::Lfo2, ModDestination::FormantShift, 0.3f)}, LfoShape::SampleAndHold},
        {"every sample too", {route(ModSource::Lfo1, ModDestination::VowelY, 0.5f),
                              route(ModSource::Lfo2, ModDestination::Pitch, 0.05f),
                              route(ModSource::ModWheel, ModDestination::Length, 0.5f),
                              route(ModSource::Env2, ModDestination::Amp, 1.0f)}, LfoShape::Triangle},
    };
    const VoiceSettings settings = test::steady_settings();
    const EnvelopeSettings env2{0.01f, 0.05f, 0.3f, 0.08f};
    const float dc = std::exp(-2.0f * 3.14159265f * 15.0f / sr);
    for (const Case& c : cases) {
        ModSlots slots{};
        std::copy(c.routes.begin(), c.routes.end(), slots.begin());
        const ModRoutes routes = mod_routes(slots);
        const LfoRate lfo1 = lfo_rate(3.0f, static_cast<std::uint8_t>(LfoShape::Sine), 0, 120.0f, false, 0, false, sr);
        // The 0.05 s delay keeps LFO 2 silent for 2400 samples and fades it in over the next 1200,
        // so the run covers silence, fade and full depth.
        const LfoRate lfo2 = lfo_rate(7.0f, static_cast<std::uint8_t>(c.lfo2_shape), 0, 120.0f, false, 0.05f, true, sr);
        Voice every = test::started_voice(57);
        Voice lazy = test::started_voice(57);
        ModSourceValues controllers{};
        for (std::size_t n = 0; n < 12000; ++n) {
            const ModSourceValues before = controllers;
            // The wheel rests at 0, jumps to 0.33 at sample 3000 and then creeps up by 1e-5 a
            // sample, so the kept sums meet a still source, a jump and a steady movement.
            controllers[static_cast<std::size_t>(ModSource::ModWheel)] = n < 3000 ? 0.0f : 0.3f + 1e-5f * static_cast<float>(n);
            if (n == 6000) every.gate_off = lazy.gate_off = true;

            // The reference voice: every route is summed afresh for this sample, with nothing
            // carried over.
            every.advance_modulation(env2, lfo1, lfo2, sr);
            ModSums sums{};
            matrix_sum(routes, every.source_values(controllers), sums);
            const float want = every.render_sample(settings, make_voice_modulation(1.0f, sums), sr, dc);

            const ModulationInputs inputs{routes, 1, controllers, 1.0f, lfo1, lfo2};
            const std::uint16_t now = routes.per_sample_sources;
            // An LFO that feeds nothing per sample is flagged as unread here; it must still move
            // on, so that the next period start finds it where the reference voice has it.
            lazy.advance_modulation(env2, lfo1, lfo2, sr, (now & source_bit(ModSource::Lfo1)) != 0,
                                    (now & source_bit(ModSource::Lfo2)) != 0);
            // Controllers live outside the voice, so their moves are marked for it, before the
            // refresh that relies on the marks. Or-ing keeps marks already set.
            lazy.moved_sources |= differing_sources(controllers, before);
            lazy.refresh_modulation(inputs, now);
            // The inputs go along so that the sums read at a period's start can be made inside the
            // call, on the sample where the period begins.
            const float got = lazy.render_sample(settings, lazy.modulation, sr, dc, &inputs);
            ASSERT_EQ(got, want) << c.name << " at sample " << n;
        }
    }
}

}  // namespace
}  // namespace kavri::dsp
