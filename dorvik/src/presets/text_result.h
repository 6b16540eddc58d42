// A value or the error text that says why there is none: the result type of the preset text
// reader and its parts.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace dorvik::presets {

template <typename T>
class [[nodiscard]] TextResult {
public:
    static TextResult ok(T value) { return TextResult(std::in_place_index<0>, std::move(value)); }
    static TextResult fail(std::string error) { return TextResult(std::in_place_index<1>, std::move(error)); }

    [[nodiscard]] bool has_value() const { return content_.index() == 0; }
    [[nodiscard]] const T& value() const { return std::get<0>(content_); }
    [[nodiscard]] T& value() { return std::get<0>(content_); }
    [[nodiscard]] const std::string& error() const { return std::get<1>(content_); }

private:
    template <std::size_t I, typename V>
    TextResult(std::in_place_index_t<I> tag, V&& v) : content_(tag, std::forward<V>(v)) {}

    std::variant<T, std::string> content_;
};

}  // namespace dorvik::presets
