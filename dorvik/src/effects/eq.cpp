#include "dorvik/src/effects/eq.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "dorvik/src/lanes/masks.h"

namespace dorvik::effects {
namespace {

// The fields a type designs from: frequency for the cuts, plus gain for the shelves, plus q
// for the peak.
bool same_design(const BiquadSpec& a, const BiquadSpec& b) {
    if (a.filter_type != b.filter_type || a.frequency != b.frequency) return false;
    switch (a.filter_type) {
    case BiquadType::LowShelf:
    case BiquadType::HighShelf: return a.db_gain == b.db_gain;
    case BiquadType::Peak: return a.db_gain == b.db_gain && a.q == b.q;
    default: return true;
    }
}

using lanes::f64x2;
using lanes::splat;

// The two inputs and the mix side by side, in single precision.
using lanes::f32x4;
using lanes::i32x4;

struct EqInputs {
    f64x2 dry;
    double mix;
};

// The inputs held to -100 .. 100 and the mix to 0 .. 1, a non-finite one read as 0. The float
// bounds convert to double exactly, so holding before the conversion gives what holding after it
// would.
[[gnu::always_inline]] inline EqInputs eq_inputs(float in_l, float in_r, float mix) {
    const f32x4 raw = {in_l, in_r, mix, 0.0f};
    const i32x4 finite = lanes::finite_lanes(raw);
    const f32x4 held =
        std::bit_cast<f32x4>(std::bit_cast<i32x4>(lanes::clamp_lanes(raw, f32x4{-100.0f, -100.0f, 0.0f, 0.0f},
                                                                     f32x4{100.0f, 100.0f, 1.0f, 1.0f})) &
                             finite);
    return {f64x2{static_cast<double>(held[0]), static_cast<double>(held[1])}, static_cast<double>(held[2])};
}

void set_coeffs(EqBiquad& bq, const BiquadCoeffs& c) {
    bq.b0 = c.b0;
    bq.b1 = c.b1;
    bq.b2 = c.b2;
    bq.a1 = c.a1;
    bq.a2 = c.a2;
}

void set_lanes(EqLaneCoeffs& lanes, const BiquadCoeffs& c) {
    lanes.b0 = splat(c.b0);
    lanes.b1 = splat(c.b1);
    lanes.b2 = splat(c.b2);
    lanes.a1 = splat(c.a1);
    lanes.a2 = splat(c.a2);
}

// Takes one channel's step: a section that blows up passes its input for this sample and
// restarts from zero state, and states that both fall below 1e-30 restart from zero.
double settle(EqBiquad& bq, double x, double y, double s1, double s2) {
    if (!std::isfinite(y) || !std::isfinite(s1) || !std::isfinite(s2)) {
        bq.s1 = 0.0;
        bq.s2 = 0.0;
        return x;
    }
    if (std::fabs(s1) < 1e-30 && std::fabs(s2) < 1e-30) {
        bq.s1 = 0.0;
        bq.s2 = 0.0;
    } else {
        bq.s1 = s1;
        bq.s2 = s2;
    }
    return y;
}

// One section on both channels, each lane by the scalar operations in their order.
[[gnu::always_inline]] inline f64x2 run_section(EqSection& sec, f64x2 x) {
    const EqLaneCoeffs& c = sec.lanes;
    const f64x2 y = c.b0 * x + f64x2{sec.left.s1, sec.right.s1};
    const f64x2 s1 = c.b1 * x - c.a1 * y + f64x2{sec.left.s2, sec.right.s2};
    const f64x2 s2 = c.b2 * x - c.a2 * y;
    // Both lanes kept as computed is what settle does with them.
    if (lanes::plain_lanes(y, s1, s2, 1e-30)) [[likely]] {
        sec.left.s1 = s1[0];
        sec.right.s1 = s1[1];
        sec.left.s2 = s2[0];
        sec.right.s2 = s2[1];
        return y;
    }
    return f64x2{settle(sec.left, x[0], y[0], s1[0], s2[0]), settle(sec.right, x[1], y[1], s1[1], s2[1])};
}

// The nine settings lie in FxSettings as in EqSettings, so the copy is compared with them where
// they lie.
constexpr std::size_t kEqFirst = offsetof(FxSettings, eq_low_cut);
static_assert(offsetof(FxSettings, eq_low_freq) == kEqFirst + offsetof(EqSettings, eq_low_freq) &&
              offsetof(FxSettings, eq_low_gain) == kEqFirst + offsetof(EqSettings, eq_low_gain) &&
              offsetof(FxSettings, eq_mid_freq) == kEqFirst + offsetof(EqSettings, eq_mid_freq) &&
              offsetof(FxSettings, eq_mid_gain) == kEqFirst + offsetof(EqSettings, eq_mid_gain) &&
              offsetof(FxSettings, eq_mid_q) == kEqFirst + offsetof(EqSettings, eq_mid_q) &&
              offsetof(FxSettings, eq_high_freq) == kEqFirst + offsetof(EqSettings, eq_high_freq) &&
              offsetof(FxSettings, eq_high_gain) == kEqFirst + offsetof(EqSettings, eq_high_gain) &&
              offsetof(FxSettings, eq_high_cut) == kEqFirst + offsetof(EqSettings, eq_high_cut) &&
              sizeof(EqSettings) == 9 * sizeof(float));

// Equal bit for bit: sections brought up to date with either are the same (a NaN setting
// switches its section off, so it never reaches a design).
bool same_bits(const FxSettings& fx, const EqSettings& copy) {
    // Two vectors and the last float; the copy is aligned, so it is read as it stands.
    const unsigned char* const now = reinterpret_cast<const unsigned char*>(&fx) + kEqFirst;
    const unsigned char* const then = reinterpret_cast<const unsigned char*>(&copy);
    lanes::i32x4 now_low, now_high, then_low, then_high;
    lanes::load_into(now_low, now);
    lanes::load_into(now_high, now + 16);
    lanes::load_aligned_into(then_low, then);
    lanes::load_aligned_into(then_high, then + 16);
    return lanes::all_lanes((now_low == then_low) & (now_high == then_high)) &&
           std::memcmp(now + 32, then + 32, 4) == 0;
}

}  // namespace

EqFx::EqFx(float sample_rate)
    : fade_step_(1.0 / std::max(static_cast<double>(0.01f) * static_cast<double>(sample_rate), 1.0)),
      design_rate_(sample_rate) {}

void EqFx::reset() {
    has_settings_ = 0;
    sections_.fill(EqSection{});
}

void EqFx::update_sections(const EqSettings& settings) {
    has_settings_ = 1;
    settings_copy_ = settings;
    const EqSpecs specs = eq_coeffs(settings);
    for (std::size_t i = 0; i < kEqSections; ++i) {
        EqSection& sec = sections_[i];
        const BiquadSpec& spec = specs[i];
        sec.fading_out = spec.filter_type == BiquadType::Off;
        sec.settled = sec.settled && !sec.fading_out;
        // A switched-off section keeps its last coefficients while it fades out.
        if (sec.fading_out || same_design(spec, sec.spec)) continue;
        const BiquadCoeffs c = eq_section_design(spec, design_rate_, sec.corner);
        set_coeffs(sec.left, c);
        set_coeffs(sec.right, c);
        set_lanes(sec.lanes, c);
        sec.spec = spec;
    }
}

std::pair<float, float> EqFx::process(float in_l, float in_r, const FxSettings& fx) {
    const auto [dry, mix] = eq_inputs(in_l, in_r, fx.eq_mix);

    if (has_settings_ != 1 || !same_bits(fx, settings_copy_)) [[unlikely]]
        update_sections(eq_settings(fx));

    f64x2 v = dry;
    for (EqSection& sec : sections_) {
        if (sec.settled) [[likely]] {
            // At a fade of 1 the product below is its other factor exactly.
            v += run_section(sec, v) - v;
            continue;
        }
        if (sec.spec.filter_type == BiquadType::Off) continue;
        if (sec.fading_out) {
            sec.fade = std::max(sec.fade - fade_step_, 0.0);
            if (sec.fade == 0.0) {
                sec = EqSection{};
                continue;
            }
        } else {
            sec.fade = std::min(sec.fade + fade_step_, 1.0);
            sec.settled = sec.fade == 1.0;
        }
        v += (run_section(sec, v) - v) * splat(sec.fade);
    }

    const f64x2 out = dry + (v - dry) * splat(mix);
    return {static_cast<float>(out[0]), static_cast<float>(out[1])};
}

}  // namespace dorvik::effects
