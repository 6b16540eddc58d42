/*
 * Appends values as text and copies a format string piece by piece. copy_to_placeholder consumes
 * the view it is given, so each call carries on where the last one stopped.
 */
#include "framework/src/log/log_format.h"

#include <array>
#include <charconv>
#include <cmath>

namespace framework::log {

void append_text(std::string& out, std::string_view value) { out += value; }

void append_text(std::string& out, long long value) { out += std::to_string(value); }

void append_text(std::string& out, unsigned long long value) { out += std::to_string(value); }

void append_text(std::string& out, double value) {
    if (std::isnan(value)) {
        out += "NaN";
        return;
    }
    std::array<char, 64> buffer{};
    // Gives the shortest text that reads back as the same double, which fits the buffer. A float
    // widened to double shows its extra digits: 0.1f becomes 0.10000000149011612.
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), result.ptr);
}

namespace detail {

// From "a{}b" it copies "a", returns true and leaves "b". Doubled braces are tested first, so
// "{{}}" yields "{}" without taking an argument; a lone brace is copied as it is.
bool copy_to_placeholder(std::string& out, std::string_view& format) {
    while (!format.empty()) {
        const char c = format.front();
        if (c == '{' && format.size() >= 2 && format[1] == '{') {
            out += '{';
            format.remove_prefix(2);
        } else if (c == '}' && format.size() >= 2 && format[1] == '}') {
            out += '}';
            format.remove_prefix(2);
        } else if (c == '{' && format.size() >= 2 && format[1] == '}') {
            format.remove_prefix(2);
            return true;
        } else {
            out += c;
            format.remove_prefix(1);
        }
    }
    return false;
}

}  // namespace detail

}  // namespace framework::log
