// Saving and restoring a plug-in's parameters as the saved state: every parameter of the map
// by its id, plus the plug-in's persisted fields. A restore reads the whole text first and
// changes nothing unless it parsed; it reads the text in place, so that a state costs about its
// own size while it is restored.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "framework/src/param_map/param_map_entry.h"
#include "framework/src/state/saved_state.h"
#include "framework/src/state/state_stream.h"

namespace framework::state {

// What a restore hands back to the plug-in once every parameter value is applied.
using FieldsRestore = std::function<void(const FieldView&)>;

struct RestoreOptions {
    // Set once the plug-in is activated: restored values then jump instead of gliding.
    bool snap_smoothers = true;
    // Once a state has parsed, its values and then its fields move inside this call, which runs
    // `apply` once: the plug-in's audio thread may be reading the values meanwhile, and the hand-
    // over closes however `apply` ends. None: they move directly.
    std::function<void(const std::function<void()>& apply)> hand_over;
};

// Main thread. The state of every parameter in the map (unmodulated plain values).
[[nodiscard]] SavedState collect_state(const param_map::ParamMap& map, std::string_view version, FieldMap fields);

// Main thread. Reads the text (taking it apart), then applies it as a whole sound: every
// parameter in the map takes the state's value, or its default where the state names it not or
// gives it nothing it can take (an unknown id or kind, a mismatched kind, a null float, an id no
// choice has); then `restore_fields` gets the fields. False (with the reason in `error`, and in
// the log) leaves everything as it was.
[[nodiscard]] bool restore_state_json(std::string json, const param_map::ParamMap& map,
                                      const FieldsRestore& restore_fields, const RestoreOptions& options = {},
                                      std::string* error = nullptr);

// Main thread; the host's stream callbacks. Saving writes the framing of the standard.
[[nodiscard]] bool save_clap_state(const StreamWrite& write, const param_map::ParamMap& map, std::string_view version,
                                   FieldMap fields);
[[nodiscard]] bool save_vst3_state(const StreamWrite& write, const param_map::ParamMap& map, std::string_view version,
                                   FieldMap fields);
[[nodiscard]] bool restore_clap_state(const StreamRead& read, const param_map::ParamMap& map,
                                      const FieldsRestore& restore_fields, const RestoreOptions& options = {},
                                      std::string* error = nullptr);
[[nodiscard]] bool restore_vst3_state(const StreamRead& read, const param_map::ParamMap& map,
                                      const FieldsRestore& restore_fields, const RestoreOptions& options = {},
                                      std::string* error = nullptr);

}  // namespace framework::state
