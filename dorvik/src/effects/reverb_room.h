// The Room network: two banks of eight damped feedback combs (the right bank slightly
// longer for decorrelation), each bank's sum through four allpasses in series.
#pragma once

#include <array>
#include <cstdint>
#include <utility>

#include "dorvik/src/lanes/vector.h"
#include "dorvik/src/effects/reverb_network.h"

namespace dorvik::effects {

// The Room's 24 lines side by side while every line is full: lane l holds comb
// kRoomLaneComb[l] (l < 16) or allpass kRoomLaneAllpass[l - 16], so that each left comb or
// allpass shares a pair of lanes with its right twin and the banks and chains run side by side.
// Positions go eight to a vector, coefficients and states four.
struct RoomLanes {
    std::array<lanes::u16x8, 3> write{};    // each line's write slot (its write_pos)
    std::array<lanes::u16x8, 3> read{};     // the slot of the age every step reads
    std::array<lanes::u16x8, 3> size{};     // line length
    std::array<lanes::u16x8, 3> written{};  // each line's count of slots written since the clear
    // Comb coefficients and damping states.
    std::array<lanes::f32x4, 4> gain{};
    std::array<lanes::f32x4, 4> high_gain{};
    std::array<lanes::f32x4, 4> low_part{};  // 1 - high_gain
    std::array<lanes::f32x4, 4> damping_coeff{};
    std::array<lanes::f32x4, 4> pass_part{};  // 1 - damping_coeff
    std::array<lanes::f32x4, 4> damping{};
};

inline constexpr std::array<std::size_t, 16> kRoomLaneComb{0, 8, 1, 9, 2, 10, 3, 11, 4, 12, 5, 13, 6, 14, 7, 15};
inline constexpr std::array<std::size_t, 8> kRoomLaneAllpass{0, 4, 1, 5, 2, 6, 3, 7};

struct ReverbRoom {
    // Built silent and untuned for `sample_rate` Hz.
    explicit ReverbRoom(float sample_rate);

    // Sets `coeffs` and `wet_gain` from size and damp (0..1); touches no signal state.
    void tune(float size, float damp, float sample_rate) noexcept;

    // One mono input sample to a left and right output.
    [[nodiscard]] std::pair<float, float> process(float x) noexcept {
        if (lines_full) [[likely]]
            return step_lanes<true>(x);
        if (lanes_ready) return step_lanes<false>(x);
        return step_line_by_line(x);
    }

    // Clears buffers and comb damping states; lengths and coefficients stay.
    void clear() noexcept;

    std::array<ReverbComb, 16> combs;      // 0..7 left bank, 8..15 right bank
    std::array<RoomAllpass, 8> allpasses;  // 0..3 left chain, 4..7 right chain
    std::array<LineCoeffs, 16> coeffs{};   // one per comb
    float wet_gain = 0.0f;
    // `lanes` holds the lines' positions and damping states and steps the lines; the lines' write
    // positions, written counts and the combs' damping states are kept current as well.
    bool lanes_ready = false;
    // Every line has been written through since the clear, so every slot holds a written sample
    // (and `lanes` is ready).
    bool lines_full = false;
    RoomLanes lanes;

private:
    // Line by line, for lines too long for the lanes; takes the Room into `lanes` after each step.
    std::pair<float, float> step_line_by_line(float x) noexcept;
    // While lines are still filling (Full false), a slot not written since the clear reads as
    // silence.
    template <bool Full>
    std::pair<float, float> step_lanes(float x) noexcept;
    // Takes the lines' positions, written counts and damping states into `lanes`; false if a line
    // is too long for its 16-bit lane (beyond 1.7 MHz), which leaves the Room on the line-by-line
    // step.
    bool load_lanes() noexcept;
};

// room.clear().
void reverb_part_reset(ReverbRoom& room) noexcept;

}  // namespace dorvik::effects
