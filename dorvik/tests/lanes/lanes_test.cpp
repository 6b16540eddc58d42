// The vector lanes against the scalar expressions their comments name, bit for bit, over the
// values where vector and scalar code part most easily: signed zeros, subnormals, the ends of the
// normal range, infinities and NaN. Every value meets every other in every lane.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "dorvik/src/lanes/lagrange.h"
#include "dorvik/src/lanes/masks.h"
#include "dorvik/src/lanes/svf_step.h"
#include "dorvik/src/lanes/vector.h"

namespace dorvik::lanes {
namespace {

// The special values, and a few plain ones whose sums and products round, so that arithmetic
// taken in another order shows too.
template <typename T>
std::vector<T> special_values() {
    using L = std::numeric_limits<T>;
    return {T(0),          -T(0),          L::denorm_min(), -L::denorm_min(),
            L::min(),      -L::min(),      L::max(),        -L::max(),
            L::infinity(), -L::infinity(), L::quiet_NaN(),  -L::quiet_NaN(),
            T(1),          T(-1.5),        T(0.1),          T(-0.7),
            T(3.1415927)};
}

const std::vector<float> kValues = special_values<float>();
const std::vector<double> kDoubles = special_values<double>();

std::uint32_t bits_of(float x) { return std::bit_cast<std::uint32_t>(x); }
std::uint64_t bits_of(double x) { return std::bit_cast<std::uint64_t>(x); }

// Four values of the table from `start` on, wrapping: over every start each value takes each lane.
f32x4 quad(std::size_t start) {
    const std::size_t n = kValues.size();
    return f32x4{kValues[start % n], kValues[(start + 1) % n], kValues[(start + 2) % n], kValues[(start + 3) % n]};
}

f64x2 pair_of(std::size_t start) {
    return f64x2{kDoubles[start % kDoubles.size()], kDoubles[(start + 1) % kDoubles.size()]};
}

// Every (a, b) of the table side by side: lane k pairs value start + k with value start + k + shift.
template <typename F>
void each_pairing(F f) {
    const std::size_t n = kValues.size();
    for (std::size_t shift = 0; shift < n; ++shift) {
        for (std::size_t start = 0; start < n; ++start) f(quad(start), quad(start + shift));
    }
}

std::string lane_note(const char* name, int lane, float a, float b = 0.0f) {
    return std::string(name) + " lane " + std::to_string(lane) + " of " + std::to_string(a) + ", " +
           std::to_string(b) + " (bits " + std::to_string(bits_of(a)) + ", " + std::to_string(bits_of(b)) + ")";
}

// For the kernels' arithmetic: the same bits, or NaN for NaN. Where two NaNs meet in an addition
// or a product, whose bits survive is the first operand's, and the compiler may order the operands
// of either code as it likes; a selection or a mask never does arithmetic, so it is held to the bits.
::testing::AssertionResult same_value(float got, float want) {
    if (bits_of(got) == bits_of(want) || (std::isnan(got) && std::isnan(want))) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << got << " (bits " << bits_of(got) << ") for " << want << " (bits "
                                         << bits_of(want) << ")";
}

// A mask lane as the comparisons give it: all ones where the test holds.
std::int32_t mask_of(bool holds) { return holds ? -1 : 0; }

TEST(LanesSpecialValues, FloatHelpersAreTheirScalarExpressions) {
    struct Unary {
        const char* name;
        std::function<f32x4(f32x4)> lanes;
        std::function<float(float)> scalar;
    };
    const std::vector<Unary> unary{
        {"abs_lanes", [](f32x4 v) { return abs_lanes(v); }, [](float x) { return std::fabs(x); }},
        {"sqrt_lanes", [](f32x4 v) { return sqrt_lanes(v); }, [](float x) { return std::sqrt(x); }},
        {"normal_or_zero", [](f32x4 v) { return normal_or_zero(v); },
         [](float x) { return std::isnormal(x) ? x : 0.0f; }},
        {"finite_or_zero", [](f32x4 v) { return finite_or_zero(v); },
         [](float x) { return std::isfinite(x) ? x : 0.0f; }},
    };
    for (const Unary& u : unary) {
        for (std::size_t start = 0; start < kValues.size(); ++start) {
            const f32x4 v = quad(start);
            const f32x4 got = u.lanes(v);
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(bits_of(got[k]), bits_of(u.scalar(v[k]))) << lane_note(u.name, k, v[k]);
        }
    }

    // The masks the choices take are comparisons of the table's values, so they are set, clear and
    // mixed in every way.
    struct Binary {
        const char* name;
        std::function<f32x4(f32x4, f32x4)> lanes;
        std::function<float(float, float)> scalar;
    };
    const std::vector<Binary> binary{
        {"above_or", [](f32x4 a, f32x4 b) { return above_or(a, b); }, [](float a, float b) { return a > b ? a : b; }},
        {"below_or", [](f32x4 a, f32x4 b) { return below_or(a, b); }, [](float a, float b) { return a < b ? a : b; }},
        {"pick", [](f32x4 a, f32x4 b) { return pick(a < b, a, b); }, [](float a, float b) { return a < b ? a : b; }},
        {"keep_where", [](f32x4 a, f32x4 b) { return keep_where(a == b, a); },
         [](float a, float b) { return a == b ? a : 0.0f; }},
        {"clear_where", [](f32x4 a, f32x4 b) { return clear_where(a <= b, a); },
         [](float a, float b) { return a <= b ? 0.0f : a; }},
    };
    for (const Binary& op : binary) {
        each_pairing([&](f32x4 a, f32x4 b) {
            const f32x4 got = op.lanes(a, b);
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(bits_of(got[k]), bits_of(op.scalar(a[k], b[k]))) << lane_note(op.name, k, a[k], b[k]);
        });
    }
}

// The clamps over every value, between every pair of ordered bounds the table holds.
TEST(LanesSpecialValues, ClampsAreTheirScalarExpressions) {
    for (const float lo : kValues) {
        for (const float hi : kValues) {
            if (std::isnan(lo) || std::isnan(hi) || hi < lo) continue;
            for (std::size_t start = 0; start < kValues.size(); ++start) {
                const f32x4 v = quad(start);
                const f32x4 by_vectors = clamp_lanes(v, splat(lo), splat(hi));
                const f32x4 by_floats = clamp_lanes(v, lo, hi);
                for (int k = 0; k < 4; ++k) {
                    const float want = std::clamp(v[k], lo, hi);
                    EXPECT_EQ(bits_of(by_vectors[k]), bits_of(want)) << lane_note("clamp_lanes", k, v[k], lo) << hi;
                    EXPECT_EQ(bits_of(by_floats[k]), bits_of(want)) << lane_note("clamp_lanes", k, v[k], lo) << hi;
                }
                if (!(lo < hi)) continue;
                const f32x4 low = clamp_or_low_lanes(v, lo, hi);
                for (int k = 0; k < 4; ++k) {
                    const float want = v[k] > lo ? (v[k] < hi ? v[k] : hi) : lo;
                    EXPECT_EQ(bits_of(low[k]), bits_of(want)) << lane_note("clamp_or_low_lanes", k, v[k], lo) << hi;
                }
            }
        }
    }
}

TEST(LanesSpecialValues, MasksAreTheirScalarTests) {
    for (std::size_t start = 0; start < kValues.size(); ++start) {
        const f32x4 v = quad(start);
        const i32x4 finite = finite_lanes(v);
        const i32x4 neighbours = finite_neighbours(v);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(bits(v)[k], static_cast<std::int32_t>(bits_of(v[k]))) << lane_note("bits", k, v[k]);
            EXPECT_EQ(finite[k], mask_of(std::isfinite(v[k]))) << lane_note("finite_lanes", k, v[k]);
            const int other = k ^ 1;
            EXPECT_EQ(neighbours[k], mask_of(std::isfinite(v[k]) && std::isfinite(v[other])))
                << lane_note("finite_neighbours", k, v[k], v[other]);
        }
        for (const float below : kValues) {
            const i32x4 tiny = tiny_lanes(v, below);
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(tiny[k], mask_of(std::fabs(v[k]) < below)) << lane_note("tiny_lanes", k, v[k], below);
        }
        // Masks set and clear in every pattern the table's finiteness makes.
        const i32x4 pair = both_of_pair(finite);
        const i32x4 neighbour = both_of_neighbours(finite);
        int set = 0;
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(pair[k], finite[k] & finite[k ^ 2]) << lane_note("both_of_pair", k, v[k]);
            EXPECT_EQ(neighbour[k], finite[k] & finite[k ^ 1]) << lane_note("both_of_neighbours", k, v[k]);
            if (finite[k] != 0) set |= 1 << k;
        }
        EXPECT_EQ(mask_bits(finite), set) << start;
        EXPECT_EQ(all_lanes(finite), set == 0xf) << start;
    }
    each_pairing([](f32x4 a, f32x4 b) {
        const int same = same_bits_lanes(a, b);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ((same >> k) & 1, bits_of(a[k]) == bits_of(b[k]) ? 1 : 0)
                << lane_note("same_bits_lanes", k, a[k], b[k]);
        EXPECT_EQ(same >> 4, 0);
    });
}

