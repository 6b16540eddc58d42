/*
 * Builds the slots' parameters and gathers them for the parameter maps and saved state. Each slot
 * lists six parameters under short ids; the matrix flattens the eight slot maps into one, and on
 * restore splits the fields by element suffix to pass each slot its share. Nothing is stored
 * beside the parameters: `serialize_fields` returns an empty map, and the deserialize methods only
 * trace fields and write no parameter.
 */
#include "dorvik/src/params/matrix.h"

#include <string>

#include "framework/src/params/formatters.h"
#include "framework/src/state/persisted_fields.h"

namespace dorvik::params {

using framework::params::BoolParam;
using framework::params::EnumParam;
using framework::params::FloatParam;
using framework::params::FloatRange;
using framework::params::SmoothingStyle;

namespace {
constexpr std::string_view matrix_log_target = "dorvik::params::matrix";
}

ModSlotParams ModSlotParams::make(std::size_t slot, ModSource source, ModDestination destination, float amount) {
    const std::string p = "Mod " + std::to_string(slot) + " ";
    // The aggregate is filled by position, so the order here must stay that of the members: src,
    // dst, amt, via, flip, byp.
    return ModSlotParams{
        EnumParam(p + "Src", static_cast<std::int32_t>(source), enum_display_names<ModSource>(), enum_ids<ModSource>()),
        EnumParam(p + "Dst", static_cast<std::int32_t>(destination), enum_display_names<ModDestination>(),
                  enum_ids<ModDestination>()),
        FloatParam(p + "Amt", amount, FloatRange::linear(-1.0f, 1.0f))
            .with_smoother(SmoothingStyle::linear(20.0f))
            .with_value_to_string(framework::params::rounded_value_to_string(2)),
        EnumParam(p + "Via", 0, enum_display_names<ModVia>(), enum_ids<ModVia>()),
        BoolParam(p + "Flip", false),
        BoolParam(p + "Bypass", false),
    };
}

framework::param_map::ParamMap ModSlotParams::param_map() {
    using framework::param_map::param_entry;
    return {param_entry(src, "src"), param_entry(dst, "dst"),   param_entry(amt, "amt"),
            param_entry(via, "via"), param_entry(flip, "flip"), param_entry(byp, "byp")};
}

void ModSlotParams::deserialize_fields(const framework::state::FieldView& fields) const {
    framework::state::trace_unclaimed_fields(matrix_log_target, fields);
}

framework::param_map::ParamMap ModMatrixParams::param_map() {
    framework::param_map::ParamMap out;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        // `i + 1` turns the array index into the slot number, so `slots[0]` is slot 1. The suffix
        // in `deserialize_fields` counts the same way, and the two must change together.
        framework::param_map::flatten_param_array_element(out, slots[i].param_map(), i + 1, "Mod slot");
    }
    return out;
}

void ModMatrixParams::deserialize_fields(const framework::state::FieldView& fields) const {
    framework::state::trace_unclaimed_fields(matrix_log_target, fields);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        slots[i].deserialize_fields(
            framework::state::collect_suffixed_fields(fields, framework::state::element_suffix(i + 1)));
    }
}

}  // namespace dorvik::params
