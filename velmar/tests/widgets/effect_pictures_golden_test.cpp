// Golden images of the effect pictures in their variants, the animated ones at fixed moments.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "framework/src/params/float_range.h"
#include "toolkit/src/widgets/column.h"
#include "toolkit/src/widgets/row.h"
#include "velmar/src/widgets/chorus_display.h"
#include "velmar/src/widgets/distortion_display.h"
#include "velmar/src/widgets/flanger_display.h"
#include "velmar/src/widgets/reverb_echo.h"
#include "velmar/src/widgets/rotary_mics.h"
#include "velmar/src/widgets/scope_display.h"
#include "velmar/tests/support/golden.h"
#include "velmar/tests/support/manual_clock.h"

namespace velmar::widgets {
namespace {

using framework::params::FloatParam;
using framework::params::FloatRange;
using testing::El;
using testing::Script;
using toolkit::layout::px;

// Serves both as the margin around the page and as the space between items; page_for and the
// pointer positions below count on both.
constexpr float gap = 10;

// Side by side (a row) or one above the other, each of the given size, 10 px apart.
template <class Line, class... Items>
El line_of(Items... items) {
    // The fold over the comma operator pushes from left to right, so the items stand in the order
    // of the arguments.
    Line line;
    line.spacing(gap);
    (line.push(El(std::move(items))), ...);
    return testing::page(std::move(line));
}
// The window that line_of's content fills exactly: two margins, the items and the gaps between
// them. One column of three 320 × 140 pictures gives 20 + 320 = 340 by 20 + 420 + 20 = 460. Both
// counts must be at least 1, since 0 - 1 wraps round in std::size_t.
toolkit::core::Size page_for(std::size_t across, std::size_t down, float w, float h) {
    const auto n = [](std::size_t k) { return static_cast<float>(k); };
    return {2 * gap + n(across) * w + n(across - 1) * gap, 2 * gap + n(down) * h + n(down - 1) * gap};
}

TEST(EffectPicturesGolden, ReverbEcho) {
    // The builder captures the parameters by reference, so they are declared before the script and
    // destroyed after it.
    FloatParam room_pre("Pre-delay", 0.02f, FloatRange::linear(0, 0.25f));
    FloatParam hall_pre("Pre-delay", 0.08f, FloatRange::linear(0, 0.25f));
    Script s(
        [&] {
            auto echo = [](ReverbEchoSettings settings) { return ReverbEcho(settings).width(px(320)).height(px(140)); };
            return line_of<toolkit::widgets::Column<ParamMessage>>(
                El(echo({0.5f, 0.5f, 0.8f, room_pre.value(), 0}).predelay_param(room_pre)),
                El(echo({0.7f, 0.3f, 1.0f, hall_pre.value(), 1}).predelay_param(hall_pre)),  // hovered
                El(echo({0.9f, 0.6f, 0.3f, 0.25f, 2}))  // no parameter: the marker alone
            );
        },
        page_for(1, 3, 320, 140));
    // The second picture starts at y = 10 + 150, one height and one gap below the first, and 70 is
    // half its height. Across, 304 is the width of 320 less 8 px on either side.
    s.move_to({gap + 8 + 304 * 0.04f, gap + 150 + 70});
    testing::expect_golden(s, "reverb_echo");
}

TEST(EffectPicturesGolden, RotaryMics) {
    FloatParam distance("Distance", 0.6f, FloatRange::linear(0.4f, 2.0f));
    FloatParam spread("Spread", 120.0f, FloatRange::linear(0, 180.0f));
    FloatParam far("Distance", 1.6f, FloatRange::linear(0.4f, 2.0f));
    FloatParam narrow("Spread", 0.0f, FloatRange::linear(0, 180.0f));
    Script s(
        [&] {
            auto mics = [](float d, float sp) { return RotaryMics(d, sp).width(px(220)).height(px(150)); };
            return line_of<toolkit::widgets::Row<ParamMessage>>(
                El(mics(distance.value(), spread.value()).params(distance, spread).rotors({0.1f, 0.6f})),
                El(mics(far.value(), narrow.value()).params(far, narrow).rotors({0.85f, 0.3f})),
                El(mics(1.0f, 180.0f))  // no parameters and no rotors: grey microphones
            );
        },
        page_for(3, 1, 220, 150));
    // The first display's upper microphone is hovered.
    const RotaryLayout l = rotary_layout({gap, gap, 220, 150}, 0.6f, 120.0f);
    // Taking the point from the layout functions keeps the pointer on the microphone when the
    // layout changes, but 0.6 and 120 must stay equal to the values of distance and spread above.
    s.move_to(rotary_mic_points(l, 0.6f, 120.0f)[1]);
    testing::expect_golden(s, "rotary_mics");
}

TEST(EffectPicturesGolden, DistortionDisplay) {
    DistortionSettings soft;
    soft.drive = 6.0f;
    soft.tone = 0.6f;
    soft.presence = 3.0f;
    soft.low_cut = 40.0f;
    // Starts from the defaults, not from soft, so a field left out here has its default value.
    DistortionSettings fold;
    fold.shape = 2;
    fold.drive = 12.0f;
    fold.tone = 0.3f;
    fold.bias = 0.3f;
    fold.low_cut = 120.0f;
    fold.presence = 8.0f;
    fold.crossover = 250.0f;
    fold.keep = 0.6f;
    Script s(
        [&] {
            auto display = [](DistortionSettings d) { return DistortionDisplay(d).width(px(560)).height(px(240)); };
            return line_of<toolkit::widgets::Column<ParamMessage>>(display(soft), display(fold));
        },
        page_for(1, 2, 560, 240));
    testing::expect_golden(s, "distortion_display");
}

TEST(EffectPicturesGolden, ScopeDisplay) {
    auto playing = dorvik::osc_buffer::OscBuffer::create();
    const float pi = std::numbers::pi_v<float>;
    for (int i = 0; i < 6000; ++i) {
        const float t = static_cast<float>(i);
        // A sine of 180 samples a cycle plus its third harmonic, 60 samples a cycle. The sum stays
        // within 0.6 + 0.25 = 0.85, and 6000 samples hold a little over 33 cycles.
        playing->push(0.6f * std::sin(2 * pi * t / 180) + 0.25f * std::sin(2 * pi * 3 * t / 180));
    }
    // Nothing is pushed into this one, so the second scope is drawn from a fresh buffer.
    auto silent = dorvik::osc_buffer::OscBuffer::create();
    Script s(
        [&] {
            // No size is set here, so the page size below relies on the scope's own 112 × 32.
            return line_of<toolkit::widgets::Row<ParamMessage>>(ScopeDisplay(playing).color(Palette::accent),
                                                                ScopeDisplay(silent).color(Palette::accent));
        },
        page_for(2, 1, 112, 32));
    testing::expect_golden(s, "scope_display");
}

TEST(EffectPicturesGolden, FlangerDisplay) {
    testing::ManualClock clock;
    FlangerSettings comb;
    comb.rate = 0.4f;
    comb.depth = 1.5f;
    comb.delay = 2.5f;
    comb.feedback = 0.6f;
    comb.mix = 0.5f;
    comb.phase = 0.25f;
    comb.damp = 8000.0f;
    // A copy of comb, so feedback, wave shape, mix and damping are the only differences between
    // the two pictures.
    FlangerSettings negative = comb;
    negative.feedback = -0.7f;
    negative.triangle = true;
    negative.mix = 0.7f;
    negative.damp = 20000.0f;
    FlangerSettings dry = comb;
    dry.mix = 0.0f;
    Script s(
        [&] {
            auto display = [&](FlangerSettings f) {
                return FlangerDisplay(f).clock(clock).width(px(320)).height(px(150));
            };
            return line_of<toolkit::widgets::Column<ParamMessage>>(display(comb), display(negative), display(dry));
        },
        page_for(1, 3, 320, 150));
    // The displays read this clock instead of real time, so the animation stands at the same
    // moment in each run. It has to move before the picture is compared.
    clock.advance(0.7);
    testing::expect_golden(s, "flanger_display");
}

TEST(EffectPicturesGolden, ChorusDisplay) {
    testing::ManualClock clock;
    ChorusSettings three;
    three.voices = 3;
    three.rate = 0.6f;
    three.depth = 4.0f;
    three.delay = 14.0f;
    three.spread = 0.8f;
    three.phase = 0.33f;
    three.drift = 0.4f;
    three.tone = 6000.0f;
    // Rate, spread and phase carry over from three; the other settings are replaced below.
    ChorusSettings one = three;
    one.voices = 1;
    one.triangle = true;
    one.tone = 20000.0f;
    one.drift = 0.0f;
    one.delay = 8.0f;
    // A swing of 12 around a delay of 8 would reach -4, a negative delay; 8 - 7 leaves 1. The
    // three-voice picture needs no such limit, as 14 - 4 = 10.
    one.depth = 12.0f;  // limited to 7 ms: never below 1 ms
    Script s(
        [&] {
            auto display = [&](ChorusSettings c) {
                return ChorusDisplay(c).clock(clock).width(px(320)).height(px(150));
            };
            return line_of<toolkit::widgets::Column<ParamMessage>>(display(three), display(one));
        },
        page_for(1, 2, 320, 150));
    clock.advance(1.3);
    testing::expect_golden(s, "chorus_display");
}

}  // namespace
}  // namespace velmar::widgets
