/*
 * Checks the distortion and scope displays at two levels: the numbers they are drawn from, and the
 * scene that results. Harmonic levels and scope columns are computed directly and compared with
 * values worked out by hand. The display tests instead build a widget in a script, draw it, and
 * find its parts in the scene by text, colour or stroke width, so a change to those colours or
 * widths must be made here too. Each test makes its own settings or samples, and none depends on
 * another having run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <span>
#include <vector>

#include "velmar/src/widgets/display_colors.h"
#include "velmar/src/widgets/distortion_display.h"
#include "velmar/src/widgets/scope_display.h"
#include "velmar/tests/support/scene.h"

namespace velmar::widgets {
namespace {

using testing::El;
using testing::Script;

// Fields not set here, shape and keep among them, hold their defaults; tests that vary one of
// those set it on the returned copy.
DistortionSettings soft(float bias) {
    DistortionSettings s;
    s.drive = 6.0f;
    s.tone = 1.0f;  // flat: the harmonics are the shaper's own
    s.bias = bias;
    return s;
}

// A shaper with f(-x) = -f(x) turns a sine into a wave whose second half mirrors the first, which
// cancels the even harmonics up to rounding, hence the 1e-5. A bias moves the sine off the centre
// of the curve and breaks that symmetry. Harmonic n is stored at index n - 1.
TEST(DistortionHarmonics, SymmetricShapersMakeOddHarmonicsOnlyAndBiasAddsEvenOnes) {
    for (const std::uint8_t shape : {std::uint8_t{0}, std::uint8_t{1}, std::uint8_t{2}}) {
        DistortionSettings s = soft(0.0f);
        s.shape = shape;
        const auto odd = distortion_harmonics(s);
        EXPECT_GT(odd[0], 0.2f) << "the fundamental, shape " << int{shape};
        EXPECT_GT(odd[2], 0.01f) << "the third";
        for (std::size_t n = 2; n <= shown_harmonics; n += 2) EXPECT_LT(odd[n - 1], 1e-5f) << n;
        s.bias = 0.3f;
        const auto biased = distortion_harmonics(s);
        EXPECT_GT(biased[1], 0.01f) << "the second, shape " << int{shape};
    }
    // Barely driven, the soft shaper nearly passes the sine.
    DistortionSettings clean = soft(0.0f);
    clean.drive = 1.0f;
    const auto h = distortion_harmonics(clean);
    EXPECT_LT(h[2], 0.1f * h[0]);
}

TEST(DistortionHarmonics, DarkToneDampsTheUpperHarmonicsMore) {
    DistortionSettings bright = soft(0.0f), dark = soft(0.0f);
    dark.tone = 0.0f;
    const auto b = distortion_harmonics(bright), d = distortion_harmonics(dark);
    // Each harmonic is compared with its own bright level, so the shaper's spectrum drops out and
    // the tone's effect remains. If the fundamental kept 0.8 of its level, the fifteenth would
    // have to keep less than 0.4.
    EXPECT_LT(d[14] / b[14], 0.5f * (d[0] / b[0]));
}

testing::Scene draw_distortion(const DistortionSettings& s) {
    Script script([&] { return El(DistortionDisplay(s)); }, {300, 220});
    return testing::draw_scene(script);
}

// Compares the colour with its alpha set to 1, so bars of any translucency match, then leaves out
// opaque quads of the same colour, which are not bars.
std::size_t cyan_bars(const testing::Scene& scene) {
    std::size_t n = 0;
    for (const auto& q : scene.quads)
        if (q.color.with_alpha(1) == second_curve_color && q.color.a < 1) ++n;
    return n;
}

// A bias of 0.01 still counts as none, and the sign makes no difference to the caption or the
// bars.
TEST(DistortionDisplay, CaptionAndEvenBarsFollowTheBias) {
    const struct {
        float bias;
        const char* caption;
        std::size_t cyan;
    } cases[] = {
        {0.0f, "harmonics", 0},
        {0.01f, "harmonics", 0},
        {-0.3f, "harmonics (even in cyan)", 7},  // 2, 4, … 14
        {0.3f, "harmonics (even in cyan)", 7},
    };
    for (const auto& c : cases) {
        const auto scene = draw_distortion(soft(c.bias));
        EXPECT_TRUE(scene.has_text(c.caption)) << c.bias;
        EXPECT_EQ(cyan_bars(scene), c.cyan) << c.bias;
    }
}

// Bars under 16 px apart name every other harmonic, so that "10" to "15" do not run together.
TEST(DistortionDisplay, NarrowHarmonicBarsNameEveryOtherOne) {
    for (const float width : {300.0f, 520.0f}) {  // bars 8.7 and 18.9 px apart
        Script script([&] { return El(DistortionDisplay(soft(0.3f))); }, {width, 220});
        const auto scene = testing::draw_scene(script);
        for (const char* odd : {"1", "11", "13", "15"}) EXPECT_TRUE(scene.has_text(odd)) << odd << " at " << width;
        // The comparison is the expected value: the even names must be absent at 300 px and
        // present at 520 px.
        for (const char* even : {"10", "12", "14"}) EXPECT_EQ(scene.has_text(even), width > 400) << even << " at " << width;
    }
}

// The 1.4 px stroke width stands for the clean lows curve in this scene, so no other stroke may
// use it. The low cut label does not depend on keep.
TEST(DistortionDisplay, CleanLowsAreShownOnlyWhileSomethingIsKept) {
    DistortionSettings s = soft(0.0f);
    s.keep = 0.0f;
    const auto none = draw_distortion(s);
    EXPECT_FALSE(none.has_text("clean lows"));
    EXPECT_TRUE(none.strokes_of_width(1.4f).empty());
    EXPECT_TRUE(none.has_text("low cut"));
    s.keep = 0.5f;
    const auto kept = draw_distortion(s);
    EXPECT_TRUE(kept.has_text("clean lows"));
    ASSERT_EQ(kept.strokes_of_width(1.4f).size(), 1u);
    EXPECT_EQ(kept.strokes_of_width(1.4f)[0].color, second_curve_color);
}

// Edges as absolute positions, with y growing downwards, so that neighbouring columns can be
// compared directly.
struct Column {
    float top, bottom;
};
// Also checks that columns arrive in order and without gaps. With the default centre and height,
// full scale is 0.45 * 100 = 45 px, so +1 lies at y = 5 and -1 at y = 95.
std::vector<Column> columns_of(std::span<const float> samples, std::size_t n, float centre = 50, float height = 100) {
    std::vector<Column> out;
    for_each_scope_column(samples, n, centre, height, [&](std::size_t i, ScopeColumn c) {
        EXPECT_EQ(i, out.size());
        out.push_back({c.top, c.top + c.height});
    });
    return out;
}

TEST(ScopeColumns, WiderThanTheSamplesEmptyColumnsSitOnTheCentreAndStillJoin) {
    std::vector<float> samples(1024, 0.5f);
    const auto cols = columns_of(samples, 2000);
    ASSERT_EQ(cols.size(), 2000u);
    const float level = 50 - 0.5f * 0.45f * 100;
    std::size_t empty = 0;
    for (std::size_t i = 0; i < cols.size(); ++i) {
        // Column i covers the samples from 1024 * i / 2000 up to, but not including, 1024 * (i +
        // 1) / 2000, in whole numbers. Column 0 covers 0 to 0 and is empty; column 1 covers 0 to 1
        // and holds the first sample. Each sample falls in one column, which leaves 976 empty.
        const bool has_samples = 1024 * i / 2000 < 1024 * (i + 1) / 2000;
        if (!has_samples) {
            ++empty;
            EXPECT_LE(cols[i].top, 50);
            EXPECT_GE(cols[i].bottom, 50) << "column " << i << " reaches the centre line";
        }
        // Two columns join when their spans overlap or touch, which takes both comparisons: one
        // for a step down, one for a step up.
        if (i > 0) {
            EXPECT_LE(cols[i].top, cols[i - 1].bottom) << "column " << i << " joins the one before";
            EXPECT_GE(cols[i].bottom, cols[i - 1].top) << "column " << i;
        }
        EXPECT_GE(cols[i].top, level - 1e-4f);
    }
    EXPECT_EQ(empty, 2000u - 1024u);
}

// Two samples go to each column: 5 and NaN, -0.2 and NaN, -1 and -3, then NaN twice. The last
// column has no level of its own, so it starts at the centre and stretches down to 95 to meet the
// one before.
TEST(ScopeColumns, ClampsSkipsNaNAndJoinsASteepEdge) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> samples = {5.0f, nan, -0.2f, nan, -1.0f, -3.0f, nan, nan};
    const auto cols = columns_of(samples, 4);
    ASSERT_EQ(cols.size(), 4u);
    EXPECT_FLOAT_EQ(cols[0].top, 50 - 45) << "clamped to +1";
    EXPECT_FLOAT_EQ(cols[0].bottom, 50 - 45 + 1.5f) << "at least 1.5 px";
    EXPECT_FLOAT_EQ(cols[1].top, 50 - 45) << "reaches up to the column before";
    EXPECT_FLOAT_EQ(cols[1].bottom, 50 + 0.2f * 45);
    EXPECT_FLOAT_EQ(cols[2].bottom, 50 + 45) << "clamped to -1";
    EXPECT_FLOAT_EQ(cols[3].top, 50) << "only NaN: the centre";
    EXPECT_FLOAT_EQ(cols[3].bottom, 50 + 45);
    EXPECT_TRUE(columns_of(samples, 0).empty());
}

// The window is larger than the display on purpose: 96 columns from x = 8 show that the trace
// keeps its own size. The sine repeats every 200 samples, so the ring holds about 20 periods, and
// the peaks should lie 0.8 * 0.45 * 16 = 5.76 px either side of y = 16.
TEST(ScopeDisplay, DrawsOneColumnPerPixelOfItsFixedSize) {
    auto ring = dorvik::osc_buffer::OscBuffer::create();
    for (int i = 0; i < 4096; ++i)
        ring->push(0.8f * std::sin(2 * std::numbers::pi_v<float> * static_cast<float>(i) / 200));
    Script s([&] { return El(ScopeDisplay(ring).color(Palette::accent)); }, {300, 100});
    const auto trace = testing::draw_scene(s).quads_of(Palette::accent);
    ASSERT_EQ(trace.size(), 96u);
    EXPECT_FLOAT_EQ(trace.front().bounds.x, 8);
    float top = 1e9f, bottom = -1e9f;
    for (const auto& q : trace) {
        top = std::min(top, q.bounds.y);
        bottom = std::max(bottom, q.bounds.bottom());
    }
    EXPECT_NEAR(top, 16 - 0.8f * 0.45f * 16, 0.05f);
    EXPECT_GE(bottom, 16 + 0.8f * 0.45f * 16 - 0.05f);
    EXPECT_LE(bottom, 16 + 0.8f * 0.45f * 16 + 1.5f) << "a column is at least 1.5 px high";
}

}  // namespace
}  // namespace velmar::widgets
