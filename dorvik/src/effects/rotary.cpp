#include "dorvik/src/effects/rotary.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>

#include "dorvik/src/effects/biquad.h"
#include "dorvik/src/effects/fminmax.h"
#include "dorvik/src/lanes/masks.h"
#include "dorvik/src/lanes/svf_step.h"

namespace dorvik::effects {
namespace {

constexpr float kMinRate = 8000.0f;
constexpr float kSpeedOfSound = 343.0f;
// Below this a filter or lobe state is flushed, so silence decays to exact zeros.
constexpr float kTiny = 1e-24f;
// Stop and brake settle to an exact standstill below this speed (turns per second).
constexpr double kStandstill = 0.01;

constexpr float kHornRadius = 0.15f;
constexpr float kHornRearWeight = 0.5f;
constexpr float kDrumRadius = 0.05f;

struct TargetSpeeds {
    double horn;
    double drum;
};
// Stop, Slow (44 and 42 per minute), Fast (402 and 372 per minute).
constexpr std::array<TargetSpeeds, 3> kTargets{{{0.0, 0.0}, {0.7333333333333333, -0.7}, {6.7, -6.2}}};

float clamp_or_low(float value, float lo, float hi) {
    // NaN fails the first test and lands on the lower bound, so a broken setting ends up on a
    // safe end; plain comparisons also keep libm calls off the per-sample path.
    return value > lo ? (value < hi ? value : hi) : lo;
}

void flush_pair(float& a, float& b) {
    if (std::fabs(a) < kTiny && std::fabs(b) < kTiny) {
        a = 0.0f;
        b = 0.0f;
    }
}

void flush_states(Svf& svf) { flush_pair(svf.s1, svf.s2); }

float effective_rate(float sample_rate) { return std::fmax(sample_rate, kMinRate); }

}  // namespace

std::size_t rotary_line_length(float sample_rate) {
    const float reach = std::ceil(effective_rate(sample_rate) * 0.017492711f);
    const float capped = std::fmin(reach, 1073741824.0f);  // keeps bit_ceil defined
    return std::bit_ceil(static_cast<std::size_t>(capped) + 8);
}

double rotary_approach_coeff(double seconds, float sample_rate) {
    constexpr double kLn005 = -2.995732273553991;
    return 1.0 - std::exp(kLn005 / (seconds * static_cast<double>(effective_rate(sample_rate))));
}

namespace {

// rotary_doppler with its microphone-and-image pairs side by side: with a rear image lane
// 2 * mic + image, without one lane mic. Every lane runs one pair's operations in their order.
using lanes::f32x4;
using lanes::i32x4;
using lanes::u64x2;

using lanes::above_or;
using lanes::all_lanes;
using lanes::below_or;
using lanes::clamp_or_low_lanes;
using lanes::clear_where;
using lanes::keep_where;
using lanes::splat;
using lanes::transpose;

[[gnu::always_inline]] inline f32x4 load4(const std::array<float, 4>& a) noexcept { return lanes::load(a.data()); }

// One rotor's angle as rotary_doppler takes it.
struct Turn {
    float c;
    float s;
};

[[gnu::always_inline]] inline Turn turn_of(double phase) noexcept {
    const float theta = 6.2831855f * static_cast<float>(phase);
    return {std::cos(theta), std::sin(theta)};
}

// The geometry of the pairs: each lane's distance, the delay that distance makes, and the
// lobe table position of its directivity, as the row's byte offset and the fraction past it.
struct PairLanes {
    f32x4 dist;
    f32x4 delay;
    i32x4 row_offset;
    f32x4 f;
};

[[gnu::always_inline]] inline PairLanes pair_lanes(f32x4 dx, f32x4 dy, f32x4 face_x, f32x4 face_y,
                                                   float sample_rate) noexcept {
    const f32x4 q = dx * dx + dy * dy;
    const f32x4 root = lanes::sqrt_lanes(q);
    // std::max(root, 0.001f) keeps its first argument unless it is below the second.
    const f32x4 dist = above_or(splat(0.001f), root);
    const f32x4 u = clamp_or_low_lanes((dx * face_x + dy * face_y) / dist, -1.0f, 1.0f);
    const f32x4 x = clamp_or_low_lanes((splat(1.0f) - u) * 0.5f, 0.0f, 1.0f) * 64.0f;
    // x lies in 0 .. 64: the conversion is exact, and only 64 itself steps back to row 63
    // (the comparison's true is -1).
    const i32x4 whole = __builtin_convertvector(x, i32x4) + (x >= splat(64.0f));
    const f32x4 f = x - __builtin_convertvector(whole, f32x4);
    return {dist, dist * sample_rate / kSpeedOfSound,
            whole * static_cast<std::int32_t>(sizeof(RotaryLobeTable::value_type)), f};
}

[[gnu::always_inline]] inline f32x4 lobe_row(const RotaryLobeTable& table, i32x4 offsets, int lane) noexcept {
    f32x4 row;
    std::memcpy(&row, reinterpret_cast<const unsigned char*>(table.data()) + static_cast<std::uint32_t>(offsets[lane]),
                sizeof row);
    return row;
}

// Each lane's directivity gain and lobe lowpass coefficient.
struct Lobes {
    f32x4 gain;
    f32x4 coeff;
};

[[gnu::always_inline]] inline Lobes lobes4(const RotaryLobeTable& table, const PairLanes& p) noexcept {
    const auto [g0, g1, c0, c1] = transpose({lobe_row(table, p.row_offset, 0), lobe_row(table, p.row_offset, 1),
                                             lobe_row(table, p.row_offset, 2), lobe_row(table, p.row_offset, 3)});
    return {g0 + (g1 - g0) * p.f, c0 + (c1 - c0) * p.f};
}

// Lanes 0 and 1 only.
[[gnu::always_inline]] inline Lobes lobes2(const RotaryLobeTable& table, const PairLanes& p) noexcept {
    const f32x4 r0 = lobe_row(table, p.row_offset, 0);
    const f32x4 r1 = lobe_row(table, p.row_offset, 1);
    const f32x4 g = __builtin_shufflevector(r0, r1, 0, 4, 1, 5);  // g0 of both, then g1 of both
    const f32x4 c = __builtin_shufflevector(r0, r1, 2, 6, 3, 7);
    const f32x4 g1 = __builtin_shufflevector(g, g, 2, 3, 2, 3);
    const f32x4 c1 = __builtin_shufflevector(c, c, 2, 3, 2, 3);
    return {g + (g1 - g) * p.f, c + (c1 - c) * p.f};
}

// The lobe lowpass and level of the pairs: state += (v - state) * coeff, flushed when tiny.
[[gnu::always_inline]] inline f32x4 lobe_levels(f32x4& state, f32x4 v, const PairLanes& p, const Lobes& lobes,
                                                float mic_distance) noexcept {
    state += (v - state) * lobes.coeff;
    state = clear_where(lanes::tiny_lanes(state, kTiny), state);
    return (splat(mic_distance) / p.dist) * lobes.gain * state;
}

// A rotor's line read at each lane's delay: four-point or linear, N lanes of it.
template <bool FourPoint, std::size_t N>
[[gnu::always_inline]] inline f32x4 rotor_read(const DelayLine& line, f32x4 delay) noexcept {
    if constexpr (FourPoint) return read_cubic_lanes(line, delay);
    else return read_linear_lanes<N>(line, delay);
}

// One rotor heard by both microphones, its angle t, the microphones' coordinates laid out in the
// rotor's lanes. The rear image, when there is one, is the front source mirrored about
// x = -0.26 m and weighs rear_weight; without it lanes 0 and 1 are the microphones, their lobe
// memories 0 and 2.
template <bool Rear, bool FourPoint>
[[gnu::always_inline]] inline std::pair<float, float> doppler_lanes(const DelayLine& line, Turn t, float r,
                                                                    float rear_weight, float sample_rate,
                                                                    const RotaryLobeTable& lobe_table,
                                                                    std::array<float, 4>& lobe_state,
                                                                    const std::array<float, 4>& mic_x,
                                                                    const std::array<float, 4>& mic_y,
                                                                    float mic_distance) noexcept {
    const f32x4 dy = load4(mic_y) - splat(r * t.s);
    if constexpr (Rear) {
        const float front_x = r * t.c;
        const float rear_x = -0.52f - r * t.c;
        const f32x4 dx = load4(mic_x) - f32x4{front_x, rear_x, front_x, rear_x};
        const PairLanes p = pair_lanes(dx, dy, f32x4{t.c, -t.c, t.c, -t.c}, splat(t.s), sample_rate);
        const Lobes lobes = lobes4(lobe_table, p);
        f32x4 state = load4(lobe_state);
        const f32x4 level = lobe_levels(state, rotor_read<FourPoint, 4>(line, p.delay), p, lobes, mic_distance);
        std::memcpy(lobe_state.data(), &state, sizeof state);
        return {(0.0f + level[0]) + level[1] * rear_weight, (0.0f + level[2]) + level[3] * rear_weight};
    } else {
        const f32x4 dx = load4(mic_x) - splat(r * t.c);
        const PairLanes p = pair_lanes(dx, dy, splat(t.c), splat(t.s), sample_rate);
        const Lobes lobes = lobes2(lobe_table, p);
        f32x4 state{lobe_state[0], lobe_state[2], 0.0f, 0.0f};
        const f32x4 level = lobe_levels(state, rotor_read<FourPoint, 2>(line, p.delay), p, lobes, mic_distance);
        lobe_state[0] = state[0];
        lobe_state[2] = state[1];
        return {0.0f + level[0], 0.0f + level[1]};
    }
}

// The horn: four-point reads and a rear image at kHornRearWeight.
[[gnu::always_inline]] inline std::pair<float, float> horn_doppler(RotaryFx& fx, Turn t, float d) noexcept {
    return doppler_lanes<true, true>(fx.horn_line, t, kHornRadius, kHornRearWeight, fx.sample_rate, fx.lobe_table,
                                     fx.horn_lobe_state, fx.cache.horn_mic_x, fx.cache.horn_mic_y, d);
}

// The drum: linear reads and no rear image.
[[gnu::always_inline]] inline std::pair<float, float> drum_doppler(RotaryFx& fx, Turn t, float d) noexcept {
    return doppler_lanes<false, false>(fx.drum_line, t, kDrumRadius, 0.0f, fx.sample_rate, fx.lobe_table,
                                       fx.drum_lobe_state, fx.cache.drum_mic_x, fx.cache.drum_mic_y, d);
}

}  // namespace

std::pair<float, float> rotary_doppler(const RotorSource& rotor, float sample_rate, const RotaryLobeTable& tables,
                                       std::array<float, 4>& lobe_state, const std::array<RotaryMic, 2>& microphones,
                                       float mic_distance) noexcept {
    const Turn t = turn_of(rotor.phase);
    const auto& [m0, m1] = microphones;
    if (rotor.rear_weight > 0.0f) {
        const std::array<float, 4> x{m0.x, m0.x, m1.x, m1.x};
        const std::array<float, 4> y{m0.y, m0.y, m1.y, m1.y};
        return rotor.four_point ? doppler_lanes<true, true>(rotor.line, t, rotor.radius, rotor.rear_weight,
                                                            sample_rate, tables, lobe_state, x, y, mic_distance)
                                : doppler_lanes<true, false>(rotor.line, t, rotor.radius, rotor.rear_weight,
                                                             sample_rate, tables, lobe_state, x, y, mic_distance);
    }
    const std::array<float, 4> x{m0.x, m1.x, m0.x, m1.x};
    const std::array<float, 4> y{m0.y, m1.y, m0.y, m1.y};
    return rotor.four_point ? doppler_lanes<false, true>(rotor.line, t, rotor.radius, 0.0f, sample_rate, tables,
                                                         lobe_state, x, y, mic_distance)
                            : doppler_lanes<false, false>(rotor.line, t, rotor.radius, 0.0f, sample_rate, tables,
                                                          lobe_state, x, y, mic_distance);
}

namespace {

// Both rotors' speed laws and phase steps side by side, lane 0 the horn and lane 1 the drum,
// each lane with approach's and advance_phase's operations. Masks are all-ones lanes.
using lanes::f64x2;

using lanes::equal_lanes;
using lanes::less_lanes;
using lanes::mask_and;
using lanes::mask_and_not;
using lanes::mask_or;

// The phase's wrap for a step that left (0, 1).
double settle_phase(double p) noexcept {
    p = fraction_of(p);
    // A tiny negative phase can round up to exactly 1.
    return p >= 1.0 ? 0.0 : p;
}

[[gnu::always_inline]] inline void turn_rotors(RotaryFx& fx, const FxSettings& settings) noexcept {
    const f64x2 speed{fx.horn_speed, fx.drum_speed};
    f64x2 target;
    f64x2 coeff;
    if (settings.rotary_brake != 0) {
        target = splat(0.0);
        coeff = f64x2{fx.horn_brake, fx.drum_brake};
    } else {
        // A speed the enumeration does not have counts as Stop.
        const TargetSpeeds t = kTargets[settings.rotary_speed <= 2 ? settings.rotary_speed : 0];
        target = f64x2{t.horn, t.drum};
        // The horn's targets are never negative, so comparing magnitudes is its own test too.
        const f64x2 faster = less_lanes(lanes::abs_lanes(speed), lanes::abs_lanes(target));
        coeff = mask_or(mask_and(faster, f64x2{fx.horn_accel, fx.drum_accel}),
                        mask_and_not(faster, f64x2{fx.horn_decel, fx.drum_decel}));
    }
    f64x2 next = speed + (target - speed) * coeff;
    next = mask_and_not(mask_and(equal_lanes(target, splat(0.0)), less_lanes(lanes::abs_lanes(next), splat(kStandstill))), next);
    fx.horn_speed = next[0];
    fx.drum_speed = next[1];

    f64x2 phase = f64x2{fx.horn_phase, fx.drum_phase} + next / static_cast<double>(fx.sample_rate);
    if (!all_lanes(mask_and(less_lanes(splat(0.0), phase), less_lanes(phase, splat(1.0))))) [[unlikely]] {
        phase = f64x2{settle_phase(phase[0]), settle_phase(phase[1])};
    }
    fx.horn_phase = phase[0];
    fx.drum_phase = phase[1];
}

// The settings' floats as the cache keys them: distance, spread, balance and mix, bit for bit.
static_assert(offsetof(FxSettings, rotary_spread) == offsetof(FxSettings, rotary_distance) + sizeof(float));
static_assert(offsetof(FxSettings, rotary_balance) == offsetof(FxSettings, rotary_distance) + 2 * sizeof(float));
static_assert(offsetof(FxSettings, rotary_mix) == offsetof(FxSettings, rotary_distance) + 3 * sizeof(float));

[[gnu::always_inline]] inline i32x4 raw_settings(const FxSettings& settings) noexcept {
    i32x4 raw;
    std::memcpy(&raw, &settings.rotary_distance, sizeof raw);
    return raw;
}

// Clamps the settings and remakes what the clamped values changed.
void recondition(RotaryFx& fx, const FxSettings& settings) noexcept {
    RotaryFx::SettingsCache& cache = fx.cache;
    const i32x4 raw = raw_settings(settings);
    std::memcpy(cache.raw.data(), &raw, sizeof raw);
    const float d = clamp_or_low(settings.rotary_distance, 0.4f, 2.0f);
    const float spread = clamp_or_low(settings.rotary_spread, 0.0f, 180.0f);
    if (d != cache.distance || spread != cache.spread) {
        cache.distance = d;
        cache.spread = spread;
        const float h = spread * 0.017453292f / 2.0f;
        cache.mics = {{{d * std::cos(h), d * std::sin(h)}, {d * std::cos(h), -d * std::sin(h)}}};
        const auto& [m0, m1] = cache.mics;
        cache.horn_mic_x = {m0.x, m0.x, m1.x, m1.x};
        cache.horn_mic_y = {m0.y, m0.y, m1.y, m1.y};
        cache.drum_mic_x = {m0.x, m1.x, m0.x, m1.x};
        cache.drum_mic_y = {m0.y, m1.y, m0.y, m1.y};
        // DelayLine::read_linear's position at the bass's time of flight, which only the distance moves.
        const std::uint64_t n = fx.bass_line.samples.size();
        const float at = clamp_or_low(d * fx.sample_rate / kSpeedOfSound, 0.0f,
                                      static_cast<float>(static_cast<std::int64_t>(n == 0 ? 0 : n - 1)));
        const auto whole = static_cast<std::int64_t>(at);
        cache.bass_age = static_cast<std::uint64_t>(whole);
        cache.bass_fraction = at - static_cast<float>(whole);
    }
    cache.mix = clamp_or_low(settings.rotary_mix, 0.0f, 1.0f);
    const float bal = clamp_or_low(settings.rotary_balance, -1.0f, 1.0f);
    if (bal != cache.balance) {
        // Up to 6 dB from one rotor to the other.
        cache.balance = bal;
        cache.g_horn = std::pow(10.0f, 6.0f * bal / 20.0f);
        cache.g_drum = std::pow(10.0f, -6.0f * bal / 20.0f);
    }
}

// Settings that hold from one sample to the next, as they mostly do, take one comparison.
[[gnu::always_inline]] inline void condition(RotaryFx& fx, const FxSettings& settings) noexcept {
    i32x4 cached;
    std::memcpy(&cached, fx.cache.raw.data(), sizeof cached);
    if (!all_lanes(raw_settings(settings) == cached)) [[unlikely]]
        recondition(fx, settings);
}

float high_split_cutoff(float sample_rate) { return std::min(800.0f, 0.45f * sample_rate); }
float low_split_cutoff(float sample_rate) { return std::min(200.0f, 0.45f * sample_rate); }

constexpr float kTrebleCutoff = 5500.0f;
constexpr float kTrebleResonance = 0.29289323f;  // Butterworth damping

}  // namespace

RotaryFx::RotaryFx(float rate)
    : horn_line(rotary_line_length(rate)),
      drum_line(rotary_line_length(rate)),
      bass_line(rotary_line_length(rate)),
      horn_accel(rotary_approach_coeff(1.8, rate)),
      horn_decel(rotary_approach_coeff(2.4, rate)),
      horn_brake(rotary_approach_coeff(0.6, rate)),
      drum_accel(rotary_approach_coeff(7.0, rate)),
      drum_decel(rotary_approach_coeff(5.5, rate)),
      drum_brake(rotary_approach_coeff(1.375, rate)),
      sample_rate(effective_rate(rate)) {
    const double sr = static_cast<double>(sample_rate);
    for (std::size_t i = 0; i < kRotaryTableSize; ++i) {
        const double x = static_cast<double>(i) / 64.0;
        // -8 dB and 16 kHz down to about 3 kHz from facing the microphone to facing away.
        gain_table[i] = static_cast<float>(std::pow(10.0, -8.0 * x / 20.0));
        const double fc = std::fmin(16000.0 * std::pow(2.0, -2.4 * x), 0.45 * sr);
        coeff_table[i] = static_cast<float>(1.0 - std::exp(-2.0 * 3.141592653589793 * fc / sr));
    }
    for (std::size_t i = 0; i + 1 < kRotaryTableSize; ++i) {
        lobe_table[i] = {gain_table[i], gain_table[i + 1], coeff_table[i], coeff_table[i + 1]};
    }
    const BiquadCoeffs peak = biquad_design(BiquadSpec{BiquadType::Peak, 2000.0f, 5.0f, 1.0f}, sample_rate);
    peak_coeffs = {static_cast<float>(peak.b0), static_cast<float>(peak.b1), static_cast<float>(peak.b2),
                   static_cast<float>(peak.a1), static_cast<float>(peak.a2)};
    split_high.prepare(high_split_cutoff(sample_rate), 2.0f, sample_rate);
    split_low.prepare(low_split_cutoff(sample_rate), 2.0f, sample_rate);
    split_top.prepare(low_split_cutoff(sample_rate), 2.0f, sample_rate);
    treble_lowpass.prepare(kTrebleCutoff, Svf::damping(kTrebleResonance), sample_rate);
    const auto lanes = [](const Svf& a, const Svf& b) {
        return SvfLanes{
            {a.c1, a.c1, b.c1, b.c1}, {a.c2, a.c2, b.c2, b.c2}, {a.c3, a.c3, b.c3, b.c3}, {a.k, a.k, b.k, b.k}};
    };
    split_lanes = lanes(split_low, split_top);
    // The cache starts out made from, and keyed by, the default settings.
    recondition(*this, FxSettings{});
}

namespace {

// Svf::run of two filters, each filter's state pair (s1, s2) and its input twice side by side in
// `v` and `x`, as SvfLanes lays out their coefficients; a filter with a non-finite state clears
// both first, and afterwards both are flushed when both are tiny. Returns low and high, each
// filter's in both of its lanes.
struct SplitTaps {
    f32x4 low;
    f32x4 high;
};

[[gnu::always_inline]] inline SplitTaps svf_lanes_step(f32x4& v, f32x4 x, const RotaryFx::SvfLanes& c) noexcept {
    v = keep_where(lanes::finite_neighbours(v), v);
    const f32x4 s1 = __builtin_shufflevector(v, v, 0, 0, 2, 2);
    const f32x4 s2 = __builtin_shufflevector(v, v, 1, 1, 3, 3);
    const lanes::SvfTaps<f32x4> o = lanes::svf_taps(x, s1, s2, load4(c.c1), load4(c.c2), load4(c.c3));
    // Each filter's s1 in its first lane, s2 in its second.
    v = lanes::svf_integrate(__builtin_shufflevector(o.band, o.low, 0, 5, 2, 7), v);
    v = clear_where(lanes::both_of_neighbours(lanes::tiny_lanes(v, kTiny)), v);
    return {o.low, lanes::svf_high(x, load4(c.k), o)};
}

// A filter's two states as one pair of lanes, loaded and stored in one step each.
static_assert(offsetof(Svf, s2) == offsetof(Svf, s1) + sizeof(float));

[[gnu::always_inline]] inline std::uint64_t states_bits(const Svf& a) noexcept {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &a.s1, sizeof bits);
    return bits;
}

[[gnu::always_inline]] inline void keep_states(Svf& a, f32x4 v, int pair) noexcept {
    const auto bits = reinterpret_cast<u64x2>(v)[pair];
    std::memcpy(&a.s1, &bits, sizeof bits);
}

// RotaryFx::split_bands, inline where the speaker splits every sample, with the filters as the
// constructor prepared them. Resonance-0 splits whose low minus high form first-order all-passes,
// so the three bands sum to an all-pass of the input. The middle and top splits both take the
// first one's outputs and run side by side.
[[gnu::always_inline]] inline RotaryBands split(RotaryFx& fx, float mono) noexcept {
    const float m = std::isfinite(mono) ? mono : 0.0f;
    const SvfOutputs first = fx.split_high.run(m);
    flush_states(fx.split_high);

    f32x4 states = reinterpret_cast<f32x4>(u64x2{states_bits(fx.split_low), states_bits(fx.split_top)});
    const SplitTaps second =
        svf_lanes_step(states, f32x4{first.low, first.low, -first.high, -first.high}, fx.split_lanes);
    keep_states(fx.split_low, states, 0);
    keep_states(fx.split_top, states, 1);
    return RotaryBands{second.low[0], -second.high[0], second.low[2] - second.high[2]};
}

}  // namespace

