/*
 * Builds the panels for one LFO or one envelope from the parameter values held at the moment of
 * the call. No state is kept between calls, so a changed value or switched division shows up only
 * when the view is built again. The LFO panel first settles whether the rate is synced, since that
 * decides both the speed of the picture and which parameter the Rate knob edits. Both panels then
 * stack their picture above a row of knobs, with stretching fillers sharing out the spare width.
 */
#include "velmar/src/panels/lfo_env_panels.h"

#include <optional>

#include "dorvik/src/params/tempo_sync.h"
#include "toolkit/src/widgets/column.h"
#include "toolkit/src/widgets/container.h"
#include "toolkit/src/widgets/row.h"
#include "toolkit/src/widgets/space.h"
#include "velmar/src/panels/panel_knob.h"
#include "velmar/src/panels/shape_icons.h"
#include "velmar/src/panels/sync_toggle.h"
#include "velmar/src/widgets/envelope_display.h"
#include "velmar/src/widgets/gestures.h"
#include "velmar/src/widgets/lfo_shape_display.h"
#include "velmar/src/widgets/segmented.h"
#include "velmar/src/widgets/ui_scale.h"

namespace velmar::panels {

using toolkit::layout::Length;
using widgets::ParamMessage;
using Column = toolkit::widgets::Column<ParamMessage>;
using Row = toolkit::widgets::Row<ParamMessage>;
using Space = toolkit::widgets::Space<ParamMessage>;

namespace {

// The editor shows synced rates at a fixed tempo: it has none from the host.
constexpr float shown_tempo_bpm = 120.0f;
constexpr float lfo_cell_width = 48.0f;
constexpr float lfo_knob_diameter = 36.0f;
constexpr float lfo_display_box = 44.0f;
constexpr float lfo_display_height = 64.0f;
constexpr float lfo_selector_height = 24.0f;
constexpr int lfo_shape_count = 6;
constexpr float toggle_drop = 7.0f;  // the toggle sits this far below its cell's top

// Fillers in one row share the leftover width equally: in a row 300 wide, four cells of 48 leave
// 108, so three fillers get 36 each.
Space filler() { return Space(Length::fill(), Length::shrink()); }

// A 48-px cell, its content centred across and at the top; an empty one keeps the room.
PanelElement lfo_cell(std::optional<PanelElement> content) {
    if (!content) return Space(Length::fixed(lfo_cell_width), Length::shrink());
    // The height hint has to be read before the content is moved into the container. Content that
    // wants to fill keeps that wish, anything else shrinks to its own height.
    const Length h = content->widget().size_hint().height;
    return toolkit::widgets::Container<ParamMessage>(std::move(*content))
        .width(Length::fixed(lfo_cell_width))
        .height(h.is_fill() ? h : Length::shrink())
        .align_x(toolkit::core::Alignment::Center)
        .align_y(toolkit::core::Alignment::Start);
}

}  // namespace

PanelElement lfo_panel_view(dorvik::params::LfoParams& lfo, widgets::Color color) {
    // A stored index outside the divisions becomes 0, the free choice, before the cast to eight
    // bits could wrap it onto some other division.
    const int division = widgets::sync_choice(lfo.sync.index());
    const auto tempo = dorvik::params::tempo_sync_hz(static_cast<std::uint8_t>(division), shown_tempo_bpm);
    // Both conditions are needed: the parameter may still hold a division while sync is disabled,
    // and the free rate applies then.
    const bool synced = lfo.sync_enabled && tempo.synced;
    const float shown_rate = synced ? tempo.hz : lfo.rate.value();

    // While synced, the knob labelled Rate edits the division parameter, and the free rate keeps
    // its value for when sync is released.
    PanelElement rate = synced ? PanelElement(panel_knob(lfo.sync, "Rate", lfo_knob_diameter))
                               : PanelElement(panel_knob(lfo.rate, "Rate", lfo_knob_diameter));
    std::optional<PanelElement> sync;
    if (lfo.sync_enabled)
        sync = Column().push(Space(Length::shrink(), Length::fixed(toggle_drop))).push(sync_toggle_row(lfo.sync));
    std::optional<PanelElement> delay;
    if (lfo.delay_enabled) delay = panel_knob(lfo.delay, "Delay", lfo_knob_diameter);

    // Four cells are pushed whatever is enabled, the last one empty, so Rate stays in place when
    // Sync or Delay comes or goes.
    Row knobs;
    knobs.align(toolkit::core::Alignment::Start)
        .push(lfo_cell(std::move(rate)))
        .push(filler())
        .push(lfo_cell(std::move(sync)))
        .push(filler())
        .push(lfo_cell(std::move(delay)))
        .push(filler())
        .push(lfo_cell(std::nullopt));

    const int shape = lfo.shape.index();
    // A shape index outside 0..5 falls back to shape 0 for the picture only; the parameter itself
    // is not changed.
    widgets::LfoShapeDisplay display(shape >= 0 && shape < lfo_shape_count ? shape : 0, shown_rate);
    display.rate_param(lfo.rate)
        .sync_param(lfo.sync)
        .accent(color)
        .amount(1.0f)
        .polarity(0.0f)
        .width(Length::fill())
        .height(Length::fixed(lfo_display_height));
    // The container's fixed height decides the room the picture takes in the column, whatever
    // height the display asks for.
    PanelElement display_box = toolkit::widgets::Container<ParamMessage>(std::move(display))
                                   .width(Length::fill())
                                   .height(Length::fixed(lfo_display_box));

    widgets::Segmented selector(lfo.shape, lfo_shape_options(0, lfo_shape_count));
    selector.font(widgets::fonts::regular)
        .text_size(11)
        .accent(color)
        .height(lfo_selector_height)
        .width(Length::fill());

    return Column()
        .spacing(widgets::scaled_12())
        .push(std::move(display_box))
        .push(std::move(selector))
        .push(std::move(knobs));
}

PanelElement env_panel_view(dorvik::params::EnvParams& env, widgets::Color color, float display_height,
                            float diameter) {
    // Three fillers between four knobs, and none at the ends, push Attack and Release out to the
    // edges.
    Row knobs;
    knobs.align(toolkit::core::Alignment::Start)
        .push(panel_knob(env.atk, "Attack", diameter))
        .push(filler())
        .push(panel_knob(env.dec, "Decay", diameter))
        .push(filler())
        .push(panel_knob(env.sus, "Sustain", diameter))
        .push(filler())
        .push(panel_knob(env.rel, "Release", diameter));
    // The picture reads the same four parameters the knobs edit, in the order attack, decay,
    // sustain, release.
    widgets::EnvelopeDisplay display(env.atk, env.dec, env.sus, env.rel);
    display.accent(color).show_values(false).width(Length::fill()).height(Length::fixed(display_height));
    return Column().spacing(widgets::scaled_12()).push(std::move(display)).push(std::move(knobs));
}

PanelElement mod_env_panel_view(dorvik::params::EnvParams& env, widgets::Color color) {
    return env_panel_view(env, color, 44, 36);
}

}  // namespace velmar::panels
