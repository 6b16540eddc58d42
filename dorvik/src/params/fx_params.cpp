/*
 * Builds the effect parameters with their defaults, lists them for the parameter tree and passes
 * loaded fields down to the groups. FxParams::make fills the eight groups from the settings and
 * then the slots and pads; param_map and deserialize_fields walk the same members in the same
 * order. Naming ties those two walks together: the group nested as "filter" is handed the fields
 * that start with "filter_", and array elements are numbered from 1 in both. A name or number
 * changed on one side needs the same change on the other.
 */
#include "dorvik/src/params/fx_params.h"

#include <string>

#include "framework/src/state/persisted_fields.h"

namespace dorvik::params {

using framework::param_map::flatten_param_array_element;
using framework::param_map::nest_param_group;
using framework::param_map::param_entry;
using framework::params::IntParam;
using framework::params::IntRange;
using framework::state::collect_prefixed_fields;
using framework::state::collect_suffixed_fields;
using framework::state::element_suffix;

namespace {
constexpr std::string_view fx_log_target = "dorvik::params::fx";
// Shared by the chain slots and both pad axes. A slot needs 0..8, for no effect or one of eight; a
// pad axis needs at most 0..9, as the longest knob list has ten entries, and fx_pad_axes clamps
// anything above.
constexpr IntRange slot_range{0, 15};
}  // namespace

// Slots count effects from 1 so that 0 can mean none: order byte 3 gives the default 4. The
// position goes into the name alone, so the caller passes it counted from 1.
FxSlotParams FxSlotParams::make(std::size_t position, std::uint8_t order_byte) {
    // An order byte of 255 wraps to 0, which names no effect; the chain repairs such orders.
    const auto value = static_cast<std::uint8_t>(order_byte + 1);
    return FxSlotParams{
        IntParam("FX Slot " + std::to_string(position), value, slot_range).hidden().non_automatable(),
    };
}

framework::param_map::ParamMap FxSlotParams::param_map() { return {param_entry(kind, "kind")}; }

void FxSlotParams::deserialize_fields(const framework::state::FieldView& fields) const {
    framework::state::trace_unclaimed_fields(fx_log_target, fields);
}

// The defaults 0 and 1 differ, so an untouched pad moves the first two knobs of its effect's list.
FxPadParams FxPadParams::make() {
    // The eight pairs share their names; hosts tell them apart by id and group.
    return FxPadParams{
        IntParam("FX Pad X", 0, slot_range).hidden().non_automatable(),
        IntParam("FX Pad Y", 1, slot_range).hidden().non_automatable(),
    };
}

framework::param_map::ParamMap FxPadParams::param_map() { return {param_entry(x, "x"), param_entry(y, "y")}; }

void FxPadParams::deserialize_fields(const framework::state::FieldView& fields) const {
    framework::state::trace_unclaimed_fields(fx_log_target, fields);
}

FxParams FxParams::make(const effects::FxSettings& settings, const FxOrderBytes& order) {
    // The initialisers follow the member order of FxParams, so a moved member needs its line moved
    // here too. Both arrays are written out for eight effects and must grow with effect_count.
    return FxParams{
        FilterParams::make(settings),
        DistortionParams::make(settings),
        ChorusParams::make(settings),
        FlangerParams::make(settings),
        DelayParams::make(settings),
        ReverbParams::make(settings),
        EqParams::make(settings),
        RotaryParams::make(settings),
        {FxSlotParams::make(1, order[0]), FxSlotParams::make(2, order[1]), FxSlotParams::make(3, order[2]),
         FxSlotParams::make(4, order[3]), FxSlotParams::make(5, order[4]), FxSlotParams::make(6, order[5]),
         FxSlotParams::make(7, order[6]), FxSlotParams::make(8, order[7])},
        {FxPadParams::make(), FxPadParams::make(), FxPadParams::make(), FxPadParams::make(), FxPadParams::make(),
         FxPadParams::make(), FxPadParams::make(), FxPadParams::make()},
        shared::SharedFloats::create(2),
    };
}

framework::param_map::ParamMap FxParams::param_map() {
    framework::param_map::ParamMap out;
    nest_param_group(out, filter.param_map(), "filter", "Filter");
    nest_param_group(out, dist.param_map(), "dist", "Distortion");
    nest_param_group(out, chorus.param_map(), "chorus", "Chorus");
    nest_param_group(out, flanger.param_map(), "flanger", "Flanger");
    nest_param_group(out, delay.param_map(), "delay", "Delay");
    nest_param_group(out, reverb.param_map(), "reverb", "Reverb");
    nest_param_group(out, eq.param_map(), "eq", "EQ");
    nest_param_group(out, rotary.param_map(), "rotary", "Rotary");
    // Element numbers start at 1, so order[0] is listed as element 1, in step with the name "FX
    // Slot 1" that make gives it.
    for (std::size_t i = 0; i < order.size(); ++i)
        flatten_param_array_element(out, order[i].param_map(), i + 1, "FX order");
    for (std::size_t i = 0; i < pads.size(); ++i)
        flatten_param_array_element(out, pads[i].param_map(), i + 1, "FX pad");
    return out;
}

void FxParams::deserialize_fields(const framework::state::FieldView& fields) const {
    framework::state::trace_unclaimed_fields(fx_log_target, fields);
    filter.deserialize_fields(collect_prefixed_fields(fields, "filter_"));
    dist.deserialize_fields(collect_prefixed_fields(fields, "dist_"));
    chorus.deserialize_fields(collect_prefixed_fields(fields, "chorus_"));
    flanger.deserialize_fields(collect_prefixed_fields(fields, "flanger_"));
    delay.deserialize_fields(collect_prefixed_fields(fields, "delay_"));
    reverb.deserialize_fields(collect_prefixed_fields(fields, "reverb_"));
    eq.deserialize_fields(collect_prefixed_fields(fields, "eq_"));
    rotary.deserialize_fields(collect_prefixed_fields(fields, "rotary_"));
    // Slot n and pad n are handed the same selection of fields, because both loops ask for the
    // suffix of i + 1.
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i].deserialize_fields(collect_suffixed_fields(fields, element_suffix(i + 1)));
    for (std::size_t i = 0; i < pads.size(); ++i)
        pads[i].deserialize_fields(collect_suffixed_fields(fields, element_suffix(i + 1)));
}

}  // namespace dorvik::params
