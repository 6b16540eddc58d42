#include "framework/src/params/float_param.h"

#include <cmath>
#include <limits>

#include "framework/src/params/number_text.h"

namespace framework::params {

namespace {

float load(const std::atomic<float>& a) noexcept { return a.load(std::memory_order_relaxed); }

}  // namespace

FloatParam::FloatParam(std::string name, float default_value, FloatRange range)
    : ParamCommon(std::move(name)),
      range_(range),
      default_plain_(range.clamp(default_value)),
      unmodulated_plain_(default_plain_),
      unmodulated_normalized_(range.normalize(default_plain_)),
      plain_(default_plain_),
      normalized_(range.normalize(default_plain_)),
      smoother_(SmoothingStyle::none(), default_plain_) {}

FloatParam::FloatParam(FloatParam&& other) noexcept
    : ParamCommon(std::move(other)),
      range_(other.range_),
      default_plain_(other.default_plain_),
      value_to_string_(std::move(other.value_to_string_)),
      string_to_value_(std::move(other.string_to_value_)),
      unmodulated_plain_(load(other.unmodulated_plain_)),
      unmodulated_normalized_(load(other.unmodulated_normalized_)),
      offset_(load(other.offset_)),
      plain_(load(other.plain_)),
      normalized_(load(other.normalized_)),
      smoother_(std::move(other.smoother_)) {}

FloatParam& FloatParam::operator=(FloatParam&& other) noexcept {
    ParamCommon::operator=(std::move(other));
    range_ = other.range_;
    default_plain_ = other.default_plain_;
    value_to_string_ = std::move(other.value_to_string_);
    string_to_value_ = std::move(other.string_to_value_);
    unmodulated_plain_.store(load(other.unmodulated_plain_), std::memory_order_relaxed);
    unmodulated_normalized_.store(load(other.unmodulated_normalized_), std::memory_order_relaxed);
    offset_.store(load(other.offset_), std::memory_order_relaxed);
    plain_.store(load(other.plain_), std::memory_order_relaxed);
    normalized_.store(load(other.normalized_), std::memory_order_relaxed);
    smoother_ = std::move(other.smoother_);
    return *this;
}

FloatParam& FloatParam::with_smoother(SmoothingStyle style) & {
    Smoother fresh(style, value());
    fresh.set_sample_rate(smoother_.sample_rate());
    smoother_ = std::move(fresh);
    return *this;
}
FloatParam&& FloatParam::with_smoother(SmoothingStyle style) && { return std::move(with_smoother(style)); }
FloatParam& FloatParam::with_value_to_string(FloatValueToString f) & {
    value_to_string_ = std::move(f);
    return *this;
}
FloatParam&& FloatParam::with_value_to_string(FloatValueToString f) && {
    return std::move(with_value_to_string(std::move(f)));
}
FloatParam& FloatParam::with_string_to_value(FloatStringToValue f) & {
    string_to_value_ = std::move(f);
    return *this;
}
FloatParam&& FloatParam::with_string_to_value(FloatStringToValue f) && {
    return std::move(with_string_to_value(std::move(f)));
}

void FloatParam::publish_effective() noexcept {
    const float offset = load(offset_);
    float plain = load(unmodulated_plain_);
    float normalized = load(unmodulated_normalized_);
    if (offset != 0.0f) {
        normalized = clamp_normalized(normalized + offset);
        plain = range_.unnormalize(normalized);
    }
    plain_.store(plain, std::memory_order_relaxed);
    normalized_.store(normalized, std::memory_order_relaxed);
    smoother_.set_target(plain);
}

void FloatParam::set_value(float plain) noexcept {
    if (!std::isfinite(plain)) return;
    const float clamped = range_.clamp(plain);
    unmodulated_plain_.store(clamped, std::memory_order_relaxed);
    unmodulated_normalized_.store(range_.normalize(clamped), std::memory_order_relaxed);
    publish_effective();
}

void FloatParam::set_normalized_value(float normalized) noexcept {
    if (!std::isfinite(normalized)) return;
    const float n = clamp_normalized(normalized);
    unmodulated_plain_.store(range_.unnormalize(n), std::memory_order_relaxed);
    unmodulated_normalized_.store(n, std::memory_order_relaxed);
    publish_effective();
}

void FloatParam::set_plain_value_from_double(double plain) noexcept {
    if (!std::isfinite(plain)) return;
    // Beyond float's range the clamp would see infinity; saturate first.
    constexpr double kMax = std::numeric_limits<float>::max();
    set_value(static_cast<float>(plain > kMax ? kMax : (plain < -kMax ? -kMax : plain)));
}

void FloatParam::set_modulation_offset(float offset) noexcept {
    if (!std::isfinite(offset)) return;
    offset_.store(offset, std::memory_order_relaxed);
    publish_effective();
}

float FloatParam::preview_normalized(double plain) const noexcept {
    if (std::isnan(plain)) return 0.0f;
    constexpr double kMax = std::numeric_limits<float>::max();
    return range_.normalize(static_cast<float>(plain > kMax ? kMax : (plain < -kMax ? -kMax : plain)));
}

std::string FloatParam::normalized_value_to_string(float normalized, bool include_unit) const {
    const float plain = preview_value(normalized);
    std::string text = value_to_string_ ? (*value_to_string_)(plain) : format_shortest(plain);
    if (include_unit) text += unit();
    return text;
}

std::optional<float> FloatParam::string_to_normalized_value(std::string_view text) const {
    const std::string_view trimmed = trim(text);
    std::optional<float> plain;
    if (string_to_value_) {
        plain = (*string_to_value_)(trimmed);
    } else {
        plain = parse_decimal(strip_trailing_repeats(trimmed, unit()));
    }
    if (!plain || std::isnan(*plain)) return std::nullopt;
    return range_.normalize(range_.clamp(*plain));
}

}  // namespace framework::params
