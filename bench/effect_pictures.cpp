// The effect pictures of the editor's FX page and header: one reverb-echo simulation (two
// seconds of the reverb at 24 kHz, the cost of a picture whose key moved), and one frame of
// each display as the editor makes it at its usual size: the view built again on the kept tree,
// laid out, drawn into the renderer and rasterised in software. The modulated reverb's key moves
// every frame while the clock advances by the editor's 15 ms tick, so it shows what spacing the
// simulations 100 ms apart leaves of their cost per frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "framework/src/params/float_range.h"
#include "toolkit/src/app/settings.h"
#include "toolkit/src/app/user_interface.h"
#include "toolkit/src/render/cairo_backend.h"
#include "velmar/src/widgets/chorus_display.h"
#include "velmar/src/widgets/distortion_display.h"
#include "velmar/src/widgets/flanger_display.h"
#include "velmar/src/widgets/reverb_echo.h"
#include "velmar/src/widgets/reverb_echo_response.h"
#include "velmar/src/widgets/rotary_mics.h"
#include "velmar/src/widgets/scope_display.h"
#include "velmar/tests/support/manual_clock.h"

namespace {

using framework::params::FloatParam;
using framework::params::FloatRange;
using toolkit::layout::px;
using namespace velmar::widgets;
using El = toolkit::widget::Element<ParamMessage>;

constexpr double tick_seconds = 0.015;

void BM_ReverbEchoSimulation(benchmark::State& state) {
    const auto type = static_cast<std::uint8_t>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(simulate_reverb_echo(reverb_echo_key(0.6f, 0.5f, 0.8f, 0.02f, type)));
    state.SetLabel(type == 0 ? "Room" : type == 1 ? "Hall" : "Plate");
}
BENCHMARK(BM_ReverbEchoSimulation)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Frames of the view `make(frame)` gives, `size` large, each made on the tree the last one left.
void Frames(benchmark::State& state, toolkit::core::Size size, const std::function<El(int)>& make,
            velmar::testing::ManualClock* clock = nullptr) {
    (void)toolkit::app::Settings::with_embedded_fonts().apply();
    toolkit::widget::Tree tree;
    toolkit::render::Renderer renderer;
    toolkit::render::CairoBackend backend;
    const toolkit::theme::Theme theme;
    const auto w = static_cast<int>(size.width);
    const auto h = static_cast<int>(size.height);
    int frame = 0;
    for (auto _ : state) {
        toolkit::app::UserInterface<ParamMessage> ui(make(frame), size, std::move(tree));
        renderer.reset(size);
        ui.draw(renderer, theme, toolkit::theme::InheritedStyle{Palette::text}, toolkit::core::Cursor::unavailable());
        backend.render(renderer.scene(), w, h, 1.0f, Palette::bg_1);
        benchmark::DoNotOptimize(backend.pixels().data);
        tree = std::move(ui).into_tree();
        if (clock) clock->advance(tick_seconds);
        ++frame;
    }
}

void BM_ReverbEchoFrame(benchmark::State& state) {
    const bool modulated = state.range(0) != 0;
    FloatParam predelay("Pre-delay", 0.02f, FloatRange::linear(0, 0.25f));
    velmar::testing::ManualClock clock;
    Frames(
        state, {480, 140},
        [&](int frame) -> El {
            // Under modulation the size moves by more than one key step every frame.
            const float size = modulated ? 0.5f + 0.3f * std::sin(static_cast<float>(frame) * 0.05f) : 0.5f;
            return ReverbEcho({size, 0.5f, 0.8f, predelay.value(), 1}).predelay_param(predelay).clock(clock);
        },
        &clock);
    state.SetLabel(modulated ? "size modulated, 15 ms ticks" : "cached picture");
}
BENCHMARK(BM_ReverbEchoFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_RotaryMicsFrame(benchmark::State& state) {
    FloatParam distance("Distance", 0.6f, FloatRange::linear(0.4f, 2.0f));
    FloatParam spread("Spread", 120.0f, FloatRange::linear(0, 180.0f));
    Frames(state, {240, 150}, [&](int frame) -> El {
        const float turn = static_cast<float>(frame % 64) / 64.0f;
        return RotaryMics(distance.value(), spread.value()).params(distance, spread).rotors({turn, 1 - turn});
    });
}
BENCHMARK(BM_RotaryMicsFrame)->Unit(benchmark::kMicrosecond);

void BM_DistortionFrame(benchmark::State& state) {
    DistortionSettings d;
    d.shape = 2;
    d.drive = 12.0f;
    d.bias = 0.3f;
    d.low_cut = 120.0f;
    d.presence = 8.0f;
    d.keep = 0.6f;
    Frames(state, {560, 240}, [&](int) -> El { return DistortionDisplay(d); });
}
BENCHMARK(BM_DistortionFrame)->Unit(benchmark::kMicrosecond);

void BM_ScopeFrame(benchmark::State& state) {
    auto ring = dorvik::osc_buffer::OscBuffer::create();
    for (int i = 0; i < 2048; ++i)
        ring->push(0.7f * std::sin(2 * std::numbers::pi_v<float> * static_cast<float>(i) / 90));
    Frames(state, {ScopeDisplay::display_width, ScopeDisplay::display_height},
           [&](int) -> El { return ScopeDisplay(ring); });
}
BENCHMARK(BM_ScopeFrame)->Unit(benchmark::kMicrosecond);

void BM_FlangerFrame(benchmark::State& state) {
    FlangerSettings f;
    f.rate = 0.4f;
    f.depth = 1.5f;
    f.delay = 2.5f;
    f.feedback = 0.6f;
    f.phase = 0.25f;
    f.damp = 8000.0f;
    velmar::testing::ManualClock clock;
    Frames(
        state, {480, 150}, [&](int) -> El { return FlangerDisplay(f).clock(clock); }, &clock);
}
BENCHMARK(BM_FlangerFrame)->Unit(benchmark::kMicrosecond);

void BM_ChorusFrame(benchmark::State& state) {
    ChorusSettings c;
    c.voices = 4;
    c.rate = 0.6f;
    c.depth = 4.0f;
    c.delay = 14.0f;
    c.spread = 0.8f;
    c.phase = 0.25f;
    c.drift = 0.4f;
    c.tone = 6000.0f;
    velmar::testing::ManualClock clock;
    Frames(
        state, {480, 150}, [&](int) -> El { return ChorusDisplay(c).clock(clock); }, &clock);
}
BENCHMARK(BM_ChorusFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
