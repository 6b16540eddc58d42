// Second-order section designs (bilinear high/low-pass, shelves and peak) in double
// precision. Users cache the result against their inputs and run it in transposed
// direct form II: y = b0*x + s1; s1 = b1*x - a1*y + s2; s2 = b2*x - a2*y.
#pragma once

#include <cstdint>

namespace dorvik::effects {

enum class BiquadType : std::int32_t {
    Off = -1,  // a section that is switched off; designs as the identity
    HighPass = 0,
    LowShelf = 1,
    Peak = 2,
    HighShelf = 3,
    LowPass = 4,
};

struct BiquadSpec {
    BiquadType filter_type = BiquadType::Off;
    float frequency = 1000.0f;  // Hz, corner or centre
    float db_gain = 0.0f;       // shelves and peak
    float q = 0.70710677f;      // peak only

    friend bool operator==(const BiquadSpec&, const BiquadSpec&) = default;
};

// Normalised so that a0 = 1: H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2).
struct BiquadCoeffs {
    double b0 = 1.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double a1 = 0.0;
    double a2 = 0.0;

    friend bool operator==(const BiquadCoeffs&, const BiquadCoeffs&) = default;
};

// Pure. The frequency is clamped to 10 Hz .. 0.49 * rate (at rates below 20.41 Hz, where that
// range is empty, to 0.49 * rate); a q below 0.1 or NaN counts as 0.1. A rate that is not a
// positive finite number, or a type outside the five designs, gives the identity.
[[nodiscard]] BiquadCoeffs biquad_design(const BiquadSpec& spec, float sample_rate) noexcept;

}  // namespace dorvik::effects
