// One frame of each interactive display at about the size the editor gives it, at scale 1: the
// view is recorded and all of it rasterised in software. The budget is 0.5 ms a display.
#include <benchmark/benchmark.h>

#include <functional>

#include "dorvik/src/effects/fx_settings.h"
#include "dorvik/src/effects/svf.h"
#include "dorvik/src/params/enums/sync_division.h"
#include "dorvik/src/params/fx_groups.h"
#include "framework/src/params/float_range.h"
#include "toolkit/src/app/settings.h"
#include "toolkit/src/app/user_interface.h"
#include "toolkit/src/render/cairo_backend.h"
#include "velmar/src/widgets/delay_taps.h"
#include "velmar/src/widgets/envelope_display.h"
#include "velmar/src/widgets/eq_curve.h"
#include "velmar/src/widgets/filter_curve.h"
#include "velmar/src/widgets/keyboard.h"
#include "velmar/src/widgets/lfo_shape_display.h"
#include "velmar/src/widgets/xy_pad.h"
#include "velmar/tests/support/params.h"

namespace {

using framework::params::FloatParam;
using framework::params::FloatRange;
using toolkit::layout::px;
using velmar::widgets::Palette;
using velmar::widgets::ParamMessage;
using El = toolkit::widget::Element<ParamMessage>;

// Everything one frame needs, kept alive from frame to frame so that repeated paints reuse the
// same interface, recorder and back end. frames() fills it by position, so the order of the fields
// matters.
struct Display {
    toolkit::app::UserInterface<ParamMessage> ui;
    toolkit::core::Size size;
    toolkit::render::Renderer renderer;
    // Has to outlive the single frame: its caches carry over, and a new back end for each paint
    // would put the cost of filling them into every measurement.
    toolkit::render::CairoBackend backend;
    toolkit::theme::Theme theme;
};

// Records the interface into the renderer, then rasterises that scene into the back end's pixels.
// The view is neither built nor replaced here, so its construction stays out of the timing. With
// the cursor unavailable, no widget is drawn as hovered.
void paint(Display& d) {
    // Comes before the draw, so that each frame starts a new recording instead of adding to the
    // last one.
    d.renderer.reset(d.size);
    d.ui.draw(d.renderer, d.theme, toolkit::theme::InheritedStyle{Palette::text}, toolkit::core::Cursor::unavailable());
    d.backend.render(d.renderer.scene(), static_cast<int>(d.size.width), static_cast<int>(d.size.height), 1.0f,
                     Palette::bg_1);
    // Makes the pixel pointer count as used, so the optimiser can't treat the rendering as having
    // no result.
    benchmark::DoNotOptimize(d.backend.pixels().data);
}

// Out of line, so that callgrind counts the timed frames alone (bench/frame-cost).
[[gnu::noinline]] void timed_frame(Display& d) { paint(d); }

// Calls `view` once, after the fonts are applied, and then times repeated paints of that one
// interface. The view may capture the caller's locals by reference, since it isn't kept past this
// call.
void frames(benchmark::State& state, toolkit::core::Size size, const std::function<El()>& view) {
    (void)toolkit::app::Settings::with_embedded_fonts().apply();
    Display d{toolkit::app::UserInterface<ParamMessage>(view(), size, toolkit::widget::Tree{}), size, {}, {}, {}};
    // The editor redraws an open display: measure that, not the frames that fill the back end's
    // caches (a small quad is kept on its second frame).
    paint(d);
    paint(d);
    for (auto _ : state) timed_frame(d);
}

FloatParam unit(const char* name, float v) { return FloatParam(name, v, FloatRange::linear(0, 1)); }

// The benchmark functions share their names with the widgets they draw, which is why the widget
// types are spelled out in full.
void Keyboard(benchmark::State& state) {
    velmar::widgets::HeldNotes held{};
    held[60] = held[64] = held[67] = true;
    frames(state, {894, 48},
           [&] { return El(velmar::widgets::Keyboard<ParamMessage>(held).width(px(894)).height(px(48))); });
}

void XyPad(benchmark::State& state) {
    FloatParam x = unit("Drive", 0.3f), y = unit("Tone", 0.7f);
    frames(state, {200, 200}, [&] {
        // The live values (0.5, 0.4) differ from the parameters (0.3, 0.7), so the live position
        // doesn't coincide with the set one.
        return El(
            velmar::widgets::XyPad(x, y, "Drive", "Tone").live_x(0.5f).live_y(0.4f).width(px(200)).height(px(200)));
    });
}

void EnvelopeDisplay(benchmark::State& state) {
    FloatParam a = unit("Attack", 0.2f), d = unit("Decay", 0.4f), s = unit("Sustain", 0.6f), r = unit("Release", 0.5f);
    // The surface is 136 high and the widget 100, so 36 further rows are rasterised and counted.
    frames(state, {280, 136}, [&] {
        return El(velmar::widgets::EnvelopeDisplay(a, d, s, r).show_values(true).width(px(280)).height(px(100)));
    });
}

void LfoShapeDisplay(benchmark::State& state) {
    FloatParam rate = unit("Rate", 0.5f);
    auto sync = velmar::testing::enum_param<dorvik::params::SyncDivision>("Sync", 0);
    frames(state, {280, 44}, [&] {
        return El(
            velmar::widgets::LfoShapeDisplay(0, 30.0f).rate_param(rate).sync_param(sync).width(px(280)).height(px(44)));
    });
}

void EqCurve(benchmark::State& state) {
    auto eq = dorvik::params::EqParams::make(dorvik::effects::FxSettings{});
    eq.lgain.set_value(4);
    eq.mgain.set_value(-6);
    eq.hcut.set_value(12000);
    frames(state, {420, 160}, [&] { return El(velmar::widgets::EqCurve(eq).width(px(420)).height(px(160))); });
}

void FilterCurve(benchmark::State& state) {
    FloatParam cutoff("Cutoff", 1200, FloatRange::skewed(20, 20000, 0.25f)), res = unit("Resonance", 0.6f);
    frames(state, {420, 160}, [&] {
        // The cutoff 1200 and resonance 0.6 repeat the parameters' values by hand; change them
        // together.
        return El(velmar::widgets::FilterCurve(res, 1200, 0.6f, dorvik::effects::svf_mode::lowpass)
                      .cutoff_param(cutoff)
                      .width(px(420))
                      .height(px(160)));
    });
}

void DelayTaps(benchmark::State& state) {
    auto delay = dorvik::params::DelayParams::make(dorvik::effects::FxSettings{});
    delay.time.set_value(0.05f);
    // High feedback makes the repeats fade slowly: as a gain per repeat, 0.9 still leaves about a
    // tenth after 22.
    delay.fb.set_value(0.9f);
    delay.lcut.set_value(150);
    delay.hcut.set_value(6000);
    frames(state, {420, 210}, [&] {
        return El(velmar::widgets::DelayTaps(delay.fb, delay.hcut, delay.time.value(), delay.fb.value())
                      .time_param(delay.time)
                      .low_cut_param(delay.lcut)
                      .width(px(420))
                      .height(px(210)));
    });
}

// In microseconds, the 0.5 ms budget reads as 500.
BENCHMARK(Keyboard)->Unit(benchmark::kMicrosecond);
BENCHMARK(XyPad)->Unit(benchmark::kMicrosecond);
BENCHMARK(EnvelopeDisplay)->Unit(benchmark::kMicrosecond);
BENCHMARK(LfoShapeDisplay)->Unit(benchmark::kMicrosecond);
BENCHMARK(EqCurve)->Unit(benchmark::kMicrosecond);
BENCHMARK(FilterCurve)->Unit(benchmark::kMicrosecond);
BENCHMARK(DelayTaps)->Unit(benchmark::kMicrosecond);

}  // namespace
