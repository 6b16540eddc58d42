/*
 * Turns parameter values into display text and typed text back into values. The plain functions do
 * the work on one value; the v2s and s2v functions wrap them as the function objects that
 * parameters hold. Forms without settings of their own are built once and shared, while the "Off"
 * forms carry their limits and are built per call.
 */
#include "dorvik/src/params/value_text.h"

#include "framework/src/params/formatters.h"
#include "framework/src/params/number_text.h"

namespace dorvik::params {

namespace fp = framework::params;

std::string signed_text(float value) { return fp::format_fixed_signed(value, 0); }

std::string percent_text(float value) { return fp::format_fixed(value * 100.0f, 0) + "%"; }

std::string milliseconds_text(float ms) { return fp::format_fixed(ms, ms < 10.0f ? 1 : 0) + " ms"; }

std::string seconds_text(float seconds) {
    // The unit is also chosen before rounding, so 0.9996 reads "1000 ms" and 1 reads "1.00 s".
    if (seconds < 1.0f) return fp::format_fixed(seconds * 1000.0f, 0) + " ms";
    return fp::format_fixed(seconds, 2) + " s";
}

std::string ratio_text(float value) { return "\u00D7" + fp::format_fixed(value, 2); }

std::string fx_milliseconds_text(float seconds) { return fp::format_fixed(seconds * 1000.0f, 0); }

std::string frequency_or_off_text(float hz, float off_value, float range_min) {
    // With `range_min` 20, an off value of 20 switches off at 20 and below, and one of 20000 at
    // 20000 and above.
    const bool off = off_value <= range_min ? hz <= off_value : hz >= off_value;
    if (off) return "Off";
    return fp::frequency_text(hz, 0);
}

std::optional<float> parse_fx_milliseconds(std::string_view text) {
    // The unit goes first, so that the trim can remove the space before it: "12 ms" becomes "12 ",
    // then "12", and returns 0.012.
    const std::optional<float> ms = fp::parse_decimal(fp::trim(fp::strip_trailing_repeats(text, "ms")));
    if (!ms) return std::nullopt;
    return *ms / 1000.0f;
}

std::optional<float> parse_frequency_or_off(std::string_view text, float off_value) {
    if (fp::equals_ignoring_case(text, "off")) return off_value;
    return fp::parse_frequency(text);
}

namespace {

// The forms that capture nothing are shared by every parameter that uses them.
template <auto Form>
const fp::FloatValueToString& shared_form() {
    // There is one static per `Form`, built on first use.
    static const fp::FloatValueToString form = fp::make_float_value_to_string(Form);
    return form;
}

}  // namespace

fp::FloatValueToString v2s_signed() { return shared_form<&signed_text>(); }
fp::FloatValueToString v2s_percent() { return shared_form<&percent_text>(); }
fp::FloatValueToString v2s_milliseconds() { return shared_form<&milliseconds_text>(); }
fp::FloatValueToString v2s_seconds() { return shared_form<&seconds_text>(); }
fp::FloatValueToString v2s_ratio() { return shared_form<&ratio_text>(); }
fp::FloatValueToString v2s_fx_milliseconds() { return shared_form<&fx_milliseconds_text>(); }

fp::FloatValueToString v2s_frequency_or_off(float off_value, float range_min) {
    return fp::make_float_value_to_string(
        [off_value, range_min](float hz) { return frequency_or_off_text(hz, off_value, range_min); });
}

fp::FloatStringToValue s2v_fx_milliseconds() {
    static const fp::FloatStringToValue parser =
        fp::make_float_string_to_value([](std::string_view t) { return parse_fx_milliseconds(t); });
    return parser;
}

fp::FloatStringToValue s2v_frequency_or_off(float off_value) {
    return fp::make_float_string_to_value(
        [off_value](std::string_view t) { return parse_frequency_or_off(t, off_value); });
}

}  // namespace dorvik::params
