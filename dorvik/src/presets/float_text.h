// Decimal text of 32-bit floats for the preset text: the shortest digits that read back to the
// same float, written positionally (never with an exponent), and the matching reader.
#pragma once

#include <string>
#include <string_view>

#include "dorvik/src/presets/text_result.h"

namespace dorvik::presets {

// "nan", "inf", "-inf", "0" for either zero, else e.g. "0.1", "20000", "0.0000001".
[[nodiscard]] std::string float_text(float value);

// Reads [+|-] digits [. digits] [(e|E) [+|-] digits] (at least one mantissa digit) as the
// nearest float, ties to even; magnitudes beyond the float range round to zero or infinity.
// Also accepts [+|-] inf, infinity and nan in any letter case. Errors: "cannot parse float from
// empty string", "invalid float literal".
[[nodiscard]] TextResult<float> parse_float_text(std::string_view text);

}  // namespace dorvik::presets
