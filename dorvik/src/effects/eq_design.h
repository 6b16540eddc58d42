// Section designs of the five-band equaliser: which sections the settings switch on, their
// magnitude-matched coefficients (falling back to the bilinear designs where a matched one
// has no real solution), and the designed response that the editor's EQ curve draws.
#pragma once

#include <array>
#include <limits>
#include <optional>

#include "dorvik/src/effects/biquad.h"
#include "dorvik/src/effects/fx_settings.h"

namespace dorvik::effects {

struct EqSettings {
    float eq_low_cut = 20.0f;
    float eq_low_freq = 120.0f;
    float eq_low_gain = 0.0f;
    float eq_mid_freq = 1000.0f;
    float eq_mid_gain = 0.0f;
    float eq_mid_q = 1.0f;
    float eq_high_freq = 6000.0f;
    float eq_high_gain = 0.0f;
    float eq_high_cut = 20000.0f;

    // Field by field, so a NaN setting never compares equal.
    friend bool operator==(const EqSettings&, const EqSettings&) = default;
};

[[nodiscard]] inline EqSettings eq_settings(const FxSettings& fx) {
    return {fx.eq_low_cut, fx.eq_low_freq,  fx.eq_low_gain,  fx.eq_mid_freq, fx.eq_mid_gain,
            fx.eq_mid_q,   fx.eq_high_freq, fx.eq_high_gain, fx.eq_high_cut};
}

// Sections in processing order: low cut, low shelf, mid peak, high shelf, high cut.
inline constexpr std::size_t kEqSections = 5;
using EqSpecs = std::array<BiquadSpec, kEqSections>;

[[nodiscard]] EqSpecs eq_coeffs(const EqSettings& settings);

[[nodiscard]] BiquadCoeffs eq_section_design(const BiquadSpec& spec, float sample_rate);

// The matched shelf (high selects a high shelf); empty when the design has no real solution.
[[nodiscard]] std::optional<BiquadCoeffs> shelf_section_design(float frequency, float gain_db, float sample_rate,
                                                               bool high);

// The part of a shelf design that depends only on its corner and rate: the matching points
// and their warping. A section keeps one, so moving only the gain costs no sine or root.
struct ShelfCorner {
    float frequency = std::numeric_limits<float>::quiet_NaN();
    float sample_rate = std::numeric_limits<float>::quiet_NaN();
    double v4 = 0.0;  // corner over Nyquist, to the fourth power
    double p0_4 = 0.0;
    double p1_4 = 0.0;  // the two matching points, to the fourth power
    double s0 = 0.0;
    double s1 = 0.0;  // sin^2(pi p / 2) at the two matching points
};

[[nodiscard]] ShelfCorner shelf_corner(float frequency, float sample_rate);
[[nodiscard]] std::optional<BiquadCoeffs> shelf_section_design(const ShelfCorner& corner, float gain_db, bool high);

// eq_section_design with the shelf's corner terms taken from (and kept in) the cache.
[[nodiscard]] BiquadCoeffs eq_section_design(const BiquadSpec& spec, float sample_rate, ShelfCorner& corner_cache);

// Designed gain in dB at a frequency; fades and the mix do not enter it.
[[nodiscard]] float eq_response(const EqSettings& settings, float frequency, float sample_rate);

}  // namespace dorvik::effects
