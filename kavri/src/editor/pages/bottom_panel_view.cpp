#include "kavri/src/editor/pages/bottom_panel_view.h"

#include <array>

#include "dorvik/src/params/enums/mod_source.h"
#include "kavri/src/editor/pages/card_builders.h"
#include "kavri/src/editor/pages/preset_browser_view.h"
#include "velmar/src/widgets/keyboard.h"

namespace kavri::editor::pages {
namespace {

using E = El<EditorMessage>;
using dorvik::params::ModSource;
using toolkit::layout::px;
using toolkit::widgets::ButtonStatus;
using velmar::widgets::scaled_4;
using velmar::widgets::scaled_6;
using velmar::widgets::scaled_8;

constexpr std::array voice_sources = {ModSource::Env1, ModSource::Env2, ModSource::Lfo1, ModSource::Lfo2,
                                      ModSource::Random};
constexpr std::array play_sources = {ModSource::Velocity,  ModSource::KeyTrack,   ModSource::ModWheel,
                                     ModSource::PitchBend, ModSource::Aftertouch, ModSource::Breath,
                                     ModSource::Pedal,     ModSource::PedalLatch};

Color color_of(ModSource s) { return Palette::source_color(static_cast<int>(s)).value_or(Palette::text_secondary); }

constexpr std::array<const char*, 13> source_codes = {"E1", "E2", "L1", "L2", "VL", "KT", "MW",
                                                      "PB", "AT", "RN", "BR", "PD", "PL"};

// A source's chip: a 4-px bar in its colour, its two-letter code and, in the full form, its name.
E source_chip(ModSource s, bool full) {
    toolkit::widgets::Row<EditorMessage> label;
    label.spacing(scaled_6()).align(Alignment::Center);
    auto code = plain_text<EditorMessage>(source_codes[static_cast<std::size_t>(s)], 10.5f, Palette::text);
    code.font(fonts::mono_medium);
    label.push(std::move(code));
    if (full) label.push(plain_text<EditorMessage>(std::string(dorvik::params::fmt_display(s)), 11, Palette::text));
    toolkit::widgets::Container<EditorMessage> padded(std::move(label));
    padded.padding({0, 7}).height(Length::fill()).align_y(Alignment::Center);
    toolkit::widgets::Row<EditorMessage> row;
    row.height(Length::fill()).align(Alignment::Center);
    row.push(fill_box<EditorMessage>(px(4), Length::fill(), color_of(s)));
    row.push(std::move(padded));
    toolkit::widgets::Container<EditorMessage> chip(std::move(row));
    auto style = velmar::widgets::key_hint_style();
    style.border.radius = 4;
    if (full) {
        style.shadow = {};
        style.border.width = 1;
        style.border.color = color_of(s);
    }
    chip.height(px(22)).clip(true).style(style);
    return chip;
}

template <std::size_t N>
E palette(const std::array<ModSource, N>& sources) {
    toolkit::widgets::Row<EditorMessage> row;
    row.spacing(scaled_6()).align(Alignment::Center);
    for (const ModSource s : sources) row.push(source_chip(s, false));
    return row;
}

E quiet_button(const char* text, float side, std::optional<EditorMessage> message) {
    toolkit::widgets::Button<EditorMessage> b(plain_text<EditorMessage>(text, 11));
    b.padding({2, side}).style([](const toolkit::theme::Theme&, ButtonStatus s) {
        return velmar::widgets::solid_button_style(s == ButtonStatus::Disabled ? ButtonStatus::Active : s);
    });
    b.on_press_maybe(std::move(message));
    return b;
}

}  // namespace

std::string armed_hint(std::uint8_t source) {
    const auto name = source < 13 ? dorvik::params::fmt_display(static_cast<ModSource>(source)) : std::string_view();
    return "Drag a control to set its " + std::string(name) + " amount; click to add or remove it";
}

E bottom_panel_view(const velmar::modulation::ModulationUi& ui, velmar::shell::Instant now) {
    toolkit::widgets::Row<EditorMessage> row;
    row.height(px(22)).width(Length::fill()).spacing(scaled_6()).align(Alignment::Center);
    if (ui.armed_source && *ui.armed_source < 13) {
        const auto source = static_cast<ModSource>(*ui.armed_source);
        row.push(source_chip(source, true));
        row.push(plain_text<EditorMessage>(armed_hint(*ui.armed_source), 11, color_of(source)));
        row.push(toolkit::widgets::Space<EditorMessage>(Length::fill(), Length::shrink()));
        row.push(quiet_button("Done", 10, std::nullopt));
        return row;
    }
    const bool notice = ui.notice && now < ui.notice->deadline;
    row.push(plain_text<EditorMessage>("Voice", 11, Palette::text_muted));
    row.push(palette(voice_sources));
    row.push(vertical_rule<EditorMessage>(14));
    row.push(plain_text<EditorMessage>("Play", 11, Palette::text_muted));
    row.push(palette(play_sources));
    if (!notice) row.push(plain_text<EditorMessage>(std::string(arming_hint), 11, Palette::text_dim));
    row.push(toolkit::widgets::Space<EditorMessage>(Length::fill(), Length::shrink()));
    if (notice) {
        row.push(
            plain_text<EditorMessage>(ui.notice->text, 11, ui.notice->is_error ? ui.accent : Palette::text_secondary));
        if (ui.notice->offers_mod_page) row.push(quiet_button("Mod page", 8, editor_tab_message(1)));
    }
    return row;
}

E keyboard_strip_view(const velmar::shell::ShellState& shell, E header, E page, E bottom, std::uint8_t current_preset) {
    toolkit::widgets::Column<EditorMessage> column;
    column.height(Length::fill()).width(Length::fill()).padding({0, 3, 3, 3}).spacing(3);
    column.push(std::move(header));
    if (shell.browser.open) {
        column.push("browser", preset_browser_view(shell.browser, current_preset).map(editor_shell_message));
    } else {
        toolkit::widgets::Column<EditorMessage> body;
        body.height(Length::fill()).width(Length::fill()).spacing(3);
        body.push(std::move(page));
        column.push("body", std::move(body));
        toolkit::widgets::Container<EditorMessage> strip(std::move(bottom));
        strip.padding({scaled_4(), scaled_8()}).width(Length::fill()).style(velmar::widgets::card_body_style());
        column.push("bottom", std::move(strip));
    }
    velmar::widgets::Keyboard<EditorMessage> keys(shell.held_notes);
    keys.width(Length::fill())
        .height(px(shell.keyboard_height))
        .accent(Palette::accent)
        .on_press([](std::uint8_t n) { return editor_shell_message(velmar::shell::shell_message::NoteOn{n}); })
        .on_release([](std::uint8_t n) { return editor_shell_message(velmar::shell::shell_message::NoteOff{n}); });
    column.push("keyboard", std::move(keys));
    toolkit::widgets::Container<EditorMessage> window(std::move(column));
    window.width(Length::fill()).height(Length::fill()).style(velmar::widgets::fill_style(Color::hex(0x08090A)));
    return window;
}

}  // namespace kavri::editor::pages
