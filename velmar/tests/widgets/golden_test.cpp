// Golden images of the controls in their variants, drawn as the editor draws them.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "dorvik/src/params/enums/fx_enums.h"
#include "dorvik/src/params/enums/lfo_shape.h"
#include "dorvik/src/params/enums/sync_division.h"
#include "dorvik/src/params/enums/voice_model.h"
#include "framework/src/params/float_range.h"
#include "toolkit/src/widgets/column.h"
#include "toolkit/src/widgets/row.h"
#include "velmar/src/widgets/amount_bar.h"
#include "velmar/src/widgets/knob.h"
#include "velmar/src/widgets/power_toggle.h"
#include "velmar/src/widgets/segmented.h"
#include "velmar/tests/support/golden.h"
#include "velmar/tests/support/params.h"

namespace velmar::widgets {
namespace {

using framework::params::BoolParam;
using framework::params::EnumParam;
using framework::params::FloatParam;
using framework::params::FloatRange;
using framework::params::IntParam;
using testing::cell;
using testing::El;
using testing::enum_param;
using testing::page;
using testing::Script;
using toolkit::layout::Length;
using toolkit::layout::px;

constexpr float pi = std::numbers::pi_v<float>;
TEST(WidgetGolden, KnobVariants) {
    // Twelve values fill the reserved room exactly, and the two special knobs are assigned in
    // place afterwards. The elements keep their addresses, and they are declared before the script
    // whose view function uses them by reference.
    std::vector<FloatParam> params;
    params.reserve(12);
    for (float v : {0.65f, 0.3f, 0.5f, 0.5f, 0.5f, 0.5f, 0.4f, 0.7f, 0.6f, 0.55f, 0.8f, 0.25f})
        params.emplace_back("Rise", v, FloatRange::linear(0, 1));
    params[1] = FloatParam("Pan", 0.3f, FloatRange::linear(0, 1));
    // The plain value is 0.25 ms on a range of 0 to 100, only 0.0025 of the way round, so this
    // knob stands almost at its start.
    params[11] = FloatParam("Time", 0.25f, FloatRange::linear(0, 100)).with_unit(" ms");
    // 0.5 on a range of -1 to 1 is 0.75 when normalized.
    FloatParam amount("Amount", 0.5f, FloatRange::linear(-1, 1));
    Script s(
        [&] {
            toolkit::widgets::Row<ParamMessage> row;
            row.spacing(4);
            // Gives the plain knobs one shared label whatever the parameter. The two knobs with
            // parameters of their own are built without it.
            auto knob = [&](std::size_t i) { return Knob(params[i]).label("Rise"); };
            row.push(cell(knob(0), 56, 64));                                     // value arc
            row.push(cell(Knob(params[1]).label("Pan").bipolar(true), 56, 64));  // from the top
            row.push(cell(knob(2).ring({{Palette::sources[2]}, 0.35f, 0.8f}).ring_amount(amount), 56, 64));
            row.push(cell(knob(3).ring({{Palette::sources[0], Palette::sources[3]}, 0.2f, 0.7f}), 56, 64));
            row.push(cell(knob(4).ring({{Palette::sources[1]}, 0.62f, 0.6205f}), 56, 64));  // a dot
            row.push(cell(knob(5).ring({{Palette::sources[4]}, 0.3f, 0.75f}).live_value(0.68f), 56, 64));
            row.push(cell(knob(6).outline(Palette::sources[6]), 56, 64));
            row.push(cell(knob(7).highlighted(true), 56, 64));
            row.push(cell(knob(8).disabled(true), 56, 64));
            row.push(cell(knob(9), 56, 64));                            // hovered
            row.push(cell(knob(10), 56, 64));                           // dragging
            row.push(cell(Knob(params[11]).show_value(true), 56, 64));  // value text without a label
            return page(std::move(row));
        },
        {10 + 12 * 56 + 11 * 4 + 10, 84});
    // Knob 11 (dragging) is pressed; then the pointer goes over knob 10 (hovered).
    const float left = 10, top = 10;
    // Cells of 56 px with 4 px between them repeat every 60 px, and 28 is half a cell. Index 10 is
    // centred at x = 10 + 600 + 28 = 638. The indices here count from 0, the knob numbers in the
    // comment above from 1.
    auto centre_of = [&](float i) { return toolkit::core::Point{left + i * 60.0f + 28, top + 5 + 18}; };
    s.move_to(centre_of(10)).press();
    // The pointer goes to the neighbour with the button still down, at an unchanged height, so one
    // picture holds a dragged knob and a hovered one.
    s.event(toolkit::core::CursorMoved{centre_of(9)});
    testing::expect_golden(s, "knob_variants");
    // The picture is taken in the middle of the drag, so the button comes up after it and the
    // gesture ends before the script goes away.
    s.release();
}

// The curves given to the segment icons take a position in the cycle, with one cycle from 0 to 1,
// and return a height from -1 to 1.
float sine(float t) { return std::sin(2 * pi * t); }
// The position is first folded into 0 to 1. The curve then rises to 1 at a quarter, falls through
// 0 at a half to -1 at three quarters, and comes back to 0, in step with the sine. At 0.6 it gives
// 2 - 4 × 0.6 = -0.4.
float triangle(float t) {
    const float u = t - std::floor(t);
    return u < 0.25f ? 4 * u : u < 0.75f ? 2 - 4 * u : 4 * u - 4;
}
// Rises from -1 to 1 over one cycle and does not fold its argument, so it is meant for positions
// from 0 to 1.
float saw(float t) { return 2 * t - 1; }

// Each control gets a parameter of the kind it is used with: enums, a bool and an int. The initial
// values spread the selected segment over different places, the first, the middle and the last
// among them.
TEST(WidgetGolden, EverySegmentedInstance) {
    auto filter = enum_param<dorvik::params::FilterMode>("Mode", 0);
    auto shape = enum_param<dorvik::params::DistortionShape>("Shape", 1);
    auto speed = enum_param<dorvik::params::RotarySpeed>("Speed", 2);
    BoolParam brake("Brake", false);
    // The range from 1 to 4 has as many steps as there are labels, so the value 3 selects the
    // third segment and not the one at index 3.
    IntParam voices("Voices", 3, {1, 4});
    auto chorus = enum_param<dorvik::params::SweepShape>("Chorus shape", 0);
    auto flanger = enum_param<dorvik::params::SweepShape>("Flanger shape", 1);
    auto model = enum_param<dorvik::params::VoiceModel>("Model", 1);
    auto lfo = enum_param<dorvik::params::LfoShape>("LFO shape", 4);
    // The window height adds up from the rows: seven of 28 px with 8 px after each, a last one of
    // 24 px, and a margin of 10 px above and below, 296 px in all. A row added to the column needs
    // its share here too.
    Script s(
        [&] {
            toolkit::widgets::Column<ParamMessage> column;
            column.spacing(8);
            auto fixed = [](Segmented seg, float w) { return El(seg.width(px(w))); };
            column.push(fixed(Segmented(filter, {"LP", "HP", "BP", "Notch"}), 180));
            column.push(fixed(Segmented(shape, {"Soft", "Hard", "Fold"}), 150));
            column.push(fixed(Segmented(speed, {"Stop", "Slow", "Fast"}), 150));
            column.push(fixed(Segmented(brake, {"Run", "Brake"}), 110));
            column.push(fixed(Segmented(voices, {"1", "2", "3", "4"}), 96));
            // The two sweep controls share one row, 84 + 8 + 84 = 176 px wide, with different
            // segments selected.
            toolkit::widgets::Row<ParamMessage> sweeps;
            sweeps.spacing(8);
            sweeps.push(fixed(Segmented(chorus, {SegmentIcon(sine), SegmentIcon(triangle)}), 84));
            sweeps.push(fixed(Segmented(flanger, {SegmentIcon(sine), SegmentIcon(triangle)}), 84));
            column.push(std::move(sweeps));
            column.push(El(Segmented(model, {"FOF", "VOSIM"}).width(Length::fill())));
            column.push(El(
                Segmented(lfo, {SegmentIcon(sine), SegmentIcon(triangle), SegmentIcon(saw),
                                SegmentIcon([](float t) { return 1 - 2 * t; }),
                                SegmentIcon([](float t) { return t < 0.5f ? 1.0f : -1.0f; }), SegmentIcon([](float t) {
                                    // Four fixed levels, one for each quarter of the cycle, keep
                                    // this icon the same from run to run, as a golden image needs.
                                    return t < 0.25f ? 0.4f : t < 0.5f ? -0.7f : t < 0.75f ? 0.9f : -0.2f;
                                })})
                    .height(24)
                    .accent(Palette::sources[2])
                    .width(Length::fill())));
            return page(std::move(column));
        },
        {240, 10 + 5 * 36 + 36 + 36 + 24 + 10});
    // The pointer over "Fold" (Hard is selected): the hovered segment's tint and text.
    s.move_to({10 + 2 + 2 * (48.67f + 2) + 20, 10 + 36 + 14});
    // The pointer is at x = 133.34, 20 px into the third segment, since segments repeat every
    // 50.67 px. Its y of 60 is the middle of the second row.
    testing::expect_golden(s, "segmented_instances");
}

TEST(WidgetGolden, AmountBarsAndPowerToggles) {
    std::vector<FloatParam> amounts;
    // The vector may move its elements while it grows here, so it is filled before the script is
    // built and not changed in size afterwards.
    for (float v : {0.7f, 0.25f, 0.5f, 0.5f, 0.85f, 0.6f}) amounts.emplace_back("Amount", v, FloatRange::linear(0, 1));
    // On and off in both the full and the compact size make the four toggles of the picture.
    BoolParam on("On", true), off("Off", false), small_on("On", true), small_off("Off", false);
    Script s(
        [&] {
            toolkit::widgets::Column<ParamMessage> bars;
            bars.spacing(8).width(px(120));
            bars.push(El(AmountBar(amounts[0]).color(Palette::sources[0])));                // unipolar
            bars.push(El(AmountBar(amounts[1]).color(Palette::sources[1]).bipolar(true)));  // bipolar, below the centre
            bars.push(El(AmountBar(amounts[2]).color(Palette::sources[3]).bipolar(true)));  // bipolar at the centre
            bars.push(El(AmountBar(amounts[3]).color(Palette::sources[2]).bipolar(true).disabled(true)));
            bars.push(El(AmountBar(amounts[4]).color(Palette::sources[4])));                // hovered
            bars.push(El(AmountBar(amounts[5]).color(Palette::sources[6]).bipolar(true)));  // dragging
            toolkit::widgets::Row<ParamMessage> toggles;
            toggles.spacing(10).align(toolkit::core::Alignment::Center);
            toggles.push(El(PowerToggle(on).color(Palette::accent)));
            toggles.push(El(PowerToggle(off).color(Palette::accent)));
            toggles.push(El(PowerToggle(small_on).color(Palette::accent).compact(true)));
            toggles.push(El(PowerToggle(small_off).color(Palette::accent).compact(true)));
            toolkit::widgets::Row<ParamMessage> row;
            row.spacing(20);
            row.push(std::move(bars));
            row.push(std::move(toggles));
            return page(std::move(row));
        },
        {290, 10 + 6 * 12 + 5 * 8 + 10});
    // The last bar is dragged (it follows the pointer to 0.3) while the pointer is over the fifth.
    s.move_to({10 + 6 + 0.6f * 108, 10 + 5 * 20 + 6}).press();
    // Bars repeat every 20 px, so the press was at y = 116 on the sixth and this move is at y = 96
    // on the fifth. The track is 108 px long and starts 6 px inside the bar, which puts 0.3 at x =
    // 48.4. The dragged bar takes the value although the pointer has left it.
    s.event(toolkit::core::CursorMoved{{10 + 6 + 0.3f * 108, 10 + 4 * 20 + 6}});
    testing::expect_golden(s, "amount_bars_toggles");
    // Ends the drag that the picture was taken in.
    s.release();
}

}  // namespace
}  // namespace velmar::widgets
