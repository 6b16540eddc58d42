/*
 * Converts an integer parameter between its stored value, host doubles and text. Writing text goes
 * from normalised to plain, and reading goes the other way; neither touches the stored value.
 */
#include "framework/src/params/int_param.h"

#include <cmath>

#include "framework/src/params/number_text.h"

namespace framework::params {

IntParam::IntParam(std::string name, std::int32_t default_value, IntRange range)
    : ParamCommon(std::move(name)), value_(range, default_value) {}

void IntParam::set_plain_value_from_double(double plain) noexcept {
    // Infinities and NaN leave the current value in place; without this test from_double would
    // turn NaN into the minimum.
    if (!std::isfinite(plain)) return;
    value_.set(range().from_double(plain));
}

std::string IntParam::normalized_value_to_string(float normalized, bool include_unit) const {
    const std::int32_t plain = preview_value(normalized);
    std::string text = std::to_string(plain);
    if (include_unit) text += unit();
    return text;
}

std::optional<float> IntParam::string_to_normalized_value(std::string_view text) const {
    const std::string_view trimmed = trim(text);
    const std::optional<std::int32_t> plain = parse_integer(strip_trailing_repeats(trimmed, unit()));
    if (!plain) return std::nullopt;
    // An integer outside the range is accepted and clamped here: 150 in 0..100 gives 1.
    return range().normalize(*plain);
}

}  // namespace framework::params
