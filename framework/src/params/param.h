// The common face of the four parameter kinds, through which the parameter map, the saved state
// and the host wrappers handle any parameter. The audio thread uses the concrete kinds instead.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "framework/src/params/param_flags.h"

namespace framework::params {

enum class ParamKind : std::uint8_t { Float, Int, Bool, Enum };

class Param {
public:
    virtual ~Param() = default;
    Param(const Param&) = delete;
    Param& operator=(const Param&) = delete;

    [[nodiscard]] virtual ParamKind kind() const noexcept = 0;
    [[nodiscard]] const std::string& name() const noexcept { return name_; }
    // Text appended to value texts as it stands (" Hz"); often empty.
    [[nodiscard]] const std::string& unit() const noexcept { return unit_; }
    [[nodiscard]] ParamFlags flags() const noexcept { return flags_; }
    [[nodiscard]] bool is_hidden() const noexcept { return has_flag(flags_, ParamFlags::Hidden); }
    // Hidden parameters are read-only for the host, so they are not automatable either.
    [[nodiscard]] bool is_automatable() const noexcept { return flags_ == ParamFlags::None; }
    // Integers, enumerations and booleans are stepped; 0 means continuous.
    [[nodiscard]] virtual std::int32_t step_count() const noexcept = 0;

    // Any thread, lock-free. "Value" is the effective one (with the modulation offset applied).
    [[nodiscard]] virtual float normalized_value() const noexcept = 0;
    [[nodiscard]] virtual float unmodulated_normalized_value() const noexcept = 0;
    [[nodiscard]] virtual float default_normalized_value() const noexcept = 0;
    [[nodiscard]] virtual double plain_value_as_double() const noexcept = 0;
    [[nodiscard]] virtual double unmodulated_plain_value_as_double() const noexcept = 0;
    [[nodiscard]] virtual double default_plain_value_as_double() const noexcept = 0;
    [[nodiscard]] virtual float modulation_offset() const noexcept = 0;
    // The plain value a normalised value would give, and back; nothing is set.
    [[nodiscard]] virtual double preview_plain(double normalized) const noexcept = 0;
    // In double precision, fine enough that setting the normalised value takes the parameter to
    // that plain value again (a float parameter's plain value rounded to a float first): what a
    // host is told and may send back.
    [[nodiscard]] virtual double exact_normalized(double plain) const noexcept = 0;
    // The same as a float, for controls.
    [[nodiscard]] float preview_normalized(double plain) const noexcept {
        return static_cast<float>(exact_normalized(plain));
    }

    // Writers: the main thread, or the audio thread while it dispatches host events, at the same
    // time if they like: each write replaces the published state whole. Values that are not finite
    // are ignored; others are clamped into the range. Setting a normalised value returns the
    // unmodulated normalised value that this write published (what the host should be told).
    virtual double set_normalized_value(double normalized) noexcept = 0;
    virtual void set_plain_value_from_double(double plain) noexcept = 0;
    // The host's modulation, in normalised units; the effective value is the clamped sum.
    virtual void set_modulation_offset(float offset) noexcept = 0;
    // Float parameters only; the others are never smoothed.
    virtual void set_sample_rate(float /*sample_rate*/) noexcept {}
    // Places the smoother on the current value (activation, reset, state restore).
    virtual void snap_smoother() noexcept {}

    // Main thread; these allocate.
    [[nodiscard]] virtual std::string normalized_value_to_string(float normalized, bool include_unit) const = 0;
    // Nothing when the text is rejected; the parameter is not changed either way.
    [[nodiscard]] virtual std::optional<float> string_to_normalized_value(std::string_view text) const = 0;

protected:
    explicit Param(std::string name) : name_(std::move(name)) {}
    Param(Param&&) = default;
    Param& operator=(Param&&) = default;

    void set_unit(std::string unit) { unit_ = std::move(unit); }
    void add_flags(ParamFlags flags) noexcept { flags_ = flags_ | flags; }

private:
    std::string name_;
    std::string unit_;
    ParamFlags flags_ = ParamFlags::None;
};

// The builder steps every kind shares. Each returns the concrete kind, so that building reads as
// one expression: FloatParam("Rise", 3, range).with_unit(" ms").non_automatable().
template <typename Derived>
class ParamCommon : public Param {
public:
    Derived& with_unit(std::string unit) & {
        set_unit(std::move(unit));
        return self();
    }
    Derived&& with_unit(std::string unit) && {
        set_unit(std::move(unit));
        return std::move(self());
    }
    Derived& non_automatable() & {
        add_flags(ParamFlags::NonAutomatable);
        return self();
    }
    Derived&& non_automatable() && {
        add_flags(ParamFlags::NonAutomatable);
        return std::move(self());
    }
    Derived& hidden() & {
        add_flags(ParamFlags::Hidden);
        return self();
    }
    Derived&& hidden() && {
        add_flags(ParamFlags::Hidden);
        return std::move(self());
    }

protected:
    using Param::Param;
    ParamCommon(ParamCommon&&) = default;
    ParamCommon& operator=(ParamCommon&&) = default;

private:
    Derived& self() noexcept { return static_cast<Derived&>(*this); }
};

}  // namespace framework::params
