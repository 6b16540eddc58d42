/*
 * Moves parameter values and persisted fields between a ParamMap and the framed state text of CLAP
 * or VST3. Saving collects the unmodulated values, writes them as JSON and hands that to the
 * format's stream writer. Restoring reads the stream into one string, parses it whole and only
 * then sets parameters, with the fields passed on last. Both formats meet in restore_state_json,
 * and a failure on the way there or in parsing goes through refuse, before any parameter is
 * touched.
 */
#include "framework/src/state/state_io.h"

#include <unordered_map>
#include <utility>

#include "framework/src/log/log.h"
#include "framework/src/state/state_reader.h"

namespace framework::state {

using params::ParamKind;

SavedState collect_state(const param_map::ParamMap& map, std::string_view version, FieldMap fields) {
    SavedState state;
    state.version = std::string(version);
    for (const auto& e : map) {
        SavedValue v;
        switch (e.kind) {
        case ParamKind::Float: v = SavedValue::of_f32(e.param.as_float()->unmodulated_value()); break;
        case ParamKind::Int: v = SavedValue::of_i32(e.param.as_int()->unmodulated_value()); break;
        case ParamKind::Bool: v = SavedValue::of_bool(e.param.as_bool()->unmodulated_value()); break;
        case ParamKind::Enum: {
            const auto* p = e.param.as_enum();
            // Ids keep a state valid when choices are added; bare indices are the fallback.
            v = p->has_ids() ? SavedValue::of_string(std::string(p->current_id()))
                             : SavedValue::of_i32(p->unmodulated_index());
            break;
        }
        }
        // If two entries share an id, the later one's value is the one saved.
        state.params.insert_or_assign(e.id, std::move(v));
    }
    state.fields = std::move(fields);
    return state;
}

namespace {

constexpr std::string_view log_target = "framework::state";

// Hosts show their users no reason for a refused state; the log keeps it.
bool refuse(std::string_view reason, std::string* error) {
    log::warn(log_target, "state not loaded: {}", reason);
    if (error) *error = std::string(reason);
    // The fixed result lets a caller log, fill `error` and return in one statement.
    return false;
}

// Whether the value was taken: a kind that does not suit the parameter, a float with no value
// and an id that no choice has are not.
bool apply_value(params::ParamRef param, const ReadValue& v) {
    switch (v.kind) {
    case SavedValue::Kind::F32:
        if (auto* p = param.as_float(); p && v.f32) {
            p->set_value(*v.f32);
            return true;
        }
        return false;
    case SavedValue::Kind::I32:
        if (auto* p = param.as_int()) {
            p->set_value(v.i32);
            return true;
        }
        // An enum without ids is saved as its index, so an i32 has to suit enums as well as ints.
        if (auto* e = param.as_enum()) {
            e->set_index(v.i32);
            return true;
        }
        return false;
    case SavedValue::Kind::Bool:
        if (auto* p = param.as_bool()) {
            p->set_value(v.boolean);
            return true;
        }
        return false;
    case SavedValue::Kind::String:
        if (auto* e = param.as_enum()) return e->set_by_id(v.string);
        return false;
    }
    return false;
}

void set_default(params::ParamRef param) {
    if (auto* p = param.as_float()) p->set_value(p->default_value());
    if (auto* p = param.as_int()) p->set_value(p->default_value());
    if (auto* p = param.as_bool()) p->set_value(p->default_value());
    if (auto* p = param.as_enum()) p->set_index(p->default_index());
}

}  // namespace

bool restore_state_json(std::string json, const param_map::ParamMap& map, const FieldsRestore& restore_fields,
                        const RestoreOptions& options, std::string* error) {
    // The keys are views of the map's own ids, so the lookup copies no id text.
    std::unordered_map<std::string_view, params::ParamRef> by_id;
    by_id.reserve(map.size());
    for (const auto& e : map) by_id.emplace(e.id, e.param);

    // Members for ids the map does not hold are dropped as they are read.
    const KeepParam held = [&by_id](std::string_view id) { return by_id.contains(id); };
    std::string reason;
    // Reading decodes `json` in place and leaves views into it in `state`, so the string must stay
    // unmoved and unchanged until the values and fields have been applied.
    const auto state = read_state_json(json, held, &reason);
    if (!state) return refuse(reason, error);
    // The lambda refers to locals of this call, so a hand_over has to run it before returning, not
    // keep it for later.
    const auto apply = [&] {
        // The state is a whole sound: what it does not give a value for takes its default, not
        // what the sound before had.
        for (const auto& e : map) {
            const auto found = state->params.find(e.id);
            // The condition also does the setting: apply_value runs only for an id that was found,
            // and when it refuses, as with an i32 meant for a float parameter, the default is set
            // instead.
            if (found == state->params.end() || !apply_value(e.param, found->second)) set_default(e.param);
            // This follows both the restored value and the default, so a parameter the state
            // leaves out jumps too.
            if (options.snap_smoothers) e.param->snap_smoother();
        }
        if (restore_fields) restore_fields(state->fields);
    };
    if (options.hand_over) {
        options.hand_over(apply);
    } else {
        apply();
    }
    return true;
}

bool save_clap_state(const StreamWrite& write, const param_map::ParamMap& map, std::string_view version,
                     FieldMap fields) {
    // The JSON is a temporary that lives until the write has returned, long enough for the view
    // the writer takes.
    return write_clap_state(write_state_json(collect_state(map, version, std::move(fields))), write);
}

bool save_vst3_state(const StreamWrite& write, const param_map::ParamMap& map, std::string_view version,
                     FieldMap fields) {
    return write_vst3_state(write_state_json(collect_state(map, version, std::move(fields))), write);
}

namespace {

bool restore_text(StateText text, const param_map::ParamMap& map, const FieldsRestore& restore_fields,
                  const RestoreOptions& options, std::string* error) {
    // No text means that the stream read failed, and text.error then holds the reason.
    if (!text.json) return refuse(text.error, error);
    return restore_state_json(std::move(*text.json), map, restore_fields, options, error);
}

}  // namespace

bool restore_clap_state(const StreamRead& read, const param_map::ParamMap& map, const FieldsRestore& restore_fields,
                        const RestoreOptions& options, std::string* error) {
    return restore_text(read_clap_state(read), map, restore_fields, options, error);
}

bool restore_vst3_state(const StreamRead& read, const param_map::ParamMap& map, const FieldsRestore& restore_fields,
                        const RestoreOptions& options, std::string* error) {
    // VST3 text carries no length in front, unlike CLAP's eight-byte count, so the read goes on to
    // the end of the stream or fails past the cap.
    return restore_text(read_vst3_state(read), map, restore_fields, options, error);
}

}  // namespace framework::state
