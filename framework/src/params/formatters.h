// The framework's ready-made value texts and parsers for float parameters: rounded numbers,
// frequencies in Hz or kHz, gains in decibels, and percentages.
#pragma once

#include "framework/src/params/text_functions.h"

namespace framework::params {

// 10^(0.05 * db) for db above -100, else 0 (silence).
[[nodiscard]] float db_to_gain(float db) noexcept;
// 20 * log10(gain), with gains below 0.00001 taken as 0.00001 (-100 dB).
[[nodiscard]] float gain_to_db(float gain) noexcept;

// The forms below write the value without any unit; the parameter appends its own.
// The value with d decimals; a value that rounds to zero is written as positive zero ("0.00").
[[nodiscard]] std::string rounded_text(float value, int decimals);
// Below 1000 Hz after rounding: d decimals and " Hz"; otherwise kHz with max(d, 1) decimals.
[[nodiscard]] std::string frequency_text(float hz, int decimals);
// "-inf" below a gain of 0.00001, else the decibels by the rounded rule.
[[nodiscard]] std::string decibel_text(float gain, int decimals);

// Parsers receive trimmed text and return a plain value or nothing; the parameter clamps.
// Trailing percent signs and spaces removed, then a number divided by 100.
[[nodiscard]] std::optional<float> parse_percent(std::string_view text);
// Decibels to a gain; "dB", "dBFS" and the like at the end are ignored, "-inf" is silence.
[[nodiscard]] std::optional<float> parse_decibels(std::string_view text);
// A note name (A4, C#3, "A4, +100 cents") or a number in Hz or kHz.
[[nodiscard]] std::optional<float> parse_frequency(std::string_view text);

// The same, as the shared function objects a parameter holds.
[[nodiscard]] FloatValueToString rounded_value_to_string(int decimals);
[[nodiscard]] FloatValueToString frequency_value_to_string(int decimals);
[[nodiscard]] FloatValueToString decibel_value_to_string(int decimals);
[[nodiscard]] FloatStringToValue percent_string_to_value();
[[nodiscard]] FloatStringToValue decibel_string_to_value();
[[nodiscard]] FloatStringToValue frequency_string_to_value();

}  // namespace framework::params
