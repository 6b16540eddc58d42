// A ring of single-precision samples with one write position and a four-point (third-order
// Lagrange) fractional read. Every time-based effect is built on it; the ring is sized once
// when its owner is built and never resized on the audio thread.
//
// Clearing costs the same at any length: it rewinds the write position and forgets what was
// written, and slots not written since read as silence. Lines of 2.5 s at high rates hold
// megabytes, and zeroing them inside one audio block overran the block.
#pragma once

#include <cstddef>
#include <cmath>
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

// Inline: the effects read their lines several times a sample.
// Cubic Lagrange interpolation between s0 and s1 at fraction f, sm1 and s2 their outer neighbours;
// the same operations for one value or for vector lanes of them, so both read the same samples.
template <class T>
[[nodiscard, gnu::always_inline]] inline T cubic_lagrange(T f, T sm1, T s0, T s1, T s2) noexcept {
    constexpr float sixth = 0.16666667f;
    constexpr float half = 0.5f;
    const T wm1 = -f * (f - 1.0f) * (f - 2.0f) * sixth;
    const T w0 = (f + 1.0f) * (f - 1.0f) * (f - 2.0f) * half;
    const T w1 = -(f + 1.0f) * f * (f - 2.0f) * half;
    const T w2 = (f + 1.0f) * f * (f - 1.0f) * sixth;
    return ((wm1 * sm1 + w0 * s0) + w1 * s1) + w2 * s2;
}

inline float DelayLine::read_cubic(float delay) const noexcept {
    const std::size_t n = samples.size();
    if (n == 0) return 0.0f;
    // Lengths stay far below 2^63, where the signed conversion gives the unsigned one's value in
    // one instruction.
    const float max_delay = n > 4 ? static_cast<float>(static_cast<std::int64_t>(n - 3)) : 1.0f;
    // Ordered comparisons, as fmax and fmin: a NaN delay drops to the lower bound.
    float d = delay > 1.0f ? delay : 1.0f;
    d = d < max_delay ? d : max_delay;
    // d lies in 1 .. 2^28, where the signed conversion is exact and a single instruction.
    const auto whole = static_cast<std::int64_t>(d);
    const auto i = static_cast<std::uint64_t>(whole);
    const float f = d - static_cast<float>(whole);

    float sm1, s0, s1, s2;
    if (n >= 4) {
        // i - 1 .. i + 2 all lie within 0 .. L - 1 here, so one conditional wrap suffices.
        std::uint64_t idx = write_pos + n - i;  // age i - 1
        if (idx >= n) idx -= n;
        if (idx >= 3 && idx < written) [[likely]] {
            // The four slots lie side by side below `written`: no wrap, no check.
            const float* p = samples.data() + idx;
            sm1 = p[0];
            s0 = p[-1];
            s1 = p[-2];
            s2 = p[-3];
        } else {
            sm1 = stored(idx);
            idx = idx == 0 ? n - 1 : idx - 1;
            s0 = stored(idx);
            idx = idx == 0 ? n - 1 : idx - 1;
            s1 = stored(idx);
            idx = idx == 0 ? n - 1 : idx - 1;
            s2 = stored(idx);
        }
    } else {
        sm1 = at_age(i - 1);
        s0 = at_age(i);
        s1 = at_age(i + 1);
        s2 = at_age(i + 2);
    }

    return cubic_lagrange(f, sm1, s0, s1, s2);
}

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
