// The editor's frame budget on a dense page: a synthetic page of toolkit widgets standing for
// an editor page at 1575 × 1015 (the 900 × 580 editor at scale 1.75): 40 knob cards with
// gradients, borders and shadows, about 200 shapes and 150 text runs, and live canvases (a
// 112 × 32 oscilloscope, a spectrum and an envelope). Measured per tick, as the host's timer
// drives it: a tick that changes nothing, a tick that changes only the oscilloscope, one that
// changes one knob, and the whole page repainted. The presenting variants run the real X
// window (MIT-SHM) on the display, or on an Xvfb of their own when there is none.
#include <benchmark/benchmark.h>
#include <poll.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <string>

#include "toolkit/src/app/compositor.h"
#include "toolkit/src/app/settings.h"
#include "toolkit/src/widgets/canvas.h"
#include "toolkit/src/widgets/column.h"
#include "toolkit/src/widgets/container.h"
#include "toolkit/src/widgets/pin.h"
#include "toolkit/src/widgets/row.h"
#include "toolkit/src/widgets/stack.h"
#include "toolkit/src/widgets/text.h"
#include "toolkit/src/x11/editor_window.h"
#include "toolkit/tests/support/virtual_display.h"

namespace {

using namespace toolkit;
using core::Color;
using layout::px;
using Msg = int;
using El = widget::Element<Msg>;

constexpr core::Size page_size{900, 580};
constexpr float page_scale = 1.75f;
constexpr int knobs = 40;
constexpr float pi = std::numbers::pi_v<float>;
constexpr core::Rectangle scope_at{760, 4, 112, 32};
constexpr Msg tick = 1;

// What the next tick shows: the benchmark moves these between ticks, as the audio would.
struct Live {
    std::array<float, knobs> values{};
    int scope_phase = 0;
};

render::Stroke stroke(Color c, float w) {
    return render::Stroke(c, w, render::LineCap::Round, render::LineJoin::Round);
}

El text(std::string s, float size, Color c, text::Font f = {}) {
    return widgets::Text<Msg>(std::move(s))
        .size(size)
        .color(c)
        .font(std::move(f))
        .center()
        .width(layout::Length::fill());
}

El knob(int i, float v) {
    // The face does not move: one cached picture. The value arc is keyed by the value.
    auto face =
        widgets::Canvas<Msg>([](render::Frame& f) {
            f.fill(render::Path().circle(f.center(), 16), Color::hex(0x25282f));
            f.stroke(render::Path().arc(f.center(), 20, 0.75f * pi, 2.25f * pi), stroke(Color::hex(0x3c414c), 3));
        })
            .width(px(48))
            .height(px(48));
    auto arc = widgets::Canvas<Msg>([v](render::Frame& f) {
                   const float end = (0.75f + 1.5f * v) * pi;
                   f.stroke(render::Path().arc(f.center(), 20, 0.75f * pi, end), stroke(Color::hex(0x5b8cff), 3));
                   const core::Point c = f.center();
                   f.fill(render::Path().circle({c.x + 12 * std::cos(end), c.y + 12 * std::sin(end)}, 2.5f),
                          Color::hex(0xe6e8ec));
               })
                   .key(static_cast<std::uint64_t>(std::lround(v * 1000)))
                   .width(px(48))
                   .height(px(48));
    widgets::Stack<Msg> dial;
    dial.push(std::move(face)).push(std::move(arc));
    widgets::Column<Msg> cell;
    cell.spacing(2).align(core::Alignment::Center);
    cell.push(text("Knob", 11, Color::hex(0xe6e8ec), {"Geist", text::Weight::Medium}));
    cell.push(widgets::Container<Msg>(std::move(dial)).center().width(layout::Length::fill()));
    cell.push(text(std::to_string(static_cast<int>(v * 100)) + " %", 10, Color::hex(0xe6e8ec), {"Geist Mono"}));
    cell.push(text("Label " + std::to_string(i), 9, Color::hex(0x9097a3), {"Geist Mono"}));
    render::AngleGradient g{pi, {}};
    g.add_stop(0, Color::hex(0x30343d)).add_stop(1, Color::hex(0x1f2228));
    widgets::ContainerStyle card;
    card.background = g;
    card.border = {Color::hex(0x3c414c), 1, 6};
    card.shadow = {Color::black().with_alpha(0.45f), {0, 1}, 2};
    return widgets::Container<Msg>(std::move(cell)).padding(4).width(px(100)).height(px(100)).style(card);
}

El curve(float w, float h, std::uint64_t key, float phase, Color c) {
    return widgets::Canvas<Msg>([=](render::Frame& f) {
               std::vector<core::Point> points;
               for (int k = 0; k <= 48; ++k) {
                   const float x = w * static_cast<float>(k) / 48;
                   points.push_back({x, h * 0.5f - h * 0.4f * std::sin(phase + 0.35f * static_cast<float>(k))});
               }
               f.stroke(render::Path::polyline(points), stroke(c, 1.5f));
           })
        .key(key)
        .width(px(w))
        .height(px(h));
}

class DensePage final : public app::Program<Msg> {
public:
    Live next, shown;

