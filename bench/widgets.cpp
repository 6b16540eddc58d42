// The editor's drawing figures for its controls: one knob frame with its face cached and with
// the face drawn again (its value moving every frame), and a gallery of 40 knobs at d 36 with
// labels, a quarter of them with modulation rings and live values, at scale 1. A frame records
// the view and rasterises all of it in software; the budget for the cached gallery is 1 ms.
#include <benchmark/benchmark.h>

#include <deque>

#include "framework/src/params/float_range.h"
#include "toolkit/src/app/settings.h"
#include "toolkit/src/app/user_interface.h"
#include "toolkit/src/render/cairo_backend.h"
#include "toolkit/src/widgets/column.h"
#include "toolkit/src/widgets/container.h"
#include "toolkit/src/widgets/row.h"
#include "velmar/src/widgets/knob.h"

namespace {

using framework::params::FloatParam;
using framework::params::FloatRange;
using velmar::widgets::Knob;
using velmar::widgets::KnobRing;
using velmar::widgets::Palette;
using velmar::widgets::ParamMessage;
using El = toolkit::widget::Element<ParamMessage>;

enum class Faces { Cached, Redrawn };

El gallery(std::deque<FloatParam>& params, int count) {
    toolkit::widgets::Column<ParamMessage> grid;
    grid.spacing(8).padding(toolkit::core::Padding(10, 10));
    for (int r = 0; r * 8 < count; ++r) {
        toolkit::widgets::Row<ParamMessage> row;
        row.spacing(12);
        for (int c = 0; c < 8 && r * 8 + c < count; ++c) {
            const int i = r * 8 + c;
            Knob knob(params[static_cast<std::size_t>(i)]);
            knob.label("Knob " + std::to_string(i));
            if (i % 4 == 0)
                knob.ring(KnobRing{{Palette::sources[static_cast<std::size_t>(i / 4 % 13)]}, 0.3f, 0.7f})
                    .live_value(0.55f);
            row.push(std::move(knob));
        }
        grid.push(std::move(row));
    }
    return grid;
}

void KnobFrames(benchmark::State& state, int count, Faces faces) {
    (void)toolkit::app::Settings::with_embedded_fonts().apply();
    std::deque<FloatParam> params;
    for (int i = 0; i < count; ++i)
        params.emplace_back("Knob", 0.1f + 0.02f * static_cast<float>(i), FloatRange::linear(0, 1));
    const toolkit::core::Size size{500, 360};
    toolkit::app::UserInterface<ParamMessage> ui(gallery(params, count), size, toolkit::widget::Tree{});
    toolkit::render::Renderer renderer;
    toolkit::render::CairoBackend backend;
    const toolkit::theme::Theme theme;
    int frame = 0;
    for (auto _ : state) {
        // A moving value changes the face's key, so its cache is drawn again.
        if (faces == Faces::Redrawn)
            for (auto& p : params) (void)p.set_normalized_value(frame % 2 ? 0.3f : 0.6f);
        renderer.reset(size);
        ui.draw(renderer, theme, toolkit::theme::InheritedStyle{Palette::text}, toolkit::core::Cursor::unavailable());
        backend.render(renderer.scene(), 500, 360, 1.0f, Palette::bg_1);
        benchmark::DoNotOptimize(backend.pixels().data);
        ++frame;
    }
    state.counters["knobs"] = count;
}

BENCHMARK_CAPTURE(KnobFrames, OneKnobCachedFace, 1, Faces::Cached)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(KnobFrames, OneKnobFaceRedrawn, 1, Faces::Redrawn)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(KnobFrames, GalleryOf40CachedFaces, 40, Faces::Cached)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(KnobFrames, GalleryOf40FacesRedrawn, 40, Faces::Redrawn)->Unit(benchmark::kMicrosecond);

}  // namespace
