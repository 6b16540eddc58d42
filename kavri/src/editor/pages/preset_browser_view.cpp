/*
 * Turns the browser state into the preset browser page in two steps. browser_content first reduces
 * the state to plain data: chips, rows, counts and flags, all as finished text.
 * preset_browser_view then draws that data and makes no filtering decisions of its own. Presses,
 * typed text and the search field's submit leave as browser messages wrapped for the shell, and
 * the state changes elsewhere before a later pass draws it. The state is read and not modified
 * here.
 */
#include "kavri/src/editor/pages/preset_browser_view.h"

#include <algorithm>
#include <array>

#include "dorvik/src/presets/preset_character.h"
#include "dorvik/src/presets/preset_type.h"
#include "dorvik/src/presets/unicode_text.h"
#include "toolkit/src/widgets/button.h"
#include "toolkit/src/widgets/column.h"
#include "toolkit/src/widgets/container.h"
#include "toolkit/src/widgets/row.h"
#include "toolkit/src/widgets/scrollable.h"
#include "toolkit/src/widgets/text_input.h"
#include "toolkit/src/widgets/space.h"
#include "velmar/src/builders/card.h"
#include "velmar/src/widgets/gradients.h"

namespace kavri::editor::pages {
namespace {

using toolkit::core::Alignment;
using toolkit::core::Color;
using toolkit::layout::Length;
using velmar::builders::plain_text;
using velmar::builders::styled_box;
using velmar::widgets::Palette;
namespace fonts = velmar::widgets::fonts;
template <class M>
using El = toolkit::widget::Element<M>;

using Msg = velmar::shell::ShellMessage;
using E = El<Msg>;
using dorvik::params::FactoryPreset;
using dorvik::presets::PresetBrowserState;
using toolkit::layout::px;
using toolkit::widgets::ButtonStatus;
using velmar::widgets::scaled_10;
using velmar::widgets::scaled_12;
using velmar::widgets::scaled_4;
using velmar::widgets::scaled_6;
using velmar::widgets::scaled_8;
namespace browse = dorvik::presets::browser_message;

// The single way out for this page: each handler below passes its message through here to become a
// ShellMessage.
Msg browser(dorvik::presets::PresetBrowserMessage m) { return velmar::shell::shell_message::Browser{std::move(m)}; }

std::string type_name(FactoryPreset p) {
    return std::string(dorvik::presets::preset_type_name(dorvik::presets::preset_type_of(p)));
}

// The separator goes in front of a name once some text is present, so none trails at the end: "A",
// "B" gives "A · B", and an empty list gives an empty string.
std::string joined(const std::vector<std::string_view>& names) {
    std::string out;
    for (const auto& n : names) {
        if (!out.empty()) out += " · ";
        out += n;
    }
    return out;
}

// Adapts a function of the button status to the toolkit's style signature by dropping the theme.
// `f` is copied into the result, so lambdas passed in must capture values, not references to
// locals.
template <class F>
toolkit::widgets::Button<Msg>::StyleFn button_style(F f) {
    return [f](const toolkit::theme::Theme&, ButtonStatus s) { return f(s); };
}

E type_dot(Color color) { return velmar::builders::color_swatch<Msg>(color, 5); }

// A type with no matches stays visible with a dimmed label and a count of 0. SetType carries the
// chip's stored value rather than its place in the list, since the list leaves out types that have
// no presets.
E type_filter_chip(const BrowserTypeChip& chip) {
    toolkit::widgets::Row<Msg> row;
    row.spacing(scaled_6()).align(Alignment::Center).width(Length::fill());
    row.push(type_dot(chip.selected ? Palette::accent : Palette::line));
    auto label = plain_text<Msg>(chip.label, 12, chip.count > 0 ? Palette::text : Palette::text_dim);
    label.font(chip.selected ? fonts::medium : fonts::regular).width(Length::fill());
    row.push(std::move(label));
    auto count = plain_text<Msg>(std::to_string(chip.count), 11, Palette::text_muted);
    count.font(fonts::mono);
    row.push(std::move(count));
    toolkit::widgets::Button<Msg> button(std::move(row));
    button.width(Length::fill()).padding({5, 8}).style(button_style([selected = chip.selected](ButtonStatus s) {
        return velmar::widgets::filter_chip_button_style(selected, s);
    }));
    // Without a handler the chip still draws but a press sends nothing; pressable() decides this,
    // not the dimming above.
    if (chip.pressable()) button.on_press(browser(browse::SetType{chip.value}));
    return button;
}

// Each key gets its own cap, and the caption follows them once. Both arguments are taken by value
// so their strings can be moved into the labels.
E key_hint_chip(std::vector<std::string> keys, std::string caption) {
    toolkit::widgets::Row<Msg> row;
    row.spacing(scaled_4()).align(Alignment::Start);
    for (auto& k : keys) {
        auto label = plain_text<Msg>(std::move(k), 10.5f, Palette::text_secondary);
        label.font(fonts::mono);
        toolkit::widgets::Container<Msg> cap(std::move(label));
        cap.padding({1, 5}).style(velmar::widgets::key_hint_style());
        row.push(std::move(cap));
    }
    row.push(plain_text<Msg>(std::move(caption), 11, Palette::text_muted));
    return row;
}

// Unlike a type chip, this one can always be pressed. The message carries the bit's number, not
// its mask: bit 3 is sent as 3, though it stands for 8 in character_mask.
E character_chip(const BrowserCharacterChip& chip) {
    toolkit::widgets::Row<Msg> row;
    row.spacing(scaled_6()).align(Alignment::Center);
    row.push(type_dot(chip.on ? Palette::accent : Palette::line));
    row.push(plain_text<Msg>(chip.label, 11));
    toolkit::widgets::Button<Msg> button(std::move(row));
    button.padding({2, 8}).style(
        button_style([on = chip.on](ButtonStatus s) { return velmar::widgets::raised_button_style(on, s); }));
    button.on_press(browser(browse::ToggleCharacter{chip.bit}));
    return button;
}

// The name and type columns have fixed widths so that they line up from row to row, and the
// character tags take the rest. The style lambda copies `selected` because the row data is local
// to preset_browser_view and is gone by the time the button is drawn.
E list_row(const BrowserRow& r) {
    toolkit::widgets::Row<Msg> row;
    row.spacing(scaled_10()).align(Alignment::Center).height(Length::fill()).width(Length::fill());
    // The marker bar is present in unselected rows too, only transparent, so selecting a row does
    // not shift its text sideways.
    row.push(styled_box<Msg>(px(3), Length::fill(),
                             velmar::widgets::fill_style(r.selected ? Palette::accent : Color::transparent())));
    auto name = plain_text<Msg>(r.name, 12, r.selected ? Palette::accent : Palette::text_secondary);
    name.font(r.selected ? fonts::medium : fonts::regular).width(px(220));
    row.push(std::move(name));
    auto type = plain_text<Msg>(r.type, 10.5f, r.selected ? Palette::text_secondary : Palette::text_dim);
    type.font(fonts::mono).width(px(90));
    row.push(std::move(type));
    auto tags = plain_text<Msg>(r.characters, 11, r.selected ? Palette::text_secondary : Palette::text_muted);
    tags.width(Length::fill());
    row.push(std::move(tags));
    toolkit::widgets::Button<Msg> button(std::move(row));
    button.width(Length::fill())
        .height(px(26))
        .padding({0, scaled_10(), 0, 0})
        .style(button_style([selected = r.selected](ButtonStatus s) {
            return velmar::widgets::browser_row_button_style(selected, s);
        }));
    button.on_press(browser(browse::Select{r.preset}));
    return button;
}

// Only focus changes the look, through the border colour; other statuses share one style.
toolkit::widgets::TextInputStyle search_field_style(toolkit::widgets::TextInputStatus status) {
    toolkit::widgets::TextInputStyle style;
    // The darkening is confined to the first 12% of the gradient: it starts 55% of the way to
    // black and is back to the plain background at 0.12. On a field 30 high that is 3.6.
    style.background = velmar::widgets::linear_gradient_180(
        {{0, velmar::widgets::lerp_color(Palette::bg_1, Color::black(), 0.55f)}, {0.12f, Palette::bg_1}});
    const bool focused = status == toolkit::widgets::TextInputStatus::Focused;
    style.border = {focused ? Palette::accent.with_alpha(0.5f) : Palette::bg_0, 1, 4};
    style.placeholder = Palette::text_muted;
    style.value = Palette::text;
    style.selection = Palette::accent.with_alpha(0.35f);
    style.caret = Palette::text;
    return style;
}

}  // namespace

// The search is trimmed first, so one holding only spaces counts as empty and does not enable
// Clear by itself. A type filter or any character bit does.
bool browser_filters_empty(const PresetBrowserState& state) {
    return dorvik::presets::trim_white_space(state.search).empty() && state.type_filter == dorvik::presets::kAnyType &&
           state.character_mask == 0;
}

// Works from two lists. `filtered` gives the rows and the match count, while `matching` gives the
// numbers on the type chips, so a chip's count and the number of rows need not agree.
BrowserContent browser_content(const PresetBrowserState& state, std::uint8_t current_preset) {
    namespace presets = dorvik::presets;
    BrowserContent out;
    const auto filtered = presets::filtered_presets(state);
    const auto matching = presets::search_matching_presets(state.presets, state);
    // With 12 rows left out of 64 presets this reads "12 of 64".
    out.match_count = std::to_string(filtered.size()) + " of " + std::to_string(state.presets.size());
    out.clear_enabled = !browser_filters_empty(state);

    out.types.push_back({"All", presets::kAnyType, matching.size(), state.type_filter == presets::kAnyType});
    for (std::uint8_t t = 0; t < presets::kPresetTypeCount; ++t) {
        const auto type = static_cast<presets::PresetType>(t);
        const auto of_type = [type](FactoryPreset p) { return presets::preset_type_of(p) == type; };
        // The test is on the full preset list, not on the matches, so a type disappears only if no
        // preset has it. One with five presets and no match keeps its chip, at 0.
        if (std::none_of(state.presets.begin(), state.presets.end(), of_type)) continue;
        const auto count = static_cast<std::size_t>(std::count_if(matching.begin(), matching.end(), of_type));
        // The value is the type's own number. If type 0 has no presets, type 1 comes right after
        // All but still sends 1.
        out.types.push_back({std::string(presets::preset_type_name(type)), t, count, state.type_filter == t});
    }

    // Taken over all presets rather than the filtered ones, so the set of character chips stays
    // put while the user narrows the list.
    const presets::PresetTags all_tags = presets::preset_tags_union(state.presets, 0);
    // Bit n is tested with mask 1 << n, up to 64 for bit 6. A character_mask of 9 therefore lights
    // bits 0 and 3.
    for (std::uint8_t bit = 0; bit < 7; ++bit) {
        const auto tag = static_cast<presets::PresetTags>(1U << bit);
        if ((all_tags & tag) == 0) continue;
        out.characters.push_back(
            {std::string(presets::preset_character_name(static_cast<presets::PresetCharacter>(bit))), bit,
             (state.character_mask & tag) != 0});
    }

    // Rows keep the order of `filtered`. If the filters exclude the current preset, no row is
    // marked as selected.
    for (const FactoryPreset p : filtered) {
        const auto index = static_cast<std::uint8_t>(p);
        out.rows.push_back({index, std::string(presets::preset_name(p)), presets::to_upper_full(type_name(p)),
                            joined(presets::present_character_names(presets::preset_tags(p))),
                            index == current_preset});
    }
    return out;
}

// Sets two cards side by side: the type chips with Clear, and the search field, character chips,
// list and key hints. The content is computed afresh on each call.
El<Msg> preset_browser_view(const PresetBrowserState& state, std::uint8_t current_preset) {
    const BrowserContent content = browser_content(state, current_preset);

    toolkit::widgets::Button<Msg> clear(plain_text<Msg>("Clear", 11));
    clear.padding({1, 7}).style(button_style([](ButtonStatus s) {
        // Disabled looks the same as idle.
        return velmar::widgets::raised_button_style(false, s == ButtonStatus::Disabled ? ButtonStatus::Active : s);
    }));
    // The handler is attached only while a filter is set, so there is no Clear message when
    // nothing would change.
    if (content.clear_enabled) clear.on_press(browser(browse::Clear{}));

    toolkit::widgets::Column<Msg> types;
    types.spacing(3).width(Length::fill());
    for (const auto& chip : content.types) types.push(type_filter_chip(chip));
    // The chips scroll inside the card, so a long list of types does not stretch it.
    toolkit::widgets::Scrollable<Msg> type_scroll(std::move(types));
    type_scroll.width(Length::fill()).height(Length::fill());
    E type_card =
        velmar::builders::sized_card<Msg>("Type", E(std::move(clear)), std::move(type_scroll), px(176), Length::fill());

    // The field shows state.search untrimmed, so spaces stay visible while typing. Each edit sends
    // the whole text, and the state has to take it up for the next pass to show it. Submitting
    // sends Keep, matching the Enter hint below.
    toolkit::widgets::TextInput<Msg> search(std::string(browser_search_placeholder), state.search);
    search.id(std::string(dorvik::presets::kPresetBrowserSearchId))
        .on_input([](std::string text) { return browser(browse::Search{std::move(text)}); })
        .on_submit(browser(browse::Keep{}))
        .size(12)
        .padding({8, 10})
        .width(Length::fill())
        .style([](const toolkit::theme::Theme&, toolkit::widgets::TextInputStatus s) { return search_field_style(s); });

    toolkit::widgets::Column<Msg> body;
    body.spacing(scaled_8()).width(Length::fill()).height(Length::fill());
    body.push(std::move(search));
    // Left out altogether when no preset has a character, so the caption does not stand beside an
    // empty row.
    if (!content.characters.empty()) {
        toolkit::widgets::Row<Msg> chars;
        chars.spacing(scaled_4()).align(Alignment::Center);
        chars.push(plain_text<Msg>("Character", 11, Palette::text_muted));
        for (const auto& chip : content.characters) chars.push(character_chip(chip));
        body.push(std::move(chars));
    }

    // The two outcomes are different widget types, so the lambda names E as its return type and
    // each converts to it. It runs at once, which makes capturing by reference fine here.
    E list = [&]() -> E {
        if (content.rows.empty()) {
            toolkit::widgets::Container<Msg> empty(
                plain_text<Msg>(std::string(browser_empty_text), 12, Palette::text_muted));
            empty.padding(scaled_12());
            return empty;
        }
        toolkit::widgets::Column<Msg> rows;
        rows.width(Length::fill());
        for (const auto& r : content.rows) rows.push(list_row(r));
        toolkit::widgets::Scrollable<Msg> scroll(std::move(rows));
        scroll.width(Length::fill()).height(Length::fill());
        return scroll;
    }();
    // The well wraps either outcome and fills the space, so the panel keeps its size when a search
    // leaves no rows.
    toolkit::widgets::Container<Msg> well(std::move(list));
    well.width(Length::fill()).height(Length::fill()).padding({scaled_4(), 0}).style(velmar::widgets::panel_style());
    body.push(std::move(well));

    // These are labels only and bind no keys. Of the keys shown, this view itself handles just
    // Enter, through the search field's on_submit; changing a binding elsewhere means changing the
    // text here too.
    toolkit::widgets::Row<Msg> hints;
    hints.spacing(scaled_12()).align(Alignment::Center);
    hints.push(key_hint_chip({"↑", "↓"}, "audition"));
    hints.push(key_hint_chip({"Enter"}, "keep"));
    hints.push(key_hint_chip({"Esc"}, "go back"));
    body.push(std::move(hints));

    auto count = plain_text<Msg>(content.match_count, 11, Palette::text_muted);
    count.font(fonts::mono);
    E presets_card = velmar::builders::sized_card<Msg>("Presets", E(std::move(count)), std::move(body), Length::fill(),
                                                       Length::fill());

    // The type card has a fixed size of 176 across, so the presets card takes whatever width
    // remains.
    toolkit::widgets::Row<Msg> row;
    row.spacing(3).height(Length::fill()).width(Length::fill());
    row.push(std::move(type_card));
    row.push(std::move(presets_card));
    return row;
}

}  // namespace kavri::editor::pages
