// Who the instrument is to a host: the CLAP descriptor's and the VST3 factory's texts.
#pragma once

#include "framework/src/plugin/plugin.h"
#include "kavri/src/params/kavri_state.h"

namespace kavri::lib {

inline constexpr const char* plugin_features[] = {"instrument", "synthesizer", "stereo", nullptr};

inline constexpr framework::PluginInfo plugin_info{
    "Kavri",
    "Vantorell",
    params::state_version.data(),  // the saved state carries the plug-in's version
    "https://kavri.vantorell.example",
    "support@vantorell.example",
    "com.vantorell.kavri",
    "Kavri \xE2\x80\x94 Polyphonic FOF & VOSIM formant synthesis",
    plugin_features,
    {'r', 'u', 'm', 'o', 'l', 'i', 'v', 'e', 'x', '_', 'k', 'a', 'v', 'r', 'i', '_'},
    "Instrument|Synth",
};

}  // namespace kavri::lib