TEST(LanesSpecialValues, DoubleLanesAreTheirScalarExpressions) {
    const auto mask = [](bool holds) { return holds ? ~std::uint64_t{0} : std::uint64_t{0}; };
    const std::size_t n = kDoubles.size();
    for (std::size_t shift = 0; shift < n; ++shift) {
        for (std::size_t start = 0; start < n; ++start) {
            const f64x2 a = pair_of(start);
            const f64x2 b = pair_of(start + shift);
            const f64x2 less = less_lanes(a, b);
            const f64x2 equal = equal_lanes(a, b);
            const f64x2 abs = abs_lanes(a);
            const f64x2 both = mask_and(less, equal);
            const f64x2 either = mask_or(less, equal);
            const f64x2 less_not = mask_and_not(less, a);
            for (int k = 0; k < 2; ++k) {
                const std::string at =
                    std::to_string(a[k]) + ", " + std::to_string(b[k]) + " lane " + std::to_string(k);
                EXPECT_EQ(bits_of(less[k]), mask(a[k] < b[k])) << "less_lanes " << at;
                EXPECT_EQ(bits_of(equal[k]), mask(a[k] == b[k])) << "equal_lanes " << at;
                EXPECT_EQ(bits_of(abs[k]), bits_of(std::fabs(a[k]))) << "abs_lanes " << at;
                EXPECT_EQ(bits_of(both[k]), mask(a[k] < b[k] && a[k] == b[k])) << "mask_and " << at;
                EXPECT_EQ(bits_of(either[k]), mask(a[k] < b[k] || a[k] == b[k])) << "mask_or " << at;
                EXPECT_EQ(bits_of(less_not[k]), a[k] < b[k] ? 0 : bits_of(a[k])) << "mask_and_not " << at;
            }
            EXPECT_EQ(all_lanes(less), a[0] < b[0] && a[1] < b[1]) << start << " " << shift;
            EXPECT_EQ(bits_of(splat(a[0])[1]), bits_of(a[0]));
        }
    }
    // Both lanes stepped plainly: every value finite, whose sum stays finite, and the states not
    // both tiny.
    for (const double tiny : {1e-30, std::numeric_limits<double>::min()}) {
        for (std::size_t i = 0; i < n; ++i) {
            for (std::size_t j = 0; j < n; ++j) {
                const f64x2 y = pair_of(i);
                const f64x2 s1 = pair_of(j);
                const f64x2 s2 = pair_of(i + j);
                bool want = true;
                for (int k = 0; k < 2; ++k) {
                    const double m1 = std::fabs(s1[k]);
                    const double m2 = std::fabs(s2[k]);
                    want = want && std::isfinite((std::fabs(y[k]) + m1) + m2) && !(m1 < tiny && m2 < tiny);
                }
                EXPECT_EQ(plain_lanes(y, s1, s2, tiny), want) << i << " " << j << " " << tiny;
            }
        }
    }
}

