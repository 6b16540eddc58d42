// Decimal text of numbers, written and read the same way everywhere the user or the saved state
// sees them. Formatting is exact: a value is rounded from its exact binary value, ties to even.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace framework::params {

// The shortest decimal digits that read back to the same finite float: the value is
// (negative ? -1 : 1) * 0.d1d2d3... * 10^point, with no trailing zeros except for a zero's "0".
// Every float text (parameter values, the saved state, the preset text) is a layout of these.
struct ShortestDigits {
    bool negative = false;
    std::string digits;  // "1", "25", "100000001"; never empty
    int point = 0;       // where the decimal point falls after the first `point` digits
};
[[nodiscard]] ShortestDigits shortest_digits(float value);

// The shortest text that reads back to the same float, never in exponent form ("0.1", "20",
// "-0"). Non-finite values give "NaN", "inf" and "-inf".
[[nodiscard]] std::string format_shortest(float value);
// The value with exactly `decimals` digits after the point ("{:.2}"), a negative zero keeping
// its sign ("-0.00").
[[nodiscard]] std::string format_fixed(double value, int decimals);
// As format_fixed, with the sign always shown ("{:+.0}": "+0", "-0", "+13").
[[nodiscard]] std::string format_fixed_signed(double value, int decimals);

// A whole text as a decimal number: an optional sign, digits with an optional point and
// exponent, or inf, infinity and nan in any letter case. Anything else, including white
// space and numbers beyond float's range, gives nothing.
[[nodiscard]] std::optional<float> parse_decimal(std::string_view text);
// A whole text as a decimal integer with an optional sign; nothing when it does not fit.
[[nodiscard]] std::optional<std::int32_t> parse_integer(std::string_view text);

// White space removed at both ends.
[[nodiscard]] std::string_view trim(std::string_view text) noexcept;
// Every trailing repetition of `suffix` removed ("5 Hz Hz" -> "5"); an empty suffix removes nothing.
[[nodiscard]] std::string_view strip_trailing_repeats(std::string_view text, std::string_view suffix) noexcept;
[[nodiscard]] bool equals_ignoring_case(std::string_view a, std::string_view b) noexcept;

}  // namespace framework::params
