/*
 * Pins down how the effects chain starts, fades, stops, orders and resets its effects, and the
 * latency it reports. Most tests pass switches and an order to fx_order_apply, run samples through
 * process, and then read the chain's arrays, which are indexed by effect and not by place in the
 * order. A new chain has every switch on, so a test that wants a fade-in first applies an empty
 * switch set. Only a change from off to on marks an effect as just enabled, and that mark waits
 * until the effect really starts.
 */
#include "dorvik/src/effects/chain.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace dorvik::effects {
namespace {

// The filter is the first effect kind, so this is its index in the chain's arrays.
constexpr std::size_t filter_k = 0;

// The set starts all false, so an effect not listed is off and only({}) switches everything off.
FxSwitches only(std::initializer_list<EffectKind> kinds) {
    FxSwitches s{};
    for (EffectKind k : kinds) s[effect_index(k)] = true;
    return s;
}

// With no slots given, every effect is filled in by ascending kind.
FxOrder identity_order() { return fx_order_from_slots({}); }

// A sine of amplitude 0.5 at sample n. Each call works from n alone, so a test can stop and resume
// the signal at any sample.
float sine(int n, float freq = 440.0f, float sr = 44100.0f) {
    return 0.5f * std::sin(6.2831855f * freq * static_cast<float>(n) / sr);
}

TEST(FxChain, NewBuildsAStoppedChainWithEverySwitchOn) {
    const FxChain chain(48000.0f);
    EXPECT_EQ(chain.sample_rate, 48000.0f);
    EXPECT_EQ(chain.order, identity_order());
    for (std::size_t k = 0; k < effect_count; ++k) {
        EXPECT_TRUE(chain.enabled[k]);
        // Switched on but not yet running, and without the just-enabled mark, so a first start
        // goes straight to full level instead of fading in.
        EXPECT_FALSE(chain.running[k]);
        EXPECT_FALSE(chain.just_enabled[k]);
        EXPECT_EQ(chain.level[k], 0.0f);
        EXPECT_EQ(chain.input_ramp[k], 0.0f);
    }
    // The line lengths follow the sample rate: 2164 samples at 48000 Hz and 1988 at 44100 Hz are
    // both about 45 ms.
    EXPECT_EQ(chain.chorus.lines[0].size(), 2164u);
    EXPECT_EQ(chain.flanger.lines[0].size(), 1444u);
    EXPECT_EQ(FxChain(44100.0f).chorus.lines[1].size(), 1988u);
    EXPECT_EQ(FxChain(44100.0f).flanger.lines[1].size(), 1327u);
    // A rate that is NaN or negative falls back to 44100.
    EXPECT_EQ(FxChain(std::nanf("")).sample_rate, 44100.0f);
    EXPECT_EQ(FxChain(-5.0f).sample_rate, 44100.0f);
}

TEST(FxChain, EverythingOffPassesTheInputBitExact) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> dist(-2.0f, 2.0f);
    // Two ways to have nothing to do: every switch off, or every switch but the distortion's on
    // with the default settings. The distortion is left out because its slot runs even at mix 0
    // and would delay the signal.
    for (const FxSwitches& switches : {FxSwitches{}, [] {
                                           FxSwitches s;
                                           s.fill(true);
                                           s[effect_index(EffectKind::Distortion)] = false;
                                           return s;
                                       }()}) {
        FxChain chain(44100.0f);
        fx_order_apply(chain, switches, fx_order_from_slots(std::vector<std::int32_t>{4, 8, 1, 3, 2, 7, 6, 5}));
        EXPECT_EQ(chain.latency(), 0u);
        for (int n = 0; n < 2000; ++n) {
            const float l = dist(rng), r = dist(rng);
            // The trailing underscore is needed because "or" is an operator keyword in C++.
            const auto [ol, or_] = chain.process(l, r, default_fx_settings);
            ASSERT_EQ(ol, l);
            ASSERT_EQ(or_, r);
        }
    }
}

