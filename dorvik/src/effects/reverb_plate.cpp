/*
 * Turns one mono sample into a stereo reverb tail. Each sample passes through four diffusers in
 * series, the taps read the tank as earlier samples left it, and then the two tank halves advance,
 * each fed by the diffused input plus the other half's previous output. Lengths and taps are
 * scaled once, at construction, while tune sets gains without touching the buffers. Until tune has
 * run, wet_gain is 0 and the output is silent.
 */
#include "dorvik/src/effects/reverb_plate.h"

#include <algorithm>
#include <cmath>

#include "dorvik/src/effects/reverb_array.h"

namespace dorvik::effects {
namespace {

constexpr std::array<std::uint64_t, 4> kDiffuserLengths{142, 107, 379, 277};
constexpr std::array<float, 4> kDiffuserGains{0.75f, 0.75f, 0.625f, 0.625f};
constexpr std::array<std::uint64_t, 4> kTankA{672, 4453, 1800, 3720};
constexpr std::array<std::uint64_t, 4> kTankB{908, 4217, 2656, 3163};

struct TapSpec {
    std::uint64_t buffer;
    std::uint64_t offset;
    float sign;
};
// Buffers 0 to 2 belong to tank half A and 3 to 5 to half B. Left takes four taps from B and
// three, all negative, from A; the right table mirrors that split.
constexpr std::array<TapSpec, 7> kTapsLeft{{{3, 266, 1.0f},
                                            {3, 2974, 1.0f},
                                            {4, 1913, -1.0f},
                                            {5, 1996, 1.0f},
                                            {0, 1990, -1.0f},
                                            {1, 187, -1.0f},
                                            {2, 1066, -1.0f}}};
constexpr std::array<TapSpec, 7> kTapsRight{{{0, 353, 1.0f},
                                             {0, 3627, 1.0f},
                                             {1, 1228, -1.0f},
                                             {2, 2673, 1.0f},
                                             {3, 2111, -1.0f},
                                             {4, 335, -1.0f},
                                             {5, 121, -1.0f}}};

float plate_excursion(float sample_rate) { return 16.0f * sample_rate / kPlateReferenceRate; }

std::array<PlateTap, 7> scaled_taps(const std::array<TapSpec, 7>& spec, float sample_rate) {
    std::array<PlateTap, 7> taps{};
    for (std::size_t i = 0; i < taps.size(); ++i) {
        taps[i] = PlateTap{spec[i].buffer, reverb_scaled_length(spec[i].offset, sample_rate, kPlateReferenceRate),
                           spec[i].sign};
    }
    return taps;
}

const DelayLine& tap_buffer(const ReverbPlate& plate, std::uint64_t buffer) {
    switch (buffer) {
    case 0: return plate.tank_a.delay1;
    case 1: return plate.tank_a.allpass2.line;
    case 2: return plate.tank_a.delay2;
    case 3: return plate.tank_b.delay1;
    case 4: return plate.tank_b.allpass2.line;
    default: return plate.tank_b.delay2;
    }
}

float tap_sum(const ReverbPlate& plate, const std::array<PlateTap, 7>& taps) {
    float sum = 0.0f;
    for (const PlateTap& tap : taps) {
        const DelayLine& line = tap_buffer(plate, tap.buffer);
        // line_at_age wraps only once, so an offset past the end of the line is held at its oldest
        // slot.
        const std::uint64_t last = static_cast<std::uint64_t>(line.size()) - 1;
        sum += line_at_age(line, std::min(tap.offset, last)) * tap.sign;
    }
    return sum;
}

}  // namespace

// The tanks call plate_excursion themselves because members initialise in declaration order and
// `excursion` comes after them. At 48 kHz the depth is about 25.8 samples, so each first allpass
// gets 26 + 2 = 28 extra. The oscillator's step of 2 pi / sample_rate makes one turn a second.
ReverbPlate::ReverbPlate(float sample_rate)
    : diffusers(reverb_make_array<4>([sample_rate](std::size_t i) {
          return reverb_allpass_new(reverb_scaled_length(kDiffuserLengths[i], sample_rate, kPlateReferenceRate),
                                    kDiffuserGains[i]);
      })),
      tank_a(
          reverb_tank_new(kTankA, sample_rate, reverb_saturating_count(std::ceil(plate_excursion(sample_rate))) + 2)),
      tank_b(
          reverb_tank_new(kTankB, sample_rate, reverb_saturating_count(std::ceil(plate_excursion(sample_rate))) + 2)),
      taps_left(scaled_taps(kTapsLeft, sample_rate)),
      taps_right(scaled_taps(kTapsRight, sample_rate)),
      lfo(reverb_lfo_new(0.0f, 6.2831855f / sample_rate)),
      excursion(plate_excursion(sample_rate)) {}

void ReverbPlate::tune(float size, float damp, float sample_rate) noexcept {
    // Size 0 gives 0.8 and size 1 gives 8, which moves the loop gain g from about 0.18 to 0.84.
    const float rt60 = 0.8f * std::pow(10.0f, size);
    const float g = std::pow(10.0f, -0.60390586f / rt60);
    const float g2 = g * g;
    const float g4 = g2 * g2;
    coeffs = LineCoeffs{g, g4 * g4, reverb_damping_coeff(damp, sample_rate)};
    decay = g;
    // Follows the decay but stays within 0.25 to 0.5: g = 0.18 gives 0.33, while g = 0.84 reaches
    // the upper bound.
    const float allpass_gain = std::min(0.5f, std::max(0.25f, g + 0.15f));
    tank_a.allpass2.gain = allpass_gain;
    tank_b.allpass2.gain = allpass_gain;
    wet_gain = 1.0f / std::sqrt(0.354f * rt60 + 0.82f);
}

std::pair<float, float> ReverbPlate::process(float x) noexcept {
    float d = x;
    for (ReverbAllpass& diffuser : diffusers) d = reverb_allpass_step(diffuser, d);

    const float tl = tap_sum(*this, taps_left);
    const float tr = tap_sum(*this, taps_right);

    reverb_lfo_step(lfo);
    // Held before the first call overwrites it, so both halves are fed from the previous sample
    // and neither runs ahead of the other.
    const float a = tank_a.output;
    damped_feedback_delay(tank_a, tank_b.output * decay + d, lfo.sin * excursion, coeffs);
    damped_feedback_delay(tank_b, a * decay + d, lfo.cos * excursion, coeffs);

    return {(tl * 0.6f) * wet_gain, (tr * 0.6f) * wet_gain};
}

void reverb_part_reset(ReverbPlate& plate) noexcept {
    for (ReverbAllpass& diffuser : plate.diffusers) diffuser.line.clear();
    for (PlateTank* tank : {&plate.tank_a, &plate.tank_b}) {
        tank->allpass1.line.clear();
        tank->delay1.clear();
        tank->allpass2.line.clear();
        tank->delay2.clear();
        tank->damping = 0.0f;
        // process feeds this to the other half before recomputing it, so a leftover value would
        // start a new tail in the cleared buffers.
        tank->output = 0.0f;
    }
}

}  // namespace dorvik::effects
