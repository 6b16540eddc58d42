// A choice among N variants: an integer over 0..N-1 with the variants' display names (what the
// host shows) and stable ids (what the saved state stores). Never smoothed.
#pragma once

#include <span>
#include <string_view>

#include "framework/src/params/int_value.h"
#include "framework/src/params/param.h"

namespace framework::params {

class EnumParam final : public ParamCommon<EnumParam> {
public:
    // The tables are in variant order and must outlive the parameter (static tables). The number
    // of display names is the number of variants; `ids` may be empty when the choices have none.
    EnumParam(std::string name, std::int32_t default_index, std::span<const std::string_view> display_names,
              std::span<const std::string_view> ids);
    EnumParam(EnumParam&&) noexcept = default;
    EnumParam& operator=(EnumParam&&) noexcept = default;

    [[nodiscard]] std::int32_t variant_count() const noexcept;
    [[nodiscard]] std::span<const std::string_view> display_names() const noexcept { return names_; }
    [[nodiscard]] std::span<const std::string_view> ids() const noexcept { return ids_; }
    [[nodiscard]] bool has_ids() const noexcept { return !ids_.empty(); }
    // Empty for an index that has no entry.
    [[nodiscard]] std::string_view display_name_of(std::int32_t index) const noexcept;
    [[nodiscard]] std::string_view id_of(std::int32_t index) const noexcept;
    // Exact, case-sensitive match.
    [[nodiscard]] std::optional<std::int32_t> index_of_id(std::string_view id) const noexcept;
    [[nodiscard]] std::optional<std::int32_t> index_of_display_name(std::string_view name) const noexcept;

    // Any thread, lock-free.
    [[nodiscard]] std::int32_t index() const noexcept { return value_.value(); }
    [[nodiscard]] std::int32_t unmodulated_index() const noexcept { return value_.unmodulated_value(); }
    [[nodiscard]] std::int32_t default_index() const noexcept { return value_.default_value(); }
    [[nodiscard]] std::string_view current_id() const noexcept { return id_of(unmodulated_index()); }

    // Writers (see Param). An index outside 0..N-1 is clamped.
    void set_index(std::int32_t index) noexcept { value_.set(index); }
    // False, and nothing changes, when no variant has this id.
    [[nodiscard]] bool set_by_id(std::string_view id) noexcept;

    // Param
    [[nodiscard]] ParamKind kind() const noexcept override { return ParamKind::Enum; }
    [[nodiscard]] std::int32_t step_count() const noexcept override { return value_.range().step_count(); }
    [[nodiscard]] float normalized_value() const noexcept override { return value_.normalized(); }
    [[nodiscard]] float unmodulated_normalized_value() const noexcept override {
        return value_.unmodulated_normalized();
    }
    [[nodiscard]] float default_normalized_value() const noexcept override {
        return value_.range().normalize(default_index());
    }
    [[nodiscard]] double plain_value_as_double() const noexcept override { return index(); }
    [[nodiscard]] double unmodulated_plain_value_as_double() const noexcept override { return unmodulated_index(); }
    [[nodiscard]] double default_plain_value_as_double() const noexcept override { return default_index(); }
    [[nodiscard]] float modulation_offset() const noexcept override { return value_.offset(); }
    [[nodiscard]] double preview_plain(double normalized) const noexcept override {
        return value_.range().unnormalize(normalized);
    }
    [[nodiscard]] double exact_normalized(double plain) const noexcept override {
        return value_.range().normalize_exact(value_.range().from_double(plain));
    }
    double set_normalized_value(double normalized) noexcept override { return value_.set_normalized(normalized); }
    void set_plain_value_from_double(double plain) noexcept override;
    void set_modulation_offset(float offset) noexcept override { value_.set_offset(offset); }
    // The variant's display name; the unit (always empty for a choice) is appended on request.
    [[nodiscard]] std::string normalized_value_to_string(float normalized, bool include_unit) const override;
    [[nodiscard]] std::optional<float> string_to_normalized_value(std::string_view text) const override;

private:
    std::span<const std::string_view> names_;
    std::span<const std::string_view> ids_;
    IntValue value_;
};

}  // namespace framework::params
