// Golden images of the interactive displays in their main states, drawn as the editor draws them:
// each picture has the display idle beside one that is hovered or dragged.
#include <gtest/gtest.h>

#include "dorvik/src/effects/fx_settings.h"
#include "dorvik/src/effects/svf.h"
#include "dorvik/src/params/env.h"
#include "dorvik/src/params/enums/sync_division.h"
#include "dorvik/src/params/fx_groups.h"
#include "framework/src/params/float_range.h"
#include "toolkit/src/widgets/column.h"
#include "toolkit/src/widgets/row.h"
#include "velmar/src/widgets/delay_taps.h"
#include "velmar/src/widgets/envelope_display.h"
#include "velmar/src/widgets/eq_curve.h"
#include "velmar/src/widgets/filter_curve.h"
#include "velmar/src/widgets/keyboard.h"
#include "velmar/src/widgets/lfo_shape_display.h"
#include "velmar/src/widgets/xy_pad.h"
#include "velmar/tests/support/golden.h"
#include "velmar/tests/support/params.h"

namespace velmar::widgets {
namespace {

using framework::params::FloatParam;
using framework::params::FloatRange;
using testing::El;
using testing::page;
using testing::Script;
using toolkit::core::Point;
using toolkit::core::Rectangle;
using toolkit::layout::px;
using Column = toolkit::widgets::Column<ParamMessage>;
using Row = toolkit::widgets::Row<ParamMessage>;

// The builder reads chord and none by reference, so both are declared before the script and
// outlive it. The window height is two 48 px keyboards, the 8 px gap and a 10 px margin at each
// end, 124 px. The pointer position rests on the same numbers: seven white keys share 280 px, 40
// px each, so x = 110 is the middle of the third, and y = 106 is 40 px down the lower keyboard. A
// change to the layout must be carried into both.
TEST(DisplayGolden, Keyboards) {
    HeldNotes chord{};
    for (int n : {48, 60, 64, 67, 73}) chord[static_cast<std::size_t>(n)] = true;
    const HeldNotes none{};
    Script s(
        [&] {
            Column column;
            column.spacing(8);
            column.push(El(Keyboard<ParamMessage>(chord).width(px(880)).height(px(48))));
            column.push(El(Keyboard<ParamMessage>(none).width(px(280)).height(px(48))));
            return page(std::move(column));
        },
        {900, 10 + 48 + 8 + 48 + 10});
    // Held notes above; below, the pointer holds E4's key down.
    s.move_to({10 + 2 * 40 + 20, 10 + 56 + 40}).press();
    // Taken while the button is still down, because the pressed key is part of the picture. The
    // release comes afterwards for the same reason, here and in the tests below.
    testing::expect_golden(s, "keyboards");
    s.release();
}

// Each pad takes two neighbouring parameters: 0 and 1, 2 and 3, 4 and 5. The vector is filled
// before the script is built and must not grow while the script lives, since growth moves the
// elements and leaves references to them dangling.
TEST(DisplayGolden, XyPads) {
    std::vector<FloatParam> params;
    for (float v : {0.3f, 0.7f, 0.6f, 0.4f, 0.5f, 0.5f}) params.emplace_back("Amount", v, FloatRange::linear(0, 1));
    // Value and range stay as the loop set them; only the names change, to agree with the third
    // pad's labels.
    params[4] = FloatParam("Cutoff", 0.5f, FloatRange::linear(0, 1));
    params[5] = FloatParam("Mix", 0.5f, FloatRange::linear(0, 1));
    constexpr float side = 160;
    Script s(
        [&] {
            Row row;
            row.spacing(12);
            row.push(El(XyPad(params[0], params[1], "Drive", "Tone").width(px(side)).height(px(side))));
            // Modulated: the live point apart from the parameters' own.
            row.push(El(XyPad(params[2], params[3], "Rate", "Depth")
                            .live_x(0.8f)
                            .live_y(0.2f)
                            .accent(Palette::sources[2])
                            .width(px(side))
                            .height(px(side))));
            row.push(El(XyPad(params[4], params[5], "Cutoff", "Mix").width(px(side)).height(px(side))));
            return page(std::move(row));
        },
        {10 + 3 * side + 2 * 12 + 10, side + 20});
    // The third pad is dragged to its upper right.
    const float left = 10 + 2 * (side + 12);
    // With left at 354 the press lands on the pad's centre, (434, 90), which is where two values
    // of 0.5 put the point. The move then ends at (474, 40).
    s.move_to({left + side / 2, 10 + side / 2}).press().move_to({left + side - 40, 10 + 30});
    testing::expect_golden(s, "xy_pads");
    s.release();
}

TEST(DisplayGolden, Envelopes) {
    auto amp = dorvik::params::EnvParams::make("Env 1", 0.02f, 0.4f, 0.6f, 0.5f);
    auto mod = dorvik::params::EnvParams::make("Env 2", 0.3f, 1.2f, 0.3f, 2.0f);
    constexpr float w = 440, h = 100;
    // Builds a new display around the same four parameters on each call, so the drawn display and
    // the one asked for its geometry agree on the envelope.
    auto display = [](dorvik::params::EnvParams& e) { return EnvelopeDisplay(e.atk, e.dec, e.sus, e.rel); };
    Script s(
        [&] {
            Row row;
            row.spacing(12);
            row.push(El(display(amp).show_values(true).width(px(w)).height(px(h))));
            row.push(El(display(mod).accent(Palette::sources[3]).width(px(w)).height(px(h))));
            return page(std::move(row));
        },
        {10 + 2 * w + 12 + 10, h + EnvelopeDisplay::value_row_height + 20});
    // The second one, without its value row, has its decay corner dragged down and to the right.
    const Rectangle bounds{10 + w + 12, 10, w, h};
    // The corner comes from a display set up like the drawn one, without a value row, and from
    // bounds that start at x = 10 + 440 + 12 = 462. It has to be read before the press, as the
    // drag alters the parameters that the shape follows.
    const Point corner = display(mod).shape(display(mod).plot(bounds))[2];
    s.move_to(corner).press().move_to({corner.x + 20, corner.y + 15});
    testing::expect_golden(s, "envelopes");
    s.release();
}

// Two rows show shapes 0 to 5, and a third row shows the amount, polarity, sync and drag variants.
// The last two displays share one rate parameter and differ in their sync parameter.
TEST(DisplayGolden, LfoShapes) {
    FloatParam rate("Rate", 0.4f, FloatRange::linear(0, 1));
    auto free = testing::enum_param<dorvik::params::SyncDivision>("Sync", 0);
    auto synced = testing::enum_param<dorvik::params::SyncDivision>("Sync", 5);
    constexpr float w = 200, h = 44;
    Script s(
        [&] {
            Column column;
            column.spacing(8);
            for (int r = 0; r < 2; ++r) {
                Row row;
                row.spacing(12);
                for (int c = 0; c < 3; ++c) {
                    // Row by row: r = 1, c = 2 gives shape 5, with 0.1 + 2 * 5 = 10.1 as the
                    // second argument and the accent sources[5].
                    const int shape = 3 * r + c;
                    LfoShapeDisplay d(shape, 0.1f + 2.0f * static_cast<float>(shape));
                    d.accent(Palette::sources[static_cast<std::size_t>(shape)]).width(px(w)).height(px(h));
                    row.push(El(std::move(d)));
                }
                column.push(std::move(row));
            }
            Row last;
            last.spacing(12);
            // Half the amount, upside down; synced to a quarter; dragged while free.
            last.push(El(LfoShapeDisplay(1, 1.0f).amount(0.5f).polarity(-1).width(px(w)).height(px(h))));
            last.push(El(LfoShapeDisplay(0, 2.0f).rate_param(rate).sync_param(synced).width(px(w)).height(px(h))));
            last.push(El(LfoShapeDisplay(2, 4.0f).rate_param(rate).sync_param(free).width(px(w)).height(px(h))));
            column.push(std::move(last));
            return page(std::move(column));
        },
        {10 + 3 * w + 2 * 12 + 10, 10 + 3 * h + 2 * 8 + 10});
    // The centre of the third column and third row: x = 10 + 2 * 212 + 100 = 534, y = 10 + 2 * 52
    // + 22 = 136.
    s.move_to({10 + 2 * (w + 12) + w / 2, 10 + 2 * (h + 8) + h / 2}).press().drag_by({30, 0});
    testing::expect_golden(s, "lfo_shapes");
    s.release();
}

// Both curves start from the same default settings, so the differences between them come from the
// six values set on shaped and from the held handle.
TEST(DisplayGolden, EqCurvesFlatAndShaped) {
    auto flat = dorvik::params::EqParams::make(dorvik::effects::FxSettings{});
    auto shaped = dorvik::params::EqParams::make(dorvik::effects::FxSettings{});
    shaped.lcut.set_value(80);
    shaped.lgain.set_value(4);
    shaped.mfreq.set_value(1500);
    shaped.mgain.set_value(-6);
    shaped.hgain.set_value(3);
    shaped.hcut.set_value(12000);
    constexpr float w = 420, h = 150;
    Script s(
        [&] {
            Column column;
            column.spacing(8);
            column.push(El(EqCurve(flat).width(px(w)).height(px(h))));
            column.push(El(EqCurve(shaped).width(px(w)).height(px(h))));
            return page(std::move(column));
        },
        {w + 20, 2 * h + 8 + 20});
    // The shaped curve's mid band is held.
    const Rectangle bounds{10, 10 + h + 8, w, h};
    // The lower curve starts at y = 10 + 150 + 8 = 168. Its handles follow the parameters, so the
    // point is read after the values above are set and before the drag.
    const Point mid = EqCurve(shaped).handles(EqCurve::plot(bounds))[2];
    // A move of a few pixels keeps the handle held while the curve stays close to the values set
    // above.
    s.move_to(mid).press().move_to({mid.x + 4, mid.y + 2});
    testing::expect_golden(s, "eq_curves");
    s.release();
}

// The mode is also the index into res and cutoffs, so each curve has its own pair of parameters.
// Mode 3, for example, is drawn with a cutoff of 1000 Hz and a resonance of 0.2.
TEST(DisplayGolden, FilterCurvesInEveryMode) {
    std::vector<FloatParam> res;
    for (float v : {0.6f, 0.3f, 0.7f, 0.2f}) res.emplace_back("Resonance", v, FloatRange::linear(0, 1));
    std::vector<FloatParam> cutoffs;
    for (float hz : {1200.0f, 400.0f, 2500.0f, 1000.0f})
        cutoffs.emplace_back("Cutoff", hz, FloatRange::skewed(20, 20000, 0.25f));
    constexpr float w = 300, h = 130;
    // Reads the parameters' current values on each call. The builder calls it again for every
    // rebuild, which is how a dragged cutoff reaches the drawn curve.
    auto curve = [&](std::uint8_t mode) {
        FilterCurve f(res[mode], cutoffs[mode].value(), res[mode].value(), mode);
        f.cutoff_param(cutoffs[mode]);
        return f;
    };
    Script s(
        [&] {
            Column column;
            column.spacing(8);
            for (std::uint8_t r = 0; r < 2; ++r) {
                Row row;
                row.spacing(12);
                for (std::uint8_t c = 0; c < 2; ++c) {
                    // Modes 0 and 1 fill the upper row, 2 and 3 the lower. The sum is an int,
                    // hence the cast back.
                    const auto mode = static_cast<std::uint8_t>(2 * r + c);
                    FilterCurve f = curve(mode);
                    f.width(px(w)).height(px(h));
                    row.push(El(std::move(f)));
                }
                column.push(std::move(row));
            }
            return page(std::move(column));
        },
        {2 * w + 12 + 20, 2 * h + 8 + 20});
    // The low-pass handle is dragged to the left; the notch's sits on the plot's bottom edge.
    const Point handle = curve(0).handle(FilterCurve::plot({10, 10, w, h}));
    // Only x changes, so the drag is purely sideways.
    s.move_to(handle).press().move_to({handle.x - 30, handle.y});
    testing::expect_golden(s, "filter_curves");
    s.release();
}

// Passing a time parameter is what makes a delay free. The first axis therefore spans the longest
// time, 2 s, while the other two span 6.5 times their own time: 1.625 s for 0.25 s and 2.6 s for
// 0.4 s.
TEST(DisplayGolden, DelayTapsFreeSyncedAndWithoutTheStrip) {
    auto free = dorvik::params::DelayParams::make(dorvik::effects::FxSettings{});
    auto synced = dorvik::params::DelayParams::make(dorvik::effects::FxSettings{});
    free.fb.set_value(0.6f);
    free.lcut.set_value(150);
    free.hcut.set_value(6000);
    synced.fb.set_value(0.8f);
    constexpr float w = 420, h = 210, bare = 110;
    Script s(
        [&] {
            Column column;
            column.spacing(8);
            column.push(El(DelayTaps(free.fb, free.hcut, free.time.value(), free.fb.value())
                               .time_param(free.time)
                               .low_cut_param(free.lcut)
                               .width(px(w))
                               .height(px(h))));
            // Synced to an eighth at 120 BPM; below, the picture alone without the loop strip.
            column.push(El(DelayTaps(synced.fb, synced.hcut, 0.25f, synced.fb.value())
                               .low_cut_param(synced.lcut)
                               .accent(Palette::sources[4])
                               .width(px(w))
                               .height(px(h))));
            // The picture follows the feedback passed as a value, 0.3, and not the 0.8 held by the
            // parameter. The fifth tap is at about -42 dB and a sixth would fall below -48 dB, so
            // the train ends at 1.6 s, short of the right edge. With neither a time nor a low cut
            // parameter there are no handles.
            column.push(El(DelayTaps(synced.fb, synced.hcut, 0.4f, 0.3f).width(px(w)).height(px(bare))));
            return page(std::move(column));
        },
        {w + 20, 2 * h + bare + 2 * 8 + 20});
    // The free delay's echo point is dragged.
    DelayTaps probe(free.fb, free.hcut, free.time.value(), free.fb.value());
    // Both parameters must be given as for the drawn display. Without the time parameter the first
    // handle would be the low cut instead of the echo point, and without the low cut the echo area
    // would be taller and the point would sit elsewhere.
    probe.time_param(free.time).low_cut_param(free.lcut);
    const Point echo = probe.handles(probe.geometry({10, 10, w, h}))[0].at;
    s.move_to(echo).press().move_to({echo.x + 25, echo.y + 5});
    testing::expect_golden(s, "delay_taps");
    s.release();
}

}  // namespace
}  // namespace velmar::widgets
