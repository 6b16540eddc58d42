/*
 * Turns the editor's messages into parameter gestures and page state, and finds at each refresh
 * how much of the view must be renewed. Messages for the modulation and effect parts go to those
 * parts first, and the action they return is carried out here. A refresh compares the parameters,
 * the timed notices, the display snapshot and the published live values with what was last shown,
 * and keeps the strongest need: nothing, a redraw or a rebuild. Redraws are then paced, while
 * rebuilds go out at once. Presets and pasted text share one route, a list of changes worked out
 * against the current parameters.
 */
#include "kavri/src/editor/kavri_gui.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <span>

#include "dorvik/src/presets/default_routes.h"
#include "dorvik/src/presets/preset_browser.h"
#include "dorvik/src/presets/preset_text_reader.h"
#include "dorvik/src/presets/preset_text_writer.h"
#include "kavri/src/editor/current_sound.h"
#include "kavri/src/editor/editor_clipboard.h"
#include "kavri/src/editor/morva_page.h"
#include "kavri/src/editor/param_dispatch.h"
#include "kavri/src/editor/queue_note_port.h"
#include "kavri/src/editor/root_view.h"
#include "kavri/src/editor/sound_changes.h"
#include "kavri/src/params/sound_param_changes.h"

namespace kavri::editor {

namespace {

using dorvik::params::FactoryPreset;

// The cast needs the enumerators to run from 0 without gaps, as current_preset's callers do when
// they cast an index back.
std::vector<FactoryPreset> factory_presets() {
    std::vector<FactoryPreset> all;
    for (std::size_t i = 0; i < dorvik::params::factory_preset_count; ++i) all.push_back(static_cast<FactoryPreset>(i));
    return all;
}

// Whether a parameter is one of the ten formant offsets, and of which formant.
std::optional<std::uint8_t> formant_of(const params::KavriParams& p, const framework::params::Param& param) {
    // Parameters are told apart by address, so only the objects inside `p` itself can match.
    for (std::size_t k = 0; k < p.formants.size(); ++k) {
        if (&param == &p.formants[k].hz || &param == &p.formants[k].db) return static_cast<std::uint8_t>(k);
    }
    return std::nullopt;
}

}  // namespace

// The result can index the factory presets whatever the parameter holds: with 12 presets, 11 stays
// 11, while 12 or a negative index becomes 0.
std::uint8_t current_preset(const params::KavriParams& params) noexcept {
    const std::int32_t preset = params.preset.unmodulated_index();
    return preset >= 1 && preset < static_cast<std::int32_t>(dorvik::params::factory_preset_count)
               ? static_cast<std::uint8_t>(preset)
               : 0;
}

KavriGui::KavriGui(const lib::EditorHandles& h, const framework::gui::EditorContext& context)
    : KavriGui(h, context, velmar::shell::system_clock()) {}

KavriGui::KavriGui(const lib::EditorHandles& h, const framework::gui::EditorContext& context,
                   velmar::shell::Clock clock)
    : shell(context, std::make_shared<QueueNotePort>(h.note_queue), factory_presets(), std::move(clock)),
      display(display_snapshot(*h.params, *h.voice_display)),
      handles(h),
      tab(read_morva_page_env()),
      watch_(h.display_feed),
      shown_params_(*h.params) {
    mod_ui.live_sources = handles.live_sources;
    mod_ui.live_destinations = handles.live_destinations;
    // From here on the present state counts as already shown, so that the first refresh reports
    // only what moved since. The results of the two takes below are dropped for the same reason.
    shown_looks_ = timed_looks();
    // Read before the values themselves: if the audio thread publishes in between, the next
    // refresh sees a newer number and reads again, where the other order could miss that change.
    if (handles.display_feed) shown_sequence_ = handles.display_feed->sequence();
    (void)take_published_looks();
    (void)mod_ui.take_live_levels();
}

KavriGui::~KavriGui() { lib::release_editor_notes(handles); }

toolkit::app::Task<EditorMessage> KavriGui::update(EditorMessage message) {
    // The message is held by value and visited by reference, so a branch may move its payload out.
    return std::visit(
        [&](auto& m) -> toolkit::app::Task<EditorMessage> {
            using M = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<M, editor_message::Shell>) {
                return on_shell(m.message);
            } else if constexpr (std::is_same_v<M, editor_message::Param>) {
                on_param(m.message);
            } else if constexpr (std::is_same_v<M, editor_message::CopyPreset>) {
                copy_preset();
            } else if constexpr (std::is_same_v<M, editor_message::PastePreset>) {
                // The owner of the text may answer late: the paste goes on when it does.
                return toolkit::app::Task<EditorMessage>::read_clipboard([](toolkit::core::ClipboardText text) {
                    return EditorMessage{editor_message::PasteArrived{std::move(text)}};
                });
            } else if constexpr (std::is_same_v<M, editor_message::PasteArrived>) {
                paste_arrived(std::move(m.text));
            } else if constexpr (std::is_same_v<M, editor_message::SelectTab>) {
                select_tab(m.tab);
            } else if constexpr (std::is_same_v<M, editor_message::SetVowelTable>) {
                set_vowel_table(m.table);
            } else if constexpr (std::is_same_v<M, editor_message::HoverStart>) {
                hovered_formant = m.row;
            } else if constexpr (std::is_same_v<M, editor_message::HoverEnd>) {
                // Only the row that is still hovered may clear the mark. If the pointer goes from
                // row 1 to row 2 and the start of 2 arrives before the end of 1, row 2 stays
                // marked.
                if (hovered_formant == m.row) hovered_formant.reset();
            } else if constexpr (std::is_same_v<M, editor_message::Modulation>) {
                on_modulation(m.message);
            } else if constexpr (std::is_same_v<M, editor_message::FxRack>) {
                on_fx_rack(m.message);
            }
            // The same answer on_shell gives for a rebuild, so every message whose branch does not
            // return its own task has the view built again.
            return toolkit::app::Task<EditorMessage>::none();
        },
        message);
}

