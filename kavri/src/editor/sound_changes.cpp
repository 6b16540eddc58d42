/*
 * Sends a whole sound to the parameters, or tells whether sending it would change anything.
 */
#include "kavri/src/editor/sound_changes.h"

#include <cmath>

namespace kavri::editor {

void apply_param_values(framework::ParamGestures& gestures,
                        const std::vector<framework::param_map::ParamChange>& changes) {
    for (const framework::param_map::ParamChange& c : changes) {
        gestures.begin_set_parameter(*c.param);
        gestures.set_parameter_plain(*c.param, c.plain);
        gestures.end_set_parameter(*c.param);
    }
}

void apply_sound(framework::ParamGestures& gestures, params::KavriParams& params,
                 const std::vector<framework::param_map::ParamChange>& changes) {
    // The hold lasts as long as this object, so it needs its name: an unnamed temporary would end
    // on this line, before any entry is sent.
    const params::SoundArrival::Arrival arrival(params.sound_arrival);
    apply_param_values(gestures, changes);
    for (const framework::param_map::ParamChange& c : changes) c.param->snap_smoother();
    mark_sound_changed(params);
}

bool any_param_changed(const std::vector<framework::param_map::ParamChange>& changes) {
    for (const framework::param_map::ParamChange& c : changes) {
        // The parameter keeps only values on its steps, so the entry is landed first; a landed
        // 0.50005 against 0.5 is no change, 0.502 is one.
        const float landed = c.param->preview_normalized(c.plain);
        if (std::fabs(landed - c.param->unmodulated_normalized_value()) > edited_tolerance) return true;
    }
    return false;
}

void mark_sound_changed(params::KavriParams& params) { params.sound_changed.store(true); }

}  // namespace kavri::editor
