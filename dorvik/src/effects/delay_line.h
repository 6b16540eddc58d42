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
#include <cstring>
#include <vector>

#include "dorvik/src/lanes/lagrange.h"
#include "dorvik/src/lanes/masks.h"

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

    // Linear read at a fractional age, clamped to 0 .. L - 1 (NaN reads age 0); 0 for an empty line.
    [[nodiscard]] float read_linear(float delay) const noexcept;

    // Silences every read and rewinds the write position, in constant time.
    void clear() noexcept {
        write_pos = 0;
        written = 0;
    }
};

// Inline: the effects read their lines several times a sample.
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

    return lanes::cubic_lagrange(f, sm1, s0, s1, s2);
}

inline float DelayLine::read_linear(float delay) const noexcept {
    const std::uint64_t n = samples.size();
    if (n == 0) return 0.0f;
    // The line is far shorter than 2^63 and d lies in 0 .. n - 1, so the signed conversions give
    // the unsigned ones' values in one instruction each. A NaN delay fails the first test and
    // lands on the lower end.
    const auto top = static_cast<float>(static_cast<std::int64_t>(n - 1));
    const float d = delay > 0.0f ? (delay < top ? delay : top) : 0.0f;
    const auto whole = static_cast<std::int64_t>(d);
    const auto i = static_cast<std::uint64_t>(whole);
    // Ages i and i + 1 (the latter wraps to age 0 only at the clamped end, where its weight is 0).
    std::uint64_t idx = write_pos + n - 1 - i;
    if (idx >= n) idx -= n;
    const float s0 = stored(idx);
    const float s1 = stored(idx == 0 ? n - 1 : idx - 1);
    return s0 + (s1 - s0) * (d - static_cast<float>(whole));
}

namespace line_lanes {

// The samples of ages i + 2, i + 1, i and i - 1 of a line of at least four slots, the one of age
// i - 1 in slot idx, read slot by slot as read_cubic does where they wrap or were not all written.
[[nodiscard, gnu::always_inline]] inline lanes::f32x4 row_at(const DelayLine& line, std::uint64_t idx) noexcept {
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

// The same out of line, for reads whose other lanes' values would be saved around it anyway.
[[nodiscard, gnu::noinline]] inline lanes::f32x4 row_checked(const DelayLine& line, std::uint64_t idx) noexcept {
    return row_at(line, idx);
}

}  // namespace line_lanes

// The samples of ages i + 1 and i in lanes 0 and 1 (lanes 2 and 3 0), as read_linear takes them.
[[nodiscard, gnu::always_inline]] inline lanes::f32x4 linear_pair(const DelayLine& line, std::uint64_t i) noexcept {
    const std::uint64_t n = line.samples.size();
    std::uint64_t idx = line.write_pos + n - 1 - i;
    if (idx >= n) idx -= n;
    if (idx >= 1 && idx < line.written) [[likely]] {
        std::uint64_t bits = 0;
        std::memcpy(&bits, line.samples.data() + idx - 1, sizeof bits);
        return reinterpret_cast<lanes::f32x4>(lanes::u64x2{bits, 0});
    }
    return lanes::f32x4{line.stored(idx == 0 ? n - 1 : idx - 1), line.stored(idx), 0.0f, 0.0f};
}

// Up to four linear reads of one line at once: lane k gives exactly what line.read_linear(delay[k])
// gives, for lines shorter than 2^31; the lanes from N on hold no read.
template <std::size_t N>
[[nodiscard, gnu::always_inline]] inline lanes::f32x4 read_linear_lanes(const DelayLine& line,
                                                                        lanes::f32x4 delay) noexcept {
    static_assert(N == 2 || N == 4);
    using lanes::f32x4;
    const std::uint64_t n = line.samples.size();
    if (n == 0) return lanes::splat(0.0f);
    const f32x4 d = lanes::clamp_or_low_lanes(delay, 0.0f, static_cast<float>(static_cast<std::int64_t>(n - 1)));
    // d lies in 0 .. L - 1, below 2^31.
    const lanes::i32x4 whole = __builtin_convertvector(d, lanes::i32x4);
    const f32x4 f = d - __builtin_convertvector(whole, f32x4);
    const auto pair = [&](int k) { return linear_pair(line, static_cast<std::uint32_t>(whole[k])); };
    const f32x4 a = pair(0);
    const f32x4 b = pair(1);
    if constexpr (N == 2) {
        const f32x4 s1_s0 = __builtin_shufflevector(a, b, 0, 4, 1, 5);
        const f32x4 s0 = __builtin_shufflevector(s1_s0, s1_s0, 2, 3, 2, 3);
        return s0 + (s1_s0 - s0) * f;
    } else {
        const f32x4 c = pair(2);
        const f32x4 e = pair(3);
        const f32x4 s1 = __builtin_shufflevector(__builtin_shufflevector(a, b, 0, 4, 0, 4),
                                                 __builtin_shufflevector(c, e, 0, 4, 0, 4), 0, 1, 4, 5);
        const f32x4 s0 = __builtin_shufflevector(__builtin_shufflevector(a, b, 1, 5, 1, 5),
                                                 __builtin_shufflevector(c, e, 1, 5, 1, 5), 0, 1, 4, 5);
        return s0 + (s1 - s0) * f;
    }
}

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
        return lanes::cubic_lagrange_pair(f, rows[0], rows[1]);
    } else {
        // Rows to one vector per age.
        const auto [s2, s1, s0, sm1] = lanes::transpose(rows);
        return lanes::cubic_lagrange(f, sm1, s0, s1, s2);
    }
}