TEST(FxChain, LatencyFollowsTheDistortionSwitchOnly) {
    FxChain chain(44100.0f);
    EXPECT_EQ(chain.latency(), 31u);  // every switch starts on
    fx_order_apply(chain, only({EffectKind::Distortion}), identity_order());
    FxSettings s;  // the distortion's mix is 0, yet its slot keeps running
    for (int n = 0; n < 10; ++n) (void)chain.process(0.1f, 0.1f, s);
    EXPECT_TRUE(chain.running[effect_index(EffectKind::Distortion)]);
    EXPECT_EQ(chain.latency(), 31u);
    // No sample is processed after this, so the latency drops with the switch itself and does not
    // wait for the fade-out.
    fx_order_apply(chain, only({EffectKind::Filter}), identity_order());
    EXPECT_EQ(chain.latency(), 0u);
}

TEST(FxChain, ADistortionAtMixZeroDelaysTheSignalBy31Samples) {
    FxChain chain(44100.0f);
    // Off and then on, so the distortion is marked as just enabled and has to fade in before the
    // comparison below.
    fx_order_apply(chain, only({}), identity_order());
    fx_order_apply(chain, only({EffectKind::Distortion}), identity_order());
    FxSettings s;  // dist_mix 0
    std::vector<float> in, out;
    for (int n = 0; n < 3000; ++n) {
        // At 6000 Hz a cycle lasts 7.35 samples, so one sample of lag is a large phase shift. Lags
        // 24 and 38, about a cycle away from 31, still miss by about a third of a sample.
        in.push_back(sine(n, 6000.0f));
        out.push_back(chain.process(in.back(), in.back(), s).first);
    }
    EXPECT_EQ(chain.level[effect_index(EffectKind::Distortion)], 1.0f);
    // The dry path is an all-pass of the input, so look for the lag that matches best at a
    // frequency far above the distortion's crossover.
    int best_lag = -1;
    float best = 1e9f;
    for (int lag = 20; lag < 43; ++lag) {
        float err = 0.0f;
        // Starts at sample 1000, well after the 441-sample fade-in, and this also keeps n - lag
        // inside the input.
        for (int n = 1000; n < 3000; ++n) err += std::fabs(out[n] - in[n - lag]);
        if (err < best) {
            best = err;
            best_lag = lag;
        }
    }
    EXPECT_EQ(best_lag, 31);
    EXPECT_EQ(chain.latency(), 31u);
}

TEST(FxOrder, FromSlots) {
    struct Case {
        std::vector<std::int32_t> slots;
        std::vector<int> order;
    };
    // Slot values are kinds counted from 1, with 0 for an empty slot. In the first case 3 gives
    // kind 2, the second 3 is a repeat, 9 is out of range and 0 is empty. Then 1, 2 and 8 give 0,
    // 1 and 7, and the missing kinds 3, 4, 5 and 6 follow in ascending order.
    const Case cases[] = {
        {{3, 3, 9, 0, 1, 1, 2, 8}, {2, 0, 1, 7, 3, 4, 5, 6}},
        {{0, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 2, 3, 4, 5, 6, 7}},
        {{8, 7, 6, 5, 4, 3, 2, 1}, {7, 6, 5, 4, 3, 2, 1, 0}},
        {{}, {0, 1, 2, 3, 4, 5, 6, 7}},
        {{-1, 15, 9, 100}, {0, 1, 2, 3, 4, 5, 6, 7}},
        {{5, 5, 5, 5, 5, 5, 5, 5, 1, 2, 3}, {4, 0, 1, 2, 3, 5, 6, 7}},
    };
    for (const Case& c : cases) {
        const FxOrder got = fx_order_from_slots(c.slots);
        std::vector<int> as_int;
        for (EffectKind k : got) as_int.push_back(static_cast<int>(k));
        EXPECT_EQ(as_int, c.order);
    }
}