    app::Task<Msg> update(Msg m) override {
        if (m == tick) shown = next;
        return app::Task<Msg>::none();
    }
    app::Subscription<Msg> subscription() override {
        return app::on_tick<Msg>([](core::Tick::Clock::time_point) -> std::optional<Msg> { return tick; });
    }
    El view() override {
        widgets::Column<Msg> grid;
        grid.spacing(10).padding(core::Padding(10, 10));
        for (int r = 0; r < knobs / 8; ++r) {
            widgets::Row<Msg> row;
            row.spacing(10);
            for (int c = 0; c < 8; ++c) row.push(knob(r * 8 + c, shown.values[static_cast<std::size_t>(r * 8 + c)]));
            grid.push(std::move(row));
        }
        widgets::Row<Msg> footer;
        footer.spacing(6).padding(core::Padding(0, 10));
        for (int i = 0; i < 30; ++i)
            footer.push(widgets::Text<Msg>("Row " + std::to_string(i)).size(9).color(Color::hex(0x9097a3)));
        widgets::Row<Msg> displays;
        displays.spacing(20).padding(core::Padding(0, 10));
        displays.push(curve(300, 60, 1, 0.0f, Color::hex(0x3ecf8e)));
        displays.push(curve(200, 60, 2, 1.0f, Color::hex(0xffcc00)));
        widgets::Column<Msg> body;
        body.push(widgets::Container<Msg>(widgets::Text<Msg>("Kavri").size(18).font({"Geist", text::Weight::Semibold}))
                      .padding(core::Padding(8, 10))
                      .height(px(40)));
        body.push(std::move(grid));
        body.push(std::move(displays));
        body.push(std::move(footer));
        widgets::Stack<Msg> root;
        root.push(std::move(body));
        root.push(widgets::Pin<Msg>(curve(scope_at.width, scope_at.height,
                                          static_cast<std::uint64_t>(1000 + shown.scope_phase),
                                          0.2f * static_cast<float>(shown.scope_phase), Color::hex(0x5b8cff)))
                      .position(scope_at.position()));
        return El(std::move(root));
    }
};

enum class Change { Nothing, Scope, OneKnob, Everything };

void apply(DensePage& page, Change change, int frame) {
    if (change == Change::Scope || change == Change::Everything) page.next.scope_phase = frame;
    if (change == Change::OneKnob) page.next.values[13] = 0.5f + 0.5f * std::sin(0.1f * static_cast<float>(frame));
}

// Drawn into memory as the window's image would be: what the toolkit spends per tick.
void Offscreen(benchmark::State& state, Change change) {
    (void)app::Settings::with_embedded_fonts().apply();
    DensePage page;
    core::MemoryClipboard clipboard;
    app::Runtime<Msg> runtime(page, page_size, clipboard);
    app::Compositor compositor;
    const int w = static_cast<int>(page_size.width * page_scale), h = static_cast<int>(page_size.height * page_scale);
    std::vector<std::uint8_t> image(static_cast<std::size_t>(w) * h * 4);
    const render::PixelTarget target{image.data(), w, h, w * 4};
    compositor.update(runtime);
    (void)compositor.paint(target, page_scale);
    int frame = 0;
    double painted = 0, area = 0;
    for (auto _ : state) {
        apply(page, change, ++frame);
        runtime.queue_event(core::Tick{std::chrono::steady_clock::now()});
        (void)runtime.process();
        compositor.update(runtime);
        if (change == Change::Everything) compositor.invalidate();
        area += compositor.damage().area();
        if (compositor.has_damage()) {
            (void)compositor.paint(target, page_scale);
            ++painted;
        }
    }
    state.counters["painted"] = benchmark::Counter(painted, benchmark::Counter::kAvgIterations);
    state.counters["damage_px"] = benchmark::Counter(area, benchmark::Counter::kAvgIterations);
}

// The same in the real window, presented through MIT-SHM on the X server.
void Window(benchmark::State& state, Change change) {
    static std::unique_ptr<testing::VirtualDisplay> server;
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        if (!server) server = std::make_unique<testing::VirtualDisplay>();
        if (!server->name()) {
            state.SkipWithError("no X display and no Xvfb");
            return;
        }
        setenv("DISPLAY", server->name()->c_str(), 1);
    }
    DensePage page;
    core::MemoryClipboard clipboard;
    auto redraw = std::make_shared<std::atomic<bool>>(true);
    x11::EditorWindow<Msg>::Options options;
    options.size = {page_size.width, page_size.height, page_scale};
    options.clipboard = &clipboard;
    options.redraw = redraw;
    auto made = x11::EditorWindow<Msg>::open(page, std::move(options));
    if (auto* error = std::get_if<std::string>(&made)) {
        state.SkipWithError(error->c_str());
        return;
    }
    auto& editor = *std::get<std::unique_ptr<x11::EditorWindow<Msg>>>(made);
    editor.show();
    // Until the window is up and its first frame is on the server.
    for (int i = 0; i < 50; ++i) {
        redraw->store(true);
        editor.on_timer();
        pollfd p{editor.fd(), POLLIN, 0};
        if (poll(&p, 1, 10) > 0) editor.on_fd();
    }
    int frame = 0;
    const unsigned long before = editor.window().frames_presented();
    for (auto _ : state) {
        apply(page, change, ++frame);
        redraw->store(true);
        // The same scale again makes the window repaint everything, as after the host's resize.
        if (change == Change::Everything)
            editor.set_scale(page_scale);
        else
            editor.on_timer();
        state.PauseTiming();
        // The server's completion frees the image for the next frame (outside the timing: the
        // host's loop waits for it, not the editor).
        pollfd p{editor.fd(), POLLIN, 0};
        if (poll(&p, 1, 20) > 0) editor.on_fd();
        state.ResumeTiming();
    }
    state.counters["presented"] = benchmark::Counter(static_cast<double>(editor.window().frames_presented() - before),
                                                     benchmark::Counter::kAvgIterations);
    state.counters["shm"] = editor.window().uses_shm() ? 1 : 0;
}

BENCHMARK_CAPTURE(Offscreen, TickNothingChanged, Change::Nothing)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Offscreen, ScopeChanged, Change::Scope)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Offscreen, OneKnobChanged, Change::OneKnob)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Offscreen, FullFrame, Change::Everything)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Window, TickNothingChanged, Change::Nothing)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Window, ScopeChanged, Change::Scope)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Window, FullFrame, Change::Everything)->Unit(benchmark::kMillisecond);

}  // namespace
