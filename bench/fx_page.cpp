// The FX page's frame with each effect selected, at 900 × 580 (UI scale 1) and 1575 × 1015 (UI
// scale 1.75), the default sound and no routes. Measured per frame as the editor makes one: the
// view built from the parameters, diffed against the last frame's tree and laid out, then drawn
// and rasterised in software; the animated displays move on the steady clock between frames.
// The budget is 8 ms per frame at 1575 × 1015.
#include <benchmark/benchmark.h>

#include "dorvik/src/params/fx_params.h"
#include "toolkit/src/app/settings.h"
#include "toolkit/src/app/user_interface.h"
#include "toolkit/src/render/cairo_backend.h"
#include "velmar/src/fx_rack/fx_page.h"
#include "velmar/src/widgets/ui_scale.h"
#include "velmar/tests/support/mod_fixture.h"

namespace {

using velmar::fx_rack::FxRack;
using velmar::fx_rack::FxRackMessage;
using velmar::modulation::ModulationMessage;
using velmar::widgets::ParamMessage;

// The editor's message, as far as the page is concerned.
struct PageMessage {
    std::variant<FxRackMessage, ModulationMessage, ParamMessage> value;
};

void FxPageFrames(benchmark::State& state, dorvik::effects::EffectKind kind, toolkit::core::Size window) {
    (void)toolkit::app::Settings::with_embedded_fonts().apply();
    auto fx = dorvik::params::FxParams::from_settings({});
    auto slots = velmar::testing::default_slots();
    const velmar::modulation::ModulationUi ui;
    FxRack rack;
    rack.selected = kind;
    velmar::widgets::UiScaleScope scale(velmar::widgets::compute_ui_scale(
        window.width, window.height, velmar::widgets::ui_base_width, velmar::widgets::ui_base_height));
    toolkit::render::Renderer renderer;
    toolkit::render::CairoBackend backend;
    const toolkit::theme::Theme theme;
    toolkit::widget::Tree tree;
    for (auto _ : state) {
        toolkit::app::UserInterface<PageMessage> built(
            rack.view<PageMessage>(
                ui, fx, slots, [](FxRackMessage m) { return PageMessage{m}; },
                [](ModulationMessage m) { return PageMessage{m}; }, [](ParamMessage m) { return PageMessage{m}; }),
            window, std::move(tree));
        renderer.reset(window);
        built.draw(renderer, theme, toolkit::theme::InheritedStyle{velmar::widgets::Palette::text},
                   toolkit::core::Cursor::unavailable());
        backend.render(renderer.scene(), static_cast<int>(window.width), static_cast<int>(window.height), 1.0f,
                       velmar::widgets::Palette::bg_1);
        benchmark::DoNotOptimize(backend.pixels().data);
        tree = std::move(built).into_tree();
    }
}

using K = dorvik::effects::EffectKind;
constexpr toolkit::core::Size base{900, 580};
constexpr toolkit::core::Size large{1575, 1015};

#define FX_PAGE(kind)                                                                              \
    BENCHMARK_CAPTURE(FxPageFrames, kind##_900x580, K::kind, base)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(FxPageFrames, kind##_1575x1015, K::kind, large)->Unit(benchmark::kMillisecond)

FX_PAGE(Filter);
FX_PAGE(Distortion);
FX_PAGE(Chorus);
FX_PAGE(Flanger);
FX_PAGE(Delay);
FX_PAGE(Reverb);
FX_PAGE(EQ);
FX_PAGE(Rotary);

}  // namespace