TEST(FxOrder, ApplyMarksOffToOnChangesAndRepairsTheOrder) {
    FxChain chain(44100.0f);
    // Switches everything off from the all-on state of a new chain. Going off sets no marks.
    fx_order_apply(chain, only({}), identity_order());
    for (bool j : chain.just_enabled) EXPECT_FALSE(j);
    fx_order_apply(chain, only({EffectKind::Chorus}), identity_order());
    EXPECT_TRUE(chain.just_enabled[effect_index(EffectKind::Chorus)]);
    // Survives while the switch stays on, clears when it goes off.
    fx_order_apply(chain, only({EffectKind::Chorus, EffectKind::EQ}), identity_order());
    // No sample has run, so the chorus has not started and its mark is still waiting, even though
    // its switch did not change this time.
    EXPECT_TRUE(chain.just_enabled[effect_index(EffectKind::Chorus)]);
    EXPECT_TRUE(chain.just_enabled[effect_index(EffectKind::EQ)]);
    fx_order_apply(chain, only({EffectKind::EQ}), identity_order());
    EXPECT_FALSE(chain.just_enabled[effect_index(EffectKind::Chorus)]);

    // A list with a repeat or a kind out of range never reaches the slot loop as it stands.
    FxOrder broken = identity_order();
    // Replaces the flanger by a second filter, and the next line replaces the reverb by a value
    // that is no effect.
    broken[3] = EffectKind::Filter;
    broken[5] = static_cast<EffectKind>(200);
    fx_order_apply(chain, only({}), broken);
    // Both bad entries are dropped and the rest close up, then the two missing kinds, flanger and
    // reverb, are added at the end.
    EXPECT_EQ(chain.order, (FxOrder{EffectKind::Filter, EffectKind::Distortion, EffectKind::Chorus, EffectKind::Delay,
                                    EffectKind::EQ, EffectKind::Rotary, EffectKind::Flanger, EffectKind::Reverb}));
}

// Counts the samples an effect keeps running after its switch goes off, and how many it
// takes to reach full level once it is switched on again.
void check_fades(float sr, int expected_steps) {
    FxChain chain(sr);
    FxSettings s;
    s.fxfilter_mix = 1.0f;
    // Everything goes off first, so that the next call is an off-to-on change and the filter fades
    // in rather than starting at level 1.
    fx_order_apply(chain, only({}), identity_order());
    fx_order_apply(chain, only({EffectKind::Filter}), identity_order());
    int n = 0;
    // The limit of three times the expected length ends the loop if the level never reaches 1, so
    // a broken fade fails instead of hanging.
    for (; n < 3 * expected_steps && chain.level[filter_k] < 1.0f; ++n) (void)chain.process(sine(n), sine(n), s);
    EXPECT_EQ(n, expected_steps) << "fade-in at " << sr;

    fx_order_apply(chain, only({}), identity_order());
    int processed = 0;
    for (int i = 0; i < 3 * expected_steps; ++i) {
        (void)chain.process(sine(i), sine(i), s);
        // The sample that brings the level to 0 also stops the slot, so it leaves the loop
        // uncounted. A fade of 441 steps therefore gives 440 here.
        if (!chain.running[filter_k]) break;
        EXPECT_GT(chain.level[filter_k], 0.0f);
        ++processed;
    }
    EXPECT_EQ(processed, expected_steps - 1) << "fade-out at " << sr;
    EXPECT_EQ(chain.level[filter_k], 0.0f);

    // On again: a fresh start from level 0 with the effect reset.
    chain.filter.left.s1 = 0.5f;
    fx_order_apply(chain, only({EffectKind::Filter}), identity_order());
    (void)chain.process(0.0f, 0.0f, s);
    // The start cleared the value planted above. The input is silence, so the filter has nothing
    // to put back into s1.
    EXPECT_EQ(chain.filter.left.s1, 0.0f);
    EXPECT_FLOAT_EQ(chain.level[filter_k], chain.crossfade_step());
    // The sample processed above already took the first step.
    int rising = 1;
    while (chain.level[filter_k] < 1.0f && rising < 3 * expected_steps) {
        (void)chain.process(0.0f, 0.0f, s);
        ++rising;
    }
    EXPECT_EQ(rising, expected_steps) << "fade-in after a stop at " << sr;
}

