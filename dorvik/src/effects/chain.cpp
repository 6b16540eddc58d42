#include "dorvik/src/effects/chain.h"

#include <algorithm>
#include <cmath>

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

std::pair<float, float> FxChain::process_slot(EffectKind kind, float in_l, float in_r, const FxSettings& s) noexcept {
    switch (kind) {
    case EffectKind::Filter: return filter.process(s, sample_rate, in_l, in_r);
    case EffectKind::Distortion: {
        const DistortionSettings d = distortion_settings(s);
        return {distortion_process(distortion[0], in_l, d, sample_rate),
                distortion_process(distortion[1], in_r, d, sample_rate)};
    }
    case EffectKind::Chorus: return chorus.process(s, sample_rate, in_l, in_r);
    case EffectKind::Flanger: return flanger.process(s, sample_rate, in_l, in_r);
    case EffectKind::Delay: return delay.process(s, in_l, in_r);
    case EffectKind::Reverb: return reverb.process(in_l, in_r, s);
    case EffectKind::EQ: return eq.process(in_l, in_r, s);
    case EffectKind::Rotary: return rotary.process(s, in_l, in_r);
    }
    return {in_l, in_r};
}

std::pair<float, float> FxChain::process(float in_l, float in_r, const FxSettings& s) noexcept {
    if (idle()) return {in_l, in_r};
    float l = in_l;
    float r = in_r;
    const float step = crossfade_step();
    for (const EffectKind kind : order) {
        const std::size_t k = effect_index(kind);
        if (k >= effect_count) continue;  // unreachable while order stays a permutation

        // An ordered test: a mix that is not a number counts as above 0.
        if (kind != EffectKind::Distortion && effect_mix(kind, s) <= 0.0f) {
            running[k] = false;
            level[k] = 0.0f;
            continue;
        }

        float target;
        if (running[k]) {
            just_enabled[k] = false;
            target = enabled[k] ? 1.0f : 0.0f;
        } else {
            if (!enabled[k]) continue;
            effect_reset_by_type(*this, kind);
            running[k] = true;
            // A start from level 1 takes the effect's output at once; feeding it a ramped input
            // then would make the whole signal through the slot drop out and come back, so it
            // gets the full input. Only the starts that fade in from the dry signal ramp their input.
            const bool fade_in = kind == EffectKind::Distortion || just_enabled[k];
            level[k] = fade_in ? 0.0f : 1.0f;
            input_ramp[k] = fade_in ? 0.0f : 1.0f;
            just_enabled[k] = false;
            target = 1.0f;
        }

        level[k] = ramp_toward(level[k], target, step);
        if (level[k] == 0.0f) {
            running[k] = false;
            continue;
        }

        float feed_l = l;
        float feed_r = r;
        if (input_ramp[k] < 1.0f) {
            const float ramp = input_ramp[k];
            feed_l = l * ramp;
            feed_r = r * ramp;
            input_ramp[k] = std::min(ramp + step, 1.0f);
        }

        const auto [wet_l, wet_r] = process_slot(kind, feed_l, feed_r, s);
        l = l + level[k] * (wet_l - l);
        r = r + level[k] * (wet_r - r);
    }
    return {l, r};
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
    std::array<std::int32_t, effect_count> slots{};
    for (std::size_t p = 0; p < effect_count; ++p) slots[p] = static_cast<std::int32_t>(order[p]) + 1;
    chain.order = fx_order_from_slots(slots);
}

}  // namespace dorvik::effects
