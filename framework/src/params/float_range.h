// The plain range of a float parameter and its mapping onto the normalised 0..1 scale.
// A skewed range raises the linear position to a power; a factor below 1 gives the low end
// more of the knob's travel.
#pragma once

#include <cstdint>

namespace framework::params {

class FloatRange {
public:
    enum class Kind : std::uint8_t { Linear, Skewed };

    [[nodiscard]] static FloatRange linear(float min, float max) noexcept;
    // A factor that is not a positive finite number behaves as 1 (linear).
    [[nodiscard]] static FloatRange skewed(float min, float max, float factor) noexcept;

    [[nodiscard]] Kind kind() const noexcept { return kind_; }
    [[nodiscard]] float min() const noexcept { return min_; }
    [[nodiscard]] float max() const noexcept { return max_; }
    // 1 for a linear range.
    [[nodiscard]] float factor() const noexcept { return factor_; }

    // NaN clamps to the minimum.
    [[nodiscard]] float clamp(float plain) const noexcept;
    [[nodiscard]] float normalize(float plain) const noexcept;
    // The normalised value is clamped to 0..1 first (NaN counts as 0).
    [[nodiscard]] float unnormalize(float normalized) const noexcept;

    // The same in double precision, rounded once: fine enough for the normalised value to name a
    // plain value, so that unnormalize_exact(normalize_exact(v)) == v for every float v in the
    // range, but for values so close to zero inside a range that crosses it that a double's step
    // at the middle of the range is coarser than they are. The float forms are the audio road's.
    [[nodiscard]] double normalize_exact(float plain) const noexcept;
    [[nodiscard]] float unnormalize_exact(double normalized) const noexcept;

    friend bool operator==(const FloatRange&, const FloatRange&) = default;

private:
    FloatRange(Kind kind, float min, float max, float factor) noexcept;

    Kind kind_;
    float min_;
    float max_;
    float factor_;
};

// Clamps to 0..1; NaN becomes 0 so that nothing downstream sees it.
[[nodiscard]] float clamp_normalized(float normalized) noexcept;

}  // namespace framework::params