RotaryBands RotaryFx::split_bands(float mono) noexcept { return split(*this, mono); }

void RotaryFx::reset() noexcept {
    horn_line.clear();
    drum_line.clear();
    bass_line.clear();
    horn_lobe_state.fill(0.0f);
    drum_lobe_state.fill(0.0f);
    peak_state.fill(0.0f);
    split_high.reset();
    split_low.reset();
    split_top.reset();
    treble_lowpass.reset();
}

std::pair<float, float> RotaryFx::process(const FxSettings& settings, float in_l, float in_r) noexcept {
    turn_rotors(*this, settings);
    // Both angles before anything else is live across the library calls.
    const Turn horn_turn = turn_of(horn_phase);
    const Turn drum_turn = turn_of(drum_phase);

    const auto [bass, middle, treble_in] = split(*this, (in_l + in_r) * 0.5f);

    // Horn shaping: a +5 dB presence peak at 2 kHz, then a Butterworth low-pass at 5.5 kHz.
    const auto& [b0, b1, b2, a1, a2] = peak_coeffs;
    const float y = b0 * treble_in + peak_state[0];
    peak_state[0] = b1 * treble_in - a1 * y + peak_state[1];
    peak_state[1] = b2 * treble_in - a2 * y;
    const float treble = treble_lowpass.run(y).low;
    flush_pair(peak_state[0], peak_state[1]);
    flush_states(treble_lowpass);

    horn_line.write(treble);
    drum_line.write(middle);
    bass_line.write(bass);

    condition(*this, settings);
    const float d = cache.distance;
    const auto [h_l, h_r] = horn_doppler(*this, horn_turn, d);
    const auto [d_l, d_r] = drum_doppler(*this, drum_turn, d);
    float b = 0.0f;
    if (!bass_line.samples.empty()) {
        const f32x4 s1_s0 = linear_pair(bass_line, cache.bass_age);
        b = s1_s0[1] + (s1_s0[0] - s1_s0[1]) * cache.bass_fraction;
    }

    const float mix = cache.mix;
    const float g_horn = cache.g_horn;
    const float g_drum = cache.g_drum;

    const float wet_l = h_l * g_horn + b + d_l * g_drum;
    const float wet_r = h_r * g_horn + b + d_r * g_drum;
    return {in_l + (wet_l - in_l) * mix, in_r + (wet_r - in_r) * mix};
}

}  // namespace dorvik::effects
