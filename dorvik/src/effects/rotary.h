// The rotary speaker: the mono input split into bass, middle and treble; the treble radiated
// from a circling horn (with a mirrored rear image), the middle from a counter-rotating drum,
// the bass from the centre, all heard through two microphones with time of flight (Doppler)
// and a directivity table. The rotors keep turning across resets.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "dorvik/src/effects/delay_line.h"
#include "dorvik/src/effects/fx_settings.h"
#include "dorvik/src/effects/svf.h"

namespace dorvik::effects {

inline constexpr std::size_t kRotaryTableSize = 65;
using RotaryTable = std::array<float, kRotaryTableSize>;
// Entry i holds the gain and coefficient tables' entries i and i + 1, for one load a lookup.
using RotaryLobeTable = std::array<std::array<float, 4>, kRotaryTableSize - 1>;

struct RotaryMic {
    float x = 0.0f;  // m, along the axis towards the microphones
    float y = 0.0f;  // m
};

// One rotating source as `rotary_doppler` sees it.
struct RotorSource {
    const DelayLine& line;
    double phase;       // turns
    float radius;       // m
    float rear_weight;  // 0: no rear image
    bool four_point;    // four-point reads, else linear
};

// One rotating source heard by both microphones; `tables` holds the directivity gain and lobe
// lowpass coefficient tables side by side, `lobe_state` the directivity lowpass memories (mic 0
// front, mic 0 rear, mic 1 front, mic 1 rear). Returns (mic 0, mic 1).
[[nodiscard]] std::pair<float, float> rotary_doppler(const RotorSource& rotor, float sample_rate,
                                                     const RotaryLobeTable& tables, std::array<float, 4>& lobe_state,
                                                     const std::array<RotaryMic, 2>& microphones,
                                                     float mic_distance) noexcept;

// Length of each of the three lines: room for 6 m of sound travel, a power of two.
[[nodiscard]] std::size_t rotary_line_length(float sample_rate);

// Per-sample coefficient that covers 95 % of a speed change in `seconds`.
[[nodiscard]] double rotary_approach_coeff(double seconds, float sample_rate);

// The three bands of the crossover; bass + middle + treble_in is an all-pass of the input.
struct RotaryBands {
    float bass = 0.0f;
    float middle = 0.0f;
    float treble_in = 0.0f;
};

struct RotaryFx {
    // Allocates the lines and computes the tables; call off the audio thread. Rates below
    // 8 kHz are treated as 8 kHz throughout.
    explicit RotaryFx(float sample_rate);

    // One sample; the result is already mixed with the input by `rotary_mix`.
    [[nodiscard]] std::pair<float, float> process(const FxSettings& settings, float in_l, float in_r) noexcept;

    // One crossover step on the mono input (non-finite counts as 0).
    [[nodiscard]] RotaryBands split_bands(float mono) noexcept;

    // Clears lines and filter states; the rotors keep their positions and speeds.
    void reset() noexcept;

    DelayLine horn_line;
    DelayLine drum_line;
    DelayLine bass_line;
    RotaryTable gain_table{};
    RotaryTable coeff_table{};
    RotaryLobeTable lobe_table{};
    double horn_phase = 0.0;
    double horn_speed = 0.0;
    double horn_accel;
    double horn_decel;
    double horn_brake;
    double drum_phase = 0.0;
    double drum_speed = 0.0;  // negative: the drum turns the other way
    double drum_accel;
    double drum_decel;
    double drum_brake;
    std::array<float, 4> horn_lobe_state{};
    std::array<float, 4> drum_lobe_state{};
    Svf split_high;
    Svf split_low;
    Svf split_top;
    Svf treble_lowpass{svf_mode::lowpass};
    float sample_rate;
    std::array<float, 5> peak_coeffs{};  // b0, b1, b2, a1, a2
    std::array<float, 2> peak_state{};

    // The clamped settings and what they make, cached against the settings' bits and, within,
    // the balance gains and microphone positions against the clamped values that made them.
    struct SettingsCache {
        std::array<std::uint32_t, 4> raw{};  // rotary_distance, _spread, _balance, _mix
        float mix = 0.0f;
        float balance = 0.0f;
        float g_horn = 1.0f;
        float g_drum = 1.0f;
        float distance = -1.0f;  // matches no clamped distance
        float spread = -1.0f;
        std::array<RotaryMic, 2> mics{};
        // The microphones' coordinates in the horn's lanes (mic 0 front, mic 0 rear, mic 1 front,
        // mic 1 rear) and the drum's (mic 0, mic 1, repeated).
        std::array<float, 4> horn_mic_x{};
        std::array<float, 4> horn_mic_y{};
        std::array<float, 4> drum_mic_x{};
        std::array<float, 4> drum_mic_y{};
        // The bass line's read at the distance's time of flight: whole age and fraction.
        std::uint64_t bass_age = 0;
        float bass_fraction = 0.0f;
    };
    SettingsCache cache{};
    // The middle and top splits' coefficients as their side-by-side step takes them, each
    // filter's twice in a row (lanes 0 and 1 split_low's, 2 and 3 split_top's). The band
    // filters' cutoffs, damping and rate are fixed, so they are prepared once at construction.
    struct SvfLanes {
        std::array<float, 4> c1{};
        std::array<float, 4> c2{};
        std::array<float, 4> c3{};
        std::array<float, 4> k{};
    };
    SvfLanes split_lanes{};
};

}  // namespace dorvik::effects