toolkit::app::Task<EditorMessage> KavriGui::on_shell(const velmar::shell::ShellMessage& message) {
    using Task = toolkit::app::Task<EditorMessage>;
    using View = toolkit::app::ViewChange;
    auto result = shell.update(message, current_preset(*handles.params));
    // Only a refresh is worth measuring; every other outcome counts as a rebuild without a
    // comparison.
    const View view = result.outcome.is_refresh() ? refresh() : View::rebuild;
    if (result.outcome.is_load()) load_preset(result.outcome.code());
    if (result.task) return std::move(*result.task).map(editor_shell_message);
    switch (view) {
    case View::unchanged: return Task::unchanged();
    case View::redraw: return Task::redraw();
    case View::rebuild: break;
    }
    return Task::none();
}

KavriGui::TimedLooks KavriGui::timed_looks() const {
    // One reading of the clock serves both deadlines, so the notice and the flash are judged at
    // the same instant.
    const velmar::shell::Instant now = shell.now();
    return {shell.status.has_value(), mod_ui.shown_notice(now) != nullptr,
            mod_ui.flash_deadline.has_value() && now < *mod_ui.flash_deadline, shell.held_notes};
}

// Nearly every step stores the new value while comparing it with the old. All of them therefore
// run even when a rebuild is already certain: returning early would leave old values behind and
// report their change again at the next refresh.
toolkit::app::ViewChange KavriGui::refresh() {
    using View = toolkit::app::ViewChange;
    View view = View::unchanged;
    // Relies on the order unchanged, redraw, rebuild in ViewChange; a later, weaker need cannot
    // lower an earlier one.
    const auto needs = [&](View v) { view = std::max(view, v); };

    // What the host set since the view was built.
    const bool host_moved = shown_params_.moved();
    if (host_moved) needs(View::rebuild);
    // The edited mark can move only with the parameters, the editor's own changes among them.
    const std::uint8_t preset = current_preset(*handles.params);
    // The exchange is evaluated last, so a touch that coincides with a new preset or a host change
    // stays set and leads to one more comparison at the next refresh.
    if (preset != reference_preset_ || host_moved || std::exchange(sound_touched_, false)) {
        if (preset != reference_preset_) {
            // The preset's list of changes is built only when the preset number changes, then
            // checked again whenever a parameter may have moved.
            reference_ = params::sound_param_changes(
                *handles.params,
                dorvik::presets::factory_preset_with_default_mods(static_cast<FactoryPreset>(preset)), preset);
            reference_preset_ = preset;
        }
        const bool was_edited = std::exchange(edited, any_param_changed(reference_));
        if (edited != was_edited) needs(View::rebuild);
    }
    const TimedLooks looks = timed_looks();
    if (!(looks == std::exchange(shown_looks_, looks))) needs(View::rebuild);

    // The sound displays and the vowel pad read the snapshot and the trail when they draw.
    if (!(std::exchange(display, display_snapshot(*handles.params, *handles.voice_display)) == display))
        needs(View::redraw);
    if (display.active) {
        const displays::VowelPoint point{display.pad_x, display.pad_y};
        const auto points = vowel_trail.points();
        // A full trail of this one point stays as it is.
        if (points.size() < displays::VowelTrail::capacity ||
            std::any_of(points.begin(), points.end(), [&](const displays::VowelPoint& p) { return !(p == point); }))
            needs(View::redraw);
        // Pushed only after the test above, because `points` views the trail's own storage.
        vowel_trail.push(point);
    } else if (!vowel_trail.empty()) {
        // A full trail takes 24 refreshes to empty, each asking for a redraw; after that a silent
        // editor asks for none.
        vowel_trail.drop_oldest();
        needs(View::redraw);
    }

    // The rest of what the audio thread published, when it published anything since.
    const std::uint64_t sequence = handles.display_feed ? handles.display_feed->sequence() : 0;
    // While the number stands still, none of the published values are read.
    if (sequence != std::exchange(shown_sequence_, sequence)) {
        // The scope and the palette's meters read theirs when drawn; the modulation rings, the
        // effect pictures' live values and the rotors are built into the view.
        needs(View::redraw);
        (void)mod_ui.take_live_levels();
        if (take_published_looks()) needs(View::rebuild);
    }
    return pace_live_frames(view);
}

