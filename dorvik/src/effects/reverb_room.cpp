/*
 * Runs a mono sample through two banks of eight damped combs and each bank's sum through its own
 * four allpasses. process takes step_lanes<true> once all lines are full, step_lanes<false> while
 * they fill, and step_line_by_line when a line is too long for 16-bit positions. The lanes are a
 * second copy of the positions and damping states, which the lane steps advance and write back, so
 * code that changes the lines directly must call load_lanes afterwards.
 */
#include "dorvik/src/effects/reverb_room.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "dorvik/src/effects/reverb_array.h"
#include "dorvik/src/effects/flush.h"
#include "dorvik/src/lanes/masks.h"

namespace dorvik::effects {
namespace {

// Each right-bank comb is 23 samples longer than its left twin, as 1139 is to 1116; the allpasses
// below keep the same offset.
constexpr std::array<std::uint64_t, 16> kCombLengths{1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617,
                                                     1139, 1211, 1300, 1379, 1445, 1514, 1580, 1640};
constexpr std::array<std::uint64_t, 8> kAllpassLengths{556, 441, 341, 225, 579, 464, 364, 248};

using lanes::f32x4;
using lanes::u16x8;
using lanes::u64x2;

// One step of eight ring positions, wrapping at each line's length.
[[gnu::always_inline]] inline u16x8 advance8(u16x8 pos, u16x8 size) noexcept {
    // At size 1116, position 1115 steps to 1116, matches, and is masked to 0. Sizes up to 65535
    // cannot overflow, as the highest position is then 65534.
    const u16x8 next = pos + static_cast<std::uint16_t>(1);
    return next & ~reinterpret_cast<u16x8>(next == size);
}

template <std::size_t N, class F>
[[gnu::always_inline]] inline void each(F&& f) noexcept {
    // Hands f each index as a type, so the body can use it as a constant; the comma fold runs the
    // calls in order from 0.
    [&]<std::size_t... I>(std::index_sequence<I...>) { (f(std::integral_constant<std::size_t, I>{}), ...); }
    (std::make_index_sequence<N>{});
}

[[gnu::always_inline]] inline DelayLine& lane_line(ReverbRoom& room, std::size_t lane) noexcept {
    return lane < 16 ? room.combs[kRoomLaneComb[lane]].line : room.allpasses[kRoomLaneAllpass[lane - 16]].line;
}

std::uint64_t lane_length(const ReverbRoom& room, std::size_t lane) noexcept {
    return lane < 16 ? room.combs[kRoomLaneComb[lane]].length : room.allpasses[kRoomLaneAllpass[lane - 16]].length;
}

bool is_full(const DelayLine& line) noexcept { return line.written == line.samples.size(); }

}  // namespace

ReverbRoom::ReverbRoom(float sample_rate)
    : combs(reverb_make_array<16>([sample_rate](std::size_t i) {
          return reverb_comb_new(reverb_scaled_length(kCombLengths[i], sample_rate, kRoomHallReferenceRate));
      })),
      allpasses(reverb_make_array<8>([sample_rate](std::size_t i) {
          return room_allpass_new(reverb_scaled_length(kAllpassLengths[i], sample_rate, kRoomHallReferenceRate));
      })) {
    lanes_ready = load_lanes();
}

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
    // Lane l sits in vector l / 4 at element l % 4: lane 5 is comb 10, in vector 1, element 1.
    // step_lanes reads these copies instead of `coeffs`, so a change to one must reach the other.
    for (std::size_t l = 0; l < 16; ++l) {
        const LineCoeffs& c = coeffs[kRoomLaneComb[l]];
        lanes.gain[l / 4][l % 4] = c.gain;
        lanes.high_gain[l / 4][l % 4] = c.high_gain;
        lanes.low_part[l / 4][l % 4] = 1.0f - c.high_gain;
        lanes.damping_coeff[l / 4][l % 4] = c.damping_coeff;
        lanes.pass_part[l / 4][l % 4] = 1.0f - c.damping_coeff;
    }
    // Measured on the left bank alone and applied to both channels; through the square root, four
    // times the level halves the gain.
    const float level = reverb_band_level(std::span<const LineCoeffs, 8>(coeffs.data(), 8), sample_rate, true);
    wet_gain = 0.0637f / std::sqrt(level);
}

// Slots not yet written read as silence.
std::pair<float, float> ReverbRoom::step_line_by_line(float x) noexcept {
    float sums[2] = {0.0f, 0.0f};
    for (std::size_t c = 0; c < combs.size(); ++c) {
        ReverbComb& comb = combs[c];
        const LineCoeffs& k = coeffs[c];
        sums[c / 8] += line_step(comb.line, comb.length - 1,
                                 [&](float z) { return normal_or_zero(damped_loop_gain(z, k, comb.damping) + x); });
    }
    float left = sums[0];
    float right = sums[1];
    for (std::size_t a = 0; a < 4; ++a) left = room_allpass_step(allpasses[a], left);
    for (std::size_t a = 4; a < 8; ++a) right = room_allpass_step(allpasses[a], right);
    lanes_ready = load_lanes();
    // process tests lines_full before lanes_ready, so it may be true only when load_lanes
    // succeeded; otherwise the lane step would run on partly loaded positions.
    lines_full = lanes_ready &&
                 std::all_of(combs.begin(), combs.end(), [](const ReverbComb& c) { return is_full(c.line); }) &&
                 std::all_of(allpasses.begin(), allpasses.end(), [](const RoomAllpass& a) { return is_full(a.line); });
    return {left * wet_gain, right * wet_gain};
}