// The kernels written once for one value and for lanes: each lane takes the one-value operations.
TEST(LanesSpecialValues, KernelsTakeTheOneValueOperations) {
    // Fractions as the reads make them: a whole part taken off, never -0; the plain ones round
    // in every weight, so a weight that took its operations in another order would show.
    const std::array<float, 7> fractions{0.0f,   std::numeric_limits<float>::denorm_min(),
                                         std::numeric_limits<float>::min(),
                                         0.1f,   0.375f,
                                         0.7f,   std::nextafter(1.0f, 0.0f)};
    const std::size_t n = kValues.size();
    for (const float f0 : fractions) {
        for (std::size_t start = 0; start < n; ++start) {
            for (std::size_t shift = 1; shift < n; shift += 3) {
                const f32x4 row_a = quad(start);  // ages i + 2, i + 1, i, i - 1
                const f32x4 row_b = quad(start + shift);
                const f32x4 f{f0, fractions[start % fractions.size()], f0, f0};
                const f32x4 paired = cubic_lagrange_pair(f, row_a, row_b);
                const f32x4 sidewise = cubic_lagrange(f, row_b, row_a, quad(start + 1), quad(start + 2));
                for (int r = 0; r < 2; ++r) {
                    const f32x4 row = r == 0 ? row_a : row_b;
                    const float want = cubic_lagrange(f[r], row[3], row[2], row[1], row[0]);
                    EXPECT_TRUE(same_value(paired[r], want)) << lane_note("cubic_lagrange_pair", r, f[r], row[2]);
                }
                for (int k = 0; k < 4; ++k) {
                    const float want = cubic_lagrange(f[k], row_b[k], row_a[k], quad(start + 1)[k], quad(start + 2)[k]);
                    EXPECT_TRUE(same_value(sidewise[k], want)) << lane_note("cubic_lagrange", k, f[k], row_a[k]);
                }
            }
        }
    }

    // The coefficients of a 1 kHz split at 48 kHz and of a resonant 2 kHz filter, as Svf makes
    // them from the prewarped cutoff g and the damping k.
    const auto design = [](float g, float k) {
        const float c1 = 1.0f / ((k + g) * g + 1.0f);
        return std::array<float, 4>{c1, g * c1, g * (g * c1), k};
    };
    const std::array<std::array<float, 4>, 2> designs{design(0.06554346f, 2.0f), design(0.1316525f, 0.1f)};
    for (const auto& [c1, c2, c3, k] : designs) {
        const f32x4 own_c1{c1, c2, c1, c3};
        for (std::size_t start = 0; start < n; ++start) {
            for (std::size_t shift = 0; shift < n; ++shift) {
                const f32x4 x = quad(start);
                const f32x4 s1 = quad(start + shift);
                const f32x4 s2 = quad(start + 2 * shift + 1);
                const SvfStep<f32x4> shared = svf_step(x, s1, s2, c1, c2, c3);
                const SvfStep<f32x4> own = svf_step(x, s1, s2, own_c1, splat(c2), splat(c3));
                const f32x4 high = svf_high(x, k, shared);
                for (int l = 0; l < 4; ++l) {
                    const SvfStep<float> one = svf_step(x[l], s1[l], s2[l], c1, c2, c3);
                    const SvfStep<float> one_own = svf_step(x[l], s1[l], s2[l], own_c1[l], c2, c3);
                    const std::string at = lane_note("svf_step", l, x[l], s1[l]) + " s2 " + std::to_string(s2[l]);
                    EXPECT_TRUE(same_value(shared.low[l], one.low)) << at;
                    EXPECT_TRUE(same_value(shared.band[l], one.band)) << at;
                    EXPECT_TRUE(same_value(shared.s1[l], one.s1)) << at;
                    EXPECT_TRUE(same_value(shared.s2[l], one.s2)) << at;
                    EXPECT_TRUE(same_value(own.low[l], one_own.low)) << at;
                    EXPECT_TRUE(same_value(own.s1[l], one_own.s1)) << at;
                    EXPECT_TRUE(same_value(high[l], svf_high(x[l], k, one))) << at;
                }
            }
        }
    }
}