TEST(FxChain, SwitchingFadesOverTenMilliseconds) {
    // 10 ms is 441 samples at 44100 Hz and 480 at 48000 Hz.
    check_fades(44100.0f, 441);
    check_fades(48000.0f, 480);
}

TEST(FxChain, FadeOutRampsTheOutputFromWetToDry) {
    FxChain chain(44100.0f);
    FxSettings s;
    s.fxfilter_mix = 1.0f;
    s.fxfilter_cutoff = 300.0f;
    // The filter's switch was on from the start, so it begins at full level and the thousand
    // samples below only settle it.
    fx_order_apply(chain, only({EffectKind::Filter}), identity_order());
    for (int n = 0; n < 1000; ++n) (void)chain.process(sine(n, 3000.0f), sine(n, 3000.0f), s);
    fx_order_apply(chain, only({}), identity_order());
    // A copy of the settled filter, taken before the fade's first sample. It runs on the same
    // input and gives the fully wet signal to compare against.
    FilterFx shadow = chain.filter;
    // 440 samples, one short of the whole fade, so the level is still above 0 at the end of the
    // loop.
    for (int n = 1000; n < 1440; ++n) {
        const float x = sine(n, 3000.0f);
        const float wet = shadow.process(s, 44100.0f, x, x).first;
        const float out = chain.process(x, x, s).first;
        const float lv = chain.level[filter_k];
        // The level read after the call is the one that this sample was blended with. At level 1
        // the output would be wet, at 0 it would be x.
        EXPECT_FLOAT_EQ(out, x + lv * (wet - x));
    }
    // Idle, and so skipped, only once the last sample of the fade has run.
    EXPECT_FALSE(chain.idle());
    (void)chain.process(0.0f, 0.0f, s);
    // This was sample 441 of the fade, the one that reaches 0 and stops the slot.
    EXPECT_EQ(chain.level[filter_k], 0.0f);
    EXPECT_TRUE(chain.idle());
}

TEST(FxChain, OrderDecidesWhichEffectComesFirst) {
    FxSettings s;
    s.fxfilter_mix = 1.0f;
    s.fxfilter_cutoff = 800.0f;
    s.fxfilter_res = 0.7f;
    s.flanger_mix = 0.7f;
    s.flanger_feedback = 0.8f;
    for (bool filter_first : {true, false}) {
        FxChain chain(44100.0f);
        const std::vector<std::int32_t> slots =
            filter_first ? std::vector<std::int32_t>{1, 4} : std::vector<std::int32_t>{4, 1};
        // The slots count effects from 1, so 1 is the filter and 4 the flanger. The order is
        // completed with the other effects, but they are off and pass the signal through.
        fx_order_apply(chain, only({EffectKind::Filter, EffectKind::Flanger}), fx_order_from_slots(slots));
        FilterFx filter;
        FlangerFx flanger(44100.0f);
        // Both start at level 1 with full input (the switches were already on at build).
        for (int n = 0; n < 3000; ++n) {
            // The click every 200 samples adds sharp edges with content far above the 700 Hz tone.
            const float x = sine(n, 700.0f) + (n % 200 == 0 ? 0.5f : 0.0f);
            // The right channel is the left one inverted, so swapped or merged channels would show
            // up.
            std::pair<float, float> v{x, -x};
            if (filter_first) {
                v = filter.process(s, 44100.0f, v.first, v.second);
                v = flanger.process(s, 44100.0f, v.first, v.second);
            } else {
                v = flanger.process(s, 44100.0f, v.first, v.second);
                v = filter.process(s, 44100.0f, v.first, v.second);
            }
            const auto got = chain.process(x, -x, s);
            // Exact equality: a slot at full level must add no rounding of its own to what the
            // effect returns.
            ASSERT_EQ(got.first, v.first) << n;
            ASSERT_EQ(got.second, v.second) << n;
        }
    }
}

