// The open editor as a host pumps it, offscreen: the plug-in processes 15 ms of audio (three
// 240-frame blocks at 48 kHz) before each tick of the host's 15 ms timer, on a clock that moves
// by those 15 ms, silent or with one note held, and each tick is handled as the window handles it:
// the events through the program and the widgets, the pointer's look, the view recorded and
// compared when it needs drawing, and what changed painted.
//
// IdleTick: one tick of a host processing silence, in which nothing shown changes.
// HeldNote: 30 ms (two ticks) with a note held; core_pct is the share of one core that takes.
// KnobDragFrame: a pointer movement dragging the Main page's Vibrato knob, and the tick of its pump.
// `timed_frame` is out of line, so that bench/frame-cost counts these alone.
#include <benchmark/benchmark.h>
#include <time.h>

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "bench/no_gestures.h"
#include "framework/src/plugin/process_context.h"
#include "kavri/src/editor/kavri_gui.h"
#include "kavri/src/lib/kavri_plugin.h"
#include "toolkit/src/app/compositor.h"
#include "toolkit/src/app/settings.h"

namespace {

using namespace toolkit;
using kavri::editor::EditorMessage;
using kavri::editor::KavriGui;
using Clock = std::chrono::steady_clock;

using bench::NoGestures;

constexpr std::uint32_t block = 240;
constexpr auto tick_interval = std::chrono::milliseconds(15);
constexpr std::uint8_t held_note = 57;
// The Main page's Vibrato knob at 1575 × 1015, and how far the pointer moves each frame.
constexpr core::Point vibrato_knob{682, 390};
constexpr float drag_step = 3.0f;

struct Session {
    Session(kavri::editor::EditorTab tab, core::Size window) : size(window) {
        (void)app::Settings::with_embedded_fonts().apply();
        (void)plugin.initialize(48000.0f);
        for (const auto& p : plugin.params().entries()) {
            p.param->set_sample_rate(48000.0f);
            p.param->snap_smoother();
        }
        plugin.reset();
        const framework::gui::EditorContext context{gestures, state, clipboard, [window] {
                                                        return app::EditorSize{window.width, window.height, 1};
                                                    }};
        gui.emplace(plugin.editor_handles(), context, [this] { return now; });
        gui->tab = tab;
        runtime.emplace(*gui, window, clipboard);
        const auto w = static_cast<int>(window.width), h = static_cast<int>(window.height);
        pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        target = {reinterpret_cast<std::uint8_t*>(pixels.data()), w, h, w * 4};
    }

    // What the audio thread does between two ticks, and the tick that follows.
    void next_tick() {
        float* channels[2] = {left.data(), right.data()};
        for (int i = 0; i < 3; ++i) {
            const framework::AudioOutput out{std::span<float* const>(channels, 2), block};
            plugin.process(out, framework::ProcessContext{{}, std::nullopt, nullptr});
        }
        now += tick_interval;
        runtime->queue_event(core::Tick{now});
    }

    // What the window does with each pump.
    void pump() {
        (void)runtime->process();
        benchmark::DoNotOptimize(runtime->mouse_interaction());
        compositor.update(*runtime);
        if (compositor.has_damage()) benchmark::DoNotOptimize(compositor.paint(target, 1.0f));
    }

    core::Size size;
    Clock::time_point now = Clock::now();
    kavri::lib::KavriPlugin plugin;
    NoGestures gestures;
    core::MemoryClipboard clipboard;
    std::shared_ptr<framework::gui::EditorState> state = kavri::lib::make_editor_state();
    std::optional<KavriGui> gui;
    std::optional<app::Runtime<EditorMessage>> runtime;
    app::Compositor compositor;
    std::vector<std::uint32_t> pixels;
    render::PixelTarget target{};
    std::array<float, block> left{}, right{};
};

[[gnu::noinline]] void timed_frame(Session& s) { s.pump(); }

// Past the first frames: the first paint, a note's attack.
void warm_up(Session& s) {
    for (int i = 0; i < 40; ++i) {
        s.next_tick();
        s.pump();
    }
}

Session session_of(const benchmark::State& state) {
    const auto tab = static_cast<kavri::editor::EditorTab>(state.range(0));
    return state.range(1) == 175 ? Session(tab, {1575, 1015}) : Session(tab, {900, 580});
}

void label(benchmark::State& state, const Session& s) {
    state.SetLabel(std::to_string(static_cast<int>(s.size.width)) + "x" +
                   std::to_string(static_cast<int>(s.size.height)));
}

void IdleTick(benchmark::State& state) {
    Session s = session_of(state);
    warm_up(s);
    for (auto _ : state) {
        state.PauseTiming();
        s.next_tick();
        state.ResumeTiming();
        timed_frame(s);
    }
    label(state, s);
}

double thread_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

void HeldNote(benchmark::State& state) {
    Session s = session_of(state);
    s.plugin.note_queue().push(kavri::lib::GuiNoteEvent::on(held_note, kavri::lib::editor_note_velocity));
    warm_up(s);
    double cpu = 0;
    for (auto _ : state) {
        for (int tick = 0; tick < 2; ++tick) {
            state.PauseTiming();
            s.next_tick();
            state.ResumeTiming();
            const double start = thread_cpu_seconds();
            timed_frame(s);
            cpu += thread_cpu_seconds() - start;
        }
    }
    // The editor's CPU time over the host time it stands for, 30 ms an iteration.
    state.counters["core_pct"] = 100.0 * cpu / (0.030 * static_cast<double>(state.iterations()));
    label(state, s);
}

void KnobDragFrame(benchmark::State& state) {
    Session s(kavri::editor::EditorTab::Main, {1575, 1015});
    s.plugin.note_queue().push(kavri::lib::GuiNoteEvent::on(held_note, kavri::lib::editor_note_velocity));
    s.runtime->queue_event(core::CursorMoved{vibrato_knob});
    s.runtime->queue_event(core::ButtonPressed{core::MouseButton::Left});
    float y = vibrato_knob.y;
    int n = 0;
    const auto move = [&] {
        // Up and down again, so that the value never sticks at an end.
        y += (n++ / 20) % 2 == 0 ? -drag_step : drag_step;
        s.runtime->queue_event(core::CursorMoved{{vibrato_knob.x, y}});
    };
    for (int i = 0; i < 40; ++i) {
        s.next_tick();
        move();
        s.pump();
    }
    for (auto _ : state) {
        state.PauseTiming();
        s.next_tick();
        move();
        state.ResumeTiming();
        timed_frame(s);
    }
}

BENCHMARK(IdleTick)->ArgsProduct({{0, 1, 2}, {100, 175}})->ArgNames({"tab", "scale_pct"})->Unit(benchmark::kMicrosecond);
BENCHMARK(HeldNote)->ArgsProduct({{0, 1, 2}, {100, 175}})->ArgNames({"tab", "scale_pct"})->Unit(benchmark::kMicrosecond);
BENCHMARK(KnobDragFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
