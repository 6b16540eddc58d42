// The chain's reverb: a stereo pre-delay in front of three networks (Room, Hall, Plate),
// a 20 ms crossfade between networks with ring-out of the old one, smoothed size and damping
// that retune the running networks, then width and the dry/wet mix. The editor's echo display
// builds its own instance and drives it through the same operations.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "dorvik/src/effects/delay_line.h"
#include "dorvik/src/effects/fx_settings.h"
#include "dorvik/src/effects/reverb_hall.h"
#include "dorvik/src/effects/reverb_plate.h"
#include "dorvik/src/effects/reverb_room.h"

namespace dorvik::effects {

struct ReverbFx {
    // Allocates every buffer; called off the audio thread (chain construction, editor display).
    explicit ReverbFx(float sample_rate);

    // Pre-delay in seconds, clamped to 0..0.25 s; a non-finite value is ignored.
    void set_predelay(float seconds) noexcept;

    // Retunes part 0 (Room), 1 (Hall) or 2 (Plate) from the smoothed size and damping; any other
    // part number does nothing.
    void update_part(std::size_t part) noexcept;

    // Clears all three parts and both pre-delay lines; the next sample starts afresh on the
    // current type without a crossfade.
    void reset() noexcept;

    // Writes one (finite) input pair into the pre-delay lines and returns the pair read from
    // them, crossfading over 20 ms whenever the target delay has changed.
    [[nodiscard]] std::pair<float, float> advance_predelay(float xl, float xr) noexcept;

    // One sample up to the summed network outputs (before width and mix).
    [[nodiscard]] std::pair<float, float> process_parts(float left, float right, const FxSettings& settings) noexcept;

    // One sample with width and the dry/wet mix applied.
    [[nodiscard]] std::pair<float, float> process(float left, float right, const FxSettings& settings) noexcept;

    // Samples in each pre-delay line.
    [[nodiscard]] std::uint64_t predelay_length() const { return predelay_left.size(); }

    ReverbRoom room;
    ReverbHall hall;
    ReverbPlate plate;
    DelayLine predelay_left;
    DelayLine predelay_right;
    std::uint64_t predelay_target = 0;
    std::uint64_t predelay_old = 0;
    std::uint64_t predelay_current = 0;
    float tuned_size = 0.5f;
    float tuned_damp = 0.5f;
    float sample_rate;
    std::array<float, 3> weights{};
    std::array<std::uint32_t, 3> quiet_counts{};
    float predelay_fade = 1.0f;
    float smoothed_size = 0.5f;
    float smoothed_damp = 0.5f;
    float smooth_coeff;
    std::uint32_t retune_count = 0;
    float type_step;
    float predelay_step;
    std::uint32_t quiet_limit;
    std::array<bool, 3> active{true, true, true};
    bool starting = true;
};

// Pre-delay ring length for a rate: a quarter second plus guard samples.
[[nodiscard]] std::uint64_t reverb_predelay_length(float sample_rate);

}  // namespace dorvik::effects
