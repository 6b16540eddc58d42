/*
 * Diffuses each input through its own chain of four allpasses and feeds it into eight
 * recirculating delay lines. On each sample all the lines are read and damped, mixed by a Hadamard
 * matrix and only then written back with the new input. The constructor fixes lengths and
 * oscillators for one sample rate; tune must run before any sound comes out, since the gains start
 * at 0.
 */
#include "dorvik/src/effects/reverb_hall.h"

#include <cmath>

#include "dorvik/src/effects/reverb_array.h"
#include "dorvik/src/effects/flush.h"

namespace dorvik::effects {
namespace {

constexpr std::array<std::uint64_t, 8> kLineLengths{1201, 1361, 1559, 1693, 1873, 2027, 2251, 2399};
constexpr std::array<std::uint64_t, 8> kAllpassLengths{210, 159, 562, 410, 233, 173, 541, 389};
// 2 pi times each oscillator's rate (0.31 .. 0.79 Hz): slow, mutually unrelated rates.
constexpr std::array<float, 8> kAngularRates{1.9477875f, 2.3247786f, 2.7017698f, 3.3300881f,
                                             3.7070792f, 4.2097344f, 4.4610615f, 4.9637165f};
// Scales the Hadamard sums so that mixing keeps the total energy; the decay is then left to the
// line coefficients.
constexpr float kInvSqrt8 = 0.35355338f;

std::uint64_t prime_length(std::size_t i, float sample_rate) {
    return reverb_next_prime(reverb_scaled_length(kLineLengths[i], sample_rate, kRoomHallReferenceRate));
}

}  // namespace

// Trial division; comparing d with candidate / d avoids the overflow d * d could have. From 24 the
// search rejects 24 to 28, with 25 caught at d = 5, and returns 29.
std::uint64_t reverb_next_prime(std::uint64_t n) {
    for (std::uint64_t candidate = n < 2 ? 2 : n;; ++candidate) {
        bool prime = true;
        for (std::uint64_t d = 2; d <= candidate / d; ++d) {
            if (candidate % d == 0) {
                prime = false;
                break;
            }
        }
        if (prime) return candidate;
    }
}

// Covers the modulation depth rounded up plus four guard samples: 12 + 4 at 44.1 kHz, where the
// depth is about 11.
std::uint64_t reverb_hall_extra(float sample_rate) {
    return reverb_saturating_count(std::ceil(0.00025f * sample_rate)) + 4;
}

ReverbHall::ReverbHall(float sample_rate)
    : lines(reverb_make_array<8>([sample_rate](std::size_t i) {
          return DelayLine(static_cast<std::size_t>(prime_length(i, sample_rate) + reverb_hall_extra(sample_rate)));
      })),
      allpasses(reverb_make_array<8>([sample_rate](std::size_t i) {
          return reverb_allpass_new(reverb_scaled_length(kAllpassLengths[i], sample_rate, kRoomHallReferenceRate),
                                    0.6f);
      })),
      depth(0.00025f * sample_rate) {
    for (std::size_t k = 0; k < 8; ++k) {
        lengths[k] = prime_length(k, sample_rate);
        const float start = static_cast<float>(k) * 0.78539819f;  // k * 45 degrees
        lfos[k] = reverb_lfo_new(start, kAngularRates[k] / sample_rate);
    }
}

// The decay time runs from 1 s at size 0 to 12 s at size 1. Each line's gain follows its own
// length, so all eight fade at the same rate in time.
void ReverbHall::tune(float size, float damp, float sample_rate) noexcept {
    const float rt60 = std::pow(12.0f, size);
    const float r = reverb_damping_coeff(damp, sample_rate);
    for (std::size_t k = 0; k < 8; ++k) {
        const float g = reverb_loop_gain(lengths[k], rt60, sample_rate);
        const float g2 = g * g;
        coeffs[k] = LineCoeffs{g, g2 * g2, r};
    }
    // The level is an energy, hence the root; longer decays raise it and so lower the output gain.
    wet_gain = 1.95f / std::sqrt(reverb_band_level(coeffs, sample_rate, false));
}

std::pair<float, float> ReverbHall::process(float xl, float xr) noexcept {
    float dl = xl;
    for (std::size_t a = 0; a < 4; ++a) dl = reverb_allpass_step(allpasses[a], dl);
    float dr = xr;
    for (std::size_t a = 4; a < 8; ++a) dr = reverb_allpass_step(allpasses[a], dr);

    std::array<float, 8> o{};
    for (std::size_t k = 0; k < 8; ++k) {
        reverb_lfo_step(lfos[k]);
        // The read comes before this sample's write, hence length - 1; the oscillator moves it by
        // up to depth either way.
        const float delay = lfos[k].sin * depth + static_cast<float>(lengths[k] - 1);
        o[k] = damped_loop_gain(delay_read_cubic(lines[k], delay), coeffs[k], damping[k]);
    }

    // Three rounds of sums and differences replace the matrix product. Eight inputs of 1 give 8 in
    // the first output and 0 elsewhere; scaled, that is about 2.83, whose square is again 8.
    const float a = o[0] + o[1], b = o[0] - o[1], c = o[2] + o[3], d = o[2] - o[3];
    const float e = o[4] + o[5], f = o[4] - o[5], g = o[6] + o[7], h = o[6] - o[7];
    const std::array<float, 8> mixed{(a + c) + (e + g), (b + d) + (f + h), (a - c) + (e - g), (b - d) + (f - h),
                                     (a + c) - (e + g), (b + d) - (f + h), (a - c) - (e - g), (b - d) - (f - h)};

    // Filtering at the write keeps a NaN, infinity or subnormal from circulating in the loop.
    for (std::size_t k = 0; k < 4; ++k) lines[k].write(normal_or_zero(mixed[k] * kInvSqrt8 + dl * 0.5f));
    for (std::size_t k = 4; k < 8; ++k) lines[k].write(normal_or_zero(mixed[k] * kInvSqrt8 + dr * 0.5f));

    return {(mixed[1] * kInvSqrt8) * wet_gain, (mixed[2] * kInvSqrt8) * wet_gain};
}

void reverb_part_reset(ReverbHall& hall) noexcept {
    for (DelayLine& line : hall.lines) line.clear();
    for (ReverbAllpass& ap : hall.allpasses) ap.line.clear();
    hall.damping.fill(0.0f);
}

}  // namespace dorvik::effects
