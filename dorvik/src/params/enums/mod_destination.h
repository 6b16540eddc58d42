// The modulation targets. Values 15..37 reach the effects; their effect modulation index is
// the value minus 15.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "dorvik/src/params/enums/enum_table.h"

namespace dorvik::params {

// Values count up from None = 0 and index the string tables below. The effect block starts at
// FxFilterCutoff = 15 and ends at FxEqHighGain = 37, so a voice destination inserted before it
// shifts the whole block, and first_fx_destination has to move with it.
enum class ModDestination : std::uint8_t {
    None,
    Pitch,
    Pan,
    Amp,
    VowelX,
    VowelY,
    FormantShift,
    Bandwidth,
    Rise,
    Length,
    Octave,
    VibratoDepth,
    Jitter,
    Breath,
    F2Freq,
    FxFilterCutoff,
    FxFilterResonance,
    FxFilterMix,
    FxDistDrive,
    FxDistTone,
    FxDistMix,
    FxChorusRate,
    FxChorusDepth,
    FxChorusMix,
    FxFlangerRate,
    FxFlangerDepth,
    FxFlangerFeedback,
    FxFlangerMix,
    FxDelayTime,
    FxDelayFeedback,
    FxDelayMix,
    FxReverbSize,
    FxReverbDamp,
    FxReverbMix,
    FxEqLowGain,
    FxEqMidFreq,
    FxEqMidGain,
    FxEqHighGain,
};

// Has to equal the value of FxFilterCutoff, since fx_mod_index subtracts it: any other number
// would shift each effect index.
inline constexpr std::uint8_t first_fx_destination = 15;
// 15 + 23 = 38, the number of enumerators, so the effect block reaches the end of the enum. An
// effect destination appended without raising this count would get no index from fx_mod_index.
inline constexpr std::uint8_t fx_destination_count = 23;

// All four tables are read by enumerator value. The fixed size of 38 makes a surplus entry a
// compile error, but a short list would compile and leave empty strings at the end.
template <>
struct EnumTraits<ModDestination> {
    static constexpr std::array<std::string_view, 38> ids = {
        "none",
        "pitch",
        "pan",
        "amp",
        "vx",
        "vy",
        "shift",
        "bw",
        "rise",
        "len",
        "oct",
        "vibd",
        "jit",
        "brth",
        "f2",
        "fx_filter_cutoff",
        "fx_filter_resonance",
        "fx_filter_mix",
        "fx_dist_drive",
        "fx_dist_tone",
        "fx_dist_mix",
        "fx_chorus_rate",
        "fx_chorus_depth",
        "fx_chorus_mix",
        "fx_flanger_rate",
        "fx_flanger_depth",
        "fx_flanger_feedback",
        "fx_flanger_mix",
        "fx_delay_time",
        "fx_delay_feedback",
        "fx_delay_mix",
        "fx_reverb_size",
        "fx_reverb_damp",
        "fx_reverb_mix",
        "fx_eq_low_gain",
        "fx_eq_mid_freq",
        "fx_eq_mid_gain",
        "fx_eq_high_gain",
    };
    // The host shows the variant names themselves.
    static constexpr std::array<std::string_view, 38> displays = {
        "None",
        "Pitch",
        "Pan",
        "Amp",
        "VowelX",
        "VowelY",
        "FormantShift",
        "Bandwidth",
        "Rise",
        "Length",
        "Octave",
        "VibratoDepth",
        "Jitter",
        "Breath",
        "F2Freq",
        "FxFilterCutoff",
        "FxFilterResonance",
        "FxFilterMix",
        "FxDistDrive",
        "FxDistTone",
        "FxDistMix",
        "FxChorusRate",
        "FxChorusDepth",
        "FxChorusMix",
        "FxFlangerRate",
        "FxFlangerDepth",
        "FxFlangerFeedback",
        "FxFlangerMix",
        "FxDelayTime",
        "FxDelayFeedback",
        "FxDelayMix",
        "FxReverbSize",
        "FxReverbDamp",
        "FxReverbMix",
        "FxEqLowGain",
        "FxEqMidFreq",
        "FxEqMidGain",
        "FxEqHighGain",
    };
    // A copy of displays, so renaming an entry there changes this table as well.
    static constexpr std::array<std::string_view, 38> texts = displays;
    // The editor's destination list labels them differently.
    static constexpr std::array<std::string_view, 38> editor_labels = {
        "Off",
        "Pitch",
        "Pan",
        "Amp",
        "Vowel F2",
        "Vowel F1",
        "Formant Shift",
        "Grain Decay",
        "Grain Rise",
        "Grain Length",
        "Grain Octave",
        "Vibrato Depth",
        "Jitter",
        "Breath",
        "F2 Shift",
        "FX Filter Cutoff",
        "FX Filter Resonance",
        "FX Filter Mix",
        "FX Distortion Drive",
        "FX Distortion Tone",
        "FX Distortion Mix",
        "FX Chorus Rate",
        "FX Chorus Depth",
        "FX Chorus Mix",
        "FX Flanger Rate",
        "FX Flanger Depth",
        "FX Flanger Feedback",
        "FX Flanger Mix",
        "FX Delay Time",
        "FX Delay Feedback",
        "FX Delay Mix",
        "FX Reverb Size",
        "FX Reverb Damp",
        "FX Reverb Mix",
        "FX EQ Low Gain",
        "FX EQ Mid Freq",
        "FX EQ Mid Gain",
        "FX EQ High Gain",
    };
};

// Looks the label up by value, which need not resemble the variant name: VowelX, value 4, gives
// "Vowel F2" and Bandwidth, value 7, gives "Grain Decay".
[[nodiscard]] constexpr std::string_view editor_label(ModDestination d) {
    const auto i = static_cast<std::size_t>(d);
    // A value cast from outside the enum, such as 38, gives an empty view instead of reading past
    // the table.
    return i < enum_count<ModDestination> ? EnumTraits<ModDestination>::editor_labels[i] : std::string_view{};
}

// The editor writes a destination by its label; the host never sees these.
[[nodiscard]] constexpr std::string_view fmt_display(ModDestination d) { return editor_label(d); }

// The effect modulation index (0..22) of a destination, or empty for a voice destination.
[[nodiscard]] constexpr std::optional<std::uint8_t> fx_mod_index(ModDestination d) {
    const auto v = static_cast<std::uint8_t>(d);
    // The sum is computed as int, so it is 38 without wrapping. Values 0..14 fail the first test,
    // 38 and above the second.
    if (v < first_fx_destination || v >= first_fx_destination + fx_destination_count) return std::nullopt;
    // FxFilterCutoff gives 15 - 15 = 0, FxDelayTime 28 - 15 = 13 and FxEqHighGain 37 - 15 = 22.
    // The subtraction yields an int, hence the cast back.
    return static_cast<std::uint8_t>(v - first_fx_destination);
}

}  // namespace dorvik::params
