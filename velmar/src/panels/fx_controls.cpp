/*
 * Builds the list of controls for one effect kind from that effect's parameters. Small helpers
 * wrap each parameter as one of the FxControl alternatives: a finished element, a knob with an
 * index, or a pair of parameters for a cell that is built elsewhere. The indices are fixed numbers
 * running across the effects, not positions in the list, and fx_display passes the same ones when
 * it asks for shown values. The controls stay tied to the parameters, so the FxParams object must
 * outlive the returned list.
 */
#include "velmar/src/panels/fx_controls.h"

#include <string>

#include "toolkit/src/widgets/column.h"
#include "toolkit/src/widgets/container.h"
#include "toolkit/src/widgets/pick_list.h"
#include "toolkit/src/widgets/text.h"
#include "velmar/src/panels/panel_knob.h"
#include "velmar/src/panels/panel_pick_list.h"
#include "velmar/src/panels/sync_toggle.h"
#include "velmar/src/widgets/fonts.h"
#include "velmar/src/widgets/segmented.h"
#include "velmar/src/widgets/ui_scale.h"

namespace velmar::panels {

using dorvik::effects::EffectKind;
using toolkit::layout::Length;
using widgets::ParamMessage;
using Element = toolkit::widget::Element<ParamMessage>;

namespace {

constexpr float model_list_width = 104.0f;

// The common end of the helpers, except for decorated and sync_cell, which fill their own
// alternatives.
FxControl plain(Element e) { return {FxControl::Plain{std::move(e)}}; }

FxControl knob(framework::params::FloatParam& p, const char* label, bool bipolar = false) {
    return plain(panel_knob(p, label).bipolar(bipolar));
}

// Stores the Knob itself, not an Element as plain does, so that it can still be configured as a
// knob later. The index has to agree with fx_display: the cutoff is 0 in both.
FxControl decorated(framework::params::FloatParam& p, const char* label, std::uint8_t index, bool bipolar = false) {
    return {FxControl::Decorated{index, panel_knob(p, label).bipolar(bipolar)}};
}

// No widget is built here. The cell keeps the addresses of both parameters and a view of the
// label, so the label must be a literal or live as long as the cell.
FxControl sync_cell(framework::params::FloatParam& free, framework::params::EnumParam& sync, const char* label,
                    std::uint8_t index) {
    return {FxControl::SyncCell{&free, &sync, label, index}};
}

// The width is that of the whole selector, not of one segment: the filter's four modes share 180
// px. The texts carry no values, so only their order relates them to the parameter's choices.
template <class P>
FxControl segmented(P& p, std::vector<widgets::SegmentOption> texts, float width) {
    widgets::Segmented s(p, std::move(texts));
    s.font(widgets::fonts::regular).text_size(11).accent(widgets::Palette::accent).width(Length::fixed(width));
    return plain(toolkit::widgets::Container<ParamMessage>(std::move(s)).padding({6, 0}));
}

FxControl sweep_shape(framework::params::EnumParam& p) { return plain(sweep_shape_selector(p)); }

// The delay's and reverb's model: a pick list of the type's variants over its caption.
FxControl model_list(framework::params::EnumParam& p, widgets::Color accent) {
    // The options are the variant indices 0 to variant_count() - 1; their names are fetched
    // through the second callback.
    std::vector<std::int32_t> variants;
    for (std::int32_t i = 0; i < p.variant_count(); ++i) variants.push_back(i);
    const std::int32_t current = p.index();
    // A stored index outside the list, such as 7 with 5 variants, selects entry 0 without writing
    // the parameter. The reverb's drawing falls back the same way, so list and picture agree.
    const std::int32_t selected = current >= 0 && current < p.variant_count() ? current : 0;
    framework::params::EnumParam* param = &p;
    // Both callbacks hold a copy of the pointer, so the parameter must outlive the list. The cast
    // to size_t cannot wrap, because the options start at 0.
    toolkit::widgets::PickList<std::int32_t, ParamMessage> list(
        std::move(variants), selected,
        [param](std::int32_t i) { return modulation::enum_param_select(*param, static_cast<std::size_t>(i)); },
        [param](const std::int32_t& i) { return std::string(param->display_name_of(i)); });
    style_panel_pick_list(list, model_list_width, accent);
    toolkit::widgets::Text<ParamMessage> caption("Model");
    caption.size(11).line_height(widgets::line_height).color(widgets::Palette::text_muted);
    return plain(toolkit::widgets::Column<ParamMessage>()
                     .spacing(widgets::scaled_4())
                     .align(toolkit::core::Alignment::Center)
                     .push(std::move(list))
                     .push(std::move(caption)));
}

}  // namespace

// The order of the pushes is the order of the result, so moving a line moves a control but leaves
// its index, and with it its modulation destination, unchanged.
std::vector<FxControl> fx_controls(EffectKind kind, dorvik::params::FxParams& fx, widgets::Color accent) {
    std::vector<FxControl> c;
    switch (kind) {
    case EffectKind::Filter: {
        auto& f = fx.filter;
        c.push_back(segmented(f.mode, {"LP", "HP", "BP", "Notch"}, 180));
        c.push_back(decorated(f.cutoff, "Cutoff", 0));
        c.push_back(decorated(f.res, "Resonance", 1));
        break;
    }
    case EffectKind::Distortion: {
        auto& d = fx.dist;
        c.push_back(decorated(d.drive, "Drive", 3));
        c.push_back(decorated(d.tone, "Tone", 4));
        c.push_back(segmented(d.shape, {"Soft", "Hard", "Fold"}, 150));
        c.push_back(knob(d.bias, "Bias"));
        c.push_back(knob(d.lcut, "Low cut"));
        c.push_back(knob(d.pres, "Presence"));
        c.push_back(knob(d.xover, "Crossover"));
        c.push_back(knob(d.keep, "Low keep"));
        break;
    }
    case EffectKind::Chorus: {
        // This has to be a reference: sync_cell stores the addresses of rate and sync, which would
        // dangle after the return if ch were a local copy.
        auto& ch = fx.chorus;
        c.push_back(sync_cell(ch.rate, ch.sync, "Rate", 6));
        c.push_back(decorated(ch.depth, "Depth", 7));
        c.push_back(knob(ch.delay, "Time"));
        c.push_back(segmented(ch.voices, {"1", "2", "3", "4"}, 96));
        c.push_back(knob(ch.spread, "Spread"));
        c.push_back(sweep_shape(ch.shape));
        c.push_back(knob(ch.phase, "Phase"));
        c.push_back(knob(ch.tone, "Tone"));
        c.push_back(knob(ch.drift, "Drift"));
        break;
    }
    case EffectKind::Flanger: {
        auto& fl = fx.flanger;
        c.push_back(sync_cell(fl.rate, fl.sync, "Rate", 9));
        c.push_back(decorated(fl.depth, "Depth", 10));
        c.push_back(knob(fl.delay, "Time"));
        // The flanger's feedback is marked bipolar, unlike the delay's. The next index, 12, is the
        // flanger's mix: fx_display reads it, but it has no control in this list.
        c.push_back(decorated(fl.fb, "Feedback", 11, true));
        c.push_back(sweep_shape(fl.shape));
        c.push_back(knob(fl.phase, "Phase"));
        c.push_back(knob(fl.damp, "Damp"));
        break;
    }
    case EffectKind::Delay: {
        auto& d = fx.delay;
        c.push_back(model_list(d.type, accent));
        c.push_back(sync_cell(d.time, d.sync, "Time", 13));
        c.push_back(decorated(d.fb, "Feedback", 14));
        c.push_back(knob(d.lcut, "Low Cut"));
        c.push_back(knob(d.hcut, "High Cut"));
        break;
    }
    case EffectKind::Reverb: {
        auto& r = fx.reverb;
        c.push_back(model_list(r.type, accent));
        c.push_back(decorated(r.size, "Size", 16));
        c.push_back(decorated(r.damp, "Damping", 17));
        c.push_back(knob(r.width, "Width"));
        c.push_back(knob(r.pre, "Pre-delay"));
        break;
    }
    case EffectKind::EQ: {
        auto& e = fx.eq;
        c.push_back(knob(e.lcut, "Low cut"));
        c.push_back(knob(e.lfreq, "Low"));
        // Of the EQ's knobs, the three gains and the mid frequency carry an index; the cuts, the
        // outer frequencies and Q are plain.
        c.push_back(decorated(e.lgain, "Low gain", 19));
        c.push_back(decorated(e.mfreq, "Mid", 20));
        c.push_back(decorated(e.mgain, "Mid gain", 21));
        c.push_back(knob(e.mq, "Q"));
        c.push_back(knob(e.hfreq, "High"));
        c.push_back(decorated(e.hgain, "High gain", 22));
        c.push_back(knob(e.hcut, "High cut"));
        break;
    }
    case EffectKind::Rotary: {
        auto& r = fx.rotary;
        // The rotary has no indexed control, so its five entries are all plain.
        c.push_back(segmented(r.speed, {"Stop", "Slow", "Fast"}, 150));
        c.push_back(segmented(r.brake, {"Run", "Brake"}, 110));
        c.push_back(knob(r.dist, "Distance"));
        c.push_back(knob(r.spread, "Spread"));
        c.push_back(knob(r.bal, "Balance", true));
        break;
    }
    }
    return c;
}

}  // namespace velmar::panels
