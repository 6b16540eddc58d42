// The displays' snapshot: a sounding voice's published values with their floors, or the
// parameters' sound with the pitch of the last note.
#include "kavri/src/editor/display_snapshot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kavri/src/dsp/interpolate_formants.h"
#include "kavri/src/lib/voice_display.h"

namespace kavri::editor {
namespace {

// The published array: pitch, sounding flag, rise and length in seconds, octave and the two pad
// positions in slots 0 to 6, then frequency, bandwidth and level of five formants. Formant k
// begins at 7 + 3k, so the last takes slots 19 to 21 and the array needs 22 floats.
std::vector<float> sounding() {
    std::vector<float> v(22, 0.0f);
    v[0] = 220.0f;
    v[1] = 1.0f;
    v[2] = 0.002f;
    v[3] = 0.03f;
    v[4] = 1.5f;
    v[5] = 0.25f;
    v[6] = 0.75f;
    for (std::size_t k = 0; k < 5; ++k) {
        v[7 + 3 * k] = 500.0f * static_cast<float>(k + 1);
        v[8 + 3 * k] = 60.0f;
        v[9 + 3 * k] = -6.0f * static_cast<float>(k);
    }
    return v;
}

TEST(DisplaySnapshot, ASoundingVoiceShowsWhatItPublishedWithTheFloors) {
    auto v = sounding();
    v[0] = 10.0f;          // pitch below 20 Hz
    v[2] = 0.0f;           // rise below 1e-5 s
    v[3] = std::nanf("");  // length not a number
    v[8] = 0.2f;           // bandwidth below 1 Hz
    v[10] = -1.0f;         // frequency below 1 Hz
    v[9] = -30.0f;         // levels may be negative
    const DisplaySnapshot s = snapshot_from_array(v, true);
    EXPECT_TRUE(s.active);
    EXPECT_TRUE(s.vosim);
    EXPECT_EQ(s.pitch, 20.0f);
    EXPECT_EQ(s.rise, 1e-5f);
    // NaN must end at the floor as well. Comparisons with NaN are false, so std::max(value, floor)
    // would hand it on.
    EXPECT_EQ(s.length, 0.001f);
    EXPECT_EQ(s.octave, 1.5f);
    EXPECT_EQ(s.pad_x, 0.25f);
    EXPECT_EQ(s.pad_y, 0.75f);
    EXPECT_EQ(s.formants[0].frequency, 500.0f);
    EXPECT_EQ(s.formants[0].bandwidth, 1.0f);
    EXPECT_EQ(s.formants[0].level, -30.0f);
    EXPECT_EQ(s.formants[1].frequency, 1.0f);
    EXPECT_EQ(s.formants[4].level, -24.0f);

    // What a short array lacks reads as the defaults: not sounding, the floors, zeros.
    const DisplaySnapshot short_one = snapshot_from_array(std::span<const float>(v.data(), 1), false);
    // The single float is the pitch; the sounding flag in slot 1 is missing, which reads as no
    // voice.
    EXPECT_FALSE(short_one.active);
    EXPECT_EQ(short_one.rise, 1e-5f);
    EXPECT_EQ(short_one.length, 0.001f);
    EXPECT_EQ(short_one.formants[2].frequency, 1.0f);
    EXPECT_EQ(short_one.formants[2].bandwidth, 1.0f);
    EXPECT_EQ(short_one.formants[2].level, 0.0f);

    auto params = params::KavriParams::make_default();
    auto shared = dorvik::shared::SharedFloats::create(22);
    shared->store_all(sounding());
    // With the flag set, the published values win over the parameters. The array has no slot for
    // the model, so that comes from the parameters, whose default gives false.
    EXPECT_EQ(display_snapshot(params, *shared), snapshot_from_array(sounding(), false));
}

TEST(DisplaySnapshot, WithoutAVoiceTheParametersSoundAtTheLastNotesPitch) {
    auto params = params::KavriParams::make_default();
    auto shared = dorvik::shared::SharedFloats::create(22);
    DisplaySnapshot s = display_snapshot(params, *shared);
    EXPECT_FALSE(s.active);
    EXPECT_FLOAT_EQ(s.pitch, 146.83f);
    // The expected pad and formants go through the voice's own interpolation with neutral
    // modulation, so the idle display matches what an unmodulated note would sound like.
    const auto expected = dsp::interpolate_formants(lib::voice_params_snapshot(params), dsp::VoiceModulation{});
    EXPECT_EQ(s.pad_x, expected.pad_x);
    EXPECT_EQ(s.pad_y, expected.pad_y);
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(s.formants[k].frequency, expected.formants[k].frequency) << k;
        EXPECT_EQ(s.formants[k].bandwidth, expected.formants[k].bandwidth) << k;
        EXPECT_EQ(s.formants[k].level, expected.formants[k].level) << k;
    }

    // Slot 1 stays unset, so the voice still counts as silent, yet a pitch left in slot 0 replaces
    // the 146.83 Hz default.
    shared->store(0, 440.0f);  // a note stopped: the pitch stays
    EXPECT_EQ(display_snapshot(params, *shared).pitch, 440.0f);

    struct Case {
        float rise_ms, len_ms, want_rise, want_length;
    };
    // The parameters are in milliseconds and the snapshot in seconds: 0.3 ms becomes 0.0003 s.
    for (const Case c : {Case{0.3f, 100.0f, 0.0003f, 0.1f}, Case{20.0f, 2.0f, 0.02f, 0.002f}}) {
        params.rise.set_plain_value_from_double(c.rise_ms);
        params.len.set_plain_value_from_double(c.len_ms);
        s = display_snapshot(params, *shared);
        EXPECT_NEAR(s.rise, c.want_rise, 1e-7f) << c.rise_ms;
        EXPECT_NEAR(s.length, c.want_length, 1e-6f) << c.len_ms;
    }

    EXPECT_FALSE(s.vosim);
    params.model.set_plain_value_from_double(1.0);
    EXPECT_TRUE(display_snapshot(params, *shared).vosim);
    // Even while a voice sounds, the model is taken from the parameter set above, as nothing in
    // the array could tell it.
    shared->store_all(sounding());
    EXPECT_TRUE(display_snapshot(params, *shared).vosim);
}

}  // namespace
}  // namespace kavri::editor
