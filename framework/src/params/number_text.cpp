/*
 * Writes numbers as decimal text and reads them back with to_chars and from_chars, so the locale
 * has no influence. Shortest output goes through shortest_digits, which separates digits from the
 * position of the point, and format_shortest then lays them out; fixed output comes directly from
 * to_chars. The parsers demand that the whole text is used up, so callers trim white space and
 * remove units first with the helpers at the end.
 */
#include "framework/src/params/number_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <system_error>

namespace framework::params {

namespace {

// Both formatters ask this first, so shortest_digits gets only finite values from format_shortest
// and the spelling of the special values is the same in both.
std::optional<std::string> non_finite_text(double value) {
    if (std::isnan(value)) return std::string("NaN");
    if (std::isinf(value)) return std::string(value < 0 ? "-inf" : "inf");
    return std::nullopt;
}

bool is_space(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Changes only A to Z; other bytes, including those of multi-byte characters, are compared as they
// are.
char lower(char c) noexcept { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

ShortestDigits shortest_digits(float value) {
    // to_chars' scientific form holds the shortest round-trip digits ("1e+20", "-1.2345e-07");
    // fixed notation would pad with zeros rather than print the binary value's exact digits.
    std::array<char, 64> buffer{};
    // For example, 1234.5 gives "1.2345e+03", which ends as digits "12345" and point 4, and
    // 0.00025 gives "2.5e-04", which ends as "25" and point -3.
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific);
    std::string_view sci(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
    ShortestDigits out;
    if (!sci.empty() && sci.front() == '-') {
        out.negative = true;
        sci.remove_prefix(1);
    }
    const std::size_t e = sci.find('e');
    for (char c : sci.substr(0, e)) {
        if (c != '.') out.digits += c;
    }
    // Only an exact zero comes with trailing zeros ("0e+00").
    while (out.digits.size() > 1 && out.digits.back() == '0') out.digits.pop_back();
    if (out.digits.empty()) out.digits = "0";
    std::string_view exponent = e == std::string_view::npos ? std::string_view{} : sci.substr(e + 1);
    // from_chars does not accept a plus sign and would leave the exponent at 0.
    if (!exponent.empty() && exponent.front() == '+') exponent.remove_prefix(1);
    int exp10 = 0;
    (void)std::from_chars(exponent.data(), exponent.data() + exponent.size(), exp10);
    // Scientific form has one digit before the point, so the point falls one place further on than
    // the exponent says.
    out.point = 1 + exp10;
    return out;
}

std::string format_shortest(float value) {
    if (auto text = non_finite_text(value)) return *text;
    const ShortestDigits d = shortest_digits(value);
    std::string text = d.negative ? "-" : "";
    // The value is below 1 and may need zeros after the point: digits "25" with point -3 become
    // "0." then "000" then "25".
    if (d.point <= 0) {
        text += "0.";
        text.append(static_cast<std::size_t>(-d.point), '0');
        text += d.digits;
    } else if (static_cast<std::size_t>(d.point) >= d.digits.size()) {
        text += d.digits;
        // Zeros fill the places up to the point: 1e20 has the single digit "1" and point 21, so
        // twenty zeros follow.
        text.append(static_cast<std::size_t>(d.point) - d.digits.size(), '0');
    } else {
        // The point falls inside the digits: "12345" with point 4 is split into "1234" and "5".
        text += d.digits.substr(0, static_cast<std::size_t>(d.point));
        text += '.';
        text += d.digits.substr(static_cast<std::size_t>(d.point));
    }
    return text;
}

std::string format_fixed(double value, int decimals) {
    if (auto text = non_finite_text(value)) return *text;
    if (decimals < 0) decimals = 0;
    // With this cap the longest text, sign included, is 341 characters, so to_chars cannot run out
    // of buffer.
    if (decimals > 30) decimals = 30;
    // Up to 309 integer digits for a double, the point and the decimals.
    std::array<char, 400> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
    return std::string(buffer.data(), result.ptr);
}

std::string format_fixed_signed(double value, int decimals) {
    std::string text = format_fixed(value, decimals);
    // A negative zero and "-inf" already carry a sign, infinity becomes "+inf", and NaN stays
    // unsigned.
    if (text.empty() || (text.front() != '-' && text != "NaN")) text.insert(text.begin(), '+');
    return text;
}

std::optional<float> parse_decimal(std::string_view text) {
    if (text.empty()) return std::nullopt;
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        // The sign is taken off by hand because from_chars would accept a minus but not a plus.
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // from_chars takes no sign of its own here: a second sign ("+-1") must fail.
    if (text.empty() || text.front() == '+' || text.front() == '-') return std::nullopt;
    float value = 0.0f;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // Checking the end pointer refuses a partly numeric text: "1.5x" would otherwise be read as
    // 1.5.
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    // Negating afterwards keeps the sign of zero, so "-0" reads back as negative zero.
    return negative ? -value : value;
}

std::optional<std::int32_t> parse_integer(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // from_chars reads a minus sign but not a plus sign.
    if (text.front() == '+') {
        text.remove_prefix(1);
        // After a plus sign only digits may follow; without this test "+-5" would be read as -5.
        if (text.empty() || text.front() == '-' || text.front() == '+') return std::nullopt;
    }
    std::int32_t value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

// The result is a view into the caller's characters, so it is valid only as long as they are. A
// text of nothing but white space gives an empty view.
std::string_view trim(std::string_view text) noexcept {
    while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
    return text;
}

std::string_view strip_trailing_repeats(std::string_view text, std::string_view suffix) noexcept {
    // An empty suffix matches any text and removes nothing, so the loop would never end.
    if (suffix.empty()) return text;
    while (text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix) {
        text.remove_suffix(suffix.size());
    }
    return text;
}

bool equals_ignoring_case(std::string_view a, std::string_view b) noexcept {
    // Equal lengths also keep b[i] within bounds in the loop.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

}  // namespace framework::params