TEST(FxChain, ASwitchToggledWithinABlockChangesNothing) {
    // Only the switch value at the block start is applied, so off-and-on between two block
    // starts reaches the chain as two applications of "on".
    FxSettings s;
    s.chorus_mix = 0.5f;
    FxChain steady(44100.0f), toggled(44100.0f);
    fx_order_apply(steady, only({EffectKind::Chorus}), identity_order());
    fx_order_apply(toggled, only({EffectKind::Chorus}), identity_order());
    for (int block = 0; block < 8; ++block) {
        // Applies "on" again at each block start, which must neither mark the chorus as just
        // enabled nor restart its fade. The steady chain gets this call only once.
        fx_order_apply(toggled, only({EffectKind::Chorus}), identity_order());
        for (int i = 0; i < 64; ++i) {
            const int n = block * 64 + i;
            ASSERT_EQ(steady.process(sine(n), sine(n), s), toggled.process(sine(n), sine(n), s));
        }
    }
    EXPECT_EQ(steady.level, toggled.level);
}

TEST(FxChain, MixAtZeroStopsTheSlotAndAJustEnabledEffectLaterFadesIn) {
    FxChain chain(44100.0f);
    fx_order_apply(chain, only({}), identity_order());
    // An off-to-on change, so the chorus carries the just-enabled mark from here on.
    fx_order_apply(chain, only({EffectKind::Chorus}), identity_order());
    FxSettings s;  // chorus mix 0
    const std::size_t k = effect_index(EffectKind::Chorus);
    for (int n = 0; n < 100; ++n) (void)chain.process(sine(n), sine(n), s);
    EXPECT_FALSE(chain.running[k]);
    // The mark outlasts a hundred samples at mix 0, because only a real start uses it up.
    EXPECT_TRUE(chain.just_enabled[k]);
    s.chorus_mix = 0.5f;
    (void)chain.process(0.1f, 0.1f, s);
    EXPECT_TRUE(chain.running[k]);
    EXPECT_FALSE(chain.just_enabled[k]);
    // The first sample after the mix rises is already one step into the fade.
    EXPECT_FLOAT_EQ(chain.level[k], chain.crossfade_step());

    // A mix back at 0 stops the slot at once, without a fade.
    s.chorus_mix = 0.0f;
    (void)chain.process(0.1f, 0.1f, s);
    EXPECT_FALSE(chain.running[k]);
    // Unlike a switch going off, which takes 10 ms to fade, a mix of 0 drops the level within one
    // sample.
    EXPECT_EQ(chain.level[k], 0.0f);
    // A mix that is not a number counts as above 0.
    s.chorus_mix = std::nanf("");
    (void)chain.process(0.1f, 0.1f, s);
    EXPECT_TRUE(chain.running[k]);
}

// Raising an effect's mix from 0 while its switch is on restarts the slot at level 1. The
// effect then hears its full input, so the output moves away from the dry signal by no more
// than the effect's own mix allows instead of dropping toward silence.
TEST(FxChain, RaisingTheMixWhileOnNeverDropsTheSignal) {
    struct Case {
        EffectKind kind;
        // A pointer to a member, so that one loop can set a different mix for each effect.
        float FxSettings::*mix;
    };
    const Case cases[] = {{EffectKind::Filter, &FxSettings::fxfilter_mix},
                          {EffectKind::Chorus, &FxSettings::chorus_mix},
                          {EffectKind::Flanger, &FxSettings::flanger_mix}};
    for (const Case& c : cases) {
        FxChain chain(44100.0f);
        // The switch was on from the start and stays on, so the effect carries no just-enabled
        // mark.
        fx_order_apply(chain, only({c.kind}), identity_order());
        FxSettings s;
        // The mix is still 0, so the slot stays stopped while the signal runs.
        for (int n = 0; n < 200; ++n) (void)chain.process(sine(n), sine(n), s);
        const float mix = 0.1f;
        // The dot binds tighter than .*, so this sets the member of s that c.mix points to.
        s.*c.mix = mix;
        // 441 samples are the length of a full fade, so a dip caused by one would fall inside this
        // window.
        for (int n = 200; n < 200 + 441; ++n) {
            const float x = sine(n);
            const auto [l, r] = chain.process(x, x, s);
            // |wet| stays below 2 * 0.5 here for all three effects, so the blend with mix 0.1 keeps
            // the output within 0.1 * (0.5 + 1) of the dry signal.
            ASSERT_LE(std::fabs(l - x), mix * 1.5f) << static_cast<int>(c.kind) << " at " << n;
            ASSERT_LE(std::fabs(r - x), mix * 1.5f);
        }
        EXPECT_EQ(chain.level[effect_index(c.kind)], 1.0f);
    }
}

