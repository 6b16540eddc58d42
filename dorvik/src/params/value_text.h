// The instrument's own value texts and the effect time parser, plus the "Off" text and parser
// that wrap a frequency for cut filters whose range end switches them off.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "framework/src/params/text_functions.h"

namespace dorvik::params {

// The texts of one plain value. None writes a unit unless it shows one here.
[[nodiscard]] std::string signed_text(float value);             // "+13", "-0"
[[nodiscard]] std::string percent_text(float value);            // 0.05 -> "5%"
[[nodiscard]] std::string milliseconds_text(float ms);          // "3.0 ms", "10 ms"
[[nodiscard]] std::string seconds_text(float seconds);          // "125 ms", "1.00 s"
[[nodiscard]] std::string ratio_text(float value);              // "×1.00"
[[nodiscard]] std::string fx_milliseconds_text(float seconds);  // 0.012 -> "12"
// "Off" at or beyond the off end (at or below it when off_value <= range_min, else at or above
// it); otherwise the frequency text with no decimals.
[[nodiscard]] std::string frequency_or_off_text(float hz, float off_value, float range_min);

// Trailing "ms" removed, then a number of milliseconds, returned in seconds.
[[nodiscard]] std::optional<float> parse_fx_milliseconds(std::string_view text);
// "off" in any letter case gives the off value; other texts go to the frequency parser.
[[nodiscard]] std::optional<float> parse_frequency_or_off(std::string_view text, float off_value);

// The same as the shared function objects parameters hold.
[[nodiscard]] framework::params::FloatValueToString v2s_signed();
[[nodiscard]] framework::params::FloatValueToString v2s_percent();
[[nodiscard]] framework::params::FloatValueToString v2s_milliseconds();
[[nodiscard]] framework::params::FloatValueToString v2s_seconds();
[[nodiscard]] framework::params::FloatValueToString v2s_ratio();
[[nodiscard]] framework::params::FloatValueToString v2s_fx_milliseconds();
[[nodiscard]] framework::params::FloatValueToString v2s_frequency_or_off(float off_value, float range_min);
[[nodiscard]] framework::params::FloatStringToValue s2v_fx_milliseconds();
[[nodiscard]] framework::params::FloatStringToValue s2v_frequency_or_off(float off_value);

}  // namespace dorvik::params
