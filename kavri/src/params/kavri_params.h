// The plug-in's parameter tree: every setting of the sound as a host-visible parameter,
// grouped as the sound is grouped, plus the handshake by which the editor announces a whole new
// sound. Built once per instance and shared by the plug-in object, the framework and the
// editor.
#pragma once

#include <array>
#include <atomic>
#include <memory>

#include "dorvik/src/params/env.h"
#include "dorvik/src/params/fx_params.h"
#include "dorvik/src/params/lfo.h"
#include "dorvik/src/params/matrix.h"
#include "dorvik/src/params/velocity.h"
#include "framework/src/param_map/param_map_entry.h"
#include "framework/src/params/enum_param.h"
#include "framework/src/params/float_param.h"
#include "framework/src/params/int_param.h"
#include "framework/src/state/saved_state.h"
#include "kavri/src/params/formant_params.h"
#include "kavri/src/params/sound_arrival.h"

namespace kavri::params {

inline constexpr std::size_t formant_count = 5;

// "Bend Range": 0..24 semitones, default 2, unit " st", the framework's integer text.
[[nodiscard]] framework::params::IntParam bend_range_param();

struct KavriParams {
    framework::params::EnumParam preset;  // FactoryPreset: the sound loaded last
    framework::params::EnumParam model;   // VoiceModel
    framework::params::FloatParam rise;   // ms
    framework::params::FloatParam g_dec;  // grain decay factor
    framework::params::FloatParam len;    // ms
    framework::params::FloatParam oct;
    framework::params::FloatParam vx;
    framework::params::FloatParam vy;
    framework::params::EnumParam table;  // VowelTable
    std::array<FormantParams, formant_count> formants;
    framework::params::FloatParam vib_r;  // Hz
    framework::params::FloatParam vib_d;  // cents
    framework::params::FloatParam jitter;
    framework::params::FloatParam breath;
    framework::params::FloatParam glide;  // s
    framework::params::FloatParam spread;
    dorvik::params::EnvParams env1;
    dorvik::params::EnvParams env2;
    dorvik::params::LfoParams lfo1;
    dorvik::params::LfoParams lfo2;
    dorvik::params::ModMatrixParams mod;
    framework::params::IntParam bend;  // semitones
    dorvik::params::VelocityParams vel;
    dorvik::params::FxParams fx;
    framework::params::FloatParam width;
    framework::params::FloatParam gain;  // linear gain
    // Set by the editor after it applied a whole sound; swapped back by the audio thread at
    // the start of a block. Never saved.
    std::atomic<bool> sound_changed{false};
    // Odd while the editor applies a whole sound (until sound_changed is raised) or the host's
    // state load applies its values: the audio thread holds meanwhile.
    SoundArrival sound_arrival{};

    // Main thread. Every parameter at the Init sound's value, its default routes included.
    [[nodiscard]] static KavriParams make_default();
    [[nodiscard]] static std::shared_ptr<KavriParams> make_shared_default();

    // Main thread. The 188 host-visible parameters in their fixed order; reads only the
    // tree's structure, and every call builds the same list anew.
    [[nodiscard]] framework::param_map::ParamMap param_map();

    // No group keeps persisted fields: saving gives an empty map and restoring traces every key.
    [[nodiscard]] framework::state::FieldMap serialize_fields() const { return {}; }
    void deserialize_fields(const framework::state::FieldView& fields) const;
};

}  // namespace kavri::params
