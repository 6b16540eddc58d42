/*
 * Turns the equaliser settings into biquad coefficients whose leading denominator term is already
 * 1. eq_coeffs maps the settings to five specs in a fixed order; eq_section_design takes one spec,
 * tries a design fitted to a target magnitude and turns to biquad_design when that gives no usable
 * answer. eq_response follows the same two steps and sums the sections' gains. The one result kept
 * between calls, a shelf's corner terms, lives in a ShelfCorner that the caller owns.
 */
#include "dorvik/src/effects/eq_design.h"

#include <algorithm>
#include <cmath>

namespace dorvik::effects {
namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;

// The warping terms of a frequency: phi1 = sin^2(w/2), phi0 = 1 - phi1, phi2 = 4 phi0 phi1.
struct Phi {
    double p0;
    double p1;
    double p2;
};

// The terms run from p0 = 1, p1 = 0 at 0 Hz to p0 = 0, p1 = 1 at Nyquist; at w = pi/2 they are
// 0.5, 0.5 and 1. A biquad's squared numerator and denominator are linear in them.
Phi phi_at(double w) {
    const double s = std::sin(w / 2.0);
    const double p1 = s * s;
    const double p0 = 1.0 - p1;
    return {p0, p1, 4.0 * p0 * p1};
}

// 10^(dB / 20), through exp, which is several times cheaper than pow.
double db_to_gain(float db) { return std::exp(static_cast<double>(db) * 0.11512925464970229); }

// The upper bound stays below Nyquist: at 32000 Hz a high cut of 18000 is designed at 15680.
// std::clamp needs its bounds in order, so sr must be at least about 20.4 Hz.
double design_frequency(float frequency, double sr) {
    return std::clamp(static_cast<double>(frequency), 10.0, 0.49 * sr);
}

// A NaN makes the "less than 0" tests in the matched designs false, so it comes out of them as a
// value and is stopped only by this check.
bool all_finite(const BiquadCoeffs& c) {
    return std::isfinite(c.b0) && std::isfinite(c.b1) && std::isfinite(c.b2) && std::isfinite(c.a1) &&
           std::isfinite(c.a2);
}

// Squared magnitude of a section at the warping terms of one frequency.
double squared_magnitude(const BiquadCoeffs& c, const Phi& phi) {
    const double bm = c.b0 - c.b1 + c.b2;
    const double bp = c.b0 + c.b1 + c.b2;
    const double am = 1.0 - c.a1 + c.a2;
    const double ap = 1.0 + c.a1 + c.a2;
    const double num = bm * bm * phi.p1 + bp * bp * phi.p0 - 4.0 * c.b0 * c.b2 * phi.p2;
    const double den = am * am * phi.p1 + ap * ap * phi.p0 - 4.0 * c.a2 * phi.p2;
    return num / den;
}

// Matched second-order Butterworth low-pass: analog pole positions, -3.01 dB at the cutoff.
std::optional<BiquadCoeffs> matched_lowpass(double w, const Phi& phi) {
    BiquadCoeffs c{};
    c.a1 = -2.0 * std::exp(-0.7071067811865475 * w) * std::cos(0.7071067811865476 * w);
    c.a2 = std::exp(-1.414213562373095 * w);
    const double sum = 1.0 + c.a1 + c.a2;
    const double a0 = sum * sum;
    const double a1 = (1.0 - c.a1 + c.a2) * (1.0 - c.a1 + c.a2);
    const double a2 = -4.0 * c.a2;
    // Half the squared denominator at the cutoff is what the squared numerator must be there.
    // Taking off the share fixed by unity gain at 0 Hz leaves the numerator's square at Nyquist,
    // which no real b0 and b1 can give if negative.
    const double r1 = (a0 * phi.p0 + a1 * phi.p1 + a2 * phi.p2) * 0.5;
    const double b1 = (r1 - a0 * phi.p0) / phi.p1;
    if (b1 < 0.0) return std::nullopt;
    c.b0 = (std::sqrt(b1) + sum) / 2.0;
    c.b1 = sum - c.b0;
    c.b2 = 0.0;
    return c;
}

// Matched peak: exactly gain G at the centre and 1 at 0 Hz.
std::optional<BiquadCoeffs> matched_peak(double w, const Phi& phi, float db_gain, float q) {
    const double g = db_to_gain(db_gain);
    const double qq = std::max(static_cast<double>(q), 0.1);
    const double zeta = 1.0 / (2.0 * qq * std::sqrt(g));
    BiquadCoeffs c{};
    const double decay = std::exp(-zeta * w);
    // A boost lowers the damping: q 1 at +12 dB gives zeta near 0.25, q 0.1 near 2.5. Above 1 the
    // poles are real and the first form would take the root of a negative number, so cosh replaces
    // cos.
    c.a1 = zeta <= 1.0 ? -2.0 * decay * std::cos(std::sqrt(1.0 - zeta * zeta) * w)
                       : -2.0 * decay * std::cosh(std::sqrt(zeta * zeta - 1.0) * w);
    c.a2 = decay * decay;
    const double sum = 1.0 + c.a1 + c.a2;
    const double diff = 1.0 - c.a1 + c.a2;
    const double a0 = sum * sum;
    const double a1 = diff * diff;
    const double a2 = -4.0 * c.a2;
    const double g2 = g * g;
    // r1 is the squared numerator needed at the centre and r2 its slope along p1. Scaling the
    // denominator's value and slope by the same g2 makes the response flat there, which puts the
    // extremum at w itself.
    const double r1 = (a0 * phi.p0 + a1 * phi.p1 + a2 * phi.p2) * g2;
    const double r2 = (a1 - a0 + 4.0 * (phi.p0 - phi.p1) * a2) * g2;
    const double b2 = (r1 - phi.p1 * r2 - a0) / (4.0 * phi.p1 * phi.p1);
    const double b1 = r2 + a0 + 4.0 * (phi.p1 - phi.p0) * b2;
    if (b1 < 0.0) return std::nullopt;
    const double sqrt_a0 = std::sqrt(a0);
    const double sqrt_b1 = std::sqrt(b1);
    const double ww = (sqrt_a0 + sqrt_b1) / 2.0;
    if (ww * ww + b2 < 0.0) return std::nullopt;
    c.b0 = (ww + std::sqrt(ww * ww + b2)) / 2.0;
    c.b1 = (sqrt_a0 - sqrt_b1) / 2.0;
    c.b2 = -b2 / (4.0 * c.b0);
    return c;
}

}  // namespace

