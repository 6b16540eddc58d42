// A whole sound's list of parameter changes at work: applied through the GUI context, one complete
// gesture per entry in list order; compared with the live parameters for the edited mark; and the
// handshake that hands the audio thread a new sound whole. The list itself is
// params::sound_param_changes. GUI thread only.
#pragma once

#include <vector>

#include "framework/src/param_map/param_change.h"
#include "framework/src/plugin/param_gestures.h"
#include "kavri/src/params/kavri_params.h"

namespace kavri::editor {

// Two normalised values closer than this are the same setting.
inline constexpr float edited_tolerance = 1e-4f;

// Begin, set the plain value and end for each entry, then the next entry.
void apply_param_values(framework::ParamGestures& gestures,
                        const std::vector<framework::param_map::ParamChange>& changes);

// A preset load or a paste: the audio thread holds from before the first entry moves; the entries
// go as apply_param_values sends them; every smoother then jumps to its new value, so that the
// new sound does not start as a glide from the old one; mark_sound_changed raises the flag; and
// only then does the hold end, whichever way the call is left.
void apply_sound(framework::ParamGestures& gestures, params::KavriParams& params,
                 const std::vector<framework::param_map::ParamChange>& changes);

// Whether any entry, landed on its parameter's step, differs from that parameter's current
// normalised value by more than the tolerance; false for an empty list.
[[nodiscard]] bool any_param_changed(const std::vector<framework::param_map::ParamChange>& changes);

// Raised after a whole sound was sent: the audio thread silences the voices and clears the effects
// at its next block that reads the parameters.
void mark_sound_changed(params::KavriParams& params);

}  // namespace kavri::editor
