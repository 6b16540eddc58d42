// Float parameters that bundle a range, smoothing, unit, value text and parser: the output
// gain, the 0..1 amounts, frequencies with and without an "Off" end, and the EQ gains.
#pragma once

#include <string>

#include "framework/src/params/float_param.h"

namespace dorvik::params {

// Linear 0..1, linear 20 ms, shown and typed as a percentage, no unit.
[[nodiscard]] framework::params::FloatParam unit_float_param(std::string name, float default_value);

// "Gain": a linear gain from -60 dB to max_db on a skewed range whose middle is the gain of the
// decibel midpoint; logarithmic 50 ms, unit " dB", shown and typed in decibels.
[[nodiscard]] framework::params::FloatParam gain_param(float default_db, float max_db);

// Linear -18..18, linear 20 ms, unit " dB", two decimals.
[[nodiscard]] framework::params::FloatParam gain_db_param(std::string name, float default_value);

// Skewed min..max with factor 0.25, linear 20 ms, no unit, frequency text and parser.
[[nodiscard]] framework::params::FloatParam freq_param(std::string name, float default_value, float min, float max);

// freq_param whose off_value end (min for a low cut, max for a high cut or tone) reads "Off"
// and accepts "off".
[[nodiscard]] framework::params::FloatParam freq_param_with_off(std::string name, float default_value, float min,
                                                                float max, float off_value);

}  // namespace dorvik::params
