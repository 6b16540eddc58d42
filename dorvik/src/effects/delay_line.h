// A ring of single-precision samples with one write position and a four-point (third-order
// Lagrange) fractional read. Every time-based effect is built on it; the ring is sized once
// when its owner is built and never resized on the audio thread.
//
// Clearing costs the same at any length: it rewinds the write position and forgets what was
// written, and slots not written since read as silence. Lines of 2.5 s at high rates hold
// megabytes, and zeroing them inside one audio block overran the block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dorvik::effects {

struct DelayLine {
    // Age k (k = 0 the last write) lives at samples[(write_pos + L - 1 - k mod L) mod L].
    // Read slots through stored(): those at or past `written` hold stale samples.
    std::vector<float> samples;
    std::uint64_t write_pos = 0;
    // Slots 0 .. written - 1 were written since the last clear; the whole ring once it wrapped.
    std::uint64_t written = 0;

    DelayLine() = default;
    // Allocates; call only while building the owner.
    explicit DelayLine(std::size_t length) : samples(length, 0.0f) {}

    [[nodiscard]] std::size_t size() const noexcept { return samples.size(); }

    // The sample in slot `idx` (below the length); silence for a slot not written since the clear.
    [[nodiscard]] float stored(std::uint64_t idx) const noexcept { return idx < written ? samples[idx] : 0.0f; }

    void write(float x) noexcept {
        const std::size_t n = samples.size();
        if (n == 0) return;
        samples[write_pos] = x;
        // Writes run 0, 1, 2, ... from a clear, so the written slots stay one prefix.
        if (write_pos >= written) written = write_pos + 1;
        write_pos = write_pos + 1 >= n ? 0 : write_pos + 1;
    }

    // The sample of a whole age (taken modulo the length); 0 for an empty line.
    [[nodiscard]] float at_age(std::uint64_t age) const noexcept {
        const std::uint64_t n = samples.size();
        if (n == 0) return 0.0f;
        std::uint64_t idx = write_pos + n - 1 - age % n;
        if (idx >= n) idx -= n;
        return stored(idx);
    }

    // Fractional read at `delay` samples of age, clamped to 1 .. max(L - 3, 1) (NaN reads 1).
    // At a whole-number delay the result is exactly the sample of that age.
    [[nodiscard]] float read_cubic(float delay) const noexcept;

    // Silences every read and rewinds the write position, in constant time.
    void clear() noexcept {
        write_pos = 0;
        written = 0;
    }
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
