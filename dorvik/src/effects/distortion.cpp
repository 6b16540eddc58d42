#include "dorvik/src/effects/distortion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <xmmintrin.h>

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

// The shelf's coefficients for the gain and rate, made only when either changed.
void prepare_presence(DistortionFx& st, float presence, float sample_rate) {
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
}

// The presence shelf at 3 kHz; at 0 dB it passes t and clears its state.
float presence_shelf(DistortionFx& st, float t, float presence, float sample_rate) {
    if (presence == 0.0f) {
        st.pres_s1 = 0.0f;
        st.pres_s2 = 0.0f;
        return t;
    }
    prepare_presence(st, presence, sample_rate);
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

namespace {

// Both channels side by side: lane 0 left, lane 1 right, in every float vector below (lanes 2
// and 3 carry zeros or copies and are never stored). Each lane takes the scalar's operations in
// the scalar's order.
using i32x4 = std::int32_t __attribute__((vector_size(16)));
using f32x2 = float __attribute__((vector_size(8)));

f32x4 lanes(float left, float right) { return f32x4{left, right, 0.0f, 0.0f}; }

i32x4 bits(f32x4 v) { return std::bit_cast<i32x4>(v); }

// v where the mask is set, +0 elsewhere.
f32x4 keep_where(i32x4 mask, f32x4 v) { return std::bit_cast<f32x4>(mask & bits(v)); }

f32x4 select(i32x4 mask, f32x4 a, f32x4 b) { return std::bit_cast<f32x4>((mask & bits(a)) | (~mask & bits(b))); }

f32x4 abs_lanes(f32x4 v) { return std::bit_cast<f32x4>(bits(v) & 0x7fffffff); }

i32x4 finite_lanes(f32x4 v) { return abs_lanes(v) <= std::numeric_limits<float>::max(); }

// std::clamp's comparisons: a NaN lane stays NaN.
f32x4 clamp_lanes(f32x4 v, float lo, float hi) {
    v = select(v < lo, f32x4{} + lo, v);
    return select(hi < v, f32x4{} + hi, v);
}

// normal_or_zero: a normal number has a magnitude from the least normal to the largest float.
f32x4 normal_or_zero_lanes(f32x4 v) {
    const f32x4 a = abs_lanes(v);
    return keep_where((a >= std::numeric_limits<float>::min()) & (a <= std::numeric_limits<float>::max()), v);
}

struct SvfLanes {
    f32x4 low;
    f32x4 band;
    f32x4 high;
};

// svf_butterworth on both channels' stages. The coefficients are a function of the prepared
// cutoff, damping and rate alone, so after the same prepare the left stage's serve both.
[[gnu::always_inline]] inline SvfLanes svf_butterworth_lanes(Svf& l, Svf& r, f32x4 x, float cutoff, float rate) {
    l.prepare(cutoff, kSqrt2, rate);
    r.prepare(cutoff, kSqrt2, rate);
    f32x4 s1 = lanes(l.s1, r.s1);
    f32x4 s2 = lanes(l.s2, r.s2);
    const i32x4 finite = finite_lanes(s1) & finite_lanes(s2);
    s1 = keep_where(finite, s1);
    s2 = keep_where(finite, s2);
    const f32x4 d = x - s2;
    const f32x4 band = l.c2 * d + l.c1 * s1;
    const f32x4 low = l.c3 * d + (l.c2 * s1 + s2);
    s1 = 2.0f * band - s1;
    s2 = 2.0f * low - s2;
    const f32x4 high = x - l.k * band - low;
    const i32x4 live = ~((abs_lanes(s1) < kFlush) & (abs_lanes(s2) < kFlush));
    s1 = keep_where(live, s1);
    s2 = keep_where(live, s2);
    l.s1 = s1[0];
    r.s1 = s1[1];
    l.s2 = s2[0];
    r.s2 = s2[1];
    return {low, band, high};
}

// Soft's antiderivative in the four lanes, by two double-precision passes of two.
f32x4 soft_antiderivative4(f32x4 v) {
    const f64x2 lo = __builtin_convertvector(__builtin_shufflevector(v, v, 0, 1), f64x2);
    const f64x2 hi = __builtin_convertvector(__builtin_shufflevector(v, v, 2, 3), f64x2);
    const f32x2 flo = __builtin_convertvector(soft_antiderivative_lanes(lo), f32x2);
    const f32x2 fhi = __builtin_convertvector(soft_antiderivative_lanes(hi), f32x2);
    return __builtin_shufflevector(flo, fhi, 0, 1, 2, 3);
}

// A channel the side-by-side path can take: its constants made for this rate, no crossfade
// running or starting, and past its first sample.
bool steady_soft(const DistortionFx& st, const DistortionControls& c) {
    return c.shape == static_cast<std::uint8_t>(Shaper::Soft) && st.shape_now == c.shape &&
           st.cached_rate == c.sample_rate && !(st.fade < 1.0f) && !st.first;
}

}  // namespace

std::pair<float, float> distortion_process(std::array<DistortionFx, 2>& states, float left, float right,
                                           const DistortionControls& c) {
    DistortionFx& a = states[0];
    DistortionFx& b = states[1];
    if (!steady_soft(a, c) || !steady_soft(b, c)) [[unlikely]]
        return {distortion_process(a, left, c), distortion_process(b, right, c)};
    // The rate constants, like the filters' coefficients, are functions of the rate alone: the
    // left channel's serve both.
    const float sr = c.sr;

    const f32x4 x = lanes(left, right);
    const f32x4 in = keep_where(finite_lanes(x), clamp_lanes(x, -100.0f, 100.0f));

    const f32x4 hp = svf_butterworth_lanes(a.low_cut, b.low_cut, in, c.low_cut, sr).high;
    const SvfLanes x1 = svf_butterworth_lanes(a.xover1, b.xover1, hp, c.xover, sr);
    const SvfLanes x2 = svf_butterworth_lanes(a.xover2, b.xover2, x1.low, c.xover, sr);
    const f32x4 low = x2.low;
    const f32x4 dry = hp - kTwoSqrt2 * x1.band;
    const f32x4 high = dry - low;
    const f32x4 u = high + (1.0f - c.keep) * low;

    // The oversampler: lanes 0 and 1 the interpolated points, 2 and 3 the base-rate points.
    f32x4 points{};
    for (std::size_t i = 0; i < 2; ++i) {
        DistortionFx& st = states[i];
        st.up_pos = (st.up_pos + 1) & kRingMask;
        mirror_write(st.up_ring, st.up_pos, u[i]);
        points[i] = 2.0f * dot_taps(st.up_ring, st.up_pos);
        points[i + 2] = st.up_ring[(st.up_pos - 15) & kRingMask];
    }
    const f32x4 z = c.drive * points + c.bias;
    const f32x4 fz = soft_antiderivative4(z);
    float f0[2];
    float fp[2];
    for (std::size_t i = 0; i < 2; ++i) {
        DistortionFx& st = states[i];
        f0[i] = shape_at_bias(Shaper::Soft, c.bias, st.bias_now);
        fp[i] = memoised(st.memo_now, st.prev_in, soft_antiderivative);
    }
    // Each segment from the previous argument: the interpolated point's from the last sample's
    // base-rate point, the base-rate point's from the interpolated one.
    const f32x4 z1 = __builtin_shufflevector(lanes(a.prev_in, b.prev_in), z, 0, 1, 4, 5);
    const f32x4 fz1 = __builtin_shufflevector(lanes(fp[0], fp[1]), fz, 0, 1, 4, 5);
    const f32x4 dz = z - z1;
    f32x4 seg = (fz - fz1) / dz;
    const i32x4 wide = abs_lanes(dz) > 0.001f;
    if (!(wide[0] & wide[1] & wide[2] & wide[3])) [[unlikely]] {
        for (std::size_t l = 0; l < 4; ++l) {
            if (!wide[l]) seg[l] = std::tanh((z[l] + z1[l]) / 2.0f);
        }
    }
    const f32x4 y = seg - f32x4{f0[0], f0[1], f0[0], f0[1]};

    float shaped[2];
    for (std::size_t i = 0; i < 2; ++i) {
        DistortionFx& st = states[i];
        st.memo_now = ShapeMemo{{z[i], z[i + 2]}, {fz[i], fz[i + 2]}, 0};
        st.prev_in = z[i + 2];
        st.down_pos = (st.down_pos + 1) & kRingMask;
        mirror_write(st.down_odd, st.down_pos, y[i]);
        st.down_even[st.down_pos] = y[i + 2];
        shaped[i] = 0.5f * st.down_even[(st.down_pos - 16) & kRingMask] + dot_taps(st.down_odd, st.down_pos);
    }
    const f32x4 s = lanes(shaped[0], shaped[1]);

    const float pole = a.tone_pole;
    const f32x4 lp = normal_or_zero_lanes((1.0f - pole) * s + pole * lanes(a.tone_lp, b.tone_lp));
    a.tone_lp = lp[0];
    b.tone_lp = lp[1];
    const f32x4 t = lp + c.tone * (s - lp);

    f32x4 p_out = t;
    if (c.presence == 0.0f) {
        a.pres_s1 = 0.0f;
        a.pres_s2 = 0.0f;
        b.pres_s1 = 0.0f;
        b.pres_s2 = 0.0f;
    } else {
        prepare_presence(a, c.presence, c.sample_rate);
        prepare_presence(b, c.presence, c.sample_rate);
        // Made from the same gain and rate: the left's coefficients serve both.
        p_out = a.pres_b0 * t + lanes(a.pres_s1, b.pres_s1);
        f32x4 s1 = a.pres_b1 * t - a.pres_a1 * p_out + lanes(a.pres_s2, b.pres_s2);
        f32x4 s2 = a.pres_b2 * t - a.pres_a2 * p_out;
        const i32x4 live = ~((abs_lanes(s1) < kFlush) & (abs_lanes(s2) < kFlush));
        s1 = keep_where(live, s1);
        s2 = keep_where(live, s2);
        a.pres_s1 = s1[0];
        b.pres_s1 = s1[1];
        a.pres_s2 = s2[0];
        b.pres_s2 = s2[1];
    }

    f32x4 dc_x1 = lanes(a.dc_x1, b.dc_x1);
    f32x4 dc_y1 = lanes(a.dc_y1, b.dc_y1);
    const i32x4 dc_finite = finite_lanes(dc_x1) & finite_lanes(dc_y1);
    dc_x1 = keep_where(dc_finite, dc_x1);
    dc_y1 = keep_where(dc_finite, dc_y1);
    const f32x4 w = p_out - dc_x1 + a.dc_pole * dc_y1;
    const f32x4 dc_x1_new = normal_or_zero_lanes(p_out);
    const f32x4 dc_y1_new = normal_or_zero_lanes(w);
    a.dc_x1 = dc_x1_new[0];
    b.dc_x1 = dc_x1_new[1];
    a.dc_y1 = dc_y1_new[0];
    b.dc_y1 = dc_y1_new[1];

    f32x4 low31{};
    f32x4 dry31{};
    f32x4 u31{};
    for (std::size_t i = 0; i < 2; ++i) {
        DistortionFx& st = states[i];
        st.align_pos = (st.align_pos + 1) & kRingMask;
        st.align_low[st.align_pos] = low[i];
        st.align_dry[st.align_pos] = dry[i];
        st.align_in[st.align_pos] = u[i];
        const std::uint64_t oldest = (st.align_pos - kDistortionLatency) & kRingMask;
        low31[i] = st.align_low[oldest];
        dry31[i] = st.align_dry[oldest];
        u31[i] = st.align_in[oldest];
    }

    const float slow = a.slow_coef;
    const float fast = a.fast_coef;
    const f32x4 in_sq = u31 * u31;
    const f32x4 out_sq = w * w;
    f32x4 slow_in = lanes(a.env_slow_in, b.env_slow_in);
    f32x4 slow_out = lanes(a.env_slow_out, b.env_slow_out);
    f32x4 fast_in = lanes(a.env_fast_in, b.env_fast_in);
    f32x4 fast_out = lanes(a.env_fast_out, b.env_fast_out);
    slow_in = normal_or_zero_lanes(slow_in + slow * (in_sq - slow_in));
    slow_out = normal_or_zero_lanes(slow_out + slow * (out_sq - slow_out));
    fast_in = normal_or_zero_lanes(fast_in + fast * (in_sq - fast_in));
    fast_out = normal_or_zero_lanes(fast_out + fast * (out_sq - fast_out));
    const i32x4 fell = 0.25f * slow_in > fast_in;
    slow_in = select(fell, fast_in, slow_in);
    slow_out = select(fell, fast_out, slow_out);
    a.env_slow_in = slow_in[0];
    b.env_slow_in = slow_in[1];
    a.env_slow_out = slow_out[0];
    b.env_slow_out = slow_out[1];
    a.env_fast_in = fast_in[0];
    b.env_fast_in = fast_in[1];
    a.env_fast_out = fast_out[0];
    b.env_fast_out = fast_out[1];

    f32x4 log_gain = lanes(a.log_gain, b.log_gain);
    const i32x4 heard = (slow_in > 1e-10f) & (slow_out > 1e-10f);
    if (heard[0] | heard[1]) [[likely]] {
        const f32x4 r = clamp_lanes(_mm_sqrt_ps(slow_in / slow_out), 0.02f, 16.0f);
        const f32x4 target = lanes(heard[0] ? std::log(r[0]) : 0.0f, heard[1] ? std::log(r[1]) : 0.0f);
        const f32x4 coef = select(target >= log_gain, f32x4{} + a.rise_coef, f32x4{} + a.fall_coef);
        const f32x4 moved = log_gain + clamp_lanes((target - log_gain) * coef, -0.0575f, 0.0575f);
        log_gain = select(heard, moved, log_gain);
        a.log_gain = log_gain[0];
        b.log_gain = log_gain[1];
    }

    const f32x4 gain = lanes(std::exp(log_gain[0]), std::exp(log_gain[1]));
    const f32x4 out = dry31 + c.mix * (gain * w + c.keep * low31 - dry31);
    return {out[0], out[1]};
}

}  // namespace dorvik::effects
