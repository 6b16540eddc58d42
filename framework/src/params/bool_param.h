// An on/off switch: normalised 0 or 1, on above 0.5. Never smoothed.
#pragma once

#include "framework/src/params/param.h"
#include "framework/src/params/value_offset_word.h"

namespace framework::params {

// Current readings go through value() and so include modulation; the unmodulated ones look at the
// stored value alone. Plain and normalised readings are both exactly 0 or 1, since the two scales
// coincide for a switch.
class BoolParam final : public ParamCommon<BoolParam> {
public:
    // The default is also the first current value, with no call to set_value needed.
    BoolParam(std::string name, bool default_value);
    BoolParam(BoolParam&& other) noexcept;
    BoolParam& operator=(BoolParam&& other) noexcept;

    // Any thread, lock-free.
    [[nodiscard]] bool value() const noexcept { return effective(word_.load()); }
    // With off stored and an offset of 0.6, this is false while value() is true.
    [[nodiscard]] bool unmodulated_value() const noexcept { return word_.load().value != 0; }
    [[nodiscard]] bool default_value() const noexcept { return default_; }

    // Writers (see Param).
    void set_value(bool on) noexcept;

    // Param
    [[nodiscard]] ParamKind kind() const noexcept override { return ParamKind::Bool; }
    [[nodiscard]] std::int32_t step_count() const noexcept override { return 1; }
    [[nodiscard]] float normalized_value() const noexcept override { return value() ? 1.0f : 0.0f; }
    [[nodiscard]] float unmodulated_normalized_value() const noexcept override {
        return unmodulated_value() ? 1.0f : 0.0f;
    }
    [[nodiscard]] float default_normalized_value() const noexcept override { return default_ ? 1.0f : 0.0f; }
    [[nodiscard]] double plain_value_as_double() const noexcept override { return value() ? 1.0 : 0.0; }
    [[nodiscard]] double unmodulated_plain_value_as_double() const noexcept override {
        return unmodulated_value() ? 1.0 : 0.0;
    }
    [[nodiscard]] double default_plain_value_as_double() const noexcept override { return default_ ? 1.0 : 0.0; }
    [[nodiscard]] float modulation_offset() const noexcept override { return word_.load().offset; }
    // Same threshold as set_normalized_value, with nothing stored: 0.5 previews as 0, 0.51 as 1.
    [[nodiscard]] double preview_plain(double normalized) const noexcept override {
        return normalized > 0.5 ? 1.0 : 0.0;
    }
    [[nodiscard]] double exact_normalized(double plain) const noexcept override { return plain > 0.5 ? 1.0 : 0.0; }
    // For finite input, returns the 0 or 1 that was stored, which can differ from the argument:
    // 0.7 returns 1.
    double set_normalized_value(double normalized) noexcept override;
    void set_plain_value_from_double(double plain) noexcept override;
    void set_modulation_offset(float offset) noexcept override;
    // "On" or "Off".
    [[nodiscard]] std::string normalized_value_to_string(float normalized, bool include_unit) const override;
    // "on" or "true" in any letter case is on; any other text is off (never rejected).
    [[nodiscard]] std::optional<float> string_to_normalized_value(std::string_view text) const override;

private:
    // Takes an already loaded pair, so value and offset come from the same load.
    [[nodiscard]] static bool effective(ValueOffsetWord::Pair pair) noexcept;

    // Changed by move assignment alone; the value setters leave it as it is.
    bool default_;
    ValueOffsetWord word_;
};

}  // namespace framework::params
