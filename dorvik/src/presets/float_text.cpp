/*
 * Converts floats to preset text and back. float_text settles the special values itself and leaves
 * ordinary numbers to the shared shortest formatter. parse_float_text strips the sign, tries the
 * named values, checks the grammar in one pass, and only then lets std::from_chars do the
 * rounding. The digit counts from that pass also decide between infinity and zero when from_chars
 * reports a value out of range.
 */
#include "dorvik/src/presets/float_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <system_error>

#include "framework/src/params/number_text.h"

namespace dorvik::presets {

namespace {

using framework::params::equals_ignoring_case;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::string float_text(float value) {
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value > 0.0f ? "inf" : "-inf";
    }
    // Negative zero compares equal to 0.0f as well, so its sign is dropped from the text.
    if (value == 0.0f) {
        return "0";
    }
    return framework::params::format_shortest(value);
}

TextResult<float> parse_float_text(std::string_view text) {
    using Result = TextResult<float>;
    if (text.empty()) {
        return Result::fail("cannot parse float from empty string");
    }
    const auto invalid = [] { return Result::fail("invalid float literal"); };
    std::size_t pos = 0;
    bool negative = false;
    // std::from_chars takes no leading plus, so the sign is cut off here and multiplied back in at
    // the end. A second sign, as in "+-5", stays in the body and fails for want of a mantissa
    // digit.
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        pos = 1;
    }
    const auto body = text.substr(pos);
    const float sign = negative ? -1.0f : 1.0f;
    if (equals_ignoring_case(body, "inf") || equals_ignoring_case(body, "infinity")) {
        return Result::ok(sign * std::numeric_limits<float>::infinity());
    }
    if (equals_ignoring_case(body, "nan")) {
        return Result::ok(std::numeric_limits<float>::quiet_NaN());
    }

    // Check the grammar and note the decimal order of the first non-zero digit, which tells an
    // overflow from an underflow when the value leaves the float range.
    std::size_t i = 0;
    std::size_t mantissa_digits = 0;
    std::int64_t integer_digits = 0;
    std::int64_t first_nonzero = -1;  // index among all mantissa digits
    while (i < body.size() && is_digit(body[i])) {
        if (body[i] != '0' && first_nonzero < 0) {
            first_nonzero = static_cast<std::int64_t>(mantissa_digits);
        }
        ++i;
        ++mantissa_digits;
        ++integer_digits;
    }
    if (i < body.size() && body[i] == '.') {
        ++i;
        while (i < body.size() && is_digit(body[i])) {
            if (body[i] != '0' && first_nonzero < 0) {
                first_nonzero = static_cast<std::int64_t>(mantissa_digits);
            }
            ++i;
            ++mantissa_digits;
        }
    }
    // Lets "5." and ".5" through but turns down "." and a lone sign.
    if (mantissa_digits == 0) {
        return invalid();
    }
    std::int64_t exponent = 0;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        ++i;
        bool exp_negative = false;
        if (i < body.size() && (body[i] == '+' || body[i] == '-')) {
            exp_negative = body[i] == '-';
            ++i;
        }
        if (i >= body.size() || !is_digit(body[i])) {
            return invalid();
        }
        while (i < body.size() && is_digit(body[i])) {
            // Saturate: anything this far out is zero or infinity either way.
            if (exponent < 1'000'000'000) {
                // The limit is tested before the multiplication, so the stored exponent peaks at
                // 9,999,999,999, which fits std::int64_t.
                exponent = exponent * 10 + (body[i] - '0');
            }
            ++i;
        }
        if (exp_negative) {
            exponent = -exponent;
        }
    }
    if (i != body.size()) {
        return invalid();
    }
    // With no non-zero digit the exponent is irrelevant: "0e999" is zero, and "-0" gives negative
    // zero.
    if (first_nonzero < 0) {
        return Result::ok(sign * 0.0f);
    }

    float magnitude = 0.0f;
    const auto res = std::from_chars(body.data(), body.data() + body.size(), magnitude, std::chars_format::general);
    if (res.ec == std::errc::result_out_of_range) {
        // from_chars leaves magnitude unset here. "12e40" has order 2 - 1 - 0 + 40 = 41 and
        // becomes infinity; "0.001e-50" has 1 - 1 - 3 - 50 = -53 and becomes zero.
        const std::int64_t order = integer_digits - 1 - first_nonzero + exponent;
        magnitude = order >= 0 ? std::numeric_limits<float>::infinity() : 0.0f;
    } else if (res.ec != std::errc() || res.ptr != body.data() + body.size()) {
        return invalid();
    }
    return Result::ok(sign * magnitude);
}

}  // namespace dorvik::presets
