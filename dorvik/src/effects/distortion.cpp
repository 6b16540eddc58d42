#include "dorvik/src/effects/distortion.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "dorvik/src/effects/distortion_shapes.h"
#include "dorvik/src/effects/flush.h"

namespace dorvik::effects {
namespace {

constexpr std::uint64_t kRingMask = 31;
constexpr float kSqrt2 = 1.4142135f;
constexpr float kTwoSqrt2 = 2.828427f;
constexpr float kFlush = 1e-24f;

// Ordered clamp: a NaN value lands on the lower end instead of passing through.
float clamp_ordered(float v, float lo, float hi) {
    v = v > lo ? v : lo;
    return v < hi ? v : hi;
}

float finite_or(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// One step of the shared recurrence with the fixed Butterworth damping; states that have
// decayed below the flush threshold are cleared so silence settles to exact zero.
[[gnu::always_inline]] inline SvfOutputs svf_butterworth(Svf& f, float x, float cutoff, float rate) {
    const SvfOutputs o = f.step(x, cutoff, kSqrt2, rate);
    if (std::fabs(f.s1) < kFlush && std::fabs(f.s2) < kFlush) f.reset();
    return o;
}

void update_rate_constants(DistortionFx& st, float sample_rate) {
    st.cached_rate = sample_rate;
    // A rate below 1 Hz (or NaN) never reaches the chain; 1 Hz keeps the constants finite.
    const float sr = sample_rate > 1.0f ? sample_rate : 1.0f;
    st.tone_pole = std::exp(-6283.1855f / sr);
    st.slow_coef = 1.0f - std::exp(-1.0f / (0.05f * sr));
    st.fast_coef = 1.0f - std::exp(-1.0f / (0.005f * sr));
    st.fall_coef = 1.0f - std::exp(-1.0f / (0.002f * sr));
    st.rise_coef = 1.0f - std::exp(-1.0f / (0.001f * sr));
    st.fade_step = 1.0f / (0.01f * sr);
    st.dc_pole = std::exp(-62.831856f / sr);
}

// Stores v at ring position pos and its mirror.
void mirror_write(DistortionFx::MirrorRing& ring, std::uint64_t pos, float v) {
    ring[pos] = v;
    ring[pos + 32] = v;
}

using f32x4 = float __attribute__((vector_size(16)));

f32x4 load4(const float* p) {
    f32x4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Sum of h[j] times the value stored j samples ago, j = 0..31, for the newest value at pos.
// The taps are symmetric, so pairs of values share a multiply; lane l of the four partial sums
// takes j = l, l + 4, l + 8, l + 12 in turn, and the lanes add up as (0 + 1) + (2 + 3).
float dot_taps(const DistortionFx::MirrorRing& ring, std::uint64_t pos) {
    const float* oldest = ring.data() + pos + 1;  // oldest[31 - j] is the value of age j
    f32x4 acc{};
    for (std::size_t j = 0; j < 16; j += 4) {
        const f32x4 young = load4(oldest + 28 - j);  // ages j + 3 ... j, reversed below
        const f32x4 old = load4(oldest + j);         // ages 31 - j ... 28 - j
        const f32x4 pair = __builtin_shufflevector(young, young, 3, 2, 1, 0) + old;
        acc += load4(kHalfBandTaps.data() + j) * pair;
    }
    return (acc[0] + acc[1]) + (acc[2] + acc[3]);
}

// Keyed on the argument only: each shape has its own memo, cleared when its shape changes.
template <typename F>
float memoised(ShapeMemo& memo, float v, F f) {
    if (v == memo.arg[0]) return memo.value[0];
    if (v == memo.arg[1]) return memo.value[1];
    const float out = f(v);
    memo.arg[memo.next] = v;
    memo.value[memo.next] = out;
    memo.next ^= 1;
    return out;
}

// The antiderivative-smoothed shape, with Soft's two logarithmic antiderivatives memoised.
float shape_segment(Shaper shape, float x, float x1, ShapeMemo& memo) {
    if (shape == Shaper::Soft && std::fabs(x - x1) > 0.001f) {
        const float fx = memoised(memo, x, soft_antiderivative);
        const float fx1 = memoised(memo, x1, soft_antiderivative);
        return (fx - fx1) / (x - x1);
    }
    return shape_antialiased(shape, x, x1);
}

// Soft's segment from its antiderivatives fx at x and fx1 at x1 (shape_segment's Soft case).
float soft_segment(float x, float x1, float fx, float fx1) {
    if (std::fabs(x - x1) > 0.001f) return (fx - fx1) / (x - x1);
    return std::tanh((x + x1) / 2.0f);
}

float shape_at_bias(Shaper shape, float bias, ShapeMemo& memo) {
    return memoised(memo, bias, [shape](float v) { return shape_static(shape, v); });
}

}  // namespace

DistortionSettings distortion_settings(const FxSettings& fx) {
    return {fx.dist_drive,    fx.dist_tone,  fx.dist_mix,  fx.dist_bias, fx.dist_low_cut,
            fx.dist_presence, fx.dist_xover, fx.dist_keep, fx.dist_shape};
}

ToneFilterCoeffs tone_filter_new(const BiquadSpec& spec, float sample_rate) {
    const BiquadCoeffs c = biquad_design(spec, sample_rate);
    return {static_cast<float>(c.b0), static_cast<float>(c.b1), static_cast<float>(c.b2), static_cast<float>(c.a1),
            static_cast<float>(c.a2)};
}

namespace {

// u shaped at twice the rate, through the crossfade from the old shape while it runs, and back
// at the base rate.
float shape_oversampled(DistortionFx& st, float u, float drive, float bias) {
    st.up_pos = (st.up_pos + 1) & kRingMask;
    mirror_write(st.up_ring, st.up_pos, u);

    // Interpolated point between the base-rate samples 15 and 16 back, and the base-rate
    // point itself, 15 back, so both sit at the filter's centre.
    const float mid = 2.0f * dot_taps(st.up_ring, st.up_pos);
    const float centre = st.up_ring[(st.up_pos - 15) & kRingMask];

    const Shaper shape = static_cast<Shaper>(st.shape_now);
    const float d_shape = shape_drive(shape, drive);
    const float za = d_shape * mid + bias;
    const float zb = d_shape * centre + bias;
    const float f0 = shape_at_bias(shape, bias, st.bias_now);

    if (st.first) {
        st.first = false;
        st.prev_in = za;
        st.prev_in_old = za;
    }

    float ya;
    float yb;
    if (shape == Shaper::Soft) {
        // Both new arguments' antiderivatives in one step; the memo then holds them, as the
        // segments one by one would have left it.
        const auto [fa, fb] = soft_antiderivative2(za, zb);
        const float fp = memoised(st.memo_now, st.prev_in, soft_antiderivative);
        st.memo_now = ShapeMemo{{za, zb}, {fa, fb}, 0};
        ya = soft_segment(za, st.prev_in, fa, fp) - f0;
        yb = soft_segment(zb, za, fb, fa) - f0;
    } else {
        ya = shape_segment(shape, za, st.prev_in, st.memo_now) - f0;
        yb = shape_segment(shape, zb, za, st.memo_now) - f0;
    }
    if (st.fade < 1.0f) {
        const Shaper old = static_cast<Shaper>(st.old_shape);
        const float d_old = shape_drive(old, drive);
        const float zao = d_old * mid + bias;
        const float zbo = d_old * centre + bias;
        const float f0_old = shape_at_bias(old, bias, st.bias_old);
        const float yao = shape_segment(old, zao, st.prev_in_old, st.memo_old) - f0_old;
        const float ybo = shape_segment(old, zbo, zao, st.memo_old) - f0_old;
        ya = yao + (ya - yao) * st.fade;
        yb = ybo + (yb - ybo) * st.fade;
        st.prev_in_old = zbo;
    }
    st.prev_in = zb;

    st.down_pos = (st.down_pos + 1) & kRingMask;
    mirror_write(st.down_odd, st.down_pos, ya);
    st.down_even[st.down_pos] = yb;
    return 0.5f * st.down_even[(st.down_pos - 16) & kRingMask] + dot_taps(st.down_odd, st.down_pos);
}

// The presence shelf at 3 kHz; at 0 dB it passes t and clears its state.
float presence_shelf(DistortionFx& st, float t, float presence, float sample_rate) {
    if (presence == 0.0f) {
        st.pres_s1 = 0.0f;
        st.pres_s2 = 0.0f;
        return t;
    }
    if (presence != st.presence_key_gain || sample_rate != st.presence_key_rate) {
        st.presence_key_gain = presence;
        st.presence_key_rate = sample_rate;
        const ToneFilterCoeffs c = tone_filter_new({BiquadType::HighShelf, 3000.0f, presence, 0.0f}, sample_rate);
        st.pres_b0 = c.b0;
        st.pres_b1 = c.b1;
        st.pres_b2 = c.b2;
        st.pres_a1 = c.a1;
        st.pres_a2 = c.a2;
    }
    const float out = st.pres_b0 * t + st.pres_s1;
    st.pres_s1 = st.pres_b1 * t - st.pres_a1 * out + st.pres_s2;
    st.pres_s2 = st.pres_b2 * t - st.pres_a2 * out;
    if (std::fabs(st.pres_s1) < kFlush && std::fabs(st.pres_s2) < kFlush) {
        st.pres_s1 = 0.0f;
        st.pres_s2 = 0.0f;
    }
    return out;
}

}  // namespace

DistortionControls distortion_controls(const DistortionSettings& settings, float sample_rate) {
    DistortionControls c;
    c.sample_rate = sample_rate;
    c.sr = sample_rate > 1.0f ? sample_rate : 1.0f;
    const float top = 0.45f * c.sr;
    c.drive = std::max(finite_or(settings.dist_drive, 1.0f), 1.0f);
    c.tone = std::clamp(finite_or(settings.dist_tone, 0.5f), 0.0f, 1.0f);
    c.mix = std::clamp(finite_or(settings.dist_mix, 0.0f), 0.0f, 1.0f);
    c.bias = std::clamp(finite_or(settings.dist_bias, 0.0f), -1.0f, 1.0f);
    c.low_cut = clamp_ordered(finite_or(settings.dist_low_cut, 20.0f), 20.0f, top);
    c.presence = std::round(std::clamp(finite_or(settings.dist_presence, 0.0f), -12.0f, 12.0f) * 20.0f) / 20.0f;
    c.xover = clamp_ordered(finite_or(settings.dist_xover, 150.0f), 20.0f, top);
    c.keep = std::clamp(finite_or(settings.dist_keep, 0.0f), 0.0f, 1.0f);
    c.shape = static_cast<std::uint8_t>(shaper_from_byte(settings.dist_shape));
    return c;
}

float distortion_process(DistortionFx& st, float x, const DistortionSettings& settings, float sample_rate) {
    return distortion_process(st, x, distortion_controls(settings, sample_rate));
}

float distortion_process(DistortionFx& st, float x, const DistortionControls& c) {
    const float sample_rate = c.sample_rate;
    if (sample_rate != st.cached_rate) update_rate_constants(st, sample_rate);

    const float sr = c.sr;
    const float drive = c.drive;
    const float tone = c.tone;
    const float mix = c.mix;
    const float bias = c.bias;
    const float low_cut = c.low_cut;
    const float presence = c.presence;
    const float xover = c.xover;
    const float keep = c.keep;

    const float in = std::isfinite(x) ? std::clamp(x, -100.0f, 100.0f) : 0.0f;

    // A shape change restarts the crossfade from the shape in use, one step in already.
    const std::uint8_t shape_byte = c.shape;
    if (shape_byte != st.shape_now) {
        st.old_shape = st.shape_now;
        st.shape_now = shape_byte;
        st.prev_in_old = st.prev_in;
        st.memo_old = st.memo_now;
        st.bias_old = st.bias_now;
        st.memo_now = ShapeMemo{};
        st.bias_now = ShapeMemo{};
        st.fade = std::min(st.fade_step, 1.0f);
    } else if (st.fade < 1.0f) {
        st.fade = std::min(st.fade + st.fade_step, 1.0f);
    }

    const float hp = svf_butterworth(st.low_cut, in, low_cut, sr).high;

    const SvfOutputs x1 = svf_butterworth(st.xover1, hp, xover, sr);
    const SvfOutputs x2 = svf_butterworth(st.xover2, x1.low, xover, sr);
    const float low = x2.low;
    const float dry = hp - kTwoSqrt2 * x1.band;
    const float high = dry - low;

    const float u = high + (1.0f - keep) * low;
    const float s = shape_oversampled(st, u, drive, bias);

    const float lp = normal_or_zero((1.0f - st.tone_pole) * s + st.tone_pole * st.tone_lp);
    st.tone_lp = lp;
    const float t = lp + tone * (s - lp);

    const float p_out = presence_shelf(st, t, presence, sample_rate);

    if (!std::isfinite(st.dc_x1) || !std::isfinite(st.dc_y1)) {
        st.dc_x1 = 0.0f;
        st.dc_y1 = 0.0f;
    }
    const float w = p_out - st.dc_x1 + st.dc_pole * st.dc_y1;
    // Flushed as every stored state is: the pole would otherwise hold a subnormal forever.
    st.dc_x1 = normal_or_zero(p_out);
    st.dc_y1 = normal_or_zero(w);

    st.align_pos = (st.align_pos + 1) & kRingMask;
    st.align_low[st.align_pos] = low;
    st.align_dry[st.align_pos] = dry;
    st.align_in[st.align_pos] = u;
    const std::uint64_t oldest = (st.align_pos - kDistortionLatency) & kRingMask;
    const float low31 = st.align_low[oldest];
    const float dry31 = st.align_dry[oldest];
    const float u31 = st.align_in[oldest];

    st.env_slow_in = normal_or_zero(st.env_slow_in + st.slow_coef * (u31 * u31 - st.env_slow_in));
    st.env_slow_out = normal_or_zero(st.env_slow_out + st.slow_coef * (w * w - st.env_slow_out));
    st.env_fast_in = normal_or_zero(st.env_fast_in + st.fast_coef * (u31 * u31 - st.env_fast_in));
    st.env_fast_out = normal_or_zero(st.env_fast_out + st.fast_coef * (w * w - st.env_fast_out));
    if (0.25f * st.env_slow_in > st.env_fast_in) {
        // The input fell by more than 6 dB: let the slow envelopes catch up at once.
        st.env_slow_in = st.env_fast_in;
        st.env_slow_out = st.env_fast_out;
    }

    if (st.env_slow_in > 1e-10f && st.env_slow_out > 1e-10f) {
        const float r = std::clamp(std::sqrt(st.env_slow_in / st.env_slow_out), 0.02f, 16.0f);
        const float target = std::log(r);
        const float coef = target >= st.log_gain ? st.rise_coef : st.fall_coef;
        st.log_gain += std::clamp((target - st.log_gain) * coef, -0.0575f, 0.0575f);
    }

    return dry31 + mix * (std::exp(st.log_gain) * w + keep * low31 - dry31);
}

}  // namespace dorvik::effects