// Loads, stores and shuffles move values without touching a bit, NaN payloads and signs included.
TEST(LanesSpecialValues, MovesKeepEveryBit) {
    const std::size_t n = kValues.size();
    for (std::size_t start = 0; start < n; ++start) {
        alignas(16) std::array<float, 8> memory{};
        for (std::size_t i = 0; i < memory.size(); ++i) memory[i] = kValues[(start + i) % n];
        const auto same = [](f32x4 v, std::array<float, 4> want, const char* name) {
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(bits_of(v[k]), bits_of(want[static_cast<std::size_t>(k)])) << lane_note(name, k, v[k]);
        };
        const float* p = memory.data();
        const f32x4 a = load(p);
        const f32x4 b = load(p + 4);
        same(a, {p[0], p[1], p[2], p[3]}, "load");
        f32x4 into;
        load_into(into, p + 1);
        same(into, {p[1], p[2], p[3], p[4]}, "load_into");
        load_aligned_into(into, p + 4);
        same(into, {p[4], p[5], p[6], p[7]}, "load_aligned_into");
        std::array<float, 4> stored{};
        store(stored.data(), b);
        same(load(stored.data()), {p[4], p[5], p[6], p[7]}, "store");
        same(load_low(p + 2), {p[2], 0.0f, 0.0f, 0.0f}, "load_low");
        same(load_low_pair(p + 3), {p[3], p[4], 0.0f, 0.0f}, "load_low_pair");
        same(from_left_right({p[5], p[6]}), {p[5], p[6], 0.0f, 0.0f}, "from_left_right");
        same(interleave_low(a, b), {p[0], p[4], p[1], p[5]}, "interleave_low");
        same(upper(a), {p[2], p[3], p[2], p[3]}, "upper");
        same(join(a, b), {p[0], p[1], p[4], p[5]}, "join");
        same(splat(p[7]), {p[7], p[7], p[7], p[7]}, "splat");
        const auto [left, right] = left_right(b);
        EXPECT_EQ(bits_of(left), bits_of(p[4]));
        EXPECT_EQ(bits_of(right), bits_of(p[5]));
        const std::array<f32x4, 4> rows{a, b, quad(start + 2), quad(start + 5)};
        const std::array<f32x4, 4> columns = transpose(rows);
        for (std::size_t c = 0; c < 4; ++c) {
            same(columns[c], {rows[0][c], rows[1][c], rows[2][c], rows[3][c]}, "transpose");
        }
    }
}

}  // namespace
}  // namespace dorvik::lanes
