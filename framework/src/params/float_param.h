// A continuous parameter with a linear or skewed range and an optional smoother.
#pragma once

#include <atomic>

#include "framework/src/params/float_range.h"
#include "framework/src/params/param.h"
#include "framework/src/params/smoother.h"
#include "framework/src/params/smoothing_style.h"
#include "framework/src/params/text_functions.h"

namespace framework::params {

class FloatParam final : public ParamCommon<FloatParam> {
public:
    // The default is clamped into the range and is also the first current value.
    FloatParam(std::string name, float default_value, FloatRange range);

    // Moving is for building the parameter tree, before any other thread sees it.
    FloatParam(FloatParam&& other) noexcept;
    FloatParam& operator=(FloatParam&& other) noexcept;

    FloatParam& with_smoother(SmoothingStyle style) &;
    FloatParam&& with_smoother(SmoothingStyle style) &&;
    FloatParam& with_value_to_string(FloatValueToString f) &;
    FloatParam&& with_value_to_string(FloatValueToString f) &&;
    FloatParam& with_string_to_value(FloatStringToValue f) &;
    FloatParam&& with_string_to_value(FloatStringToValue f) &&;

    [[nodiscard]] const FloatRange& range() const noexcept { return range_; }
    [[nodiscard]] SmoothingStyle smoothing() const noexcept { return smoother_.style(); }
    [[nodiscard]] const FloatValueToString& value_to_string() const noexcept { return value_to_string_; }
    [[nodiscard]] const FloatStringToValue& string_to_value() const noexcept { return string_to_value_; }

    // Any thread, lock-free.
    [[nodiscard]] float value() const noexcept { return plain_.load(std::memory_order_relaxed); }
    [[nodiscard]] float unmodulated_value() const noexcept {
        return unmodulated_plain_.load(std::memory_order_relaxed);
    }
    [[nodiscard]] float default_value() const noexcept { return default_plain_; }
    [[nodiscard]] float preview_value(float normalized) const noexcept { return range_.unnormalize(normalized); }

    // Writers (see Param).
    void set_value(float plain) noexcept;

    // Audio thread: the next smoothed value, one step per call. Never locks or allocates.
    float next_smoothed() noexcept { return smoother_.next(); }
    // Audio thread: whether the last next_smoothed() left steps to go.
    [[nodiscard]] bool is_smoothing() const noexcept { return smoother_.steps_left() > 0; }
    [[nodiscard]] const Smoother& smoother() const noexcept { return smoother_; }

    // Param
    [[nodiscard]] ParamKind kind() const noexcept override { return ParamKind::Float; }
    [[nodiscard]] std::int32_t step_count() const noexcept override { return 0; }
    [[nodiscard]] float normalized_value() const noexcept override {
        return normalized_.load(std::memory_order_relaxed);
    }
    [[nodiscard]] float unmodulated_normalized_value() const noexcept override {
        return unmodulated_normalized_.load(std::memory_order_relaxed);
    }
    [[nodiscard]] float default_normalized_value() const noexcept override { return range_.normalize(default_plain_); }
    [[nodiscard]] double plain_value_as_double() const noexcept override { return value(); }
    [[nodiscard]] double unmodulated_plain_value_as_double() const noexcept override { return unmodulated_value(); }
    [[nodiscard]] double default_plain_value_as_double() const noexcept override { return default_plain_; }
    [[nodiscard]] float modulation_offset() const noexcept override { return offset_.load(std::memory_order_relaxed); }
    [[nodiscard]] double preview_plain(float normalized) const noexcept override { return preview_value(normalized); }
    [[nodiscard]] float preview_normalized(double plain) const noexcept override;
    void set_normalized_value(float normalized) noexcept override;
    void set_plain_value_from_double(double plain) noexcept override;
    void set_modulation_offset(float offset) noexcept override;
    void set_sample_rate(float sample_rate) noexcept override { smoother_.set_sample_rate(sample_rate); }
    void snap_smoother() noexcept override { smoother_.snap_to(value()); }
    [[nodiscard]] std::string normalized_value_to_string(float normalized, bool include_unit) const override;
    [[nodiscard]] std::optional<float> string_to_normalized_value(std::string_view text) const override;

private:
    void publish_effective() noexcept;

    FloatRange range_;
    float default_plain_;
    FloatValueToString value_to_string_;
    FloatStringToValue string_to_value_;
    std::atomic<float> unmodulated_plain_;
    std::atomic<float> unmodulated_normalized_;
    std::atomic<float> offset_{0.0f};
    std::atomic<float> plain_;
    std::atomic<float> normalized_;
    Smoother smoother_;
};

}  // namespace framework::params