TEST(FxChain, ResetRestartsEveryEnabledEffectOnTheNextSample) {
    FxChain chain(44100.0f);
    FxSettings s;
    s.fxfilter_mix = 1.0f;
    s.flanger_mix = 1.0f;
    // The filter and the distortion stay on from the start and get no mark. The flanger goes off
    // here, so that the next call marks it.
    fx_order_apply(chain, only({EffectKind::Filter, EffectKind::Distortion}), identity_order());
    fx_order_apply(chain, only({EffectKind::Filter, EffectKind::Distortion, EffectKind::Flanger}), identity_order());
    for (int n = 0; n < 50; ++n) (void)chain.process(sine(n), sine(n), s);
    // The flanger's start took note of its switch; a second one is marked afresh.
    fx_order_apply(chain, only({EffectKind::Filter, EffectKind::Distortion, EffectKind::Flanger}), identity_order());
    // Only the chorus changes from off to on here. Its mix is 0, so its mark is still unused when
    // the reset comes.
    fx_order_apply(chain, only({EffectKind::Filter, EffectKind::Distortion, EffectKind::Flanger, EffectKind::Chorus}),
                   identity_order());
    s.chorus_mix = 0.0f;
    chain.reset();
    const FxOrder order_before = chain.order;
    // The reset itself only stops the slots. Nothing runs again until the next sample.
    for (std::size_t k = 0; k < effect_count; ++k) {
        EXPECT_FALSE(chain.running[k]);
        EXPECT_EQ(chain.level[k], 0.0f);
    }
    EXPECT_EQ(chain.filter.left.s1, 0.0f);
    (void)chain.process(0.2f, 0.2f, s);
    const float step = chain.crossfade_step();
    // An effect without the mark comes back at full level and with full input on the first sample.
    EXPECT_EQ(chain.level[effect_index(EffectKind::Filter)], 1.0f);
    EXPECT_EQ(chain.input_ramp[effect_index(EffectKind::Filter)], 1.0f);
    // The distortion fades in after a reset, with its input ramped too, although its switch did
    // not change.
    EXPECT_FLOAT_EQ(chain.level[effect_index(EffectKind::Distortion)], step);
    EXPECT_FLOAT_EQ(chain.input_ramp[effect_index(EffectKind::Distortion)], step);
    EXPECT_EQ(chain.level[effect_index(EffectKind::Flanger)], 1.0f);
    EXPECT_FALSE(chain.running[effect_index(EffectKind::Chorus)]);
    // The reset leaves the mark alone, so the chorus will still fade in when its mix rises.
    EXPECT_TRUE(chain.just_enabled[effect_index(EffectKind::Chorus)]);
    EXPECT_EQ(chain.order, order_before);
}

TEST(FxChain, AJustEnabledStartRampsItsInput) {
    FxChain chain(44100.0f);
    fx_order_apply(chain, only({}), identity_order());
    // The off-to-on change makes this a marked start, which ramps the effect's input as well as
    // its output.
    fx_order_apply(chain, only({EffectKind::Filter}), identity_order());
    FxSettings s;
    s.fxfilter_mix = 1.0f;
    s.fxfilter_cutoff = 20000.0f;
    // The first sample feeds the effect silence and blends one step of its output.
    const auto [l, r] = chain.process(1.0f, 1.0f, s);
    const float step = chain.crossfade_step();
    // The filter hears silence and returns 0, so the blend is 1 + step * (0 - 1). With a 10 ms
    // fade at 44100 Hz the step is about 1/441, giving roughly 0.9977.
    EXPECT_FLOAT_EQ(l, 1.0f - step);
    // The ramp moves on after it has been used: this sample was fed at 0 and the next one will be
    // fed at one step.
    EXPECT_FLOAT_EQ(chain.input_ramp[filter_k], step);
    (void)r;
}

