/*
 * Builds the parameter tree from the Init preset record and describes it to the framework.
 * make_default() passes the record's values through small builders that add range, smoothing and
 * text; param_map() lists the finished tree, and deserialize_fields() deals saved fields out to
 * its groups. The three have to agree: a new group needs its member, its place in the map and its
 * prefix among the fields.
 */
#include "kavri/src/params/kavri_params.h"

#include "dorvik/src/params/builders.h"
#include "dorvik/src/params/enums/enums.h"
#include "dorvik/src/params/skew.h"
#include "dorvik/src/params/value_text.h"
#include "dorvik/src/presets/default_routes.h"
#include "dorvik/src/presets/factory_bank.h"
#include "framework/src/params/formatters.h"
#include "framework/src/state/persisted_fields.h"

namespace kavri::params {

using dorvik::params::enum_count;
using dorvik::params::enum_display_names;
using dorvik::params::enum_ids;
using framework::param_map::flatten_param_array_element;
using framework::param_map::nest_param_group;
using framework::param_map::param_entry;
using framework::params::EnumParam;
using framework::params::FloatParam;
using framework::params::FloatRange;
using framework::params::FloatValueToString;
using framework::params::SmoothingStyle;

namespace {

constexpr std::string_view root_log_target = "kavri::params";

// Values and ranges stay in the unit shown to the user; voice_settings_from() converts Rise and
// Length to seconds later. The smoother lets the audio road follow a change in steps instead of
// one jump.
FloatParam sound_param(std::string name, float value, FloatRange range, FloatValueToString text,
                       std::string unit = {}) {
    return FloatParam(std::move(name), value, range)
        .with_smoother(SmoothingStyle::linear(20.0f))
        .with_unit(std::move(unit))
        .with_value_to_string(std::move(text));
}

// The display names, the ids and the default's number all come from E, so they must share one
// order: an enumerator numbered 2 stands for the third name and the third id.
template <class E>
EnumParam choice(std::string name, E value) {
    return EnumParam(std::move(name), static_cast<std::int32_t>(value), enum_display_names<E>(), enum_ids<E>());
}

// The eight routes of the Init sound with the performance routes every factory sound gets.
dorvik::params::ModMatrixParams default_matrix() {
    using dorvik::params::ModDestination;
    using dorvik::params::ModSlotParams;
    using dorvik::params::ModSource;
    const auto record = dorvik::presets::factory_preset_with_default_mods(dorvik::params::FactoryPreset::Init);
    const auto slot = [&](std::size_t i) {
        const auto& m = record.mods[i];
        // The bank is constant data, but a byte past a table must not become a bad variant.
        const auto src = m.source < enum_count<ModSource> ? static_cast<ModSource>(m.source) : ModSource::Env1;
        // An unknown destination becomes None, not a real target. The test is strict, so a byte
        // equal to the count is already refused.
        const auto dst = m.destination < enum_count<ModDestination> ? static_cast<ModDestination>(m.destination)
                                                                    : ModDestination::None;
        // The record counts routes from 0, the parameters from 1: i = 0 builds slot 1.
        return ModSlotParams::make(i + 1, src, dst, m.amount);
    };
    return dorvik::params::ModMatrixParams{{slot(0), slot(1), slot(2), slot(3), slot(4), slot(5), slot(6), slot(7)}};
}

}  // namespace

framework::params::IntParam bend_range_param() {
    return framework::params::IntParam("Bend Range", 2, framework::params::IntRange{0, 24}).with_unit(" st");
}

KavriParams KavriParams::make_default() {
    using namespace dorvik::params;
    using framework::params::rounded_value_to_string;
    // The sound's defaults are the Init sound's values; what a preset record does not carry
    // (bend range, velocity, the effects' sync, order and XY axes) is set here.
    const dorvik::presets::PresetRecord& init = dorvik::presets::init_preset_record();
    // n is the number in the parameter's name and starts at 1, while the record's arrays start at
    // 0: formant(3) reads element 2. Passing 0 would wrap the unsigned index.
    const auto formant = [&](std::size_t n) {
        return FormantParams::make(n, init.formant_freq[n - 1], init.formant_db[n - 1]);
    };
    // The four values are passed on in the record's order. All are floats, so a swapped pair would
    // still compile.
    const auto env = [](std::string_view prefix, const std::array<float, 4>& adsr) {
        return EnvParams::make(prefix, adsr[0], adsr[1], adsr[2], adsr[3]);
    };
    // The shape is a stored number; one that names no LfoShape gives Sine. Sync is added to the
    // plain LFO first, then the delay.
    const auto lfo = [](std::string_view prefix, float rate, std::uint8_t shape) {
        return LfoParams::with_delay(LfoParams::with_sync(
            LfoParams::make(prefix, rate, enum_from_index<LfoShape>(shape).value_or(LfoShape::Sine))));
    };
    // The initializers are positional and follow the member order of KavriParams. Many neighbours
    // share a type, so swapping "Vowel F2" (vx) with "Vowel F1" (vy) would compile and exchange
    // the two settings. Model and table numbers that name no enumerator fall back to Fof and
    // Tenor. sound_changed and sound_arrival are not listed and take the initializers in the
    // struct.
    return KavriParams{
        choice("Preset", FactoryPreset::Init).non_automatable(),
        choice("Model", enum_from_index<VoiceModel>(init.model).value_or(VoiceModel::Fof)),
        sound_param("Rise", init.rise, FloatRange::skewed(0.3f, 20.0f, skew_steep), v2s_milliseconds()),
        sound_param("Decay", init.grain_decay, FloatRange::skewed(0.1f, 4.0f, skew_steep), v2s_ratio()),
        sound_param("Length", init.length, FloatRange::skewed(2.0f, 100.0f, skew_half), v2s_milliseconds()),
        sound_param("Octave", init.octave, FloatRange::linear(0.0f, 3.0f), rounded_value_to_string(2)),
        sound_param("Vowel F2", init.vowel_x, FloatRange::linear(0.0f, 1.0f), rounded_value_to_string(2)),
        sound_param("Vowel F1", init.vowel_y, FloatRange::linear(0.0f, 1.0f), rounded_value_to_string(2)),
        choice("Table", enum_from_index<VowelTable>(init.vowel_table).value_or(VowelTable::Tenor)),
        {formant(1), formant(2), formant(3), formant(4), formant(5)},
        sound_param("Vibrato", init.vib_rate, FloatRange::skewed(0.1f, 12.0f, skew_half), rounded_value_to_string(1),
                    " Hz"),
        sound_param("Vibrato Depth", init.vib_depth, FloatRange::skewed(0.0f, 100.0f, skew_half),
                    rounded_value_to_string(0), " ct"),
        unit_float_param("Jitter", init.jitter),
        unit_float_param("Breath", init.breath),
        sound_param("Glide", init.glide, FloatRange::skewed(0.0f, 2.0f, skew_quarter), v2s_seconds()),
        unit_float_param("Spread", init.spread),
        env("Env 1", init.amp_env),
        env("Env 2", init.mod_env),
        lfo("LFO 1", init.lfo1_rate, init.lfo1_shape),
        lfo("LFO 2", init.lfo2_rate, init.lfo2_shape),
        default_matrix(),
        bend_range_param(),
        VelocityParams::make(0.6f),
        FxParams::from_settings(init.fx),
        unit_float_param("Stereo Width", init.width),
        gain_param(init.gain_db, 12.0f),
    };
}

std::shared_ptr<KavriParams> KavriParams::make_shared_default() {
    // The tree holds an atomic and a mutex, so it can be neither copied nor moved. Here
    // make_default() builds its result straight into the new object; std::make_shared would take
    // it by reference and need a move.
    return std::shared_ptr<KavriParams>(new KavriParams(make_default()));
}

framework::param_map::ParamMap KavriParams::param_map() {
    // The list's order is the order the host sees, so an entry inserted or moved here shifts those
    // after it.
    framework::param_map::ParamMap out = {
        param_entry(preset, "preset"), param_entry(model, "model"), param_entry(rise, "rise"),
        param_entry(g_dec, "g_dec"),   param_entry(len, "len"),     param_entry(oct, "oct"),
        param_entry(vx, "vx"),         param_entry(vy, "vy"),       param_entry(table, "table"),
    };
    for (std::size_t i = 0; i < formants.size(); ++i) {
        // The number i + 1 must match the one deserialize_fields() uses for its suffix: index 0 is
        // formant 1 in both.
        flatten_param_array_element(out, formants[i].param_map(), i + 1, "Formants");
    }
    out.push_back(param_entry(vib_r, "vib_r"));
    out.push_back(param_entry(vib_d, "vib_d"));
    out.push_back(param_entry(jitter, "jitter"));
    out.push_back(param_entry(breath, "breath"));
    out.push_back(param_entry(glide, "glide"));
    out.push_back(param_entry(spread, "spread"));
    // The key pairs with a prefix in deserialize_fields(), which adds an underscore: "env1" here,
    // "env1_" there. Renaming one means renaming the other.
    nest_param_group(out, env1.param_map(), "env1", "Env 1");
    nest_param_group(out, env2.param_map(), "env2", "Env 2");
    nest_param_group(out, lfo1.param_map(), "lfo1", "LFO 1");
    nest_param_group(out, lfo2.param_map(), "lfo2", "LFO 2");
    nest_param_group(out, mod.param_map(), "mod", "Mod matrix");
    out.push_back(param_entry(bend, "bend"));
    nest_param_group(out, vel.param_map(), "vel", "Velocity");
    nest_param_group(out, fx.param_map(), "fx", "Effects");
    out.push_back(param_entry(width, "width"));
    out.push_back(param_entry(gain, "gain"));
    return out;
}

void KavriParams::deserialize_fields(const framework::state::FieldView& fields) const {
    using framework::state::collect_prefixed_fields;
    using framework::state::collect_suffixed_fields;
    using framework::state::element_suffix;
    // The trace gets the whole view, before any group takes its part, because the tree has no
    // persisted field of its own.
    framework::state::trace_unclaimed_fields(root_log_target, fields);
    for (std::size_t i = 0; i < formants.size(); ++i) {
        // Formants are told apart by the end of a key, the groups below by its beginning.
        formants[i].deserialize_fields(collect_suffixed_fields(fields, element_suffix(i + 1)));
    }
    env1.deserialize_fields(collect_prefixed_fields(fields, "env1_"));
    env2.deserialize_fields(collect_prefixed_fields(fields, "env2_"));
    lfo1.deserialize_fields(collect_prefixed_fields(fields, "lfo1_"));
    lfo2.deserialize_fields(collect_prefixed_fields(fields, "lfo2_"));
    mod.deserialize_fields(collect_prefixed_fields(fields, "mod_"));
    vel.deserialize_fields(collect_prefixed_fields(fields, "vel_"));
    fx.deserialize_fields(collect_prefixed_fields(fields, "fx_"));
}

}  // namespace kavri::params
