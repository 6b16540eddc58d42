#include "framework/src/params/bool_param.h"

#include <cmath>

#include "framework/src/params/float_range.h"
#include "framework/src/params/number_text.h"

namespace framework::params {

BoolParam::BoolParam(std::string name, bool default_value)
    : ParamCommon(std::move(name)), default_(default_value), unmodulated_(default_value), value_(default_value) {}

BoolParam::BoolParam(BoolParam&& other) noexcept
    : ParamCommon(std::move(other)),
      default_(other.default_),
      unmodulated_(other.unmodulated_.load(std::memory_order_relaxed)),
      offset_(other.offset_.load(std::memory_order_relaxed)),
      value_(other.value_.load(std::memory_order_relaxed)) {}

BoolParam& BoolParam::operator=(BoolParam&& other) noexcept {
    ParamCommon::operator=(std::move(other));
    default_ = other.default_;
    unmodulated_.store(other.unmodulated_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    offset_.store(other.offset_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    value_.store(other.value_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    return *this;
}

void BoolParam::set_value(bool on) noexcept {
    unmodulated_.store(on, std::memory_order_relaxed);
    publish_effective();
}

void BoolParam::set_normalized_value(float normalized) noexcept {
    if (!std::isfinite(normalized)) return;
    set_value(normalized > 0.5f);
}

void BoolParam::set_plain_value_from_double(double plain) noexcept {
    if (!std::isfinite(plain)) return;
    set_value(plain > 0.5);
}

void BoolParam::set_modulation_offset(float offset) noexcept {
    if (!std::isfinite(offset)) return;
    offset_.store(offset, std::memory_order_relaxed);
    publish_effective();
}

void BoolParam::publish_effective() noexcept {
    const float base = unmodulated_.load(std::memory_order_relaxed) ? 1.0f : 0.0f;
    const float offset = offset_.load(std::memory_order_relaxed);
    value_.store(clamp_normalized(base + offset) > 0.5f, std::memory_order_relaxed);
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
