// A stepped parameter holding a 32-bit integer within min..max. Never smoothed.
#pragma once

#include "framework/src/params/int_range.h"
#include "framework/src/params/int_value.h"
#include "framework/src/params/param.h"

namespace framework::params {

// Joins an IntValue, which holds the state, to the interface that hosts and editors use. Reads
// come in two forms: the plain names include the modulation offset, the unmodulated ones leave it
// out. Conversions that involve no stored state go straight to the range.
class IntParam final : public ParamCommon<IntParam> {
public:
    // The default is clamped into the range; a range with max below min holds min alone.
    IntParam(std::string name, std::int32_t default_value, IntRange range);
    // Declaring the moves leaves the class without copies, in line with IntValue, which deletes
    // its own.
    IntParam(IntParam&&) noexcept = default;
    IntParam& operator=(IntParam&&) noexcept = default;

    [[nodiscard]] const IntRange& range() const noexcept { return value_.range(); }

    // Any thread, lock-free.
    [[nodiscard]] std::int32_t value() const noexcept { return value_.value(); }
    [[nodiscard]] std::int32_t unmodulated_value() const noexcept { return value_.unmodulated_value(); }
    [[nodiscard]] std::int32_t default_value() const noexcept { return value_.default_value(); }
    // Tells which integer a normalised position would select, without storing it or adding the
    // modulation offset.
    [[nodiscard]] std::int32_t preview_value(double normalized) const noexcept {
        return range().unnormalize(normalized);
    }

    // Writers (see Param); clamped into the range.
    void set_value(std::int32_t plain) noexcept { value_.set(plain); }

    // Param
    [[nodiscard]] ParamKind kind() const noexcept override { return ParamKind::Int; }
    // Saturates at INT32_MAX, so for very wide ranges it is not the true number of steps.
    [[nodiscard]] std::int32_t step_count() const noexcept override { return range().step_count(); }
    [[nodiscard]] float normalized_value() const noexcept override { return value_.normalized(); }
    [[nodiscard]] float unmodulated_normalized_value() const noexcept override {
        return value_.unmodulated_normalized();
    }
    [[nodiscard]] float default_normalized_value() const noexcept override {
        return range().normalize(default_value());
    }
    // A double holds any 32-bit integer exactly, so nothing is lost in this conversion or the ones
    // below.
    [[nodiscard]] double plain_value_as_double() const noexcept override { return value(); }
    [[nodiscard]] double unmodulated_plain_value_as_double() const noexcept override { return unmodulated_value(); }
    [[nodiscard]] double default_plain_value_as_double() const noexcept override { return default_value(); }
    [[nodiscard]] float modulation_offset() const noexcept override { return value_.offset(); }
    [[nodiscard]] double preview_plain(double normalized) const noexcept override { return preview_value(normalized); }
    // Rounds to a whole value before normalising, so the result lies on a step: in 0..4, a plain
    // 2.6 becomes 3 and gives 0.75.
    [[nodiscard]] double exact_normalized(double plain) const noexcept override {
        return range().normalize_exact(range().from_double(plain));
    }
    // The result is the position of the stored integer, which can differ from the argument: in
    // 0..4, 0.6 stores 2 and returns 0.5.
    double set_normalized_value(double normalized) noexcept override { return value_.set_normalized(normalized); }
    void set_plain_value_from_double(double plain) noexcept override;
    void set_modulation_offset(float offset) noexcept override { value_.set_offset(offset); }
    [[nodiscard]] std::string normalized_value_to_string(float normalized, bool include_unit) const override;
    [[nodiscard]] std::optional<float> string_to_normalized_value(std::string_view text) const override;

private:
    // Holds the range and default along with the value, so the accessors above read all three from
    // one place.
    IntValue value_;
};

}  // namespace framework::params
