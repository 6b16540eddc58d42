// Saving and restoring a plug-in's parameters as the saved state: every parameter of the map
// by its id, plus the plug-in's persisted fields. A restore parses the whole text first and
// changes nothing unless it parsed.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "framework/src/param_map/param_map_entry.h"
#include "framework/src/state/saved_state.h"
#include "framework/src/state/state_stream.h"

namespace framework::state {

// What a restore hands back to the plug-in once every parameter value is applied.
using FieldsRestore = std::function<void(const FieldMap&)>;

struct RestoreOptions {
    // Set once the plug-in is activated: restored values then jump instead of gliding.
    bool snap_smoothers = true;
};

// Main thread. The state of every parameter in the map (unmodulated plain values).
[[nodiscard]] SavedState collect_state(const param_map::ParamMap& map, std::string_view version, FieldMap fields);

// Main thread. Applies a parsed state: unknown ids and mismatched kinds are skipped, as are
// floats that were null or past the float range; parameters the state does not name keep
// their values. Then `restore_fields` gets the fields.
void apply_state(const param_map::ParamMap& map, const SavedState& state, const FieldsRestore& restore_fields,
                 const RestoreOptions& options = {});

// Main thread. Parse, then apply; false (with the reason in `error`) leaves everything as it was.
[[nodiscard]] bool restore_state_json(std::string_view json, const param_map::ParamMap& map,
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