// The same operations lane by lane: four combs a step, the banks' sums added in comb order, and
// the left and right allpass chains side by side.
template <bool Full>
std::pair<float, float> ReverbRoom::step_lanes(float x) noexcept {
    RoomLanes& q = lanes;
    auto read = [&](std::size_t lane) {
        const std::uint16_t slot = q.read[lane / 8][lane % 8];
        const float z = lane_line(*this, lane).samples.data()[slot];
        if constexpr (Full) return z;
        return slot < q.written[lane / 8][lane % 8] ? z : 0.0f;
    };
    auto write = [&](std::size_t lane, float v) {
        lane_line(*this, lane).samples.data()[q.write[lane / 8][lane % 8]] = v;
    };

    const f32x4 input = {x, x, x, x};
    f32x4 sum = {0.0f, 0.0f, 0.0f, 0.0f};  // lanes 0 and 1: the left and the right bank
    each<4>([&](auto group) {
        constexpr std::size_t g = decltype(group)::value;
        constexpr std::size_t at = 4 * g;
        // The reads come before the writes: where a line's size equals its length, the slot read
        // is the one about to be overwritten.
        const f32x4 z = {read(at), read(at + 1), read(at + 2), read(at + 3)};
        const f32x4 lp = lanes::normal_or_zero(q.pass_part[g] * z + q.damping[g] * q.damping_coeff[g]);
        const f32x4 next = lanes::normal_or_zero((q.low_part[g] * lp + z * q.high_gain[g]) * q.gain[g] + input);
        q.damping[g] = lp;
        each<4>([&](auto lane) {
            constexpr std::size_t j = decltype(lane)::value;
            combs[kRoomLaneComb[at + j]].damping = lp[j];
            write(at + j, next[j]);
        });
        sum += z;
        // z holds left, right, left, right: the line above adds the first pair to lanes 0 and 1,
        // this one the second. Lanes 2 and 3 collect leftovers that reach neither a line nor the
        // output.
        sum += __builtin_shufflevector(z, z, 2, 3, 2, 3);
    });

    f32x4 y = sum;
    each<4>([&](auto stage) {
        constexpr std::size_t at = 16 + 2 * decltype(stage)::value;
        const f32x4 z = {read(at), read(at + 1), 0.0f, 0.0f};
        const f32x4 v = lanes::normal_or_zero(y + z * 0.5f);
        write(at, v[0]);
        write(at + 1, v[1]);
        y = z - y;
    });

    bool full = true;
    each<3>([&](auto group) {
        constexpr std::size_t g = decltype(group)::value;
        if constexpr (!Full) {
            // As DelayLine::write counts the slots written since the clear.
            const u16x8 grows = reinterpret_cast<u16x8>(q.write[g] >= q.written[g]);
            // Needs the write slot before it advances. In a line of 1116, writing slot 1115 raises
            // the count from 1115 to 1116, which marks it full; after the wrap, slot 0 is below
            // the count and leaves it alone.
            q.written[g] = (q.written[g] & ~grows) | ((q.write[g] + static_cast<std::uint16_t>(1)) & grows);
            const auto all = reinterpret_cast<u64x2>(q.written[g] == q.size[g]);
            full = full && (all[0] & all[1]) == ~std::uint64_t{0};
        }
        q.write[g] = advance8(q.write[g], q.size[g]);
        q.read[g] = advance8(q.read[g], q.size[g]);
        each<8>([&](auto lane) {
            constexpr std::size_t j = decltype(lane)::value;
            DelayLine& line = lane_line(*this, 8 * g + j);
            line.write_pos = q.write[g][j];
            if constexpr (!Full) line.written = q.written[g][j];
        });
    });
    if constexpr (!Full) lines_full = full;
    return {y[0] * wet_gain, y[1] * wet_gain};
}

// process is inline in the header and calls both forms, so other source files need them
// instantiated here, where the body is.
template std::pair<float, float> ReverbRoom::step_lanes<true>(float) noexcept;
template std::pair<float, float> ReverbRoom::step_lanes<false>(float) noexcept;

// A failed call may already have overwritten earlier lanes, so they must not be stepped until a
// call returns true. Coefficients are not loaded here; they come from tune.
bool ReverbRoom::load_lanes() noexcept {
    for (std::size_t l = 0; l < 24; ++l) {
        const DelayLine& line = lane_line(*this, l);
        const std::uint64_t n = line.samples.size();
        if (n > std::numeric_limits<std::uint16_t>::max()) return false;
        // For a line of size and length 1116 with write_pos 0, this gives 1116 and wraps to 0, the
        // oldest slot.
        std::uint64_t read = line.write_pos + n - 1 - (lane_length(*this, l) - 1);
        if (read >= n) read -= n;
        lanes.write[l / 8][l % 8] = static_cast<std::uint16_t>(line.write_pos);
        lanes.read[l / 8][l % 8] = static_cast<std::uint16_t>(read);
        lanes.size[l / 8][l % 8] = static_cast<std::uint16_t>(n);
        lanes.written[l / 8][l % 8] = static_cast<std::uint16_t>(line.written);
    }
    for (std::size_t l = 0; l < 16; ++l) lanes.damping[l / 4][l % 4] = combs[kRoomLaneComb[l]].damping;
    return true;
}

void ReverbRoom::clear() noexcept {
    for (ReverbComb& comb : combs) {
        comb.line.clear();
        comb.damping = 0.0f;
    }
    for (RoomAllpass& ap : allpasses) ap.line.clear();
    // The full-line step skips the written test, so it stays off until the lines fill again. The
    // reload below then brings the lanes' own positions and damping states in step with the
    // cleared lines.
    lines_full = false;
    lanes_ready = load_lanes();
}

void reverb_part_reset(ReverbRoom& room) noexcept { room.clear(); }

}  // namespace dorvik::effects
