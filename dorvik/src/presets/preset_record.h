// One whole sound in plain values: what the factory bank stores and what a pasted preset text
// yields. It carries no velocity settings, bend range, per-slot via, flip or bypass, effect
// order, effect On switches, effect sync settings or reverb pre-delay: applying a record resets
// those.
#pragma once

#include <array>
#include <cstdint>

#include "dorvik/src/effects/fx_settings.h"
#include "dorvik/src/presets/preset_mod_slot.h"

namespace dorvik::presets {

inline constexpr std::size_t kPresetModSlots = 8;
inline constexpr std::size_t kFormants = 5;

struct PresetRecord {
    std::array<PresetModSlot, kPresetModSlots> mods{};  // Mod slots 1..8
    float rise = 0.0f;                                  // grain rise, ms
    float grain_decay = 0.0f;                           // grain decay factor
    float length = 0.0f;                                // grain length, ms
    float octave = 0.0f;                                // 0..3
    float vowel_x = 0.0f;                               // pad x 0..1 (F2)
    float vowel_y = 0.0f;                               // pad y 0..1 (F1)
    std::array<float, kFormants> formant_freq{};        // F1..F5 offsets, Hz
    std::array<float, kFormants> formant_db{};          // F1..F5 level offsets, dB
    float vib_rate = 0.0f;                              // Hz
    float vib_depth = 0.0f;                             // cents
    float jitter = 0.0f;
    float breath = 0.0f;
    float glide = 0.0f;  // s
    float spread = 0.0f;
    std::array<float, 4> amp_env{};  // Env 1: attack s, decay s, sustain, release s
    std::array<float, 4> mod_env{};  // Env 2, same layout
    float lfo1_rate = 0.0f;          // Hz
    float lfo2_rate = 0.0f;          // Hz
    float lfo1_delay = 0.0f;         // s
    float lfo2_delay = 0.0f;         // s
    float width = 0.0f;
    float gain_db = 0.0f;  // -100 dB and below mean silence
    effects::FxSettings fx{};
    std::uint8_t lfo1_sync = 0;  // SyncDivision index, 0 = free rate
    std::uint8_t lfo2_sync = 0;
    std::uint8_t lfo1_shape = 0;  // LfoShape index
    std::uint8_t lfo2_shape = 0;
    std::uint8_t vowel_table = 0;  // VowelTable index
    std::uint8_t model = 0;        // VoiceModel index

    friend bool operator==(const PresetRecord&, const PresetRecord&) = default;
};

}  // namespace dorvik::presets
