/*
 * Builds the parameter group of one LFO. LfoParams::make creates all four parameters but hides
 * sync and delay; with_sync and with_delay each swap in a visible parameter and set the matching
 * flag. Both recover the name prefix from the rate parameter, so that name has to keep the ending
 * make gives it.
 */
#include "dorvik/src/params/lfo.h"

#include "dorvik/src/params/enums/sync_division.h"
#include "dorvik/src/params/skew.h"
#include "framework/src/params/formatters.h"
#include "framework/src/state/persisted_fields.h"

namespace dorvik::params {

using framework::params::EnumParam;
using framework::params::FloatParam;
using framework::params::FloatRange;
using framework::params::SmoothingStyle;

namespace {

EnumParam sync_param(std::string_view prefix) {
    return EnumParam(std::string(prefix) + " Sync", 0, enum_display_names<SyncDivision>(), enum_ids<SyncDivision>());
}

}  // namespace

FloatParam lfo_delay_param(std::string_view prefix) {
    return FloatParam(std::string(prefix) + " Delay", 0.0f, FloatRange::skewed(0.0f, 5.0f, skew_steep))
        .with_unit(" s")
        .with_value_to_string(framework::params::rounded_value_to_string(2));
}

// The shape's enum value is used directly as the default index, so the values of LfoShape must
// match the order of its display names and ids.
LfoParams LfoParams::make(std::string_view prefix, float rate_hz, LfoShape shape) {
    const std::string p(prefix);
    return LfoParams{
        FloatParam(p + " Rate", rate_hz, FloatRange::skewed(0.05f, 20.0f, skew_steep))
            .with_smoother(SmoothingStyle::linear(20.0f))
            .with_unit(" Hz")
            .with_value_to_string(framework::params::rounded_value_to_string(2)),
        EnumParam(p + " Shape", static_cast<std::int32_t>(shape), enum_display_names<LfoShape>(), enum_ids<LfoShape>()),
        sync_param(p).hidden(),
        lfo_delay_param(p).hidden(),
        false,
        false,
    };
}

// Undoes the naming in make: " Rate" is five characters, so "Vibrato Rate" gives "Vibrato".
std::string LfoParams::prefix() const {
    std::string_view name = rate.name();
    while (name.ends_with(" Rate")) name.remove_suffix(5);
    return std::string(name);
}

LfoParams LfoParams::with_sync(LfoParams lfo) {
    // The new parameter lacks the hidden() call from make, which is what makes it visible. It
    // starts at index 0, so any choice held by the old one is dropped.
    lfo.sync = sync_param(lfo.prefix());
    lfo.sync_enabled = true;
    return lfo;
}

LfoParams LfoParams::with_delay(LfoParams lfo) {
    lfo.delay = lfo_delay_param(lfo.prefix());
    lfo.delay_enabled = true;
    return lfo;
}

// Lists sync and delay whatever the enabled flags say, so the set of ids is the same for every
// LFO.
framework::param_map::ParamMap LfoParams::param_map() {
    using framework::param_map::param_entry;
    return {param_entry(rate, "rate"), param_entry(shape, "shape"), param_entry(sync, "sync"),
            param_entry(delay, "delay")};
}

void LfoParams::deserialize_fields(const framework::state::FieldView& fields) const {
    framework::state::trace_unclaimed_fields("dorvik::params::lfo", fields);
}

}  // namespace dorvik::params
