#include "framework/src/params/int_param.h"

#include <cmath>

#include "framework/src/params/number_text.h"

namespace framework::params {

IntParam::IntParam(std::string name, std::int32_t default_value, IntRange range)
    : ParamCommon(std::move(name)), value_(range, default_value) {}

IntParam& IntParam::with_value_to_string(IntValueToString f) & {
    value_to_string_ = std::move(f);
    return *this;
}
IntParam&& IntParam::with_value_to_string(IntValueToString f) && {
    return std::move(with_value_to_string(std::move(f)));
}
IntParam& IntParam::with_string_to_value(IntStringToValue f) & {
    string_to_value_ = std::move(f);
    return *this;
}
IntParam&& IntParam::with_string_to_value(IntStringToValue f) && {
    return std::move(with_string_to_value(std::move(f)));
}

void IntParam::set_plain_value_from_double(double plain) noexcept {
    if (!std::isfinite(plain)) return;
    value_.set(range().from_double(plain));
}

std::string IntParam::normalized_value_to_string(float normalized, bool include_unit) const {
    const std::int32_t plain = preview_value(normalized);
    std::string text = value_to_string_ ? (*value_to_string_)(plain) : std::to_string(plain);
    if (include_unit) text += unit();
    return text;
}

std::optional<float> IntParam::string_to_normalized_value(std::string_view text) const {
    const std::string_view trimmed = trim(text);
    const std::optional<std::int32_t> plain =
        string_to_value_ ? (*string_to_value_)(trimmed) : parse_integer(strip_trailing_repeats(trimmed, unit()));
    if (!plain) return std::nullopt;
    return range().normalize(*plain);
}

}  // namespace framework::params
