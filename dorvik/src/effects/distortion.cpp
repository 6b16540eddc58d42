#include "dorvik/src/effects/distortion.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

#include <emmintrin.h>

#include "dorvik/src/effects/distortion_shapes.h"
#include "dorvik/src/effects/flush.h"
#include "dorvik/src/lanes/masks.h"
#include "dorvik/src/lanes/svf_step.h"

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

using lanes::f32x4;

// dot_taps' four partial sums. The taps are symmetric, so pairs of values share a multiply; lane
// l takes j = l, l + 4, l + 8, l + 12 in turn.
f32x4 dot_partials(const DistortionFx::MirrorRing& ring, std::uint64_t pos) {
    const float* oldest = ring.data() + pos + 1;  // oldest[31 - j] is the value of age j
    f32x4 acc{};
    for (std::size_t j = 0; j < 16; j += 4) {
        const f32x4 young = lanes::load(oldest + 28 - j);  // ages j + 3 ... j, reversed below
        const f32x4 old = lanes::load(oldest + j);         // ages 31 - j ... 28 - j
        const f32x4 pair = __builtin_shufflevector(young, young, 3, 2, 1, 0) + old;
        acc += lanes::load(kHalfBandTaps.data() + j) * pair;
    }
    return acc;
}

// Sum of h[j] times the value stored j samples ago, j = 0..31, for the newest value at pos: the
// partial sums added as (0 + 1) + (2 + 3).
float dot_taps(const DistortionFx::MirrorRing& ring, std::uint64_t pos) {
    const f32x4 acc = dot_partials(ring, pos);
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

// Both channels side by side: lane 0 left, lane 1 right in every float vector below; lanes 2
// and 3 hold a second such pair where a comment says so, else values that are never stored.
// Each lane takes the single-channel operations in their order.
using lanes::i32x4;

f32x4 from_m128(__m128 v) { return std::bit_cast<f32x4>(v); }

// {*l, *r, 0, 0}
f32x4 load_pair(const float* l, const float* r) { return from_m128(_mm_unpacklo_ps(_mm_load_ss(l), _mm_load_ss(r))); }

// Two neighbouring fields of each channel as {l[0], r[0], l[1], r[1]}.
f32x4 load_two_pairs(const float* l, const float* r) {
    double lv = 0.0;
    double rv = 0.0;
    std::memcpy(&lv, l, sizeof lv);
    std::memcpy(&rv, r, sizeof rv);
    return from_m128(_mm_unpacklo_ps(_mm_castpd_ps(_mm_set_sd(lv)), _mm_castpd_ps(_mm_set_sd(rv))));
}

void store_two_pairs(float* l, float* r, f32x4 v) {
    const f32x4 t = __builtin_shufflevector(v, v, 0, 2, 1, 3);
    std::memcpy(l, &t, 2 * sizeof(float));
    std::memcpy(r, reinterpret_cast<const char*>(&t) + 2 * sizeof(float), 2 * sizeof(float));
}

void store_pair(float& l, float& r, f32x4 v) {
    l = v[0];
    r = v[1];
}

using lanes::abs_lanes;
using lanes::both_of_pair;
using lanes::clamp_lanes;
using lanes::finite_lanes;
using lanes::join;
using lanes::keep_where;
using lanes::pick;
using lanes::upper;

struct SvfLanes {
    f32x4 low;
    f32x4 band;
    f32x4 high;
};

// The cutoff and rate a stage was last prepared for, as one key.
static_assert(offsetof(Svf, prepared_rate) == offsetof(Svf, prepared_cutoff) + sizeof(float));
static_assert(offsetof(Svf, s2) == offsetof(Svf, s1) + sizeof(float));
static_assert(offsetof(Svf, c1) == offsetof(Svf, k) + sizeof(float));
static_assert(offsetof(Svf, c3) == offsetof(Svf, k) + 3 * sizeof(float));

std::uint64_t prepare_key(float cutoff, float rate) {
    return std::bit_cast<std::uint32_t>(cutoff) | std::uint64_t{std::bit_cast<std::uint32_t>(rate)} << 32;
}

// Keys equal bit for bit (and not NaN, which the caller excludes) are keys prepare() would
// find equal, so it would leave the stage as it is.
bool prepared_for(const Svf& f, std::uint64_t key) {
    std::uint64_t now = 0;
    std::memcpy(&now, &f.prepared_cutoff, sizeof now);
    return now == key && std::bit_cast<std::uint32_t>(f.k) == std::bit_cast<std::uint32_t>(kSqrt2);
}

// Readies both channels' stage for the cutoff and rate as svf_butterworth would.
void prepare_lanes(Svf& l, Svf& r, float cutoff, float rate, std::uint64_t key) {
    if (!prepared_for(l, key)) [[unlikely]]
        l.prepare(cutoff, kSqrt2, rate);
    if (!prepared_for(r, key)) [[unlikely]]
        r.prepare(cutoff, kSqrt2, rate);
}

// The coefficients of a prepared stage (k, c1, c2, c3). They are a function of the prepared
// cutoff, damping and rate alone, so one stage's serve every stage prepared alike, in either
// channel; the damping is then kSqrt2 itself.
f32x4 coefficients(const Svf& f) {
    f32x4 kc;
    std::memcpy(&kc, &f.k, sizeof kc);
    return kc;
}

// svf_butterworth's step on both channels' prepared stages.
[[gnu::always_inline]] inline SvfLanes svf_butterworth_lanes(Svf& l, Svf& r, f32x4 x, f32x4 kc) {
    f32x4 s = load_two_pairs(&l.s1, &r.s1);  // s1 in lanes 0 and 1, s2 in 2 and 3
    s = keep_where(both_of_pair(finite_lanes(s)), s);
    const f32x4 s1 = s;
    const f32x4 s2 = upper(s);
    const f32x4 c1 = __builtin_shufflevector(kc, kc, 1, 1, 1, 1);
    const f32x4 c2 = __builtin_shufflevector(kc, kc, 2, 2, 2, 2);
    const f32x4 c3 = __builtin_shufflevector(kc, kc, 3, 3, 3, 3);
    const lanes::SvfTaps<f32x4> o = lanes::svf_taps(x, s1, s2, c1, c2, c3);
    f32x4 next = join(lanes::svf_integrate(o.band, s1), lanes::svf_integrate(o.low, s2));
    const f32x4 high = lanes::svf_high(x, kSqrt2, o);
    next = lanes::clear_where(both_of_pair(lanes::tiny_lanes(next, kFlush)), next);
    store_two_pairs(&l.s1, &r.s1, next);
    return {o.low, o.band, high};
}

// dot_taps of both channels, the partial sums added as dot_taps adds them.
[[gnu::always_inline]] inline f32x4 dot_taps_lanes(const DistortionFx::MirrorRing& l, std::uint64_t pl,
                                                   const DistortionFx::MirrorRing& r, std::uint64_t pr) {
    const f32x4 al = dot_partials(l, pl);
    const f32x4 ar = dot_partials(r, pr);
    const f32x4 lo = __builtin_shufflevector(al, ar, 0, 4, 1, 5);
    const f32x4 hi = __builtin_shufflevector(al, ar, 2, 6, 3, 7);
    return (lo + upper(lo)) + (hi + upper(hi));
}

// Soft's antiderivative in the four lanes, by two double-precision passes of two.
f32x4 soft_antiderivative4(f32x4 v) {
    using lanes::f32x2;
    const f64x2 lo = __builtin_convertvector(__builtin_shufflevector(v, v, 0, 1), f64x2);
    const f64x2 hi = __builtin_convertvector(__builtin_shufflevector(v, v, 2, 3), f64x2);
    const f32x2 flo = __builtin_convertvector(soft_antiderivative_lanes(lo), f32x2);
    const f32x2 fhi = __builtin_convertvector(soft_antiderivative_lanes(hi), f32x2);
    return __builtin_shufflevector(flo, fhi, 0, 1, 2, 3);
}

static_assert(offsetof(ShapeMemo, value) == offsetof(ShapeMemo, arg) + 2 * sizeof(float));
static_assert(offsetof(DistortionFx, dc_y1) == offsetof(DistortionFx, dc_x1) + sizeof(float));
static_assert(offsetof(DistortionFx, pres_s2) == offsetof(DistortionFx, pres_s1) + sizeof(float));
static_assert(offsetof(DistortionFx, pres_a1) == offsetof(DistortionFx, pres_b0) + 3 * sizeof(float));
static_assert(offsetof(DistortionFx, env_fast_out) == offsetof(DistortionFx, env_slow_in) + 3 * sizeof(float));
static_assert(offsetof(DistortionFx, fall_coef) == offsetof(DistortionFx, tone_pole) + 3 * sizeof(float));

// The memo's value for the previous argument, which the last sample left in its second slot.
// A memo holds the function's value for every argument that is a number, and arguments equal
// as numbers (the two zeros) have the same value, so the slot the single channel would find
// first holds the same.
float previous_antiderivative(DistortionFx& st) {
    if (st.prev_in == st.memo_now.arg[1]) [[likely]]
        return st.memo_now.value[1];
    return memoised(st.memo_now, st.prev_in, soft_antiderivative);
}

// A channel the side-by-side path can take: its constants made for this rate, and no crossfade
// running or starting.
bool steady_soft(const DistortionFx& st, const DistortionControls& c) {
    return st.shape_now == c.shape && st.cached_rate == c.sample_rate && !(st.fade < 1.0f);
}

// A fresh channel's first sample starts its shaper's segments at the first argument, z, as the
// single channel does.
void take_first_argument(DistortionFx& st, float z) {
    st.first = false;
    st.prev_in = z;
    st.prev_in_old = z;
}

// The input held and split: the low cut, then the crossover's low band and the dry signal it
// leaves (the all-pass of the cut signal), and the shaper's input with the kept low band taken out.
struct SplitLanes {
    f32x4 u;
    f32x4 low;
    f32x4 dry;
};

[[gnu::always_inline]] inline SplitLanes split_lanes(DistortionFx& a, DistortionFx& b, float left, float right,
                                                     const DistortionControls& c) {
    const float sr = c.sr;
    const f32x4 x = f32x4{left, right, 0.0f, 0.0f};
    const f32x4 in = keep_where(finite_lanes(x), clamp_lanes(x, -100.0f, 100.0f));

    prepare_lanes(a.low_cut, b.low_cut, c.low_cut, sr, prepare_key(c.low_cut, sr));
    const std::uint64_t xover_key = prepare_key(c.xover, sr);
    prepare_lanes(a.xover1, b.xover1, c.xover, sr, xover_key);
    prepare_lanes(a.xover2, b.xover2, c.xover, sr, xover_key);
    const f32x4 hp = svf_butterworth_lanes(a.low_cut, b.low_cut, in, coefficients(a.low_cut)).high;
    const f32x4 xover_coefficients = coefficients(a.xover1);
    const SvfLanes x1 = svf_butterworth_lanes(a.xover1, b.xover1, hp, xover_coefficients);
    const SvfLanes x2 = svf_butterworth_lanes(a.xover2, b.xover2, x1.low, xover_coefficients);
    const f32x4 low = x2.low;
    const f32x4 dry = hp - kTwoSqrt2 * x1.band;
    const f32x4 high = dry - low;
    return {high + (1.0f - c.keep) * low, low, dry};
}

// shape_oversampled of both channels' u.
[[gnu::always_inline]] inline f32x4 shape_lanes(DistortionFx& a, DistortionFx& b, f32x4 u,
                                                const DistortionControls& c) {
    // The oversampler's points: the interpolated ones in lanes 0 and 1, the base-rate ones in
    // lanes 2 and 3.
    a.up_pos = (a.up_pos + 1) & kRingMask;
    b.up_pos = (b.up_pos + 1) & kRingMask;
    mirror_write(a.up_ring, a.up_pos, u[0]);
    mirror_write(b.up_ring, b.up_pos, u[1]);
    const f32x4 mid = 2.0f * dot_taps_lanes(a.up_ring, a.up_pos, b.up_ring, b.up_pos);
    const f32x4 centre = load_pair(&a.up_ring[(a.up_pos - 15) & kRingMask], &b.up_ring[(b.up_pos - 15) & kRingMask]);
    const f32x4 z = c.drive * join(mid, centre) + c.bias;
    if (a.first || b.first) [[unlikely]] {
        if (a.first) take_first_argument(a, z[0]);
        if (b.first) take_first_argument(b, z[1]);
    }
    const f32x4 fz = soft_antiderivative4(z);
    const float f0_l = shape_at_bias(Shaper::Soft, c.bias, a.bias_now);
    const float f0_r = shape_at_bias(Shaper::Soft, c.bias, b.bias_now);
    const float fp_l = previous_antiderivative(a);
    const float fp_r = previous_antiderivative(b);
    // Each segment from the previous argument: the interpolated point's from the last sample's
    // base-rate point, the base-rate point's from the interpolated one.
    const f32x4 z1 = join(load_pair(&a.prev_in, &b.prev_in), z);
    const f32x4 fz1 = join(f32x4{fp_l, fp_r, 0.0f, 0.0f}, fz);
    const f32x4 dz = z - z1;
    f32x4 seg = (fz - fz1) / dz;
    const i32x4 wide = abs_lanes(dz) > 0.001f;
    if (lanes::mask_bits(wide) != 15) [[unlikely]] {
        for (std::size_t l = 0; l < 4; ++l) {
            if (!wide[l]) seg[l] = std::tanh((z[l] + z1[l]) / 2.0f);
        }
    }
    const f32x4 y = seg - f32x4{f0_l, f0_r, f0_l, f0_r};

    // The memos then hold both new arguments' values, as the single channel leaves them.
    const f32x4 memo_l = __builtin_shufflevector(z, fz, 0, 2, 4, 6);
    const f32x4 memo_r = __builtin_shufflevector(z, fz, 1, 3, 5, 7);
    std::memcpy(a.memo_now.arg.data(), &memo_l, sizeof memo_l);
    std::memcpy(b.memo_now.arg.data(), &memo_r, sizeof memo_r);
    a.memo_now.next = 0;
    b.memo_now.next = 0;
    a.prev_in = z[2];
    b.prev_in = z[3];

    a.down_pos = (a.down_pos + 1) & kRingMask;
    b.down_pos = (b.down_pos + 1) & kRingMask;
    mirror_write(a.down_odd, a.down_pos, y[0]);
    mirror_write(b.down_odd, b.down_pos, y[1]);
    a.down_even[a.down_pos] = y[2];
    b.down_even[b.down_pos] = y[3];
    const f32x4 even =
        load_pair(&a.down_even[(a.down_pos - 16) & kRingMask], &b.down_even[(b.down_pos - 16) & kRingMask]);
    return 0.5f * even + dot_taps_lanes(a.down_odd, a.down_pos, b.down_odd, b.down_pos);
}

// The tone low-pass, the presence shelf and the DC blocker: the wet signal before its loudness is
// matched.
[[gnu::always_inline]] inline f32x4 colour_lanes(DistortionFx& a, DistortionFx& b, f32x4 s,
                                                 const DistortionControls& c) {
    const float pole = a.tone_pole;
    const f32x4 lp = lanes::normal_or_zero((1.0f - pole) * s + pole * load_pair(&a.tone_lp, &b.tone_lp));
    store_pair(a.tone_lp, b.tone_lp, lp);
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
        const f32x4 state = load_two_pairs(&a.pres_s1, &b.pres_s1);  // s1 in lanes 0 and 1, s2 in 2 and 3
        p_out = a.pres_b0 * t + state;
        f32x4 next = join(a.pres_b1 * t - a.pres_a1 * p_out + upper(state), a.pres_b2 * t - a.pres_a2 * p_out);
        next = lanes::clear_where(both_of_pair(lanes::tiny_lanes(next, kFlush)), next);
        store_two_pairs(&a.pres_s1, &b.pres_s1, next);
    }

    f32x4 dc = load_two_pairs(&a.dc_x1, &b.dc_x1);  // x1 in lanes 0 and 1, y1 in 2 and 3
    dc = keep_where(both_of_pair(finite_lanes(dc)), dc);
    const f32x4 w = p_out - dc + a.dc_pole * upper(dc);
    store_two_pairs(&a.dc_x1, &b.dc_x1, lanes::normal_or_zero(join(p_out, w)));
    return w;
}

