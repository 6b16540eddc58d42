// The built-in vowel data: bass, tenor, alto and soprano sets of the vowels i, e, a, o, u, five
// formants each, and the vowels' places on the F1/F2 pad (also drawn by the editor's pad).
#pragma once

#include <array>
#include <cstdint>

#include "kavri/src/dsp/voice_records.h"

namespace kavri::dsp {

inline constexpr std::size_t vowel_count = 5;
inline constexpr std::size_t vowel_table_count = 4;

// One table formant, in the table's own order: frequency (Hz), level (dB), bandwidth (Hz).
struct TableFormant {
    float frequency;
    float level;
    float bandwidth;
};

using Vowel = std::array<TableFormant, formant_count>;         // F1 ... F5
using VowelSet = std::array<Vowel, vowel_count>;               // i, e, a, o, u
using FormantTable = std::array<VowelSet, vowel_table_count>;  // bass, tenor, alto, soprano

// A table index outside 0 ... 3 selects the bass set.
[[nodiscard]] const VowelSet& vowel_set(std::uint8_t table) noexcept;

struct PadPoint {
    float x;
    float y;
};

// Where each vowel of a set sits on the pad, from its own F2 (x) and F1 (y).
[[nodiscard]] std::array<PadPoint, vowel_count> vowel_positions(const VowelSet& set) noexcept;
[[nodiscard]] inline std::array<PadPoint, vowel_count> vowel_positions(std::uint8_t table) noexcept {
    return vowel_positions(vowel_set(table));
}

}  // namespace kavri::dsp
