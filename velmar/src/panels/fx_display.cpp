/*
 * Chooses and fills the picture for one effect kind. Each helper copies parameter values into a
 * display widget, and some also bind parameters to it for dragging. Parameters that have an index
 * in fx_controls are mostly read through in.shown with that same index, the others directly with
 * value(). Synced rates and times are worked out at a fixed tempo instead of being read from the
 * free parameter. The chorus, flanger and reverb dereference in.clock, so it must not be null for
 * them, while the rotor pointer is optional.
 */
#include "velmar/src/panels/fx_display.h"

#include "dorvik/src/params/fx_services.h"
#include "dorvik/src/params/tempo_sync.h"
#include "toolkit/src/widgets/space.h"
#include "velmar/src/widgets/chorus_display.h"
#include "velmar/src/widgets/delay_taps.h"
#include "velmar/src/widgets/display_colors.h"
#include "velmar/src/widgets/distortion_display.h"
#include "velmar/src/widgets/eq_curve.h"
#include "velmar/src/widgets/filter_curve.h"
#include "velmar/src/widgets/flanger_display.h"
#include "velmar/src/widgets/gestures.h"
#include "velmar/src/widgets/reverb_echo.h"
#include "velmar/src/widgets/rotary_mics.h"

namespace velmar::panels {

using dorvik::effects::EffectKind;
using widgets::ParamMessage;
using Element = toolkit::widget::Element<ParamMessage>;

namespace {

// Synced displays are always drawn at this tempo, where one beat lasts 0.5 s, whatever tempo is
// playing.
constexpr float shown_tempo_bpm = 120.0f;
// Phases are stored in degrees and drawn in turns: 90 becomes 0.25.
constexpr float degrees_per_turn = 360.0f;

// A stored variant outside the enum reads as the first.
std::uint8_t variant(const framework::params::EnumParam& p) {
    const std::int32_t i = p.index();
    return i >= 0 && i < p.variant_count() ? static_cast<std::uint8_t>(i) : 0;
}

// A synced sweep runs at its division's rate at 120 BPM, a free one at its shown rate.
float sweep_rate(const FxPanelInputs& in, const framework::params::FloatParam& rate,
                 const framework::params::EnumParam& sync, std::uint8_t index) {
    // The stored index goes through sync_choice before it is narrowed to the division number that
    // the tempo function takes.
    const auto division = static_cast<std::uint8_t>(widgets::sync_choice(sync.index()));
    const auto tempo = dorvik::params::tempo_sync_hz(division, shown_tempo_bpm);
    return tempo.synced ? tempo.hz : in.shown(rate, index);
}

// Compares the raw index, so any value other than 1, even one outside the enum, counts as not
// triangle.
bool triangle(const framework::params::EnumParam& shape) { return shape.index() == 1; }

Element filter(const FxPanelInputs& in) {
    auto& f = in.params.filter;
    // The resonance is passed twice: as the parameter itself and as the value to draw. The
    // cutoff's parameter is bound separately in the next statement.
    widgets::FilterCurve curve(f.res, in.shown(f.cutoff, 0), in.shown(f.res, 1), variant(f.mode));
    return curve.cutoff_param(f.cutoff).accent(in.accent);
}

Element distortion(const FxPanelInputs& in) {
    auto& d = in.params.dist;
    widgets::DistortionSettings s;
    s.drive = in.shown(d.drive, 3);
    s.tone = in.shown(d.tone, 4);
    s.bias = d.bias.value();
    s.low_cut = d.lcut.value();
    s.presence = d.pres.value();
    s.crossover = d.xover.value();
    s.keep = d.keep.value();
    s.shape = variant(d.shape);
    return widgets::DistortionDisplay(s).accent(in.accent);
}

Element chorus(const FxPanelInputs& in) {
    auto& c = in.params.chorus;
    widgets::ChorusSettings s;
    s.rate = sweep_rate(in, c.rate, c.sync, 6);
    s.depth = in.shown(c.depth, 7);
    s.delay = c.delay.value();
    s.spread = c.spread.value();
    s.phase = c.phase.value() / degrees_per_turn;
    s.tone = c.tone.value();
    s.drift = c.drift.value();
    // The clamp comes before the narrowing, which would otherwise wrap: 300 would turn into 44 and
    // -1 into 255.
    s.voices = static_cast<std::uint8_t>(std::clamp(c.voices.value(), 0, 255));
    s.triangle = triangle(c.shape);
    return widgets::ChorusDisplay(s).colors(in.accent, widgets::second_curve_color).clock(*in.clock);
}

Element flanger(const FxPanelInputs& in) {
    auto& f = in.params.flanger;
    widgets::FlangerSettings s;
    s.rate = sweep_rate(in, f.rate, f.sync, 9);
    s.depth = in.shown(f.depth, 10);
    s.delay = f.delay.value();
    s.feedback = in.shown(f.fb, 11);
    // Index 12 belongs to the mix, which is drawn here although fx_controls gives it no knob.
    s.mix = in.shown(f.mix, 12);
    s.phase = f.phase.value() / degrees_per_turn;
    s.damp = f.damp.value();
    s.triangle = triangle(f.shape);
    return widgets::FlangerDisplay(s).left_color(in.accent).right_color(widgets::second_curve_color).clock(*in.clock);
}

Element delay(const FxPanelInputs& in) {
    auto& d = in.params.delay;
    // Tested twice below: it decides which time is drawn and whether the time can be dragged.
    const auto synced = dorvik::params::delay_synced_time(d, shown_tempo_bpm);
    // When synced, in.shown is not called for the time, so the free time and index 13 have no
    // effect on the picture.
    widgets::DelayTaps taps(d.fb, d.hcut, synced ? *synced : in.shown(d.time, 13), in.shown(d.fb, 14));
    // A synced time is the division's: there is no echo point to drag.
    if (!synced) taps.time_param(d.time);
    return taps.low_cut_param(d.lcut).accent(in.accent);
}

Element reverb(const FxPanelInputs& in) {
    auto& r = in.params.reverb;
    widgets::ReverbEchoSettings s;
    s.size = in.shown(r.size, 16);
    s.damp = in.shown(r.damp, 17);
    s.width = r.width.value();
    s.predelay = r.pre.value();
    s.type = variant(r.type);
    return widgets::ReverbEcho(s).predelay_param(r.pre).clock(*in.clock).left_color(in.accent).right_color(
        widgets::second_curve_color);
}

Element rotary(const FxPanelInputs& in) {
    auto& r = in.params.rotary;
    widgets::RotaryMics mics(r.dist.value(), r.spread.value());
    mics.params(r.dist, r.spread).accent(in.accent);
    // Without a rotor pointer the widget keeps its own initial state; only the distance and spread
    // are given.
    if (in.rotor) mics.rotors(*in.rotor);
    return mics;
}

}  // namespace

Element fx_display(EffectKind kind, const FxPanelInputs& in) {
    switch (kind) {
    case EffectKind::Filter: return filter(in);
    case EffectKind::Distortion: return distortion(in);
    case EffectKind::Chorus: return chorus(in);
    case EffectKind::Flanger: return flanger(in);
    case EffectKind::Delay: return delay(in);
    case EffectKind::Reverb: return reverb(in);
    // The EQ curve receives the whole parameter group instead of a settings copy, so no shown
    // values are looked up here.
    case EffectKind::EQ: return widgets::EqCurve(in.params.eq).accent(in.accent);
    case EffectKind::Rotary: return rotary(in);
    }
    // Reached only for a value outside the enum: an empty element that fills the same room.
    return toolkit::widgets::Space<ParamMessage>(toolkit::layout::Length::fill(), toolkit::layout::Length::fill());
}

}  // namespace velmar::panels
