/*
 * Lays out the shortest digits of a finite float in one of four forms, chosen by where the decimal
 * point falls. The point counts from the start of the digits, so digits 125 with point 1 mean
 * 1.25.
 */
#include "framework/src/state/state_float_text.h"

#include <cmath>

#include "framework/src/params/number_text.h"

namespace framework::state {

std::optional<std::string> state_float_text(float value) {
    if (!std::isfinite(value)) return std::nullopt;

    // The common shortest-float layout: plain decimals for moderate exponents, scientific
    // notation with a bare "e" beyond them.
    const params::ShortestDigits d = params::shortest_digits(value);
    const std::string& digits = d.digits;
    const int length = static_cast<int>(digits.size());
    const int point = d.point;
    std::string out = d.negative ? "-" : "";
    // Whole numbers are padded with zeros up to the point: digits 15 with point 4 give 1500.0.
    if (point >= length && point <= 13) {
        out += digits;
        out.append(static_cast<std::size_t>(point - length), '0');
        out += ".0";
    } else if (point > 0 && point <= 13) {
        out += digits.substr(0, static_cast<std::size_t>(point));
        out.push_back('.');
        out += digits.substr(static_cast<std::size_t>(point));
    } else if (point > -6 && point <= 0) {
        // Digits 5 with point -2 give 0.005.
        out += "0.";
        out.append(static_cast<std::size_t>(-point), '0');
        out += digits;
    } else {
        out.push_back(digits[0]);
        if (length > 1) {
            out.push_back('.');
            out += digits.substr(1);
        }
        out.push_back('e');
        // One digit stands before the point here, hence the 1 taken off: digits 15 with point 21
        // give 1.5e20.
        out += std::to_string(point - 1);
    }
    return out;
}

}  // namespace framework::state
