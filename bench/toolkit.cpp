// Frame time of a dense editor-sized page (about 200 shapes and 150 text runs at
// 1575 × 1015, the 900 × 580 editor at scale 1.75), drawn in full each frame or with its
// static decoration kept as a cached layer.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <string>

#include "toolkit/src/app/offscreen.h"
#include "toolkit/src/app/settings.h"
#include "toolkit/src/render/cache.h"

namespace {

using namespace toolkit;
using core::Color;

constexpr core::Size page{900, 580};
constexpr float scale = 1.75f;

// The static part: panels, tracks, grids and labels.
void draw_static(render::Frame& f) {
    for (int i = 0; i < 40; ++i) {
        float x = 10.0f + static_cast<float>(i % 8) * 110.0f, y = 10.0f + static_cast<float>(i / 8) * 112.0f;
        render::AngleGradient g{std::numbers::pi_v<float>, {}};
        g.add_stop(0, Color::hex(0x30343d)).add_stop(1, Color::hex(0x1f2228));
        f.fill_quad(
            render::Quad({x, y, 100, 100}, {Color::hex(0x3c414c), 1, 6}, {Color::black().with_alpha(0.45f), {0, 1}, 2}),
            g);
        f.fill_quad(render::Quad({x + 8, y + 70, 84, 1}), Color::hex(0x3c414c));
        f.fill_quad(render::Quad({x + 8, y + 40, 1, 30}), Color::hex(0x3c414c));
        f.fill_text({"Label " + std::to_string(i),
                     {x + 50, y + 88},
                     Color::hex(0x9097a3),
                     9,
                     1.3f,
                     {"Geist Mono"},
                     core::Horizontal::Center,
                     core::Vertical::Center});
        f.fill_text({"Knob",
                     {x + 50, y + 12},
                     Color::hex(0xe6e8ec),
                     11,
                     1.3f,
                     {"Geist", text::Weight::Medium},
                     core::Horizontal::Center,
                     core::Vertical::Center});
    }
}

// The live part: arcs, curves and values that change every frame.
void draw_dynamic(render::Renderer& r, int frame) {
    render::Frame f(page);
    const float t = static_cast<float>(frame) * 0.05f;
    for (int i = 0; i < 40; ++i) {
        float x = 10.0f + static_cast<float>(i % 8) * 110.0f, y = 10.0f + static_cast<float>(i / 8) * 112.0f;
        float v = 0.5f + 0.5f * std::sin(t + static_cast<float>(i));
        f.stroke(render::Path().arc({x + 50, y + 45}, 22, 0.75f * std::numbers::pi_v<float>,
                                    (0.75f + 1.5f * v) * std::numbers::pi_v<float>),
                 render::Stroke(Color::hex(0x5b8cff), 3, render::LineCap::Round));
        f.fill(render::Path().circle({x + 50, y + 45}, 14), Color::hex(0x25282f));
        std::vector<core::Point> curve;
        for (int k = 0; k < 40; ++k)
            curve.push_back(
                {x + 8 + 2.1f * static_cast<float>(k), y + 70 - 10 * std::sin(t + 0.3f * static_cast<float>(k))});
        f.stroke(render::Path::polyline(curve),
                 render::Stroke(Color::hex(0x3ecf8e), 1.75f, render::LineCap::Round, render::LineJoin::Round));
        f.fill_text({std::to_string(static_cast<int>(v * 100)) + " %",
                     {x + 50, y + 45},
                     Color::hex(0xe6e8ec),
                     10,
                     1.3f,
                     {"Geist Mono"},
                     core::Horizontal::Center,
                     core::Vertical::Center});
    }
    for (int i = 0; i < 30; ++i)
        f.fill_text({"Row " + std::to_string(i),
                     {12, 570.0f - static_cast<float>(i % 3) * 4},
                     Color::hex(0x9097a3),
                     9,
                     1.3f,
                     {},
                     core::Horizontal::Left,
                     core::Vertical::Center});
    r.draw_geometry(f.into_geometry());
}

void render_page(benchmark::State& state, bool cached) {
    (void)app::Settings::with_embedded_fonts().apply();
    app::Offscreen offscreen;
    offscreen.backend().set_layer_caching(cached);
    render::Cache cache;
    int frame = 0;
    for (auto _ : state) {
        render::Renderer& r = offscreen.renderer();
        r.reset(page);
        r.draw_geometry(cache.draw(page, draw_static));
        draw_dynamic(r, frame++);
        offscreen.backend().render(r.scene(), 1575, 1015, scale, Color::hex(0x1b1d22));
        benchmark::DoNotOptimize(offscreen.backend().pixels().data);
    }
}

void FullFrame(benchmark::State& state) { render_page(state, false); }
void CachedStaticLayer(benchmark::State& state) { render_page(state, true); }

BENCHMARK(FullFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(CachedStaticLayer)->Unit(benchmark::kMillisecond);

}  // namespace
