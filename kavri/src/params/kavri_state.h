// The tree's saved state: what the plug-in object hands the host wrappers to save and restore.
#pragma once

#include <string>
#include <string_view>

#include "framework/src/param_map/param_map_entry.h"
#include "kavri/src/params/kavri_params.h"

namespace kavri::params {

inline constexpr std::string_view state_version = "0.1.0";

// Main thread. `map` is the tree's own map, kept by the caller for the instance's life.
[[nodiscard]] std::string save_state_json(const KavriParams& params, const framework::param_map::ParamMap& map);

// Main thread, or whichever thread the host loads states on. Nothing changes unless the text is
// a state (the reason for a refusal goes to the log); the text is read in place. Parameters the
// state gives no value for take their defaults. The values are handed over as one sound, so that
// no audio block plays part of the old state and part of the new (the host may load a state while
// the plug-in processes). `activated`: a sample rate is known, so restored values jump instead of
// gliding.
[[nodiscard]] bool restore_state_json(KavriParams& params, const framework::param_map::ParamMap& map,
                                      std::string json, bool activated, std::string* error = nullptr);

}  // namespace kavri::params