// Lets redraws out at most once per live_frame_interval. One that comes too early is remembered
// and goes out at the first refresh after the interval, even if nothing moved by then. With an
// interval of 30 ms and a frame at 0, a redraw wanted at 10 is held, a quiet refresh at 20 returns
// unchanged, and one at 30 draws. A rebuild passes at once and starts the interval anew.
toolkit::app::ViewChange KavriGui::pace_live_frames(toolkit::app::ViewChange view) {
    using View = toolkit::app::ViewChange;
    const velmar::shell::Instant now = shell.now();
    if (view == View::rebuild || ((view == View::redraw || live_pending_) && now - live_frame_ >= live_frame_interval)) {
        live_frame_ = now;
        live_pending_ = false;
        // A held redraw may come due when this refresh found nothing new, so `unchanged` is raised
        // to a redraw.
        return std::max(view, View::redraw);
    }
    live_pending_ = live_pending_ || view == View::redraw;
    return View::unchanged;
}

bool KavriGui::take_published_looks() {
    bool moved = false;
    // Only the values the view shows count: `shown` has a bit for each.
    const auto take = [&](const dorvik::shared::SharedFloats* from, std::span<float> into, std::uint64_t shown) {
        // Without a source the copy keeps its values and nothing counts as moved.
        if (from == nullptr) return;
        for (std::size_t i = 0; i < into.size(); ++i) {
            const float v = from->load(i);
            // The mask has 64 bits and a shift by 64 or more is undefined, so later values are
            // copied but never count. With a mask of binary 101, values 0 and 2 count and value 1
            // does not.
            const bool counts = i < 64 && ((shown >> i) & 1U) != 0;
            // Bits are compared, not numbers: an unchanged NaN would differ from itself as a float
            // and force a rebuild at every publication.
            moved = moved || (counts && std::bit_cast<std::uint32_t>(v) != std::bit_cast<std::uint32_t>(into[i]));
            // Stored even when it does not count, so that a value which comes into view later is
            // compared with its latest reading.
            into[i] = v;
        }
    };
    take(handles.live_destinations.get(), shown_destinations_, mod_ui.shown_destinations);
    // The rotors turn on the rotary speaker's card alone.
    const bool rotors_shown = page_of(tab) == EditorTab::Fx && fx_rack.selected == dorvik::effects::EffectKind::Rotary;
    // All bits or none: away from that card the rotor values are still copied, but cause no
    // rebuild.
    take(handles.params->fx.rotor_values.get(), shown_rotors_, rotors_shown ? ~std::uint64_t{0} : 0);
    return moved;
}

void KavriGui::load_preset(std::uint8_t preset) {
    // Built by the same call as the reference in refresh, so the loaded sound and the one the
    // edited mark is measured against agree.
    apply_sound(gestures(), *handles.params,
                params::sound_param_changes(
                    *handles.params,
                    dorvik::presets::factory_preset_with_default_mods(static_cast<FactoryPreset>(preset)), preset));
}

