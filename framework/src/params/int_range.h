// The inclusive range of an integer or enumeration parameter and its normalised mapping.
#pragma once

#include <cstdint>

namespace framework::params {

struct IntRange {
    std::int32_t min = 0;
    std::int32_t max = 0;

    // max - min: the host's step count.
    [[nodiscard]] std::int32_t step_count() const noexcept;
    [[nodiscard]] std::int32_t clamp(std::int64_t value) const noexcept;
    // (v - min) / (max - min), clamped to 0..1; 0 for a range of one value.
    [[nodiscard]] double normalize_exact(std::int32_t value) const noexcept;
    [[nodiscard]] float normalize(std::int32_t value) const noexcept {
        return static_cast<float>(normalize_exact(value));
    }
    // min + round(n * (max - min)), halves away from zero, n clamped to 0..1.
    [[nodiscard]] std::int32_t unnormalize(double normalized) const noexcept;
    // A plain value from the outside: rounded halves away from zero, then clamped. NaN gives min.
    [[nodiscard]] std::int32_t from_double(double plain) const noexcept;

    friend bool operator==(const IntRange&, const IntRange&) = default;
};

}  // namespace framework::params
