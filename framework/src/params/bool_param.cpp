/*
 * Turns plain or normalised host input into a switch state by one threshold: above 0.5 is on.
 * Setters write the value or the modulation offset into word_; value() loads both as a pair and
 * lets effective() combine them. A non-finite number changes nothing.
 */
#include "framework/src/params/bool_param.h"

#include <cmath>

#include "framework/src/params/float_range.h"
#include "framework/src/params/number_text.h"

namespace framework::params {

BoolParam::BoolParam(std::string name, bool default_value)
    : ParamCommon(std::move(name)), default_(default_value), word_(default_value ? 1u : 0u) {}

// The base constructor takes just the ParamCommon part of other, so default_ and word_ are still
// intact when read after it.
BoolParam::BoolParam(BoolParam&& other) noexcept
    : ParamCommon(std::move(other)), default_(other.default_), word_(std::move(other.word_)) {}

BoolParam& BoolParam::operator=(BoolParam&& other) noexcept {
    ParamCommon::operator=(std::move(other));
    default_ = other.default_;
    word_ = std::move(other.word_);
    return *this;
}

void BoolParam::set_value(bool on) noexcept { word_.store_value(on ? 1u : 0u); }

double BoolParam::set_normalized_value(double normalized) noexcept {
    // A NaN or infinity leaves word_ alone, and the caller gets the value still in force, without
    // modulation.
    if (!std::isfinite(normalized)) return unmodulated_normalized_value();
    set_value(normalized > 0.5);
    return normalized > 0.5 ? 1.0 : 0.0;
}

void BoolParam::set_plain_value_from_double(double plain) noexcept {
    if (!std::isfinite(plain)) return;
    set_value(plain > 0.5);
}

void BoolParam::set_modulation_offset(float offset) noexcept {
    if (!std::isfinite(offset)) return;
    word_.store_offset(offset);
}

bool BoolParam::effective(ValueOffsetWord::Pair pair) noexcept {
    // On with an offset of -0.5 gives exactly 0.5 and reads off; off with +0.6 reads on.
    const float base = pair.value != 0 ? 1.0f : 0.0f;
    return clamp_normalized(base + pair.offset) > 0.5f;
}

std::string BoolParam::normalized_value_to_string(float normalized, bool include_unit) const {
    std::string text = normalized > 0.5f ? "On" : "Off";
    if (include_unit) text += unit();
    return text;
}

std::optional<float> BoolParam::string_to_normalized_value(std::string_view text) const {
    const std::string_view trimmed = trim(text);
    const bool on = equals_ignoring_case(trimmed, "on") || equals_ignoring_case(trimmed, "true");
    return on ? 1.0f : 0.0f;
}

}  // namespace framework::params