void KavriGui::on_param(const velmar::widgets::ParamMessage& message) {
    using Kind = velmar::widgets::ParamMessage::Kind;
    // The formant is marked from the start of a gesture to its end; the values set in between
    // leave the mark alone. A gesture on any other parameter clears it at once.
    if (message.kind == Kind::BeginSet)
        active_formant = formant_of(*handles.params, message.param.param());
    else if (message.kind == Kind::EndSet)
        active_formant.reset();
    dispatch_param_message(gestures(), message);
    // Taken after the dispatch, so that the view built for this message draws from the snapshot as
    // the gesture left it.
    display = display_snapshot(*handles.params, *handles.voice_display);
}

void KavriGui::on_modulation(const velmar::modulation::ModulationMessage& message) {
    velmar::modulation::ModulationAction result = mod_ui.update(message, handles.params->mod, shell.now());
    std::visit(
        [&](auto& action) {
            using A = std::decay_t<decltype(action)>;
            if constexpr (std::is_same_v<A, velmar::widgets::ParamMessage>) {
                // Through on_param and not straight to the dispatcher, so that the active formant
                // and the display snapshot follow these edits too.
                on_param(action);
            } else if constexpr (std::is_same_v<A, velmar::modulation::Apply>) {
                // A list of values bypasses on_param; the display snapshot catches up at the next
                // refresh.
                apply_param_values(gestures(), action.changes);
            } else if constexpr (std::is_same_v<A, velmar::modulation::ShowModPage>) {
                select_tab(EditorTab::Mod);
            }
        },
        result);
}

void KavriGui::on_fx_rack(const velmar::fx_rack::FxRackMessage& message) {
    velmar::fx_rack::FxRackAction result = fx_rack.update(message, handles.params->fx);
    std::visit(
        [&](auto& action) {
            using A = std::decay_t<decltype(action)>;
            if constexpr (std::is_same_v<A, velmar::widgets::ParamMessage>) {
                on_param(action);
            } else if constexpr (std::is_same_v<A, velmar::fx_rack::FxRackAction::Apply>) {
                // As with modulation, a list goes out directly, while a single parameter message
                // takes the on_param route above.
                apply_param_values(gestures(), action.changes);
            }
        },
        result.value);
}

void KavriGui::copy_preset() {
    const auto failed = clipboard_write_text(shell.gui_context.clipboard,
                                             dorvik::presets::preset_text(current_sound_record(*handles.params)));
    if (!failed) {
        shell.set_status(copied_status, false);
        return;
    }
    shell.set_status(copy_failed_status, true);
    // The status carries just the short text, and the notice adds the clipboard's reason.
    mod_ui.notify(std::string(copy_failed_status) + ": " + *failed, true, shell.now());
}

void KavriGui::paste_arrived(toolkit::core::ClipboardText answer) {
    const auto text = clipboard_read_text(std::move(answer));
    // A failed read becomes a failed record with the same reason, so that one branch below reports
    // both it and text that does not parse.
    const auto record = text.has_value()
                            ? dorvik::presets::parse_preset_text(text.value())
                            : dorvik::presets::TextResult<dorvik::presets::PresetRecord>::fail(text.error());
    if (!record.has_value()) {
        shell.set_status(paste_failed_status, true);
        mod_ui.notify(std::string(paste_failed_status) + ": " + record.error(), true, shell.now());
        return;
    }
    // A whole record or nothing: the list is built before the first gesture leaves.
    apply_sound(gestures(), *handles.params,
                params::sound_param_changes(*handles.params, record.value(), params::no_preset_index));
    shell.set_status(pasted_status, false);
}

void KavriGui::select_tab(EditorTab new_tab) {
    tab = new_tab;
    // Runs on every selection, even of the tab already shown. When modulation itself asks for its
    // page, its update has returned before this call.
    mod_ui.leave_page();
}

void KavriGui::set_vowel_table(std::uint8_t table) {
    framework::params::EnumParam& p = handles.params->table;
    // Parameter messages carry normalised values, so the parameter converts the table's index
    // itself.
    dispatch_param_message(gestures(), velmar::widgets::ParamMessage::set(p, p.preview_normalized(table)));
}

}  // namespace kavri::editor
