#include "dorvik/src/effects/reverb_room.h"

#include <cmath>

#include "dorvik/src/effects/reverb_array.h"
#include "dorvik/src/effects/flush.h"

namespace dorvik::effects {
namespace {

constexpr std::array<std::uint64_t, 16> kCombLengths{1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617,
                                                     1139, 1211, 1300, 1379, 1445, 1514, 1580, 1640};
constexpr std::array<std::uint64_t, 8> kAllpassLengths{556, 441, 341, 225, 579, 464, 364, 248};

}  // namespace

ReverbRoom::ReverbRoom(float sample_rate)
    : combs(reverb_make_array<16>([sample_rate](std::size_t i) {
          return reverb_comb_new(reverb_scaled_length(kCombLengths[i], sample_rate, kRoomHallReferenceRate));
      })),
      allpasses(reverb_make_array<8>([sample_rate](std::size_t i) {
          return room_allpass_new(reverb_scaled_length(kAllpassLengths[i], sample_rate, kRoomHallReferenceRate));
      })) {}

void ReverbRoom::tune(float size, float damp, float sample_rate) noexcept {
    // The log form keeps a comb of the left bank's mean length (1378 samples at 44.1 kHz) at a
    // loop gain of 0.28 * size + 0.7.
    const float rt60 = -4134.0f / (std::log10(0.28f * size + 0.7f) * 44100.0f);
    const float r = reverb_damping_coeff(damp, sample_rate);
    for (std::size_t c = 0; c < combs.size(); ++c) {
        const float g = reverb_loop_gain(combs[c].length, rt60, sample_rate);
        const float g2 = g * g;
        coeffs[c] = LineCoeffs{g, g2 * g2, r};
    }
    const float level = reverb_band_level(std::span<const LineCoeffs, 8>(coeffs.data(), 8), sample_rate, true);
    wet_gain = 0.0637f / std::sqrt(level);
}

std::pair<float, float> ReverbRoom::process(float x) noexcept {
    float left = 0.0f;
    float right = 0.0f;
    const auto comb_step = [this, x](std::size_t c) {
        ReverbComb& comb = combs[c];
        const LineCoeffs& k = coeffs[c];
        return line_step(comb.line, comb.length - 1,
                         [&](float z) { return normal_or_zero(damped_loop_gain(z, k, comb.damping) + x); });
    };
    for (std::size_t c = 0; c < 8; ++c) left += comb_step(c);
    for (std::size_t c = 8; c < 16; ++c) right += comb_step(c);
    for (std::size_t a = 0; a < 4; ++a) left = room_allpass_step(allpasses[a], left);
    for (std::size_t a = 4; a < 8; ++a) right = room_allpass_step(allpasses[a], right);
    return {left * wet_gain, right * wet_gain};
}

void reverb_part_reset(ReverbRoom& room) noexcept {
    for (ReverbComb& comb : room.combs) {
        comb.line.clear();
        comb.damping = 0.0f;
    }
    for (RoomAllpass& ap : room.allpasses) ap.line.clear();
}

}  // namespace dorvik::effects
