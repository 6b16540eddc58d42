// The Mod page's frame at 1575 × 1015 (UI scale 1.75) with the default sound: the four source
// columns with knob panels over the routing card. Measured per frame as the editor makes one:
// the view built from the parameters, diffed against the last frame's tree and laid out, and
// then drawn and rasterised in software. The budget for the whole frame is 4 ms.
#include <benchmark/benchmark.h>

#include "toolkit/src/app/settings.h"
#include "toolkit/src/app/user_interface.h"
#include "toolkit/src/render/cairo_backend.h"
#include "toolkit/src/widgets/space.h"
#include "velmar/src/modulation/modulation_ui.h"
#include "velmar/src/widgets/ui_scale.h"
#include "velmar/tests/support/mod_fixture.h"

namespace {

using velmar::modulation::ModulationMessage;
using velmar::modulation::ModulationUi;

constexpr toolkit::core::Size window{1575, 1015};

enum class Frame { Built, Drawn };

void ModPageFrames(benchmark::State& state, Frame frame) {
    (void)toolkit::app::Settings::with_embedded_fonts().apply();
    velmar::testing::SourceGroups groups;
    auto slots = velmar::testing::default_slots();
    const ModulationUi ui;
    velmar::widgets::UiScaleScope scale(velmar::widgets::compute_ui_scale(
        window.width, window.height, velmar::widgets::ui_base_width, velmar::widgets::ui_base_height));
    toolkit::render::Renderer renderer;
    toolkit::render::CairoBackend backend;
    const toolkit::theme::Theme theme;
    toolkit::widget::Tree tree;
    for (auto _ : state) {
        toolkit::app::UserInterface<ModulationMessage> built(
            ui.view(groups.panels(), slots,
                    toolkit::widgets::Space<ModulationMessage>(toolkit::layout::px(1), toolkit::layout::px(1))),
            window, std::move(tree));
        if (frame == Frame::Drawn) {
            renderer.reset(window);
            built.draw(renderer, theme, toolkit::theme::InheritedStyle{velmar::widgets::Palette::text},
                       toolkit::core::Cursor::unavailable());
            backend.render(renderer.scene(), static_cast<int>(window.width), static_cast<int>(window.height), 1.0f,
                           velmar::widgets::Palette::bg_1);
            benchmark::DoNotOptimize(backend.pixels().data);
        }
        tree = std::move(built).into_tree();
    }
}

BENCHMARK_CAPTURE(ModPageFrames, BuiltAndLaidOut, Frame::Built)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ModPageFrames, BuiltDrawnAndRasterised, Frame::Drawn)->Unit(benchmark::kMicrosecond);

}  // namespace
