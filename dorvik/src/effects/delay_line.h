// A ring of single-precision samples with one write position and a four-point (third-order
// Lagrange) fractional read. Every time-based effect is built on it; the ring is sized once
// when its owner is built and never resized on the audio thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dorvik::effects {

struct DelayLine {
    // Age k (k = 0 the last write) lives at samples[(write_pos + L - 1 - k mod L) mod L].
    std::vector<float> samples;
    std::uint64_t write_pos = 0;

    DelayLine() = default;
    // Allocates; call only while building the owner.
    explicit DelayLine(std::size_t length) : samples(length, 0.0f) {}

    [[nodiscard]] std::size_t size() const noexcept { return samples.size(); }

    void write(float x) noexcept {
        const std::size_t n = samples.size();
        if (n == 0) return;
        samples[write_pos] = x;
        write_pos = write_pos + 1 >= n ? 0 : write_pos + 1;
    }

    // The sample of a whole age (taken modulo the length); 0 for an empty line.
    [[nodiscard]] float at_age(std::uint64_t age) const noexcept {
        const std::uint64_t n = samples.size();
        if (n == 0) return 0.0f;
        std::uint64_t idx = write_pos + n - 1 - age % n;
        if (idx >= n) idx -= n;
        return samples[idx];
    }

    // Fractional read at `delay` samples of age, clamped to 1 .. max(L - 3, 1) (NaN reads 1).
    // At a whole-number delay the result is exactly the sample of that age.
    [[nodiscard]] float read_cubic(float delay) const noexcept;

    // Zeros every sample and rewinds the write position.
    void clear() noexcept;
};

// A sample count for a ring from a length in samples given as a float: floored, with NaN and
// negative values giving 0 and huge values saturating, so no float-to-integer conversion
// can be undefined.
[[nodiscard]] inline std::size_t delay_length_floor(float samples) noexcept {
    constexpr float limit = 268435456.0f;  // 2^28 samples, far beyond any rate times seconds we use
    if (!(samples > 0.0f)) return 0;
    if (samples >= limit) return static_cast<std::size_t>(limit);
    return static_cast<std::size_t>(samples);
}

// The same read under the name the editor's echo display uses.
[[nodiscard]] inline float delay_read_cubic(const DelayLine& line, float delay) noexcept {
    return line.read_cubic(delay);
}

}  // namespace dorvik::effects
