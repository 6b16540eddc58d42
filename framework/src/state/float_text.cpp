#include "framework/src/state/float_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace framework::state {

std::optional<std::string> float_text(float value) {
    if (!std::isfinite(value)) return std::nullopt;

    // The shortest round-trip digits come from the scientific form "d.ddde±x"; the layout
    // below then follows the common shortest-float rules: plain decimals for moderate
    // exponents, scientific notation with a bare "e" beyond them.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));

    std::string out;
    if (!sci.empty() && sci.front() == '-') {
        out.push_back('-');
        sci.remove_prefix(1);
    }
    const auto e_pos = sci.find('e');
    std::string digits;
    for (char c : sci.substr(0, e_pos)) {
        if (c != '.') digits.push_back(c);
    }
    int exp10 = 0;
    std::string_view exp_text = sci.substr(e_pos + 1);
    if (!exp_text.empty() && exp_text.front() == '+') exp_text.remove_prefix(1);
    std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), exp10);
    // to_chars may keep trailing zeros only for an exact zero ("0e+00").
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

    const int length = static_cast<int>(digits.size());
    const int k = exp10 - (length - 1);  // exponent of the last digit
    const int kk = length + k;           // position of the decimal point

    if (k >= 0 && kk <= 13) {
        out += digits;
        out.append(static_cast<std::size_t>(kk - length), '0');
        out += ".0";
    } else if (kk > 0 && kk <= 13) {
        out += digits.substr(0, static_cast<std::size_t>(kk));
        out.push_back('.');
        out += digits.substr(static_cast<std::size_t>(kk));
    } else if (kk > -6 && kk <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-kk), '0');
        out += digits;
    } else {
        out.push_back(digits[0]);
        if (length > 1) {
            out.push_back('.');
            out += digits.substr(1);
        }
        out.push_back('e');
        out += std::to_string(kk - 1);
    }
    return out;
}

}  // namespace framework::state
