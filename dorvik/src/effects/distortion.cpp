#include "dorvik/src/effects/distortion.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <span>
#include <utility>

#include "dorvik/src/effects/distortion_shapes.h"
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

namespace {

// The channels side by side: lane i holds channel i in every float vector below (one channel or
// two); lanes 2 and 3 hold a second such set where a comment says so, and lanes of no channel hold
// values that are never stored. Each lane takes one channel's operations in their order.
using lanes::i32x4;

template <std::size_t N>
using Channels = std::span<DistortionFx, N>;

// f(i) for every channel i, unrolled: the channels' operations sit side by side as the lanes' do.
template <std::size_t N, typename F>
[[gnu::always_inline]] inline void each_channel(F f) {
    [&]<std::size_t... I>(std::index_sequence<I...>) { (f(I), ...); }(std::make_index_sequence<N>{});
}

// A float of each channel, at(i) giving channel i's address: {c0, c1, 0, 0}.
template <std::size_t N, typename At>
[[gnu::always_inline]] inline f32x4 load_lanes(At at) {
    if constexpr (N == 2) return lanes::interleave_low(lanes::load_low(at(0)), lanes::load_low(at(1)));
    else return lanes::load_low(at(0));
}

// Two neighbouring floats of each channel as {c0[0], c1[0], c0[1], c1[1]}.
template <std::size_t N, typename At>
[[gnu::always_inline]] inline f32x4 load_two_lanes(At at) {
    const f32x4 first = lanes::load_low_pair(at(0));
    if constexpr (N == 2) return lanes::interleave_low(first, lanes::load_low_pair(at(1)));
    else return lanes::interleave_low(first, f32x4{});
}

template <std::size_t N, typename At>
[[gnu::always_inline]] inline void store_lanes(At at, f32x4 v) {
    each_channel<N>([&](std::size_t i) { *at(i) = v[i]; });
}

// The other way round.
template <std::size_t N, typename At>
[[gnu::always_inline]] inline void store_two_lanes(At at, f32x4 v) {
    const f32x4 t = __builtin_shufflevector(v, v, 0, 2, 1, 3);
    each_channel<N>([&](std::size_t i) { std::memcpy(at(i), reinterpret_cast<const char*>(&t) + i * 8, 8); });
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

// Keys equal bit for bit are keys prepare() finds equal, or NaN keys, with which it would make
// the coefficients it made last time again; keys equal as numbers but not in bits (the two
// zeros) make the same coefficients. Either way the stage filters as prepare() would leave it.
bool prepared_for(const Svf& f, std::uint64_t key) {
    std::uint64_t now = 0;
    std::memcpy(&now, &f.prepared_cutoff, sizeof now);
    return now == key && std::bit_cast<std::uint32_t>(f.k) == std::bit_cast<std::uint32_t>(kSqrt2);
}

// Readies every channel's stage for the cutoff and rate with the fixed Butterworth damping.
template <std::size_t N>
[[gnu::always_inline]] inline void prepare_lanes(Channels<N> ch, Svf DistortionFx::*stage, float cutoff, float rate,
                                                 std::uint64_t key) {
    each_channel<N>([&](std::size_t i) {
        DistortionFx& st = ch[i];
        if (!prepared_for(st.*stage, key)) [[unlikely]]
            (st.*stage).prepare(cutoff, kSqrt2, rate);
    });
}

// The coefficients of a prepared stage (k, c1, c2, c3). They are a function of the prepared
// cutoff, damping and rate alone, so one stage's serve every stage prepared alike, in any
// channel; the damping is then kSqrt2 itself.
f32x4 coefficients(const Svf& f) {
    f32x4 kc;
    std::memcpy(&kc, &f.k, sizeof kc);
    return kc;
}

// One step of every channel's prepared stage. A non-finite state is cleared first; states that
// have decayed below the flush threshold are cleared after, so silence settles to exact zero.
template <std::size_t N>
[[gnu::always_inline]] inline SvfLanes svf_butterworth_lanes(Channels<N> ch, Svf DistortionFx::*stage, f32x4 x,
                                                             f32x4 kc) {
    const auto states = [&](std::size_t i) { return &(ch[i].*stage).s1; };
    f32x4 s = load_two_lanes<N>(states);  // s1 in lanes 0 and 1, s2 in 2 and 3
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
    store_two_lanes<N>(states, next);
    return {o.low, o.band, high};
}

// The sum of h[j] times the value stored j samples ago, j = 0..31, in each channel's ring for the
// newest value at its position: the partial sums added as (0 + 1) + (2 + 3).
template <std::size_t N>
[[gnu::always_inline]] inline f32x4 dot_taps_lanes(Channels<N> ch, DistortionFx::MirrorRing DistortionFx::*ring,
                                                   std::uint64_t DistortionFx::*pos) {
    const f32x4 al = dot_partials(ch[0].*ring, ch[0].*pos);
    const f32x4 ar = N == 2 ? dot_partials(ch[N - 1].*ring, ch[N - 1].*pos) : al;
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
// as numbers (the two zeros) have the same value, so the slot memoised() would find first holds
// the same.
float previous_antiderivative(DistortionFx& st) {
    if (st.prev_in == st.memo_now.arg[1]) [[likely]]
        return st.memo_now.value[1];
    return memoised(st.memo_now, st.prev_in, soft_antiderivative);
}

// A fresh channel's first sample starts its shaper's segments at the first argument, z.
void take_first_argument(DistortionFx& st, float z) {
    st.first = false;
    st.prev_in = z;
    st.prev_in_old = z;
}

// A shape change restarts the crossfade from the shape in use, one step in already.
void change_shape(DistortionFx& st, std::uint8_t shape) {
    if (shape != st.shape_now) {
        st.old_shape = st.shape_now;
        st.shape_now = shape;
        st.prev_in_old = st.prev_in;
        st.memo_old = st.memo_now;
        st.bias_old = st.bias_now;
        st.memo_now = ShapeMemo{};
        st.bias_now = ShapeMemo{};
        st.fade = std::min(st.fade_step, 1.0f);
    } else if (st.fade < 1.0f) {
        st.fade = std::min(st.fade + st.fade_step, 1.0f);
    }
}

// A channel shaping with Soft and no crossfade running, which the shaper takes in vector lanes.
bool steady_soft(const DistortionFx& st) {
    return st.shape_now == static_cast<std::uint8_t>(Shaper::Soft) && !(st.fade < 1.0f);
}

// Follows every channel's shape to the controls' and tells whether all then shape steadily with
// Soft. Most samples keep their shape with no crossfade running, and take one test a channel.
template <std::size_t N>
[[gnu::always_inline]] inline bool follow_shapes(Channels<N> ch, std::uint8_t shape) {
    bool soft = shape == static_cast<std::uint8_t>(Shaper::Soft);
    each_channel<N>([&](std::size_t i) {
        DistortionFx& st = ch[i];
        if (shape != st.shape_now || st.fade < 1.0f) [[unlikely]] {
            change_shape(st, shape);
            soft = soft && steady_soft(st);
        }
    });
    return soft;
}

// The input held and split: the low cut, then the crossover's low band and the dry signal it
// leaves (the all-pass of the cut signal), and the shaper's input with the kept low band taken out.
struct SplitLanes {
    f32x4 u;
    f32x4 low;
    f32x4 dry;
};

template <std::size_t N>
[[gnu::always_inline]] inline SplitLanes split_lanes(Channels<N> ch, f32x4 x, const DistortionControls& c) {
    const float sr = c.sr;
    const f32x4 in = keep_where(finite_lanes(x), clamp_lanes(x, -100.0f, 100.0f));

    prepare_lanes(ch, &DistortionFx::low_cut, c.low_cut, sr, prepare_key(c.low_cut, sr));
    const std::uint64_t xover_key = prepare_key(c.xover, sr);
    prepare_lanes(ch, &DistortionFx::xover1, c.xover, sr, xover_key);
    prepare_lanes(ch, &DistortionFx::xover2, c.xover, sr, xover_key);
    const f32x4 hp = svf_butterworth_lanes(ch, &DistortionFx::low_cut, in, coefficients(ch[0].low_cut)).high;
    const f32x4 xover_coefficients = coefficients(ch[0].xover1);
    const SvfLanes x1 = svf_butterworth_lanes(ch, &DistortionFx::xover1, hp, xover_coefficients);
    const SvfLanes x2 = svf_butterworth_lanes(ch, &DistortionFx::xover2, x1.low, xover_coefficients);
    const f32x4 low = x2.low;
    const f32x4 dry = hp - kTwoSqrt2 * x1.band;
    const f32x4 high = dry - low;
    return {high + (1.0f - c.keep) * low, low, dry};
}

// One channel's segments at the interpolated point mid and the base-rate point centre, each from
// the argument before it, by the channel's own shape and through the crossfade from the old
// shape while it runs: (interpolated, base-rate).
std::pair<float, float> shape_channel(DistortionFx& st, float mid, float centre, float drive, float bias) {
    const Shaper shape = static_cast<Shaper>(st.shape_now);
    const float d_shape = shape_drive(shape, drive);
    const float za = d_shape * mid + bias;
    const float zb = d_shape * centre + bias;
    const float f0 = shape_at_bias(shape, bias, st.bias_now);
    if (st.first) take_first_argument(st, za);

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
    return {ya, yb};
}

// shape_channel of channels that all shape steadily with Soft, in the lanes: points, z and the
// segments with the interpolated point in lanes 0 and 1, the base-rate one in lanes 2 and 3.
template <std::size_t N>
[[gnu::always_inline]] inline f32x4 soft_lanes(Channels<N> ch, f32x4 points, const DistortionControls& c) {
    const f32x4 z = c.drive * points + c.bias;
    each_channel<N>([&](std::size_t i) {
        if (ch[i].first) [[unlikely]]
            take_first_argument(ch[i], z[i]);
    });
    const f32x4 fz = soft_antiderivative4(z);
    std::array<float, N> f0{};
    std::array<float, N> fp{};
    each_channel<N>([&](std::size_t i) {
        f0[i] = shape_at_bias(Shaper::Soft, c.bias, ch[i].bias_now);
        fp[i] = previous_antiderivative(ch[i]);
    });
    // Each segment from the previous argument: the interpolated point's from the last sample's
    // base-rate point, the base-rate point's from the interpolated one.
    const f32x4 z1 = join(load_lanes<N>([&](std::size_t i) { return &ch[i].prev_in; }), z);
    const f32x4 fz1 = join(f32x4{fp[0], fp[N - 1], 0.0f, 0.0f}, fz);
    const f32x4 dz = z - z1;
    f32x4 seg = (fz - fz1) / dz;
    const i32x4 wide = abs_lanes(dz) > 0.001f;
    constexpr int live = N == 2 ? 0b1111 : 0b0101;
    if ((lanes::mask_bits(wide) & live) != live) [[unlikely]] {
        for (std::size_t l = 0; l < 4; ++l) {
            if (!wide[l] && l % 2 < N) seg[l] = std::tanh((z[l] + z1[l]) / 2.0f);
        }
    }

    // The memos then hold both new arguments' values, as shape_channel leaves them.
    const f32x4 memo0 = __builtin_shufflevector(z, fz, 0, 2, 4, 6);
    const f32x4 memo1 = __builtin_shufflevector(z, fz, 1, 3, 5, 7);
    each_channel<N>([&](std::size_t i) {
        std::memcpy(ch[i].memo_now.arg.data(), i == 0 ? &memo0 : &memo1, sizeof memo0);
        ch[i].memo_now.next = 0;
        ch[i].prev_in = z[i + 2];
    });
    return seg - f32x4{f0[0], f0[N - 1], f0[0], f0[N - 1]};
}

// The shaper at twice the rate: the input upsampled, shaped and filtered back to the base rate.
template <std::size_t N>
[[gnu::always_inline]] inline f32x4 shape_lanes(Channels<N> ch, f32x4 u, bool soft, const DistortionControls& c) {
    // The oversampler's points between the base-rate samples 15 and 16 back, in lanes 0 and 1,
    // and the base-rate points themselves, 15 back, in lanes 2 and 3: both at the filter's centre.
    each_channel<N>([&](std::size_t i) {
        ch[i].up_pos = (ch[i].up_pos + 1) & kRingMask;
        mirror_write(ch[i].up_ring, ch[i].up_pos, u[i]);
    });
    const f32x4 mid = 2.0f * dot_taps_lanes(ch, &DistortionFx::up_ring, &DistortionFx::up_pos);
    const f32x4 centre = load_lanes<N>([&](std::size_t i) { return &ch[i].up_ring[(ch[i].up_pos - 15) & kRingMask]; });
    const f32x4 points = join(mid, centre);

    f32x4 y{};
    if (soft) [[likely]] {
        y = soft_lanes(ch, points, c);
    } else {
        each_channel<N>([&](std::size_t i) {
            const auto [ya, yb] = shape_channel(ch[i], points[i], points[i + 2], c.drive, c.bias);
            y[i] = ya;
            y[i + 2] = yb;
        });
    }

    each_channel<N>([&](std::size_t i) {
        DistortionFx& st = ch[i];
        st.down_pos = (st.down_pos + 1) & kRingMask;
        mirror_write(st.down_odd, st.down_pos, y[i]);
        st.down_even[st.down_pos] = y[i + 2];
    });
    const f32x4 even = load_lanes<N>([&](std::size_t i) { return &ch[i].down_even[(ch[i].down_pos - 16) & kRingMask]; });
    return 0.5f * even + dot_taps_lanes(ch, &DistortionFx::down_odd, &DistortionFx::down_pos);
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

// The tone low-pass, the presence shelf at 3 kHz (at 0 dB it passes its input and clears its
// state) and the DC blocker: the wet signal before its loudness is matched.
template <std::size_t N>
[[gnu::always_inline]] inline f32x4 colour_lanes(Channels<N> ch, f32x4 s, const DistortionControls& c) {
    DistortionFx& a = ch[0];
    const float pole = a.tone_pole;
    const auto tone_lp = [&](std::size_t i) { return &ch[i].tone_lp; };
    const f32x4 lp = lanes::normal_or_zero((1.0f - pole) * s + pole * load_lanes<N>(tone_lp));
    store_lanes<N>(tone_lp, lp);
    const f32x4 t = lp + c.tone * (s - lp);

    f32x4 p_out = t;
    if (c.presence == 0.0f) {
        each_channel<N>([&](std::size_t i) {
            DistortionFx& st = ch[i];
            st.pres_s1 = 0.0f;
            st.pres_s2 = 0.0f;
        });
    } else {
        each_channel<N>([&](std::size_t i) { prepare_presence(ch[i], c.presence, c.sample_rate); });
        // Made from the same gain and rate: the first channel's coefficients serve every one.
        const auto pres = [&](std::size_t i) { return &ch[i].pres_s1; };
        const f32x4 state = load_two_lanes<N>(pres);  // s1 in lanes 0 and 1, s2 in 2 and 3
        p_out = a.pres_b0 * t + state;
        f32x4 next = join(a.pres_b1 * t - a.pres_a1 * p_out + upper(state), a.pres_b2 * t - a.pres_a2 * p_out);
        next = lanes::clear_where(both_of_pair(lanes::tiny_lanes(next, kFlush)), next);
        store_two_lanes<N>(pres, next);
    }

    const auto dc_state = [&](std::size_t i) { return &ch[i].dc_x1; };
    f32x4 dc = load_two_lanes<N>(dc_state);  // x1 in lanes 0 and 1, y1 in 2 and 3
    dc = keep_where(both_of_pair(finite_lanes(dc)), dc);
    const f32x4 w = p_out - dc + a.dc_pole * upper(dc);
    // Flushed as every stored state is: the pole would otherwise hold a subnormal forever.
    store_two_lanes<N>(dc_state, lanes::normal_or_zero(join(p_out, w)));
    return w;
}

// The low band, the dry signal and the shaper's input, delayed by the latency to meet the wet path.
struct AlignedLanes {
    f32x4 low;
    f32x4 dry;
    f32x4 u;
};

template <std::size_t N>
[[gnu::always_inline]] inline AlignedLanes align_lanes(Channels<N> ch, const SplitLanes& split) {
    std::array<std::uint64_t, N> oldest{};
    each_channel<N>([&](std::size_t i) {
        DistortionFx& st = ch[i];
        st.align_pos = (st.align_pos + 1) & kRingMask;
        st.align_low[st.align_pos] = split.low[i];
        st.align_dry[st.align_pos] = split.dry[i];
        st.align_in[st.align_pos] = split.u[i];
        oldest[i] = (st.align_pos - kDistortionLatency) & kRingMask;
    });
    return {load_lanes<N>([&](std::size_t i) { return &ch[i].align_low[oldest[i]]; }),
            load_lanes<N>([&](std::size_t i) { return &ch[i].align_dry[oldest[i]]; }),
            load_lanes<N>([&](std::size_t i) { return &ch[i].align_in[oldest[i]]; })};
}

// One channel's four envelopes (slow in, slow out, fast in, fast out) moved towards the squares
// of the delayed input and the wet signal in lane I of in_sq and out_sq.
template <std::size_t I>
[[gnu::always_inline]] inline f32x4 follow_envelopes(DistortionFx& st, f32x4 coef, f32x4 in_sq, f32x4 out_sq) {
    f32x4 env;
    std::memcpy(&env, &st.env_slow_in, sizeof env);
    const f32x4 sq = __builtin_shufflevector(in_sq, out_sq, I, I + 4, I, I + 4);
    env = lanes::normal_or_zero(env + coef * (sq - env));
    // The input fell by more than 6 dB: the slow envelopes take the fast ones.
    const i32x4 none{};
    const f32x4 fast = upper(env);
    const i32x4 fell = 0.25f * env > fast;
    env = pick(__builtin_shufflevector(fell, none, 0, 0, 4, 4), fast, env);
    std::memcpy(&st.env_slow_in, &env, sizeof env);
    return env;
}

// The loudness match: the envelopes of the delayed input and the wet signal, and the gain that
// moves towards their ratio.
template <std::size_t N>
[[gnu::always_inline]] inline f32x4 loudness_lanes(Channels<N> ch, f32x4 u31, f32x4 w) {
    DistortionFx& a = ch[0];
    f32x4 rate_consts;
    std::memcpy(&rate_consts, &a.tone_pole, sizeof rate_consts);  // tone, slow, fast, fall
    const f32x4 env_coef = __builtin_shufflevector(rate_consts, rate_consts, 1, 1, 2, 2);
    const f32x4 in_sq = u31 * u31;
    const f32x4 out_sq = w * w;
    const f32x4 env0 = follow_envelopes<0>(ch[0], env_coef, in_sq, out_sq);
    f32x4 env1 = env0;
    if constexpr (N == 2) env1 = follow_envelopes<1>(ch[1], env_coef, in_sq, out_sq);
    const f32x4 slow = __builtin_shufflevector(env0, env1, 0, 4, 1, 5);  // in in lanes 0 and 1, out in 2 and 3

    const auto gain_at = [&](std::size_t i) { return &ch[i].log_gain; };
    f32x4 log_gain = load_lanes<N>(gain_at);
    const i32x4 heard = both_of_pair(slow > 1e-10f);
    const int heard_bits = lanes::mask_bits(heard) & ((1 << N) - 1);
    if (heard_bits != 0) [[likely]] {
        const f32x4 r = clamp_lanes(lanes::sqrt_lanes(slow / upper(slow)), 0.02f, 16.0f);
        std::array<float, N> targets{};
        each_channel<N>([&](std::size_t i) { targets[i] = (heard_bits & (1 << i)) != 0 ? std::log(r[i]) : 0.0f; });
        const f32x4 target{targets[0], targets[N - 1], 0.0f, 0.0f};
        const f32x4 coef = pick(target >= log_gain, f32x4{} + a.rise_coef, f32x4{} + a.fall_coef);
        const f32x4 moved = log_gain + clamp_lanes((target - log_gain) * coef, -0.0575f, 0.0575f);
        log_gain = pick(heard, moved, log_gain);
        store_lanes<N>(gain_at, log_gain);
    }

    std::array<float, N> gain{};
    each_channel<N>([&](std::size_t i) { gain[i] = std::exp(log_gain[i]); });
    return f32x4{gain[0], gain[N - 1], 0.0f, 0.0f};
}

// One sample of every channel, x holding each one's input in its lane.
template <std::size_t N>
[[gnu::always_inline]] inline f32x4 process_lanes(Channels<N> ch, f32x4 x, const DistortionControls& c) {
    static_assert(N == 1 || N == 2);
    each_channel<N>([&](std::size_t i) {
        DistortionFx& st = ch[i];
        if (st.cached_rate != c.sample_rate) [[unlikely]]
            update_rate_constants(st, c.sample_rate);
    });
    const bool soft = follow_shapes(ch, c.shape);
    // The rate constants, like the filters' coefficients, are functions of the rate alone: the
    // first channel's serve every one.
    const SplitLanes split = split_lanes(ch, x, c);
    const f32x4 w = colour_lanes(ch, shape_lanes(ch, split.u, soft, c), c);
    const AlignedLanes aligned = align_lanes(ch, split);
    const f32x4 gain = loudness_lanes(ch, aligned.u, w);
    return aligned.dry + c.mix * (gain * w + c.keep * aligned.low - aligned.dry);
}

}  // namespace

float distortion_process(DistortionFx& st, float x, const DistortionControls& c) {
    return process_lanes(Channels<1>(&st, 1), f32x4{x, 0.0f, 0.0f, 0.0f}, c)[0];
}

std::pair<float, float> distortion_process(std::array<DistortionFx, 2>& states, float left, float right,
                                           const DistortionControls& c) {
    const f32x4 out = process_lanes(Channels<2>(states), f32x4{left, right, 0.0f, 0.0f}, c);
    std::pair<float, float> both;
    std::memcpy(&both.first, &out, sizeof(float));
    std::memcpy(&both.second, reinterpret_cast<const char*>(&out) + sizeof(float), sizeof(float));
    return both;
}

}  // namespace dorvik::effects
