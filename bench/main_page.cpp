// The Main page (and the Mod page) while a note is held, at 1575 × 1015: each tick the sounding voice's values move
// (as vibrato moves them), so the four sound displays and the vowel pad's live point and trail
// change, and the frame is built, laid out, recorded and painted where it changed. Also the
// sound displays' own curves, for a high pitch with a long grain (the preview's worst case).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "bench/no_gestures.h"
#include "kavri/src/editor/displays/sound_curves.h"
#include "kavri/src/editor/kavri_gui.h"
#include "kavri/src/lib/kavri_plugin.h"
#include "kavri/src/lib/voice_display.h"
#include "toolkit/src/app/compositor.h"
#include "toolkit/src/app/settings.h"

namespace {

using namespace toolkit;
using kavri::editor::EditorMessage;

using bench::NoGestures;

void publish_voice(kavri::lib::KavriPlugin& plugin, float wobble) {
    const float values[kavri::lib::voice_display_length] = {220 * (1 + 0.01f * wobble),
                                                            1,
                                                            0.003f,
                                                            0.02f,
                                                            0,
                                                            0.6f + 0.02f * wobble,
                                                            0.55f,
                                                            700 + 10 * wobble,
                                                            80,
                                                            0,
                                                            1150 - 20 * wobble,
                                                            90,
                                                            -5,
                                                            2600,
                                                            120,
                                                            -9,
                                                            2900,
                                                            130,
                                                            -10,
                                                            3300,
                                                            140,
                                                            -20};
    plugin.editor_handles().voice_display->store_all(values);
}

enum class Frame { Tick, Drag, Whole };

// A note held on page `tab`, a tick per frame. Drag: LFO 1 is dragged across the page, the
// pointer moving 37 px a frame, so the chip beside it and the target under it change. Whole: the
// whole window is painted each frame, as when the page has just been switched to.
void held_note_frames(benchmark::State& state, kavri::editor::EditorTab tab, Frame frame = Frame::Tick) {
    const bool drag = frame == Frame::Drag;
    (void)app::Settings::with_embedded_fonts().apply();
    kavri::lib::KavriPlugin plugin;
    NoGestures gestures;
    core::MemoryClipboard clipboard;
    auto editor_state = kavri::lib::make_editor_state();
    framework::gui::EditorContext context{gestures, editor_state, clipboard, [] {
                                              return app::EditorSize{1575, 1015, 1.75f};
                                          }};
    // A frame every 30 ms of the editor's clock: each one shows the voice's new values.
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now();
    kavri::editor::KavriGui gui(plugin.editor_handles(), context, [&] { return now; });
    gui.tab = tab;
    if (drag) gui.mod_ui.dragged_source = 2;
    plugin.editor_handles().note_queue->set_held(57);
    const core::Size size{1575, 1015};
    app::Runtime<EditorMessage> runtime(gui, size, clipboard);
    app::Compositor compositor;
    std::vector<std::uint32_t> pixels(1575 * 1015);
    const render::PixelTarget target{reinterpret_cast<std::uint8_t*>(pixels.data()), 1575, 1015, 1575 * 4};
    publish_voice(plugin, 0);
    compositor.update(runtime);
    (void)compositor.paint(target, 1.0f);
    int n = 0;
    for (auto _ : state) {
        publish_voice(plugin, std::sin(0.3f * static_cast<float>(++n)));
        now += std::chrono::milliseconds(30);
        runtime.queue_event(core::Tick{now});
        if (drag) {
            const auto step = static_cast<float>(n % 40);
            runtime.queue_event(core::CursorMoved{{20 + 37 * step, 100 + 20 * step}});
        }
        (void)runtime.process();
        if (frame == Frame::Whole) compositor.invalidate();
        compositor.update(runtime);
        if (compositor.has_damage()) benchmark::DoNotOptimize(compositor.paint(target, 1.0f));
    }
}

void MainPageHeldNoteFrame(benchmark::State& state) { held_note_frames(state, kavri::editor::EditorTab::Main); }

// The Mod page with the same note: the source columns' live envelopes and LFOs, the routing list.
void ModPageHeldNoteFrame(benchmark::State& state) { held_note_frames(state, kavri::editor::EditorTab::Mod); }
void ModPageDragFrame(benchmark::State& state) { held_note_frames(state, kavri::editor::EditorTab::Mod, Frame::Drag); }
void ModPageWholeFrame(benchmark::State& state) {
    held_note_frames(state, kavri::editor::EditorTab::Mod, Frame::Whole);
}

// The preview's samples over a 600-px display at 5 kHz with a half-second grain: the window of
// 30 periods keeps it to a few grains per sample.
void WaveformPreviewHighPitch(benchmark::State& state) {
    kavri::editor::DisplaySnapshot s;
    s.pitch = 5000;
    s.rise = 0.003f;
    s.length = 0.5f;
    s.formants = {kavri::dsp::Formant{650, 80, 0}, {1080, 90, -6}, {2650, 120, -7}, {2900, 130, -8}, {3250, 140, -22}};
    const auto setup = kavri::editor::displays::preview_setup(s);
    const std::size_t count = 1200;
    for (auto _ : state) {
        float sum = 0;
        for (std::size_t i = 0; i <= count; ++i)
            sum += kavri::editor::displays::waveform_preview(i, count, setup.period, setup.window, s, setup.amplitudes);
        benchmark::DoNotOptimize(sum);
    }
}

BENCHMARK(MainPageHeldNoteFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(ModPageHeldNoteFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(ModPageDragFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(ModPageWholeFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(WaveformPreviewHighPitch)->Unit(benchmark::kMillisecond);

}  // namespace