// The low band, the dry signal and the shaper's input, delayed by the latency to meet the wet path.
struct AlignedLanes {
    f32x4 low;
    f32x4 dry;
    f32x4 u;
};

[[gnu::always_inline]] inline AlignedLanes align_lanes(DistortionFx& a, DistortionFx& b, const SplitLanes& split) {
    a.align_pos = (a.align_pos + 1) & kRingMask;
    b.align_pos = (b.align_pos + 1) & kRingMask;
    a.align_low[a.align_pos] = split.low[0];
    b.align_low[b.align_pos] = split.low[1];
    a.align_dry[a.align_pos] = split.dry[0];
    b.align_dry[b.align_pos] = split.dry[1];
    a.align_in[a.align_pos] = split.u[0];
    b.align_in[b.align_pos] = split.u[1];
    const std::uint64_t oldest_l = (a.align_pos - kDistortionLatency) & kRingMask;
    const std::uint64_t oldest_r = (b.align_pos - kDistortionLatency) & kRingMask;
    return {load_pair(&a.align_low[oldest_l], &b.align_low[oldest_r]),
            load_pair(&a.align_dry[oldest_l], &b.align_dry[oldest_r]),
            load_pair(&a.align_in[oldest_l], &b.align_in[oldest_r])};
}

// The loudness match: the envelopes of the delayed input and the wet signal, and the gain that
// moves towards their ratio.
[[gnu::always_inline]] inline f32x4 loudness_lanes(DistortionFx& a, DistortionFx& b, f32x4 u31, f32x4 w) {
    // Each channel's four envelopes (slow in, slow out, fast in, fast out) in one vector.
    f32x4 rate_consts;
    std::memcpy(&rate_consts, &a.tone_pole, sizeof rate_consts);  // tone, slow, fast, fall
    const f32x4 env_coef = __builtin_shufflevector(rate_consts, rate_consts, 1, 1, 2, 2);
    const f32x4 in_sq = u31 * u31;
    const f32x4 out_sq = w * w;
    f32x4 env_l;
    f32x4 env_r;
    std::memcpy(&env_l, &a.env_slow_in, sizeof env_l);
    std::memcpy(&env_r, &b.env_slow_in, sizeof env_r);
    env_l = lanes::normal_or_zero(env_l + env_coef * (__builtin_shufflevector(in_sq, out_sq, 0, 4, 0, 4) - env_l));
    env_r = lanes::normal_or_zero(env_r + env_coef * (__builtin_shufflevector(in_sq, out_sq, 1, 5, 1, 5) - env_r));
    // The input fell by more than 6 dB: the slow envelopes take the fast ones.
    const i32x4 none{};
    const f32x4 fast_l = upper(env_l);
    const f32x4 fast_r = upper(env_r);
    const i32x4 fell_l = 0.25f * env_l > fast_l;
    const i32x4 fell_r = 0.25f * env_r > fast_r;
    env_l = pick(__builtin_shufflevector(fell_l, none, 0, 0, 4, 4), fast_l, env_l);
    env_r = pick(__builtin_shufflevector(fell_r, none, 0, 0, 4, 4), fast_r, env_r);
    std::memcpy(&a.env_slow_in, &env_l, sizeof env_l);
    std::memcpy(&b.env_slow_in, &env_r, sizeof env_r);
    const f32x4 slow = __builtin_shufflevector(env_l, env_r, 0, 4, 1, 5);  // in in lanes 0 and 1, out in 2 and 3

    f32x4 log_gain = load_pair(&a.log_gain, &b.log_gain);
    const i32x4 heard = both_of_pair(slow > 1e-10f);
    const int heard_bits = lanes::mask_bits(heard) & 3;
    if (heard_bits != 0) [[likely]] {
        const f32x4 r = clamp_lanes(lanes::sqrt_lanes(slow / upper(slow)), 0.02f, 16.0f);
        const f32x4 target = f32x4{(heard_bits & 1) != 0 ? std::log(r[0]) : 0.0f,
                                   (heard_bits & 2) != 0 ? std::log(r[1]) : 0.0f, 0.0f, 0.0f};
        const f32x4 coef = pick(target >= log_gain, f32x4{} + a.rise_coef, f32x4{} + a.fall_coef);
        const f32x4 moved = log_gain + clamp_lanes((target - log_gain) * coef, -0.0575f, 0.0575f);
        log_gain = pick(heard, moved, log_gain);
        store_pair(a.log_gain, b.log_gain, log_gain);
    }

    return f32x4{std::exp(log_gain[0]), std::exp(log_gain[1]), 0.0f, 0.0f};
}

}  // namespace