TEST(FxChain, ASpanGivesWhatTheSamplesOneByOneGive) {
    // Every effect on in a shuffled order, through starts, fades, a stop on a zero mix, a reset
    // and spans of many lengths: each effect's state runs the same samples either way.
    FxSettings s;
    // Goes through pointers so that the loop writes to the members of s and not to copies.
    for (float* mix : {&s.fxfilter_mix, &s.dist_mix, &s.chorus_mix, &s.flanger_mix, &s.delay_mix, &s.reverb_mix,
                       &s.eq_mix, &s.rotary_mix}) {
        *mix = 0.5f;
    }
    s.dist_drive = 0.8f;
    s.delay_feedback = 0.6f;
    const FxOrder order = fx_order_from_slots(std::vector<std::int32_t>{6, 2, 8, 4, 1, 7, 3, 5});
    FxSwitches all;
    all.fill(true);
    // The chorus and the rotary are the two effects switched off and on again during the runs
    // below.
    FxSwitches some = all;
    some[effect_index(EffectKind::Chorus)] = false;
    some[effect_index(EffectKind::Rotary)] = false;

    FxChain by_sample(48000.0f), by_span(48000.0f);
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> dist(-1.0f, 1.0f);
    std::vector<float> left, right;
    // Keeps counting across the runs, so the sine continues without a jump from one span to the
    // next.
    int n = 0;
    // Runs one block through both chains, with the switches applied once at its start. A failed
    // assertion leaves only this lambda, so later runs still take place.
    const auto run = [&](std::uint32_t frames, const FxSwitches& switches, const FxSettings& settings) {
        fx_order_apply(by_sample, switches, order);
        fx_order_apply(by_span, switches, order);
        left.resize(frames);
        right.resize(frames);
        // Collected before the span runs, because process_span overwrites left and right with its
        // output.
        std::vector<std::pair<float, float>> expected;
        for (std::uint32_t i = 0; i < frames; ++i, ++n) {
            left[i] = sine(n, 330.0f, 48000.0f) + 0.1f * dist(rng);
            // Noise only and quieter than the left channel, so the two channels never carry the
            // same signal.
            right[i] = 0.2f * dist(rng);
            expected.push_back(by_sample.process(left[i], right[i], settings));
        }
        by_span.process_span(left.data(), right.data(), frames, settings);
        for (std::uint32_t i = 0; i < frames; ++i) {
            // Compares bits, which is stricter than comparing floats: 0 and -0 would count as
            // different.
            ASSERT_EQ(std::bit_cast<std::uint32_t>(left[i]), std::bit_cast<std::uint32_t>(expected[i].first)) << n;
            ASSERT_EQ(std::bit_cast<std::uint32_t>(right[i]), std::bit_cast<std::uint32_t>(expected[i].second)) << n;
        }
    };
    FxSettings flanger_stopped = s;
    flanger_stopped.flanger_mix = 0.0f;
    // Lengths from a single sample up to 600, so that the chain is cut at uneven places.
    for (const std::uint32_t frames : {1u, 7u, 64u, 128u, 600u}) run(frames, all, s);
    // These spans come to 367 samples, less than the 480 of a fade at 48000 Hz, so the chorus and
    // the rotary are still fading out when the next run switches them on again.
    for (const std::uint32_t frames : {3u, 300u, 64u}) run(frames, some, s);
    // The flanger's mix of 0 stops its slot at once, and the run after this one starts it again.
    run(500, all, flanger_stopped);
    run(700, all, s);
    by_sample.reset();
    by_span.reset();
    for (const std::uint32_t frames : {1u, 128u, 1000u}) run(frames, all, s);
    // Equal output could still leave different fade states behind, so the two chains' levels and
    // steady values are compared as well.
    EXPECT_EQ(by_sample.level, by_span.level);
    EXPECT_EQ(by_sample.steady, by_span.steady);
}

}  // namespace
}  // namespace dorvik::effects
