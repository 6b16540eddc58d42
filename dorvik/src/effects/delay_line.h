// A ring of single-precision samples with one write position and a four-point (third-order
// Lagrange) fractional read. Every time-based effect is built on it; the ring is sized once
// when its owner is built and never resized on the audio thread.
//
// Clearing costs the same at any length: it rewinds the write position and forgets what was
// written, and slots not written since read as silence. Lines of 2.5 s at high rates hold
// megabytes, and zeroing them inside one audio block overran the block.
#pragma once

#include <array>
#include <cstddef>
#include <cmath>
#include <cstdint>
#include <vector>

#include "dorvik/src/effects/lanes.h"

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

namespace line_lanes {

// The samples of ages i + 2, i + 1, i and i - 1 of a line of at least four slots, the one of age
// i - 1 in slot idx, read slot by slot as read_cubic does where they wrap or were not all written.
[[nodiscard, gnu::noinline]] inline lanes::f32x4 row_checked(const DelayLine& line, std::uint64_t idx) noexcept {
    const std::size_t n = line.size();
    lanes::f32x4 row;
    row[3] = line.stored(idx);
    idx = idx == 0 ? n - 1 : idx - 1;
    row[2] = line.stored(idx);
    idx = idx == 0 ? n - 1 : idx - 1;
    row[1] = line.stored(idx);
    idx = idx == 0 ? n - 1 : idx - 1;
    row[0] = line.stored(idx);
    return row;
}

// cubic_lagrange of two reads, the fractions in lanes 0 and 1 of f and each read's samples in a
// row of ages i + 2, i + 1, i and i - 1; the results come in lanes 0 and 1. With two reads the
// weights pair up in the four lanes: (w0, w-1) share their last two factors, (w2, w1) their first
// two, and each weight still takes cubic_lagrange's operations in its order.
[[nodiscard, gnu::always_inline]] inline lanes::f32x4 cubic_lagrange_pair(lanes::f32x4 f, lanes::f32x4 row_a,
                                                                          lanes::f32x4 row_b) noexcept {
    using lanes::f32x4;
    using lanes::i32x4;
    constexpr float sixth = 0.16666667f;
    constexpr float half = 0.5f;
    // Negates the upper two lanes. f is never -0 (it is d less its whole part, d >= 1), so f + 0
    // is f and the negation gives -f.
    const i32x4 negate_high{0, 0, static_cast<std::int32_t>(0x80000000u), static_cast<std::int32_t>(0x80000000u)};
    const f32x4 ff = __builtin_shufflevector(f, f, 0, 1, 0, 1);
    const f32x4 fp1 = ff + 1.0f;
    // (f + 1, -f) (f - 1) (f - 2) (1/2, 1/6): w0 and w-1.
    const f32x4 head =
        reinterpret_cast<f32x4>(reinterpret_cast<i32x4>(ff + f32x4{1.0f, 1.0f, 0.0f, 0.0f}) ^ negate_high);
    const f32x4 w0_wm1 = head * (ff - 1.0f) * (ff - 2.0f) * f32x4{half, half, sixth, sixth};
    // (f + 1, -(f + 1)) f (f - 1, f - 2) (1/6, 1/2): w2 and w1.
    const f32x4 lead = reinterpret_cast<f32x4>(reinterpret_cast<i32x4>(fp1) ^ negate_high);
    const f32x4 w2_w1 = lead * ff * (ff - f32x4{1.0f, 1.0f, 2.0f, 2.0f}) * f32x4{sixth, sixth, half, half};
    // (s0, s-1) and (s2, s1) of both reads, matching the weights.
    const f32x4 s0_sm1 = __builtin_shufflevector(row_a, row_b, 2, 6, 3, 7);
    const f32x4 s2_s1 = __builtin_shufflevector(row_a, row_b, 0, 4, 1, 5);
    const f32x4 p = w0_wm1 * s0_sm1;
    const f32x4 q = w2_w1 * s2_s1;
    f32x4 sum = __builtin_shufflevector(p, p, 2, 3, 2, 3) + p;
    sum += __builtin_shufflevector(q, q, 2, 3, 2, 3);
    return sum + q;
}

}  // namespace line_lanes

// Up to four reads of lines of one length at once: lane k reads *lines[k] at delay[k] and gives
// exactly what lines[k]->read_cubic(delay[k]) gives; the lanes from N on hold no read. The clamp,
// the split into whole and fraction and the interpolation run once for all lanes; only the slot
// arithmetic and the loads are per lane.
template <std::size_t N>
[[nodiscard, gnu::always_inline]] inline lanes::f32x4 read_cubic_lanes(const std::array<const DelayLine*, N>& lines,
                                                                       lanes::f32x4 delay) noexcept {
    static_assert(N >= 1 && N <= 4);
    using lanes::f32x4;
    const std::size_t n = lines[0]->size();
    bool one_length = n >= 4;
    for (std::size_t k = 1; k < N; ++k) one_length = one_length && lines[k]->size() == n;
    if (!one_length) [[unlikely]] {
        f32x4 out{};
        for (std::size_t k = 0; k < N; ++k) out[k] = lines[k]->read_cubic(delay[k]);
        return out;
    }

    // read_cubic's max(L - 3, 1), which is L - 3 for the four slots and more checked above.
    const auto max_delay = static_cast<float>(static_cast<std::int64_t>(n - 3));
    const f32x4 d = lanes::below_or(lanes::above_or(delay, lanes::splat(1.0f)), lanes::splat(max_delay));
    // d lies in 1 .. 2^28, where the conversion is exact.
    const lanes::i32x4 whole = __builtin_convertvector(d, lanes::i32x4);
    const f32x4 f = d - __builtin_convertvector(whole, f32x4);

    // Lane k's row holds the samples of ages i + 2, i + 1, i and i - 1, as they lie in the ring.
    std::array<f32x4, 4> rows{};
    for (std::size_t k = 0; k < N; ++k) {
        const DelayLine& line = *lines[k];
        std::uint64_t idx = line.write_pos + n - static_cast<std::uint64_t>(whole[k]);  // age i - 1
        if (idx >= n) idx -= n;
        if (idx >= 3 && idx < line.written) [[likely]] {
            rows[k] = lanes::load(line.samples.data() + idx - 3);
        } else if (idx >= 3 && idx - 3 >= line.written) {
            // Not one of the four slots was written since the clear: silence, as stored() gives.
            rows[k] = f32x4{};
        } else {
            rows[k] = line_lanes::row_checked(line, idx);
        }
    }

    if constexpr (N <= 2) {
        return line_lanes::cubic_lagrange_pair(f, rows[0], rows[1]);
    } else {
        // Rows to one vector per age.
        const f32x4 t0 = __builtin_shufflevector(rows[0], rows[1], 0, 4, 1, 5);
        const f32x4 t1 = __builtin_shufflevector(rows[2], rows[3], 0, 4, 1, 5);
        const f32x4 t2 = __builtin_shufflevector(rows[0], rows[1], 2, 6, 3, 7);
        const f32x4 t3 = __builtin_shufflevector(rows[2], rows[3], 2, 6, 3, 7);
        const f32x4 s2 = __builtin_shufflevector(t0, t1, 0, 1, 4, 5);
        const f32x4 s1 = __builtin_shufflevector(t0, t1, 2, 3, 6, 7);
        const f32x4 s0 = __builtin_shufflevector(t2, t3, 0, 1, 4, 5);
        const f32x4 sm1 = __builtin_shufflevector(t2, t3, 2, 3, 6, 7);
        return cubic_lagrange(f, sm1, s0, s1, s2);
    }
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
