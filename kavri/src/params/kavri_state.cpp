/*
 * Joins the parameter map with the tree's own fields to write JSON, and on restore wraps the
 * writing of the values in the tree's arrival scope.
 */
#include "kavri/src/params/kavri_state.h"

#include <functional>
#include <utility>

#include "framework/src/state/state_io.h"

namespace kavri::params {

std::string save_state_json(const KavriParams& params, const framework::param_map::ParamMap& map) {
    return framework::state::write_state_json(
        framework::state::collect_state(map, state_version, params.serialize_fields()));
}

bool restore_state_json(KavriParams& params, const framework::param_map::ParamMap& map, std::string json,
                        bool activated, std::string* error) {
    framework::state::RestoreOptions options;
    options.snap_smoothers = activated;
    options.hand_over = [&params](const std::function<void()>& apply) {
        // This has to be a named object: an unnamed temporary would end the scope before apply()
        // writes its first value.
        const SoundArrival::Arrival arrival(params.sound_arrival);
        apply();
    };
    return framework::state::restore_state_json(
        std::move(json), map,
        [&params](const framework::state::FieldView& fields) { params.deserialize_fields(fields); }, options,
        error);
}

}  // namespace kavri::params
