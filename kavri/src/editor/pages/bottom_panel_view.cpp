/*
 * Builds the parts of the window below the page and the column that holds the whole window. The
 * one-line strip takes one of two forms: with a source armed it shows that source's chip, a hint
 * and "Done"; otherwise it shows two palettes of source chips with either the arming hint or a
 * notice. The strip and the "Play" knobs speak modulation messages, while the window column speaks
 * editor messages, so the caller converts the strip before handing it over. Nothing is kept
 * between calls: what shows follows from the arguments alone.
 */
#include "kavri/src/editor/pages/bottom_panel_view.h"

#include <array>

#include "dorvik/src/params/enums/mod_source.h"
#include "kavri/src/editor/pages/preset_browser_view.h"
#include "toolkit/src/widgets/button.h"
#include "toolkit/src/widgets/column.h"
#include "toolkit/src/widgets/container.h"
#include "toolkit/src/widgets/mouse_area.h"
#include "toolkit/src/widgets/row.h"
#include "toolkit/src/widgets/space.h"
#include "velmar/src/builders/card.h"
#include "velmar/src/modulation/source_color.h"
#include "velmar/src/modulation/source_views.h"
#include "velmar/src/widgets/keyboard.h"
#include "velmar/src/widgets/knob.h"

namespace kavri::editor::pages {
namespace {

using E = toolkit::widget::Element<EditorMessage>;
using Mod = velmar::modulation::ModulationMessage;
using dorvik::params::ModSource;
using toolkit::core::Alignment;
using toolkit::core::Color;
using toolkit::layout::Length;
using toolkit::layout::px;
using toolkit::widgets::ButtonStatus;
using velmar::builders::plain_text;
using velmar::modulation::SourceIndex;
using velmar::widgets::Palette;
using velmar::widgets::scaled_4;
using velmar::widgets::scaled_6;
using velmar::widgets::scaled_8;

// The chips appear in the order listed. Together with play_sources this names the sources 0 to 12
// once each, the same range armed_hint has names for, so a new source needs a place in one of the
// lists and a higher bound there.
constexpr std::array<SourceIndex, 5> voice_sources = {0, 1, 2, 3, 9};  // Env 1, Env 2, LFO 1, LFO 2, Random
// Velocity, Key track, Mod wheel, Pitch bend, Aftertouch, Breath, Pedal, Pedal latch
constexpr std::array<SourceIndex, 8> play_sources = {4, 5, 6, 7, 8, 10, 11, 12};

// The vertical padding is fixed at 2 and the caller picks the side padding: 10 for "Done", 8 for
// "Mod page".
toolkit::widget::Element<Mod> quiet_button(const char* text, float side, Mod message) {
    return toolkit::widgets::Button<Mod>(plain_text<Mod>(text, 11))
        .padding({2, side})
        .style([](const toolkit::theme::Theme&, ButtonStatus s) { return velmar::widgets::solid_button_style(s); })
        .on_press(std::move(message));
}

// Takes the knob by value and hands it back, so a caller can still add to the shared look, as "Vel
// curve" does with bipolar.
velmar::widgets::Knob play_knob(velmar::widgets::Knob k, const char* label) {
    k.label(label).diameter(36).text_size(11).accent(Palette::accent);
    return k;
}

// A knob reports parameter messages but the strip carries modulation messages, so the passthrough
// wraps them. Three cells of 60 px fill the 180 px that play_strip_view gives its group.
toolkit::widget::Element<Mod> play_cell(velmar::widgets::Knob k) {
    return toolkit::widgets::Container<Mod>(toolkit::widget::Element<velmar::widgets::ParamMessage>(std::move(k))
                                                .map(velmar::modulation::param_message_passthrough))
        .width(px(60))
        .align_x(Alignment::Center);
}

}  // namespace

std::string armed_hint(std::uint8_t source) {
    // The bound is tested before the cast, so no number past 12 is turned into a ModSource; such a
    // source gets an empty name in the hint.
    const auto name = source < 13 ? dorvik::params::fmt_display(static_cast<ModSource>(source)) : std::string_view();
    return "Drag a control to set its " + std::string(name) + " amount; click to add or remove it";
}

toolkit::widget::Element<Mod> bottom_panel_view(const velmar::modulation::ModulationUi& ui,
                                                velmar::shell::Instant now) {
    toolkit::widgets::Row<Mod> row;
    // Both forms of the strip start from this row with its fixed height, so arming or disarming a
    // source does not move the page above it.
    row.height(px(22)).width(Length::fill()).spacing(scaled_6()).align(Alignment::Center);
    // An armed value that is_source rejects falls through to the ordinary strip instead of being
    // drawn as a chip.
    if (ui.armed_source && velmar::modulation::is_source(*ui.armed_source)) {
        const SourceIndex source = *ui.armed_source;
        // Pressed and released where it was, the armed chip disarms its source.
        row.push(toolkit::widgets::MouseArea<Mod>(velmar::modulation::mod_source_chip(source))
                     .on_press(velmar::modulation::SourcePressed{source})
                     .interaction(toolkit::core::MouseInteraction::Pointer));
        row.push(plain_text<Mod>(armed_hint(source), 11, velmar::modulation::source_color(source)));
        // The filler takes the width left over and so pushes "Done" to the right edge.
        row.push(toolkit::widgets::Space<Mod>(Length::fill(), Length::shrink()));
        row.push(quiet_button("Done", 10, velmar::modulation::Cancel{}));
        return row;
    }
    // Looked up once for the whole pass, so the two tests below agree: the hint shows exactly when
    // the notice does not.
    const velmar::modulation::ModulationNotice* notice = ui.shown_notice(now);
    row.push(plain_text<Mod>("Voice", 11, Palette::text_muted));
    // The palette takes the row over and returns it with its chips added, so the result has to be
    // assigned back before more is pushed.
    row = velmar::modulation::mod_source_palette(ui, std::move(row), voice_sources);
    row.push(velmar::builders::vertical_rule<Mod>(px(14)));
    row.push(plain_text<Mod>("Play", 11, Palette::text_muted));
    row = velmar::modulation::mod_source_palette(ui, std::move(row), play_sources);
    if (notice == nullptr) row.push(plain_text<Mod>(std::string(arming_hint), 11, Palette::text_dim));
    // Whatever comes before this filler stays beside the chips, and the notice after it sits at
    // the right edge.
    row.push(toolkit::widgets::Space<Mod>(Length::fill(), Length::shrink()));
    if (notice != nullptr) {
        // An error is written in the accent the modulation state carries, not in Palette::accent.
        row.push(plain_text<Mod>(notice->text, 11, notice->is_error ? ui.accent : Palette::text_secondary));
        if (notice->offers_mod_page) row.push(quiet_button("Mod page", 8, velmar::modulation::OpenModPage{}));
    }
    return row;
}

toolkit::widget::Element<Mod> play_strip_view(framework::params::IntParam& bend,
                                              dorvik::params::VelocityParams& velocity) {
    toolkit::widgets::Row<Mod> knobs;
    knobs.push(play_cell(play_knob(velmar::widgets::Knob(bend), "Bend")))
        .push(play_cell(play_knob(velmar::widgets::Knob(velocity.sens), "Vel sens")))
        .push(play_cell(play_knob(velmar::widgets::Knob(velocity.curve), "Vel curve").bipolar(true)));
    return toolkit::widgets::Container<Mod>(velmar::builders::labelled_row<Mod>("Play", std::move(knobs)))
        .width(px(180));
}

// The page and the strip arrive already built; while the browser is open they are dropped unused
// and the browser takes their place.
E keyboard_strip_view(const velmar::shell::ShellState& shell, E header, E page, E bottom, std::uint8_t current_preset) {
    toolkit::widgets::Column<EditorMessage> column;
    column.height(Length::fill()).width(Length::fill()).padding({0, 3, 3, 3}).spacing(3);
    column.push(std::move(header));
    if (shell.browser.open) {
        column.push("browser", preset_browser_view(shell.browser, current_preset).map(editor_shell_message));
    } else {
        // The page gets a filling column of its own, so it takes the height that the header, the
        // strip and the keyboard leave.
        toolkit::widgets::Column<EditorMessage> body;
        body.height(Length::fill()).width(Length::fill()).spacing(3);
        body.push(std::move(page));
        column.push("body", std::move(body));
        toolkit::widgets::Container<EditorMessage> strip(std::move(bottom));
        strip.padding({scaled_4(), scaled_8()}).width(Length::fill()).style(velmar::widgets::card_body_style());
        column.push("bottom", std::move(strip));
    }
    // Built after both branches, so the notes can be played with the browser open too. It reads
    // the held notes from the shell and changes nothing itself: a press or release leaves as a
    // NoteOn or NoteOff message.
    velmar::widgets::Keyboard<EditorMessage> keys(shell.held_notes);
    keys.width(Length::fill())
        .height(px(shell.keyboard_height))
        .accent(Palette::accent)
        .on_press([](std::uint8_t n) { return editor_shell_message(velmar::shell::shell_message::NoteOn{n}); })
        .on_release([](std::uint8_t n) { return editor_shell_message(velmar::shell::shell_message::NoteOff{n}); });
    // The keyboard has the same name in both layouts although its place differs: third child with
    // the browser open, fourth without.
    column.push("keyboard", std::move(keys));
    toolkit::widgets::Container<EditorMessage> window(std::move(column));
    window.width(Length::fill()).height(Length::fill()).style(velmar::widgets::fill_style(Color::hex(0x08090A)));
    return window;
}

}  // namespace kavri::editor::pages