// Four reads of one line at once: lane k gives exactly what line.read_cubic(delay[k]) gives. Lengths,
// positions and ages all lie below 2^28, so the slots are found in the lanes too, and the four
// rows are loaded side by side unless one of them wraps or was not all written.
[[nodiscard, gnu::always_inline]] inline lanes::f32x4 read_cubic_lanes(const DelayLine& line,
                                                                       lanes::f32x4 delay) noexcept {
    using lanes::f32x4;
    using lanes::i32x4;
    const std::size_t n = line.size();
    if (n == 0) return lanes::splat(0.0f);
    const float max_delay = n > 4 ? static_cast<float>(static_cast<std::int64_t>(n - 3)) : 1.0f;
    const f32x4 d = lanes::below_or(lanes::above_or(delay, lanes::splat(1.0f)), lanes::splat(max_delay));
    // d lies in 1 .. 2^28, where the conversion is exact.
    const i32x4 whole = __builtin_convertvector(d, i32x4);
    const f32x4 f = d - __builtin_convertvector(whole, f32x4);
    // Each lane's row holds the samples of ages i + 2, i + 1, i and i - 1, as they lie in the ring.
    std::array<f32x4, 4> rows;
    if (n >= 4) {
        const auto length = static_cast<std::int32_t>(n);
        i32x4 idx = static_cast<std::int32_t>(line.write_pos) + length - whole;  // age i - 1
        idx -= (idx > length - 1) & length;
        const i32x4 side_by_side = (idx > 2) & (static_cast<std::int32_t>(line.written) > idx);
        const auto at = [&idx](int k) { return static_cast<std::uint32_t>(idx[k]); };
        if (lanes::all_lanes(side_by_side)) [[likely]] {
            const float* samples = line.samples.data();
            rows = {lanes::load(samples + (at(0) - 3)), lanes::load(samples + (at(1) - 3)),
                    lanes::load(samples + (at(2) - 3)), lanes::load(samples + (at(3) - 3))};
        } else {
            rows = {line_lanes::row_at(line, at(0)), line_lanes::row_at(line, at(1)), line_lanes::row_at(line, at(2)),
                    line_lanes::row_at(line, at(3))};
        }
    } else {
        // A line shorter than four, by whole ages.
        const auto row = [&line](std::uint64_t i) {
            return f32x4{line.at_age(i + 2), line.at_age(i + 1), line.at_age(i), line.at_age(i - 1)};
        };
        rows = {row(static_cast<std::uint32_t>(whole[0])), row(static_cast<std::uint32_t>(whole[1])),
                row(static_cast<std::uint32_t>(whole[2])), row(static_cast<std::uint32_t>(whole[3]))};
    }
    const auto [s2, s1, s0, sm1] = lanes::transpose(rows);
    return lanes::cubic_lagrange(f, sm1, s0, s1, s2);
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

// The same read as a free function, as the Hall's loops and the networks' all-passes take it.
[[nodiscard]] inline float delay_read_cubic(const DelayLine& line, float delay) noexcept {
    return line.read_cubic(delay);
}

}  // namespace dorvik::effects
