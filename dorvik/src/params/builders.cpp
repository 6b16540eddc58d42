/*
 * Builds float parameters by chaining a range, a smoother and text conversions onto a FloatParam
 * that is returned by value. The frequency builder with an "Off" end starts from the plain one and
 * sets its own text conversions on top.
 */
#include "dorvik/src/params/builders.h"

#include <cmath>

#include "dorvik/src/params/value_text.h"
#include "framework/src/params/formatters.h"

namespace dorvik::params {

namespace fp = framework::params;

fp::FloatParam unit_float_param(std::string name, float default_value) {
    return fp::FloatParam(std::move(name), default_value, fp::FloatRange::linear(0.0f, 1.0f))
        .with_smoother(fp::SmoothingStyle::linear(20.0f))
        .with_value_to_string(v2s_percent())
        .with_string_to_value(fp::percent_string_to_value());
}

// max_db must lie above -60, or the range is empty and the logarithm below has no usable value.
// For max_db = 0, mid is -30 dB, a gain of about 0.0316; that is 0.0307 of the way up the range,
// so factor comes to about 0.199.
fp::FloatParam gain_param(float default_db, float max_db) {
    constexpr float kMin = 0.001f;  // -60 dB
    const float max = fp::db_to_gain(max_db);
    const float mid = fp::db_to_gain((max_db - 60.0f) / 2.0f);
    // The factor that puts n = 0.5 on mid: log base ((mid - min) / (max - min)) of 0.5.
    const float factor = -0.6931472f / std::log((mid - kMin) / (max - kMin));
    return fp::FloatParam("Gain", fp::db_to_gain(default_db), fp::FloatRange::skewed(kMin, max, factor))
        .with_smoother(fp::SmoothingStyle::logarithmic(50.0f))
        .with_unit(" dB")
        .with_value_to_string(fp::decibel_value_to_string(2))
        .with_string_to_value(fp::decibel_string_to_value());
}

// The value itself is in decibels here, whereas gain_param holds a linear gain and converts only
// for text.
fp::FloatParam gain_db_param(std::string name, float default_value) {
    return fp::FloatParam(std::move(name), default_value, fp::FloatRange::linear(-18.0f, 18.0f))
        .with_smoother(fp::SmoothingStyle::linear(20.0f))
        .with_unit(" dB")
        .with_value_to_string(fp::rounded_value_to_string(2));
}

// Factor 0.25 puts the middle of the control a sixteenth of the way up, as 0.5^4 is 0.0625: for 20
// to 20000 that is about 1269.
fp::FloatParam freq_param(std::string name, float default_value, float min, float max) {
    return fp::FloatParam(std::move(name), default_value, fp::FloatRange::skewed(min, max, 0.25f))
        .with_smoother(fp::SmoothingStyle::linear(20.0f))
        .with_value_to_string(fp::frequency_value_to_string(0))
        .with_string_to_value(fp::frequency_string_to_value());
}

fp::FloatParam freq_param_with_off(std::string name, float default_value, float min, float max, float off_value) {
    return freq_param(std::move(name), default_value, min, max)
        .with_value_to_string(v2s_frequency_or_off(off_value, min))
        .with_string_to_value(s2v_frequency_or_off(off_value));
}

}  // namespace dorvik::params
