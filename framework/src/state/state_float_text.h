// The text of a 32-bit float in a saved state: the shortest decimal that reads back to the
// same value, laid out so that whole numbers keep a trailing ".0".
#pragma once

#include <optional>
#include <string>

namespace framework::state {

// Empty for a value that is not finite: a saved state never holds one.
[[nodiscard]] std::optional<std::string> state_float_text(float value);

}  // namespace framework::state
