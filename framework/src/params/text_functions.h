// The optional value-to-text and text-to-value functions a float parameter holds. They are shared
// and immutable, so one function object can serve many parameters; they run on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace framework::params {

using FloatValueToString = std::shared_ptr<const std::function<std::string(float)>>;
// Receives the text already trimmed; the parameter clamps whatever it returns.
using FloatStringToValue = std::shared_ptr<const std::function<std::optional<float>(std::string_view)>>;

template <typename F>
[[nodiscard]] FloatValueToString make_float_value_to_string(F&& f) {
    return std::make_shared<const std::function<std::string(float)>>(std::forward<F>(f));
}

template <typename F>
[[nodiscard]] FloatStringToValue make_float_string_to_value(F&& f) {
    return std::make_shared<const std::function<std::optional<float>(std::string_view)>>(std::forward<F>(f));
}

}  // namespace framework::params
