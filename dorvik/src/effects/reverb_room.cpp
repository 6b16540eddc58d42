#include "dorvik/src/effects/reverb_room.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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
        comb_gain[c] = g;
        comb_high_gain[c] = g2 * g2;
        comb_damping_coeff[c] = r;
    }
    const float level = reverb_band_level(std::span<const LineCoeffs, 8>(coeffs.data(), 8), sample_rate, true);
    wet_gain = 0.0637f / std::sqrt(level);
}

namespace {

using f32x4 = float __attribute__((vector_size(16)));
using u32x4 = std::uint32_t __attribute__((vector_size(16)));

f32x4 load4(const float* p) noexcept {
    f32x4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// normal_or_zero lane by lane.
f32x4 normal_or_zero4(f32x4 x) noexcept {
    const u32x4 bits = reinterpret_cast<u32x4>(x);
    const u32x4 exponent = bits & 0x7f800000u;
    const auto keep = reinterpret_cast<u32x4>((exponent - 0x00800000u) < 0x7f000000u);
    return reinterpret_cast<f32x4>(bits & keep);
}

// The sample of `age` in a line read before it is written (line_at_age). A full line (every slot
// written since the clear) needs no check against `written`.
template <bool Full>
[[gnu::always_inline]] inline float read_age(const DelayLine& line, std::uint64_t age) noexcept {
    const std::uint64_t n = line.samples.size();
    std::uint64_t idx = line.write_pos + n - 1 - age;
    if (idx >= n) idx -= n;
    if constexpr (Full) return line.samples[idx];
    return idx < line.written ? line.samples[idx] : 0.0f;
}

// DelayLine::write; a full line stays full, so its count of written slots stays as it is.
template <bool Full>
[[gnu::always_inline]] inline void write_newest(DelayLine& line, float x) noexcept {
    if constexpr (Full) {
        const std::uint64_t w = line.write_pos;
        line.samples[w] = x;
        line.write_pos = w + 1 >= line.samples.size() ? 0 : w + 1;
    } else {
        line.write(x);
    }
}

template <bool Full>
[[gnu::always_inline]] inline float allpass_step(RoomAllpass& ap, float y) noexcept {
    const float z = read_age<Full>(ap.line, ap.length - 1);
    write_newest<Full>(ap.line, normal_or_zero(y + z * 0.5f));
    return z - y;
}

bool is_full(const DelayLine& line) noexcept { return line.written == line.samples.size(); }

}  // namespace

template <bool Full>
std::pair<float, float> ReverbRoom::step(float x) noexcept {
    // Four combs at a time: the oldest samples read one by one, the damped loop gain of all four
    // in one step (the same operations lane by lane as one comb's), each written back as its line's
    // newest, and the banks' sums added in comb order.
    float sums[2] = {0.0f, 0.0f};
    const f32x4 input = {x, x, x, x};
    for (std::size_t c = 0; c < combs.size(); c += 4) {
        const f32x4 z = {read_age<Full>(combs[c].line, combs[c].length - 1),
                         read_age<Full>(combs[c + 1].line, combs[c + 1].length - 1),
                         read_age<Full>(combs[c + 2].line, combs[c + 2].length - 1),
                         read_age<Full>(combs[c + 3].line, combs[c + 3].length - 1)};
        const f32x4 r = load4(comb_damping_coeff.data() + c);
        const f32x4 h = load4(comb_high_gain.data() + c);
        const f32x4 g = load4(comb_gain.data() + c);
        const f32x4 lp_before = {combs[c].damping, combs[c + 1].damping, combs[c + 2].damping, combs[c + 3].damping};
        const f32x4 lp = normal_or_zero4((1.0f - r) * z + lp_before * r);
        const f32x4 next = normal_or_zero4(((1.0f - h) * lp + z * h) * g + input);
        float& sum = sums[c / 8];
        for (std::size_t j = 0; j < 4; ++j) {
            combs[c + j].damping = lp[j];
            write_newest<Full>(combs[c + j].line, next[j]);
            sum += z[j];
        }
    }
    float left = sums[0];
    float right = sums[1];
    for (std::size_t a = 0; a < 4; ++a) left = allpass_step<Full>(allpasses[a], left);
    for (std::size_t a = 4; a < 8; ++a) right = allpass_step<Full>(allpasses[a], right);
    return {left * wet_gain, right * wet_gain};
}

std::pair<float, float> ReverbRoom::process(float x) noexcept {
    if (lines_full) [[likely]]
        return step<true>(x);
    const std::pair<float, float> out = step<false>(x);
    lines_full = std::all_of(combs.begin(), combs.end(), [](const ReverbComb& c) { return is_full(c.line); }) &&
                 std::all_of(allpasses.begin(), allpasses.end(), [](const RoomAllpass& a) { return is_full(a.line); });
    return out;
}

void reverb_part_reset(ReverbRoom& room) noexcept {
    room.lines_full = false;
    for (ReverbComb& comb : room.combs) {
        comb.line.clear();
        comb.damping = 0.0f;
    }
    for (RoomAllpass& ap : room.allpasses) ap.line.clear();
}

}  // namespace dorvik::effects