std::pair<float, float> distortion_process(std::array<DistortionFx, 2>& states, float left, float right,
                                           const DistortionControls& c) {
    DistortionFx& a = states[0];
    DistortionFx& b = states[1];
    // As the single channel begins, so that a fresh pair, as after a reset, takes this path too.
    if (a.cached_rate != c.sample_rate) [[unlikely]]
        update_rate_constants(a, c.sample_rate);
    if (b.cached_rate != c.sample_rate) [[unlikely]]
        update_rate_constants(b, c.sample_rate);
    // The filters' keys are compared bit for bit, which NaN cutoffs would defeat.
    if (c.shape != static_cast<std::uint8_t>(Shaper::Soft) || !steady_soft(a, c) || !steady_soft(b, c) ||
        std::isnan(c.low_cut) || std::isnan(c.xover)) [[unlikely]]
        return {distortion_process(a, left, c), distortion_process(b, right, c)};
    // The rate constants, like the filters' coefficients, are functions of the rate alone: the
    // left channel's serve both.
    const SplitLanes split = split_lanes(a, b, left, right, c);
    const f32x4 w = colour_lanes(a, b, shape_lanes(a, b, split.u, c), c);
    const AlignedLanes aligned = align_lanes(a, b, split);
    const f32x4 gain = loudness_lanes(a, b, aligned.u, w);
    const f32x4 out = aligned.dry + c.mix * (gain * w + c.keep * aligned.low - aligned.dry);
    std::pair<float, float> both;
    std::memcpy(&both.first, &out, sizeof(float));
    std::memcpy(&both.second, reinterpret_cast<const char*>(&out) + sizeof(float), sizeof(float));
    return both;
}

}  // namespace dorvik::effects