// Each section starts as Off, and a non-finite setting leaves its own section that way. The
// comparisons are strict, so the defaults (cuts at 20 and 20000 Hz, gains of 0 dB) switch nothing
// on.
EqSpecs eq_coeffs(const EqSettings& s) {
    const auto on_gain = [](float freq, float gain) {
        return std::isfinite(freq) && std::isfinite(gain) && std::fabs(gain) > 0.01f;
    };
    const auto off = BiquadSpec{BiquadType::Off, 0.0f, 0.0f, 0.0f};
    EqSpecs specs{off, off, off, off, off};
    if (std::isfinite(s.eq_low_cut) && s.eq_low_cut > 20.0f) {
        specs[0] = {BiquadType::HighPass, s.eq_low_cut, 0.0f, 0.0f};
    }
    if (on_gain(s.eq_low_freq, s.eq_low_gain)) {
        specs[1] = {BiquadType::LowShelf, s.eq_low_freq, std::clamp(s.eq_low_gain, -30.0f, 30.0f), 0.0f};
    }
    if (on_gain(s.eq_mid_freq, s.eq_mid_gain) && std::isfinite(s.eq_mid_q)) {
        specs[2] = {BiquadType::Peak, s.eq_mid_freq, std::clamp(s.eq_mid_gain, -30.0f, 30.0f),
                    std::clamp(s.eq_mid_q, 0.1f, 20.0f)};
    }
    if (on_gain(s.eq_high_freq, s.eq_high_gain)) {
        specs[3] = {BiquadType::HighShelf, s.eq_high_freq, std::clamp(s.eq_high_gain, -30.0f, 30.0f), 0.0f};
    }
    if (std::isfinite(s.eq_high_cut) && s.eq_high_cut < 20000.0f) {
        specs[4] = {BiquadType::LowPass, s.eq_high_cut, 0.0f, 0.0f};
    }
    return specs;
}

ShelfCorner shelf_corner(float frequency, float sample_rate) {
    ShelfCorner c;
    // Keeps the requested frequency, not the clamped one, because eq_section_design compares it
    // with the spec; a 5 Hz shelf stored as 10 would miss the cache on each design.
    c.frequency = frequency;
    c.sample_rate = sample_rate;
    const double sr = sample_rate;
    const double v = design_frequency(frequency, sr) / (sr / 2.0);
    const double v2 = v * v;
    c.v4 = v2 * v2;
    const double p0 = v / std::sqrt(1.543 * v2 + 0.16);
    const double p1 = v / std::sqrt(3.806 * v2 + 0.947);
    c.p0_4 = (p0 * p0) * (p0 * p0);
    c.p1_4 = (p1 * p1) * (p1 * p1);
    const double s0 = std::sin(kPi * p0 / 2.0);
    const double s1 = std::sin(kPi * p1 / 2.0);
    c.s0 = s0 * s0;
    c.s1 = s1 * s1;
    return c;
}

