// The editor's costs as a host sees them: opening the window to its first frame on the X server,
// a whole frame of each page at 900 × 580 and at 1575 × 1015 (scale 1.75), and the share of one
// core the main thread spends on an open editor while audio runs and no note plays (the ticks of
// a processing host, each block setting the redraw flag). The window variants run on the display,
// or on an Xvfb of their own when there is none.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

#include "bench/no_gestures.h"
#include "kavri/src/editor/kavri_gui.h"
#include "kavri/src/editor/root_view.h"
#include "kavri/src/lib/kavri_plugin.h"
#include "toolkit/src/app/compositor.h"
#include "toolkit/src/x11/editor_window.h"
#include "toolkit/tests/support/virtual_display.h"

namespace {

using namespace toolkit;
using kavri::editor::EditorMessage;
using kavri::editor::KavriGui;
using Window = x11::EditorWindow<EditorMessage>;

using bench::NoGestures;

struct Editor {
    kavri::lib::KavriPlugin plugin;
    NoGestures gestures;
    core::MemoryClipboard clipboard;
    std::shared_ptr<framework::gui::EditorState> state = kavri::lib::make_editor_state();
    framework::gui::EditorContext context() {
        return {gestures, state, clipboard, [] { return app::EditorSize{900, 580, 1}; }};
    }
};

bool have_display(benchmark::State& state) {
    static std::unique_ptr<toolkit::testing::VirtualDisplay> server;
    const char* display = std::getenv("DISPLAY");
    if (display && *display) return true;
    if (!server) server = std::make_unique<toolkit::testing::VirtualDisplay>();
    if (!server->name()) {
        state.SkipWithError("no X display and no Xvfb");
        return false;
    }
    setenv("DISPLAY", server->name()->c_str(), 1);
    return true;
}

Window::Options window_options(Editor& e, std::shared_ptr<std::atomic<bool>> redraw) {
    framework::gui::WindowSettings settings;
    Window::Options options;
    options.size = {900, 580, 1};
    options.redraw = std::move(redraw);
    options.settings = kavri::editor::editor_settings(settings).app;
    options.clipboard = &e.clipboard;
    return options;
}

// Pumps as a host does until the window has shown `frames` frames; false after a second.
bool pump_until(Window& window, unsigned long frames) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (window.window().frames_presented() < frames && std::chrono::steady_clock::now() < end) {
        window.on_timer();
        pollfd p{window.fd(), POLLIN, 0};
        if (poll(&p, 1, 1) > 0) window.on_fd();
    }
    return window.window().frames_presented() >= frames;
}

void OpenToFirstFrame(benchmark::State& state) {
    if (!have_display(state)) return;
    Editor e;
    for (auto _ : state) {
        KavriGui gui(e.plugin.editor_handles(), e.context());
        auto made = Window::open(gui, window_options(e, std::make_shared<std::atomic<bool>>(true)));
        if (auto* error = std::get_if<std::string>(&made)) {
            state.SkipWithError(error->c_str());
            return;
        }
        auto& window = *std::get<std::unique_ptr<Window>>(made);
        window.show();
        if (!pump_until(window, 1)) state.SkipWithError("no frame within a second");
        state.PauseTiming();
        made = std::string();  // the window goes before the editor, outside the timing
        state.ResumeTiming();
    }
}

// A whole frame of a page: the view built, laid out, recorded and painted into a window-sized
// image, as after a resize.
void PageFrame(benchmark::State& state) {
    const auto tab = static_cast<kavri::editor::EditorTab>(state.range(0));
    const float scale = static_cast<float>(state.range(1)) / 100.0f;
    (void)app::Settings::with_embedded_fonts().apply();
    Editor e;
    KavriGui gui(e.plugin.editor_handles(), e.context());
    (void)gui.update(kavri::editor::editor_tab_message(tab));
    const core::Size size{900 * scale, 580 * scale};
    app::Runtime<EditorMessage> runtime(gui, size, e.clipboard);
    app::Compositor compositor;
    const int w = static_cast<int>(size.width), h = static_cast<int>(size.height);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    const render::PixelTarget target{reinterpret_cast<std::uint8_t*>(pixels.data()), w, h, w * 4};
    for (auto _ : state) {
        runtime.queue_event(core::WindowResized{size});
        runtime.request_redraw();
        (void)runtime.process();
        compositor.update(runtime);
        compositor.invalidate();
        benchmark::DoNotOptimize(compositor.paint(target, 1.0f));
    }
    state.SetLabel(std::to_string(w) + "x" + std::to_string(h));
}

