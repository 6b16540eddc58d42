// FOF grains: exponentially decaying sinusoids with a raised-cosine attack and release, 32 per
// formant. A bank keeps its grains as structure of arrays so that the per-sample update of all 32
// runs as straight vector code; every grain keeps its oscillator and envelope as rotating phasors,
// so the update needs no transcendental function.
#pragma once

#include <array>
#include <cstdint>

#include "kavri/src/dsp/simd4.h"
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

// The envelope runs as one phasor of radius 1/2, e = 1/2 + cos: the negated attack phasor, then
// (1/2, 0) while it holds at 1, then the release phasor; the oscillator carries the amplitude. The
// phase changes are rare events handled slot by slot, so the per-sample update of every grain is
// the same straight-line arithmetic; an ended grain keeps amplitude 0 and oscillator 0.
struct FofBank {
    // A grain is active while elapsed < total; an idle slot has both at 0.
    alignas(32) std::array<std::uint32_t, grains_per_bank> elapsed{};
    alignas(32) std::array<std::uint32_t, grains_per_bank> total{};
    alignas(32) std::array<std::uint32_t, grains_per_bank> attack{};
    alignas(32) std::array<std::uint32_t, grains_per_bank> release_start{};
    alignas(32) std::array<std::uint32_t, grains_per_bank> next_event{};  // elapsed count of the next phase change
    alignas(32) std::array<float, grains_per_bank> amplitude{};           // the peak it started with
    alignas(32) std::array<float, grains_per_bank> osc_re{};              // z = amplitude · r^(n+f) e^(iω(n+f))
    alignas(32) std::array<float, grains_per_bank> osc_im{};
    alignas(32) std::array<float, grains_per_bank> rot_re{};  // r e^(iω)
    alignas(32) std::array<float, grains_per_bank> rot_im{};
    alignas(32) std::array<float, grains_per_bank> env_cos{};  // envelope phasor, radius 1/2, negated in the attack
    alignas(32) std::array<float, grains_per_bank> env_sin{};
    alignas(32) std::array<float, grains_per_bank> step_cos{};  // π/attack, the identity while holding, then π/release
    alignas(32) std::array<float, grains_per_bank> step_sin{};
    alignas(32) std::array<float, grains_per_bank> release_step_cos{};
    alignas(32) std::array<float, grains_per_bank> release_step_sin{};
    alignas(32) std::array<float, grains_per_bank> release_start_cos{};  // π·f/release, radius 1/2
    alignas(32) std::array<float, grains_per_bank> release_start_sin{};
    // Bit c set: slots 4c ... 4c + 3 may hold an active grain. Idle groups of four are skipped, and
    // grains fill the lowest idle slots first, so a sparse bank costs little.
    std::uint8_t busy_groups = 0;

    [[nodiscard]] bool active(std::size_t slot) const noexcept { return elapsed[slot] < total[slot]; }
    [[nodiscard]] std::size_t active_count() const noexcept;
    void clear() noexcept;

    // Starts a grain in the first idle slot, or over the oldest one when all 32 run; returns the slot.
    std::size_t start(const FofGrainStart& grain, float sample_rate) noexcept;

    // This sample of every active grain, summed; then advances the grains.
    [[nodiscard]] float render() noexcept;
    // The same, added lane by lane into `acc` (summed across lanes by the caller).
    void accumulate(f32x4& acc) noexcept;

private:
    void phase_event(std::size_t slot) noexcept;
};

// This sample of every bank, summed once across lanes at the end.
[[nodiscard]] float render_banks(std::array<FofBank, formant_count>& banks) noexcept;

// The slot to reuse in a full bank: the grain with the largest elapsed count, the later slot
// among equals.
[[nodiscard]] std::size_t oldest_grain_slot(const FofBank& bank) noexcept;

// The FOF peak amplitude of each formant for the fundamental f0 (Hz) and the attack time (s): each
// formant's spectral peak follows its level and the total power is the same for every pitch from
// 20 to 400 Hz and every bandwidth and attack.
[[nodiscard]] std::array<float, formant_count> fof_grain_params(const FormantSet& formants, float f0,
                                                                float attack_time) noexcept;

}  // namespace kavri::dsp