std::optional<BiquadCoeffs> shelf_section_design(const ShelfCorner& corner, float gain_db, bool high) {
    const double g_lin = db_to_gain(gain_db);
    // Near unity gain the targets all approach 1 and the solution below tends to 0 / 0, so an
    // identity section is returned first.
    if (std::fabs(1.0 - g_lin) < 1e-6) return BiquadCoeffs{1.0, 0.0, 0.0, 0.0, 0.0};
    // A low shelf is solved as a high shelf of the inverse gain, then scaled by g_lin through k:
    // for a gain of 2 the shape falls from 1 to 0.5, and scaling makes that 2 falling to 1.
    const double g = high ? g_lin : 1.0 / g_lin;
    const double v4 = corner.v4;
    // The target squared magnitude at a matching point given as p^4: 1 at 0 Hz, g at the
    // corner, g^2 far above it.
    const auto target = [&](double p4) { return (g * p4 + v4) / (p4 / g + v4); };
    const double m0 = target(1.0);
    const double m1 = target(corner.p0_4);
    const double m2 = target(corner.p1_4);
    const double s0 = corner.s0;
    const double s1 = corner.s1;
    const double t1 = (1.0 - s0) * (m1 - 1.0);
    const double t2 = (1.0 - s1) * (m2 - 1.0);
    // Numerator and denominator are quadratics in sin^2(w/2) that start at 1, share the linear
    // coefficient c - 1 and reach m0 * d and d at Nyquist. Asking for m1 at s0 and m2 at s1 gives
    // two expressions for d; equating them yields c.
    const double c = ((m0 - m2) * s1 * s1 * t1 - (m0 - m1) * s0 * s0 * t2) /
                     ((m0 - m1) * s0 * s0 * s1 * t2 - (m0 - m2) * s1 * s1 * s0 * t1);
    const double d = t1 * (1.0 + s0 * c) / ((m0 - m1) * s0 * s0);
    if (d < 0.0 || m0 * d < 0.0) return std::nullopt;
    const double h0 = (std::sqrt(m0 * d) + 1.0) / 2.0;
    const double h1 = (std::sqrt(d) + 1.0) / 2.0;
    const double e0 = (c - m0 * d) / 4.0;
    const double e1 = (c - d) / 4.0;
    if (h0 * h0 + e0 < 0.0 || h1 * h1 + e1 < 0.0) return std::nullopt;
    const double r0 = (std::sqrt(h0 * h0 + e0) + h0) / 2.0;
    const double r1 = (std::sqrt(h1 * h1 + e1) + h1) / 2.0;
    const double k = high ? 1.0 / r1 : g_lin / r1;
    return BiquadCoeffs{r0 * k, (1.0 - h0) * k, -e0 / (4.0 * r0) * k, (1.0 - h1) / r1, -e1 / (4.0 * r1 * r1)};
}

std::optional<BiquadCoeffs> shelf_section_design(float frequency, float gain_db, float sample_rate, bool high) {
    return shelf_section_design(shelf_corner(frequency, sample_rate), gain_db, high);
}

BiquadCoeffs eq_section_design(const BiquadSpec& spec, float sample_rate) {
    ShelfCorner scratch;
    return eq_section_design(spec, sample_rate, scratch);
}

BiquadCoeffs eq_section_design(const BiquadSpec& spec, float sample_rate, ShelfCorner& corner_cache) {
    const double sr = sample_rate;
    std::optional<BiquadCoeffs> matched;
    switch (spec.filter_type) {
    case BiquadType::LowShelf:
    case BiquadType::HighShelf:
        // Written as a negated equality so that a fresh cache, whose NaN fields equal nothing, is
        // filled on first use.
        if (!(corner_cache.frequency == spec.frequency && corner_cache.sample_rate == sample_rate)) {
            corner_cache = shelf_corner(spec.frequency, sample_rate);
        }
        matched = shelf_section_design(corner_cache, spec.db_gain, spec.filter_type == BiquadType::HighShelf);
        break;
    case BiquadType::LowPass:
    case BiquadType::Peak: {
        const double w = kTwoPi * design_frequency(spec.frequency, sr) / sr;
        const Phi phi = phi_at(w);
        matched = spec.filter_type == BiquadType::LowPass ? matched_lowpass(w, phi)
                                                          : matched_peak(w, phi, spec.db_gain, spec.q);
        break;
    }
    case BiquadType::HighPass:
    default: break;
    }
    if (matched && all_finite(*matched)) return *matched;
    return biquad_design(spec, sample_rate);
}

float eq_response(const EqSettings& settings, float frequency, float sample_rate) {
    const double w = static_cast<double>(frequency) * kTwoPi / static_cast<double>(sample_rate);
    const Phi phi = phi_at(w);
    double db = 0.0;
    for (const BiquadSpec& spec : eq_coeffs(settings)) {
        if (spec.filter_type == BiquadType::Off) continue;
        const double h2 = squared_magnitude(eq_section_design(spec, sample_rate), phi);
        // Sections in series multiply, so their decibels add. The floor limits a section to -240
        // dB where its response is zero, since log10(0) is minus infinity.
        db += 10.0 * std::log10(std::max(h2, 1e-24));
    }
    return static_cast<float>(db);
}

}  // namespace dorvik::effects