// One tick of an open editor with no note playing, offscreen: the tick's update (edited mark,
// snapshot, trail), the view built again, and what changed painted.
void Tick(benchmark::State& state) {
    (void)app::Settings::with_embedded_fonts().apply();
    Editor e;
    KavriGui gui(e.plugin.editor_handles(), e.context());
    const core::Size size{1575, 1015};
    app::Runtime<EditorMessage> runtime(gui, size, e.clipboard);
    app::Compositor compositor;
    std::vector<std::uint32_t> pixels(1575 * 1015);
    const render::PixelTarget target{reinterpret_cast<std::uint8_t*>(pixels.data()), 1575, 1015, 1575 * 4};
    compositor.update(runtime);
    (void)compositor.paint(target, 1.0f);
    for (auto _ : state) {
        runtime.queue_event(core::Tick{std::chrono::steady_clock::now()});
        (void)runtime.process();
        compositor.update(runtime);
        if (compositor.has_damage()) (void)compositor.paint(target, 1.0f);
    }
}

double thread_cpu_seconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Two seconds of an open editor in a processing host: the host's 15 ms timer and the descriptor
// when readable on this thread, while another (the audio thread) sets the redraw flag after each
// block (5.3 ms at 48 kHz). Only this thread's time is counted.
void MainThreadShare(benchmark::State& state) {
    if (!have_display(state)) return;
    Editor e;
    auto redraw = std::make_shared<std::atomic<bool>>(true);
    KavriGui gui(e.plugin.editor_handles(), e.context());
    auto made = Window::open(gui, window_options(e, redraw));
    if (auto* error = std::get_if<std::string>(&made)) {
        state.SkipWithError(error->c_str());
        return;
    }
    auto& window = *std::get<std::unique_ptr<Window>>(made);
    window.show();
    (void)pump_until(window, 1);
    using Clock = std::chrono::steady_clock;
    std::atomic<bool> playing{true};
    std::thread audio([&] {
        pthread_setname_np(pthread_self(), "audio");
        for (auto next = Clock::now(); playing.load(); next += std::chrono::microseconds(5333)) {
            redraw->store(true);
            std::this_thread::sleep_until(next);
        }
    });
    double share = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const double cpu_start = thread_cpu_seconds();
        const auto end = start + std::chrono::seconds(2);
        for (auto next_timer = start; Clock::now() < end;) {
            if (Clock::now() >= next_timer) {
                window.on_timer();
                next_timer += std::chrono::milliseconds(15);
            }
            pollfd p{window.fd(), POLLIN, 0};
            // Rounded up, so that the loop sleeps until the timer instead of spinning towards it.
            const auto wait = std::chrono::ceil<std::chrono::milliseconds>(next_timer - Clock::now()).count();
            if (poll(&p, 1, static_cast<int>(std::max<long long>(wait, 0))) > 0) window.on_fd();
        }
        const double wall = std::chrono::duration<double>(Clock::now() - start).count();
        share = 100.0 * (thread_cpu_seconds() - cpu_start) / wall;
    }
    playing.store(false);
    audio.join();
    state.counters["main_thread_pct"] = share;
}

BENCHMARK(OpenToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(PageFrame)
    ->ArgsProduct({{0, 1, 2}, {100, 175}})
    ->ArgNames({"tab", "scale_pct"})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(Tick)->Unit(benchmark::kMicrosecond);
BENCHMARK(MainThreadShare)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
