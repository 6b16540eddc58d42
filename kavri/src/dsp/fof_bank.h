// FOF grains: exponentially decaying sinusoids with a raised-cosine attack and release, up to 32
// per formant. Every grain keeps its oscillator and envelope as rotating phasors, so the update
// needs no transcendental function. The five banks of a voice keep their running grains packed
// together, lanes of four at a time, so that the per-sample update does work on every lane: grains
// in their attack or release in one pack, grains holding at full level (which need no envelope)
// in another. Phase changes are rare events kept on the voice's own sample clock, so nothing
// counts per grain and sample.
#pragma once

#include <array>
#include <cstdint>

#include "kavri/src/dsp/voice_records.h"

namespace kavri::dsp {

inline constexpr std::size_t grains_per_bank = 32;

// How one grain starts: its counts, its peak amplitude and formant, and how many samples before
// the first rendered sample it began.
struct FofGrainStart {
    std::uint32_t total = 4;          // grain length in samples
    std::uint32_t attack = 1;         // attack length in samples
    std::uint32_t release_start = 3;  // elapsed count at which the release begins
    std::uint32_t release = 1;        // release length in samples
    float amplitude = 0.0f;
    float frequency = 0.0f;  // Hz
    float bandwidth = 0.0f;  // Hz
    float offset = 0.0f;     // sub-sample start offset, 0 ... 1
};

// One slot of a bank as the tests and the displays see it; an idle slot has all counts 0.
struct FofGrainView {
    bool active = false;
    std::uint32_t elapsed = 0;  // samples rendered so far
    std::uint32_t total = 0;
    std::uint32_t attack = 0;
    std::uint32_t release_start = 0;
    float amplitude = 0.0f;  // the peak it started with
};

// The five banks of one voice, bank k holding the grains of formant k.
class FofBanks {
public:
    FofBanks() noexcept { clear(); }

    // Every grain stops; the clock starts again.
    void clear() noexcept;

    // Starts a grain in bank `formant` (0 ... 4) in its first idle slot, or over the grain that has
    // run longest when all 32 run; returns the slot.
    std::size_t start(std::size_t formant, const FofGrainStart& grain, float sample_rate) noexcept;

    // This sample of every running grain, summed; then the grains advance by one sample.
    [[nodiscard]] float render() noexcept;

    [[nodiscard]] FofGrainView grain(std::size_t formant, std::size_t slot) const noexcept;
    [[nodiscard]] bool active(std::size_t formant, std::size_t slot) const noexcept {
        return slot < grains_per_bank && formant < formant_count && ((busy_[formant] >> slot) & 1U) != 0;
    }
    [[nodiscard]] std::size_t active_count(std::size_t formant) const noexcept;
    [[nodiscard]] std::size_t active_count() const noexcept { return shaped_.count + held_.count; }
    // Lanes the last render() ran, idle ones in the last group of four included.
    [[nodiscard]] std::size_t lanes_run() const noexcept;

private:
    static constexpr std::size_t capacity = formant_count * grains_per_bank;
    static constexpr std::uint8_t no_lane = 255;

    // The running grains' per-sample state, packed from lane 0; lanes past `count` are inert (they
    // add exact zeros and never move).
    struct Lanes {
        alignas(16) std::array<float, capacity> osc_re;  // z = amplitude · r^(n+f) e^(iω(n+f))
        alignas(16) std::array<float, capacity> osc_im;
        alignas(16) std::array<float, capacity> rot_re;  // r e^(iω)
        alignas(16) std::array<float, capacity> rot_im;
        std::array<std::uint8_t, capacity> grain;  // which slot: formant · 32 + slot
        std::size_t count = 0;
    };
    // The envelope as one phasor of radius 1/2, e = 1/2 + cos: the negated attack phasor, then
    // the release phasor.
    struct Envelopes {
        alignas(16) std::array<float, capacity> cos;
        alignas(16) std::array<float, capacity> sin;
        alignas(16) std::array<float, capacity> step_cos;  // π/attack, then π/release
        alignas(16) std::array<float, capacity> step_sin;
    };
    // What a slot keeps besides the lane: its counts on the clock and its release.
    struct Slot {
        std::uint32_t started = 0;     // clock of its first sample
        std::uint32_t next_event = 0;  // clock of its next phase change
        std::uint32_t total = 0;
        std::uint32_t attack = 0;
        std::uint32_t release_start = 0;
        float amplitude = 0.0f;
        float release_step_cos = 1.0f;
        float release_step_sin = 0.0f;
        float release_start_cos = 0.5f;  // π·f/release, radius 1/2
        float release_start_sin = 0.0f;
        bool held = false;  // in the held pack, else in the shaped one
        std::uint8_t lane = no_lane;
    };

    // render()'s sum and step of the packs, built for the baseline and for 256-bit vectors.
    [[nodiscard]] float run_lanes() noexcept;
    [[nodiscard]] float run_lanes_avx2() noexcept;
    void run_events() noexcept;
    void phase_event(std::size_t id) noexcept;
    void add_shaped(std::size_t id, const std::array<float, 8>& values) noexcept;
    void remove(std::size_t id) noexcept;
    void move_to_held(std::size_t id) noexcept;
    void move_to_shaped(std::size_t id) noexcept;

    Lanes shaped_;
    Envelopes env_;
    Lanes held_;
    std::array<Slot, capacity> slots_;
    std::array<std::uint32_t, formant_count> busy_{};  // bit i: slot i of that bank runs
    std::uint32_t clock_ = 0;                          // samples rendered since the last clear
    std::uint32_t next_event_ = 0;                     // clock of the earliest phase change
    bool any_event_ = false;
};

// The slot to reuse in a full bank: the grain with the largest elapsed count, the later slot
// among equals.
[[nodiscard]] std::size_t oldest_grain_slot(const std::array<std::uint32_t, grains_per_bank>& elapsed) noexcept;

// The FOF peak amplitude of each formant for the fundamental f0 (Hz) and the attack time (s): each
// formant's spectral peak follows its level and the total power is the same for every pitch from
// 20 to 400 Hz and every bandwidth and attack.
[[nodiscard]] std::array<float, formant_count> fof_grain_params(const FormantSet& formants, float f0,
                                                                float attack_time) noexcept;

}  // namespace kavri::dsp
