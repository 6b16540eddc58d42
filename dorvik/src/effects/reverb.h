// The chain's reverb: a stereo pre-delay in front of three networks (Room, Hall, Plate),
// a 20 ms crossfade between networks with ring-out of the old one, smoothed size and damping
// that retune the running networks, then width and the dry/wet mix. The editor's echo display
// builds its own instance and drives it through the same operations.
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "dorvik/src/effects/delay_line.h"
#include "dorvik/src/effects/fx_settings.h"
#include "dorvik/src/effects/reverb_hall.h"
#include "dorvik/src/effects/reverb_plate.h"
#include "dorvik/src/effects/reverb_room.h"

namespace dorvik::effects {

// What the width, size and damping settings come to, cached against their exact bits.
struct ReverbSettingsCache {
    std::uint32_t size_bits = 0;
    std::uint32_t damp_bits = 0;
    std::uint32_t width_bits = 0;
    float width = 1.0f;  // clamped, 1 if not finite
    float lift = 1.0f;   // the loudness lift of the narrowed wet pair
    float size_target = 0.0f;
    float damp_target = 0.0f;
    // Size and damping are finite: otherwise their targets are the smoothed values themselves.
    bool targets_fixed = false;
    bool valid = false;
};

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
    // Set while only `steady_part` runs, every weight stands where its ramp leaves it and no
    // pre-delay crossfade runs: a sample with the same type byte (`steady_type`) and the pre-delay
    // target still on the current delay then skips the checks for changes.
    bool steady = false;
    std::uint8_t steady_type = 0;
    std::uint8_t steady_part = 0;
    // The pre-delay's read slot less the newest write's slot, modulo the length, while steady.
    std::uint64_t steady_read_offset = 0;
    ReverbSettingsCache settings_cache;

private:
    [[nodiscard]] bool settings_cached(const FxSettings& settings) const noexcept {
        const ReverbSettingsCache& c = settings_cache;
        return c.valid && std::bit_cast<std::uint32_t>(settings.reverb_size) == c.size_bits &&
               std::bit_cast<std::uint32_t>(settings.reverb_damp) == c.damp_bits &&
               std::bit_cast<std::uint32_t>(settings.reverb_width) == c.width_bits;
    }
    [[nodiscard]] bool runs_steady(const FxSettings& settings) const noexcept {
        return steady && settings.reverb_type == steady_type && predelay_target == predelay_current;
    }
    [[nodiscard]] std::pair<float, float> run_part(std::size_t part, float pl, float pr, float w) noexcept;
    [[nodiscard]] std::pair<float, float> steady_parts(float left, float right, const FxSettings& settings) noexcept;
    [[nodiscard]] std::pair<float, float> changing_parts(float left, float right, const FxSettings& settings) noexcept;
    // Every 32nd sample: retunes the active parts if size or damping has moved.
    void retune_when_due() noexcept {
        if (++retune_count > 31) [[unlikely]]
            retune_if_moved();
    }
    void retune_if_moved() noexcept;
    void cache_settings(const FxSettings& settings) noexcept;
};

// Pre-delay ring length for a rate: a quarter second plus guard samples.
[[nodiscard]] std::uint64_t reverb_predelay_length(float sample_rate);

}  // namespace dorvik::effects
