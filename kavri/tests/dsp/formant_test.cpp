/*
 * Checks how a point on the vowel pad becomes five formants. The expected numbers show the pad's
 * scale: F1 rises with y from 250 Hz by 600 Hz, and F2 falls with x from 2500 Hz by 2000 Hz.
 * `vowel_positions` gives the points of a table's vowels, and `interpolate_formants` goes from a
 * point back to frequencies, bandwidths and levels. The tests cover known points first, then
 * modulation and its limits, then unusable input.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "kavri/src/dsp/formant_table.h"
#include "kavri/src/dsp/interpolate_formants.h"

namespace kavri::dsp {
namespace {

// Shared starting point: table 1 with a decay of 1, which leaves the table's bandwidths unscaled.
// Tests change single fields from here.
VoiceSettings tenor() {
    VoiceSettings s;
    s.table = 1;
    s.decay = 1.0f;
    return s;
}

// The third vowel has F1 650 Hz and F2 1080 Hz, so x = (2500 - 1080) / 2000 = 0.71 and y = (650 -
// 250) / 600 = 0.6667.
TEST(VowelPositions, TenorVowelsSitWhereTheirFirstTwoFormantsPutThem) {
    const auto p = vowel_positions(std::uint8_t{1});
    const std::array<PadPoint, 5> expected{
        {{0.315f, 0.0667f}, {0.40f, 0.25f}, {0.71f, 0.6667f}, {0.85f, 0.25f}, {0.95f, 0.1667f}}};
    for (std::size_t v = 0; v < 5; ++v) {
        EXPECT_NEAR(p[v].x, expected[v].x, 1e-4) << v;
        EXPECT_NEAR(p[v].y, expected[v].y, 1e-4) << v;
    }
}

// One pad point and the five frequencies, bandwidths and levels it must give.
struct Expected {
    float x, y;
    std::array<float, 5> hz, bw, db;
};

// The first point lies almost on the third vowel, so the upper formants match that vowel, while F1
// follows the pad exactly: 250 + 600 * 0.67 = 652 Hz, not 650. At the centre F1 and F2 are 550 and
// 1500 Hz and the remaining values are blends of several vowels.
TEST(InterpolateFormants, TenorAtTheDefaultsAndAtThePadCentre) {
    const std::array<Expected, 2> cases{{
        {0.71f, 0.67f, {652, 1080, 2650, 2900, 3250}, {80, 90, 120, 130, 140}, {0, -6, -7, -8, -22}},
        {0.5f,
         0.5f,
         {550, 1500, 2646.2f, 3022.0f, 3358.1f},
         {67.75f, 82.95f, 106.82f, 124.73f, 128.81f},
         {0, -11.32f, -11.35f, -12.35f, -23.05f}},
    }};
    for (const Expected& c : cases) {
        VoiceSettings s = tenor();
        s.pad_x = c.x;
        s.pad_y = c.y;
        const FormantSet f = interpolate_formants(s, VoiceModulation{});
        for (std::size_t k = 0; k < 5; ++k) {
            EXPECT_NEAR(f.formants[k].frequency, c.hz[k], 0.06) << c.x << " F" << k + 1;
            EXPECT_NEAR(f.formants[k].bandwidth, c.bw[k], 0.01) << c.x << " F" << k + 1;
            EXPECT_NEAR(f.formants[k].level, c.db[k], 0.01) << c.x << " F" << k + 1;
        }
        EXPECT_FLOAT_EQ(f.pad_x, c.x);
        EXPECT_FLOAT_EQ(f.pad_y, c.y);
    }
}

// Decay 2 must double each bandwidth and the offsets 1 to 5 dB must add to their own formants, so
// a mixed-up index shows.
TEST(InterpolateFormants, APointOnAVowelReproducesItsUpperFormantsBandwidthsAndLevels) {
    for (std::uint8_t table = 0; table < 4; ++table) {
        const VowelSet& set = vowel_set(table);
        const auto pos = vowel_positions(set);
        for (std::size_t v = 0; v < 5; ++v) {
            VoiceSettings s = tenor();
            s.table = table;
            s.decay = 2.0f;
            s.formant_db = {1, 2, 3, 4, 5};
            s.pad_x = pos[v].x;
            s.pad_y = pos[v].y;
            const FormantSet f = interpolate_formants(s, VoiceModulation{});
            for (std::size_t k = 0; k < 5; ++k) {
                // F1 and F2 are left out because they come from the pad position, not from the
                // blend of table entries.
                if (k >= 2) {
                    EXPECT_NEAR(f.formants[k].frequency, set[v][k].frequency, set[v][k].frequency * 1e-3);
                }
                EXPECT_NEAR(f.formants[k].bandwidth, 2.0f * set[v][k].bandwidth, 0.2);
                EXPECT_NEAR(f.formants[k].level, set[v][k].level + static_cast<float>(k + 1), 0.1);
            }
        }
    }
}

TEST(InterpolateFormants, ModulationShiftsClampsAndFloors) {
    VoiceSettings s = tenor();
    const FormantSet base = interpolate_formants(s, VoiceModulation{});

    VoiceModulation shift;
    // Shifts count in octaves, so 1 doubles every formant.
    shift.formant_shift = 1.0f;
    const FormantSet up = interpolate_formants(s, shift);
    for (std::size_t k = 0; k < 5; ++k)
        EXPECT_NEAR(up.formants[k].frequency, 2.0f * base.formants[k].frequency, 0.01f) << k;

    // The two shifts add for F2: 1 + 1 octaves gives a factor of 4, while F1 keeps its factor of
    // 2.
    shift.f2_freq = 1.0f;  // F2 alone by a further octave
    const FormantSet both = interpolate_formants(s, shift);
    EXPECT_NEAR(both.formants[1].frequency, 4.0f * base.formants[1].frequency, 0.01f);
    EXPECT_NEAR(both.formants[0].frequency, 2.0f * base.formants[0].frequency, 0.01f);

    shift.formant_shift = 10.0f;  // never above 12 kHz
    for (const Formant& fm : interpolate_formants(s, shift).formants) EXPECT_LE(fm.frequency, 12000.0f);

    // F1 offset far below zero: floored at 50 Hz before and after the shift.
    VoiceSettings low = tenor();
    // At y = 0 F1 is 250 Hz, and the offset takes it to -750. It is raised to 50, halved to 25 by
    // the shift, and raised to 50 again.
    low.pad_y = 0.0f;
    low.formant_hz[0] = -1000.0f;
    VoiceModulation down;
    down.formant_shift = -1.0f;
    EXPECT_FLOAT_EQ(interpolate_formants(low, down).formants[0].frequency, 50.0f);

    // Decay 0.1 with Bandwidth -1 scales by 0.025, floored at 5 Hz.
    VoiceSettings narrow = tenor();
    // The factor is 0.1 * 0.25, so Bandwidth -1 alone divides by four. A base width of 80 Hz would
    // become 2 Hz and is raised to 5; only widths above 200 Hz escape the floor.
    narrow.decay = 0.1f;
    VoiceModulation bw;
    bw.bandwidth = -1.0f;
    const FormantSet thin = interpolate_formants(narrow, bw);
    for (std::size_t k = 0; k < 5; ++k)
        EXPECT_FLOAT_EQ(thin.formants[k].bandwidth, std::max(5.0f, 0.025f * base.formants[k].bandwidth));

    // The pad point leaves 0 ... 1 only clamped, and the set shows the clamped point.
    VoiceModulation far;
    // Modulation adds to the pad setting before the clamp, so these values land on the corner x =
    // 1, y = 0, where F2 and F1 have their lowest pad values.
    far.vowel_x = 2.0f;
    far.vowel_y = -3.0f;
    const FormantSet edge = interpolate_formants(s, far);
    EXPECT_EQ(edge.pad_x, 1.0f);
    EXPECT_EQ(edge.pad_y, 0.0f);
    EXPECT_FLOAT_EQ(edge.formants[0].frequency, 250.0f);
    EXPECT_FLOAT_EQ(edge.formants[1].frequency, 500.0f);

    // A pad value that is not a number reads as the pad's lower edge instead of poisoning the set.
    VoiceSettings broken = tenor();
    // A NaN fails every ordered comparison, so an ordinary clamp could let it through. The levels
    // depend on the pad point, which makes them a good place to see it spread.
    broken.pad_x = std::numeric_limits<float>::quiet_NaN();
    const FormantSet safe = interpolate_formants(broken, VoiceModulation{});
    EXPECT_EQ(safe.pad_x, 0.0f);
    for (const Formant& fm : safe.formants) EXPECT_TRUE(std::isfinite(fm.level));
}

// An index that is too large falls back to table 0 and is not clamped to the last one. Exact
// equality is fair because both calls should do the same arithmetic.
TEST(InterpolateFormants, TableIndexOutsideTheFourSetsSelectsBass) {
    VoiceSettings bass = tenor();
    bass.table = 0;
    VoiceSettings wild = tenor();
    wild.table = 7;
    const FormantSet a = interpolate_formants(bass, VoiceModulation{});
    const FormantSet b = interpolate_formants(wild, VoiceModulation{});
    for (std::size_t k = 0; k < 5; ++k) EXPECT_EQ(a.formants[k].frequency, b.formants[k].frequency);
}

}  // namespace
}  // namespace kavri::dsp
