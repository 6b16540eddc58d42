// The small formatter behind the logging facade: each "{}" takes the next argument, "{{" and
// "}}" stand for braces; a placeholder without an argument stays as it is.
#pragma once

#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>

namespace framework::log {

void append_text(std::string& out, std::string_view value);
void append_text(std::string& out, long long value);
void append_text(std::string& out, unsigned long long value);
void append_text(std::string& out, double value);
inline void append_text(std::string& out, bool value) { out += value ? "true" : "false"; }
inline void append_text(std::string& out, char value) { out += value; }

namespace detail {

template <typename T>
void append_argument(std::string& out, const T& value) {
    if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, char>) {
        append_text(out, value);
    } else if constexpr (std::signed_integral<T>) {
        append_text(out, static_cast<long long>(value));
    } else if constexpr (std::unsigned_integral<T>) {
        append_text(out, static_cast<unsigned long long>(value));
    } else if constexpr (std::floating_point<T>) {
        append_text(out, static_cast<double>(value));
    } else {
        append_text(out, std::string_view(value));
    }
}

// Copies the format up to and including its next placeholder's position; false at the end.
bool copy_to_placeholder(std::string& out, std::string_view& format);

}  // namespace detail

template <typename... Args>
[[nodiscard]] std::string format_message(std::string_view format, const Args&... args) {
    std::string out;
    out.reserve(format.size() + 16 * sizeof...(Args));
    [[maybe_unused]] auto one = [&](const auto& value) {
        if (detail::copy_to_placeholder(out, format)) {
            detail::append_argument(out, value);
        }
    };
    (one(args), ...);
    while (detail::copy_to_placeholder(out, format)) out += "{}";
    return out;
}

}  // namespace framework::log
