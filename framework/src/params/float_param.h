// A continuous parameter with a linear or skewed range and an optional smoother.
#pragma once

#include <atomic>
#include <cstdint>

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

    // Any thread, lock-free. Every reading is derived from the published words below, so that all
    // readers, and the audio thread's smoother, agree on one value whatever the writers did.
    [[nodiscard]] float value() const noexcept { return effective(load_base(), load_offset()).plain; }
    [[nodiscard]] float unmodulated_value() const noexcept { return load_base().plain; }
    [[nodiscard]] float default_value() const noexcept { return default_plain_; }
    [[nodiscard]] float preview_value(double normalized) const noexcept { return range_.unnormalize_exact(normalized); }

    // Writers (see Param).
    void set_value(float plain) noexcept;

    // Audio thread: the next smoothed value, one step per call. Never locks or allocates.
    float next_smoothed() noexcept {
        (void)follow_published();
        return smoother_.next();
    }
    // Audio thread: next_smoothed() in two halves, for readers that look for new values less
    // often than they step. This one takes up a value published since the last look (the
    // smoother ramps towards it, or jumps when asked to) and says whether there was one.
    bool follow_published() noexcept {
        const std::uint64_t base = base_.load(std::memory_order_acquire);
        const std::uint64_t offset = offset_.load(std::memory_order_acquire);
        if (base == seen_base_ && offset == seen_offset_) [[likely]]
            return false;
        retarget(base, offset);
        return true;
    }
    // Audio thread: the other half, one step of the ramp.
    float step_smoothed() noexcept { return smoother_.next(); }
    // Audio thread: whether the last step left steps to go.
    [[nodiscard]] bool is_smoothing() const noexcept { return smoother_.steps_left() > 0; }
    // Audio thread: the ramp as of the last step.
    [[nodiscard]] const Smoother& smoother() const noexcept { return smoother_; }

    // Param
    [[nodiscard]] ParamKind kind() const noexcept override { return ParamKind::Float; }
    [[nodiscard]] std::int32_t step_count() const noexcept override { return 0; }
    [[nodiscard]] float normalized_value() const noexcept override {
        return effective(load_base(), load_offset()).normalized;
    }
    [[nodiscard]] float unmodulated_normalized_value() const noexcept override { return load_base().normalized; }
    [[nodiscard]] float default_normalized_value() const noexcept override {
        return static_cast<float>(range_.normalize_exact(default_plain_));
    }
    [[nodiscard]] double plain_value_as_double() const noexcept override { return value(); }
    [[nodiscard]] double unmodulated_plain_value_as_double() const noexcept override { return unmodulated_value(); }
    [[nodiscard]] double default_plain_value_as_double() const noexcept override { return default_plain_; }
    [[nodiscard]] float modulation_offset() const noexcept override { return load_offset(); }
    [[nodiscard]] double preview_plain(double normalized) const noexcept override { return preview_value(normalized); }
    [[nodiscard]] double exact_normalized(double plain) const noexcept override;
    double set_normalized_value(double normalized) noexcept override;
    void set_plain_value_from_double(double plain) noexcept override;
    void set_modulation_offset(float offset) noexcept override;
    void set_sample_rate(float sample_rate) noexcept override { smoother_.set_sample_rate(sample_rate); }
    void snap_smoother() noexcept override;
    [[nodiscard]] std::string normalized_value_to_string(float normalized, bool include_unit) const override;
    [[nodiscard]] std::optional<float> string_to_normalized_value(std::string_view text) const override;

private:
    struct Values {
        float plain;
        float normalized;
    };

    // The unmodulated value is one word: the value as it was given (plain or normalised, so that
    // neither form is rounded through the other; a normalised value finer than a float is kept as
    // the plain value it names), a flag that asks the smoother to jump, and a
    // sequence number that tells every write apart. The offset is a word of its own with its own
    // sequence. Writers replace a word whole with one compare-exchange.
    static constexpr std::uint64_t kNormalizedForm = std::uint64_t{1} << 32;
    static constexpr std::uint64_t kSnap = std::uint64_t{1} << 33;
    static constexpr int kBaseSequenceShift = 34;
    static constexpr int kOffsetSequenceShift = 32;

    [[nodiscard]] Values decode_base(std::uint64_t word) const noexcept;
    [[nodiscard]] static float decode_offset(std::uint64_t word) noexcept;
    [[nodiscard]] Values load_base() const noexcept { return decode_base(base_.load(std::memory_order_acquire)); }
    [[nodiscard]] float load_offset() const noexcept { return decode_offset(offset_.load(std::memory_order_acquire)); }
    [[nodiscard]] Values effective(Values base, float offset) const noexcept;
    // Publishes a new unmodulated value (its bits and form flag) or, with `snap_only`, keeps the
    // value and asks for a jump.
    void publish_base(std::uint64_t value_and_form, bool snap_only) noexcept;
    // Audio thread.
    void retarget(std::uint64_t base, std::uint64_t offset) noexcept;

    FloatRange range_;
    float default_plain_;
    FloatValueToString value_to_string_;
    FloatStringToValue string_to_value_;
    std::atomic<std::uint64_t> base_;
    std::atomic<std::uint64_t> offset_{0};

    // Owned by the audio thread: the words the smoother last followed.
    std::uint64_t seen_base_;
    std::uint64_t seen_offset_ = 0;
    Smoother smoother_;
};

}  // namespace framework::params
