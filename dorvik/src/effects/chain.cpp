#include "dorvik/src/effects/chain.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "dorvik/src/lanes/vector.h"
#include "dorvik/src/effects/ramp.h"

namespace dorvik::effects {
namespace {

float chain_rate(float rate) {
    if (!std::isfinite(rate) || rate <= 0.0f) return 44100.0f;
    return std::min(rate, 1536000.0f);
}

}  // namespace

FxChain::FxChain(float rate)
    : chorus(chain_rate(rate)),
      flanger(chain_rate(rate)),
      delay(chain_rate(rate), chain_delay_max_time),
      reverb(chain_rate(rate)),
      rotary(chain_rate(rate)),
      eq(chain_rate(rate)),
      sample_rate(chain_rate(rate)) {
    enabled.fill(true);
    for (std::size_t i = 0; i < effect_count; ++i) order[i] = all_effect_kinds[i];
}

void FxChain::reset() noexcept {
    for (EffectKind kind : all_effect_kinds) effect_reset_by_type(*this, kind);
    running.fill(false);
    steady.fill(false);
    level.fill(0.0f);
    input_ramp.fill(0.0f);
}

std::uint32_t FxChain::latency() const noexcept {
    return enabled[effect_index(EffectKind::Distortion)] ? kDistortionLatency : 0;
}

float effect_mix(EffectKind kind, const FxSettings& s) noexcept {
    switch (kind) {
    case EffectKind::Filter: return s.fxfilter_mix;
    case EffectKind::Distortion: return s.dist_mix;
    case EffectKind::Chorus: return s.chorus_mix;
    case EffectKind::Flanger: return s.flanger_mix;
    case EffectKind::Delay: return s.delay_mix;
    case EffectKind::Reverb: return s.reverb_mix;
    case EffectKind::EQ: return s.eq_mix;
    case EffectKind::Rotary: return s.rotary_mix;
    }
    return 0.0f;
}

void effect_reset_by_type(FxChain& chain, EffectKind kind) noexcept {
    switch (kind) {
    case EffectKind::Filter: chain.filter.reset(); break;
    case EffectKind::Distortion:
        chain.distortion[0].reset();
        chain.distortion[1].reset();
        break;
    case EffectKind::Chorus: chain.chorus.reset(); break;
    case EffectKind::Flanger: chain.flanger.reset(); break;
    case EffectKind::Delay: chain.delay.reset(); break;
    case EffectKind::Reverb: chain.reverb.reset(); break;
    case EffectKind::EQ: chain.eq.reset(); break;
    case EffectKind::Rotary: chain.rotary.reset(); break;
    }
}

namespace {

bool same_bits(float a, float b) noexcept { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

// The controls are a function of the settings alone, so settings equal bit for bit make the same.
// distortion_settings copies its fields from FxSettings, where the eight floats lead as they lead
// DistortionSettings, so the copy is compared with them where they lie.
static_assert(offsetof(FxSettings, dist_drive) == 0 && offsetof(DistortionSettings, dist_drive) == 0 &&
              offsetof(FxSettings, dist_tone) == 4 && offsetof(DistortionSettings, dist_tone) == 4 &&
              offsetof(FxSettings, dist_mix) == 8 && offsetof(DistortionSettings, dist_mix) == 8 &&
              offsetof(FxSettings, dist_bias) == 12 && offsetof(DistortionSettings, dist_bias) == 12 &&
              offsetof(FxSettings, dist_low_cut) == 16 && offsetof(DistortionSettings, dist_low_cut) == 16 &&
              offsetof(FxSettings, dist_presence) == 20 && offsetof(DistortionSettings, dist_presence) == 20 &&
              offsetof(FxSettings, dist_xover) == 24 && offsetof(DistortionSettings, dist_xover) == 24 &&
              offsetof(FxSettings, dist_keep) == 28 && offsetof(DistortionSettings, dist_keep) == 28 &&
              offsetof(DistortionSettings, dist_shape) == 32 && sizeof(float) == 4);

bool same_bits(const FxSettings& s, const DistortionSettings& made_from) noexcept {
    return std::memcmp(&s, &made_from, offsetof(DistortionSettings, dist_shape)) == 0 &&
           s.dist_shape == made_from.dist_shape;
}

// The mix of one effect, the kind known where the slot loop is compiled.
template <EffectKind K>
[[gnu::always_inline]] inline float mix_of(const FxSettings& s) noexcept {
    if constexpr (K == EffectKind::Filter) return s.fxfilter_mix;
    if constexpr (K == EffectKind::Distortion) return s.dist_mix;
    if constexpr (K == EffectKind::Chorus) return s.chorus_mix;
    if constexpr (K == EffectKind::Flanger) return s.flanger_mix;
    if constexpr (K == EffectKind::Delay) return s.delay_mix;
    if constexpr (K == EffectKind::Reverb) return s.reverb_mix;
    if constexpr (K == EffectKind::EQ) return s.eq_mix;
    if constexpr (K == EffectKind::Rotary) return s.rotary_mix;
}

template <EffectKind K>
[[gnu::always_inline]] inline std::pair<float, float> run_effect(FxChain& c, float in_l, float in_r,
                                                                 const FxSettings& s) noexcept {
    if constexpr (K == EffectKind::Filter) return c.filter.process(s, c.sample_rate, in_l, in_r);
    if constexpr (K == EffectKind::Distortion) {
        if (!c.distortion_controls_valid || !same_bits(s, c.distortion_made_from) ||
            !same_bits(c.sample_rate, c.distortion_controls_now.sample_rate)) [[unlikely]] {
            const DistortionSettings d = distortion_settings(s);
            c.distortion_controls_now = distortion_controls(d, c.sample_rate);
            c.distortion_made_from = d;
            c.distortion_controls_valid = true;
        }
        const DistortionControls& controls = c.distortion_controls_now;
        return distortion_process(c.distortion, in_l, in_r, controls);
    }
    if constexpr (K == EffectKind::Chorus) return c.chorus.process(s, c.sample_rate, in_l, in_r);
    if constexpr (K == EffectKind::Flanger) return c.flanger.process(s, c.sample_rate, in_l, in_r);
    if constexpr (K == EffectKind::Delay) return c.delay.process(s, in_l, in_r);
    if constexpr (K == EffectKind::Reverb) return c.reverb.process(in_l, in_r, s);
    if constexpr (K == EffectKind::EQ) return c.eq.process(in_l, in_r, s);
    if constexpr (K == EffectKind::Rotary) return c.rotary.process(s, in_l, in_r);
}

// Whether a slot stops on its mix: at or below 0, but for the distortion. An ordered test: a mix
// that is not a number counts as above 0.
[[gnu::always_inline]] inline bool stops_on(EffectKind kind, float mix) noexcept {
    return kind != EffectKind::Distortion && mix <= 0.0f;
}

[[gnu::always_inline]] inline void stop_slot(FxChain& c, std::size_t k) noexcept {
    c.running[k] = false;
    c.steady[k] = false;
    c.level[k] = 0.0f;
}

// Stops the slot when its mix says so, and says so.
template <EffectKind K>
[[gnu::always_inline]] inline bool stops_on_mix(FxChain& c, const FxSettings& s) noexcept {
    if (!stops_on(K, mix_of<K>(s))) return false;
    stop_slot(c, effect_index(K));
    return true;
}

// The chain's signal between slots: left in lane 0, right in lane 1; lanes 2 and 3 carry zeros
// along. Lane by lane the mixes are the scalar ones.
using lanes::f32x4;

// The crossfade of a slot that is switched on or still running, but not steady, up to its
// effect's step: whether the effect runs this sample, at what output level, and the gain of its
// input while that ramps in.
struct SlotFade {
    bool runs = false;
    float level = 0.0f;
    bool input_ramps = false;
    float input_gain = 1.0f;
};

// One function for every kind, out of the slot templates: a sound change starts all eight slots
// at once, when none of this code is in the cache.
[[gnu::noinline]] SlotFade fade_slot(FxChain& c, EffectKind kind, float mix) noexcept {
    const std::size_t k = effect_index(kind);
    if (stops_on(kind, mix)) {
        stop_slot(c, k);
        return {};
    }
    const float step = c.crossfade_step();
    float target;
    if (c.running[k]) {
        c.just_enabled[k] = false;
        target = c.enabled[k] ? 1.0f : 0.0f;
    } else {
        if (!c.enabled[k]) return {};
        effect_reset_by_type(c, kind);
        c.running[k] = true;
        // A start from level 1 takes the effect's output at once; feeding it a ramped input
        // then would make the whole signal through the slot drop out and come back, so it
        // gets the full input. Only the starts that fade in from the dry signal ramp their input.
        const bool fade_in = kind == EffectKind::Distortion || c.just_enabled[k];
        c.level[k] = fade_in ? 0.0f : 1.0f;
        c.input_ramp[k] = fade_in ? 0.0f : 1.0f;
        c.just_enabled[k] = false;
        target = 1.0f;
    }

    const float level = ramp_toward(c.level[k], target, step);
    c.level[k] = level;
    if (level == 0.0f) {
        c.running[k] = false;
        c.steady[k] = false;
        return {};
    }
    SlotFade fade{true, level, false, 1.0f};
    if (c.input_ramp[k] < 1.0f) [[unlikely]] {
        fade.input_ramps = true;
        fade.input_gain = c.input_ramp[k];
        c.input_ramp[k] = std::min(fade.input_gain + step, 1.0f);
    }
    return fade;
}

// One position of the chain for a slot that is switched on or still running, but not steady.
template <EffectKind K>
[[gnu::noinline]] f32x4 run_slot(FxChain& c, f32x4 lr, const FxSettings& s) noexcept {
    constexpr std::size_t k = effect_index(K);
    const SlotFade fade = fade_slot(c, K, mix_of<K>(s));
    if (!fade.runs) return lr;
    float l = lr[0];
    float r = lr[1];
    float feed_l = l;
    float feed_r = r;
    if (fade.input_ramps) [[unlikely]] {
        feed_l = l * fade.input_gain;
        feed_r = r * fade.input_gain;
    }

    const auto [wet_l, wet_r] = run_effect<K>(c, feed_l, feed_r, s);
    l = l + fade.level * (wet_l - l);
    r = r + fade.level * (wet_r - r);
    c.steady[k] = c.enabled[k] && c.level[k] == 1.0f && c.input_ramp[k] >= 1.0f;
    return f32x4{l, r, 0.0f, 0.0f};
}

// One position of the chain. Steady (running, on, at level 1 with its input full), the slot runs
// its effect and mixes at once: the ramp would hold the level at 1 and the input full, and the
// step that made it steady took note of just_enabled, which only an off-to-on switch marks again,
// after the switch-off that cleared steady. Only a running slot is steady, so the test of the flag
// comes before the one of the switch.
template <EffectKind K>
[[gnu::always_inline]] inline void run_position(FxChain& c, f32x4& lr, const FxSettings& s) noexcept {
    constexpr std::size_t k = effect_index(K);
    if (c.steady[k]) [[likely]] {
        if (stops_on_mix<K>(c, s)) [[unlikely]]
            return;
        const f32x4 wet = lanes::from_left_right(run_effect<K>(c, lr[0], lr[1], s));
        lr = lr + 1.0f * (wet - lr);
        return;
    }
    // A slot that is off and stopped passes its input and changes nothing.
    if (c.enabled[k] || c.running[k]) lr = run_slot<K>(c, lr, s);
}

}  // namespace

std::pair<float, float> FxChain::process_slot(EffectKind kind, float in_l, float in_r, const FxSettings& s) noexcept {
    switch (kind) {
    case EffectKind::Filter: return run_effect<EffectKind::Filter>(*this, in_l, in_r, s);
    case EffectKind::Distortion: return run_effect<EffectKind::Distortion>(*this, in_l, in_r, s);
    case EffectKind::Chorus: return run_effect<EffectKind::Chorus>(*this, in_l, in_r, s);
    case EffectKind::Flanger: return run_effect<EffectKind::Flanger>(*this, in_l, in_r, s);
    case EffectKind::Delay: return run_effect<EffectKind::Delay>(*this, in_l, in_r, s);
    case EffectKind::Reverb: return run_effect<EffectKind::Reverb>(*this, in_l, in_r, s);
    case EffectKind::EQ: return run_effect<EffectKind::EQ>(*this, in_l, in_r, s);
    case EffectKind::Rotary: return run_effect<EffectKind::Rotary>(*this, in_l, in_r, s);
    }
    return {in_l, in_r};
}

std::pair<float, float> FxChain::process(float in_l, float in_r, const FxSettings& s) noexcept {
    if (idle()) return {in_l, in_r};
    f32x4 lr = {in_l, in_r, 0.0f, 0.0f};
    for (const EffectKind kind : order) {
        // A value that names no kind passes its input.
        switch (kind) {
        case EffectKind::Filter: run_position<EffectKind::Filter>(*this, lr, s); break;
        case EffectKind::Distortion: run_position<EffectKind::Distortion>(*this, lr, s); break;
        case EffectKind::Chorus: run_position<EffectKind::Chorus>(*this, lr, s); break;
        case EffectKind::Flanger: run_position<EffectKind::Flanger>(*this, lr, s); break;
        case EffectKind::Delay: run_position<EffectKind::Delay>(*this, lr, s); break;
        case EffectKind::Reverb: run_position<EffectKind::Reverb>(*this, lr, s); break;
        case EffectKind::EQ: run_position<EffectKind::EQ>(*this, lr, s); break;
        case EffectKind::Rotary: run_position<EffectKind::Rotary>(*this, lr, s); break;
        }
    }
    const float l = lr[0];
    const float r = lr[1];
    return {l, r};
}

namespace {

// One slot over a run of samples.
template <EffectKind K>
[[gnu::noinline]] void run_position_span(FxChain& c, float* left, float* right, std::uint32_t frames,
                                         const FxSettings& s) noexcept {
    for (std::uint32_t i = 0; i < frames; ++i) {
        f32x4 lr = {left[i], right[i], 0.0f, 0.0f};
        run_position<K>(c, lr, s);
        left[i] = lr[0];
        right[i] = lr[1];
    }
}

}  // namespace

void FxChain::process_span(float* left, float* right, std::uint32_t frames, const FxSettings& s) noexcept {
    if (idle()) return;
    for (const EffectKind kind : order) {
        switch (kind) {
        case EffectKind::Filter: run_position_span<EffectKind::Filter>(*this, left, right, frames, s); break;
        case EffectKind::Distortion: run_position_span<EffectKind::Distortion>(*this, left, right, frames, s); break;
        case EffectKind::Chorus: run_position_span<EffectKind::Chorus>(*this, left, right, frames, s); break;
        case EffectKind::Flanger: run_position_span<EffectKind::Flanger>(*this, left, right, frames, s); break;
        case EffectKind::Delay: run_position_span<EffectKind::Delay>(*this, left, right, frames, s); break;
        case EffectKind::Reverb: run_position_span<EffectKind::Reverb>(*this, left, right, frames, s); break;
        case EffectKind::EQ: run_position_span<EffectKind::EQ>(*this, left, right, frames, s); break;
        case EffectKind::Rotary: run_position_span<EffectKind::Rotary>(*this, left, right, frames, s); break;
        }
    }
}

FxOrder fx_order_from_slots(std::span<const std::int32_t> slots) noexcept {
    FxOrder out{};
    std::array<bool, effect_count> taken{};
    std::size_t n = 0;
    for (const std::int32_t v : slots) {
        if (v < 1 || v > static_cast<std::int32_t>(effect_count)) continue;
        const auto k = static_cast<std::size_t>(v - 1);
        if (taken[k] || n >= effect_count) continue;
        taken[k] = true;
        out[n++] = all_effect_kinds[k];
    }
    for (std::size_t k = 0; k < effect_count; ++k) {
        if (!taken[k]) out[n++] = all_effect_kinds[k];
    }
    return out;
}

void fx_order_apply(FxChain& chain, const FxSwitches& switches, const FxOrder& order) noexcept {
    for (std::size_t k = 0; k < effect_count; ++k) {
        chain.just_enabled[k] = switches[k] && (chain.just_enabled[k] || !chain.enabled[k]);
    }
    chain.enabled = switches;
    for (std::size_t k = 0; k < effect_count; ++k) chain.steady[k] = chain.steady[k] && switches[k];
    std::array<std::int32_t, effect_count> slots{};
    for (std::size_t p = 0; p < effect_count; ++p) slots[p] = static_cast<std::int32_t>(order[p]) + 1;
    chain.order = fx_order_from_slots(slots);
}

}  // namespace dorvik::effects
