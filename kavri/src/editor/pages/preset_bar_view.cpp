/*
 * Builds the header as a tree of widgets whose presses travel outward as messages. The selector
 * half speaks ShellMessage so that it stands apart from the editor, and preset_bar_view maps it to
 * EditorMessage when it places it in the bar. The scope is mapped likewise from ParamMessage,
 * while the tabs and the copy and paste buttons emit EditorMessage directly. What is drawn depends
 * on the arguments alone, so a press shows only once a later pass is given changed values.
 */
#include "kavri/src/editor/pages/preset_bar_view.h"

#include "dorvik/src/presets/preset_type.h"
#include "dorvik/src/presets/unicode_text.h"
#include "kavri/src/editor/root_view.h"
#include "toolkit/src/text/icon_face.h"
#include "toolkit/src/widgets/button.h"
#include "toolkit/src/widgets/column.h"
#include "toolkit/src/widgets/container.h"
#include "toolkit/src/widgets/row.h"
#include "toolkit/src/widgets/space.h"
#include "velmar/src/builders/icon_button.h"
#include "velmar/src/builders/rules.h"
#include "velmar/src/widgets/scope_display.h"

namespace kavri::editor::pages {
namespace {

using toolkit::core::Alignment;
using toolkit::core::Color;
using toolkit::layout::Length;
using velmar::builders::plain_text;
using velmar::widgets::Palette;
namespace fonts = velmar::widgets::fonts;
template <class M>
using El = toolkit::widget::Element<M>;

using Shell = velmar::shell::ShellMessage;
using toolkit::layout::px;
using toolkit::widgets::ButtonStatus;
using velmar::widgets::scaled_12;
using velmar::widgets::scaled_4;
using velmar::widgets::scaled_8;
namespace browse = dorvik::presets::browser_message;

// Wraps a browser message as the shell's Browser message. The step buttons and the toggle all send
// through here, so the selector has one route out.
Shell browser(dorvik::presets::PresetBrowserMessage m) { return velmar::shell::shell_message::Browser{std::move(m)}; }

toolkit::widgets::Button<Shell>::StyleFn icon_style() {
    return [](const toolkit::theme::Theme&, ButtonStatus s) { return velmar::widgets::ghost_button_style(s); };
}

// The label fills the button's width because centring needs spare room to act in; at its natural
// width the glyph would have none. `down` goes unchanged into Step: false for the left arrow, true
// for the right.
El<Shell> step_button(const char* glyph, bool down) {
    auto label = plain_text<Shell>(glyph, 16);
    label.width(Length::fill()).align_x(toolkit::core::Horizontal::Center);
    toolkit::widgets::Button<Shell> b(std::move(label));
    b.width(px(28)).padding({2, 0}).style(icon_style()).on_press(browser(browse::Step{down}));
    return b;
}

}  // namespace

// The result is an owned string, so the tag does not depend on the status text staying alive. The
// number is cast to FactoryPreset without a range check, so it must name a real preset; the 255 of
// toggle_value belongs in the Toggle message, not here.
std::string selector_tag(std::uint8_t current_preset, std::optional<SelectorStatus> status) {
    if (status) return std::string(status->text);
    const auto preset = static_cast<dorvik::params::FactoryPreset>(current_preset);
    return dorvik::presets::to_upper_full(dorvik::presets::preset_type_name(dorvik::presets::preset_type_of(preset)));
}

// Lays out two step buttons with one wide button between them. The name, tag and chevron all sit
// inside that middle button, so a press on any of them toggles the browser.
El<Shell> preset_selector_view(std::uint8_t current_preset, bool edited, std::optional<SelectorStatus> status) {
    // The name and its mark give way to the tag where the three do not fit: they are cut at the
    // tag's gap rather than the tag running into them.
    toolkit::widgets::Row<Shell> name;
    name.spacing(scaled_4()).align(Alignment::Center);
    name.push(plain_text<Shell>(
        std::string(dorvik::presets::preset_name(static_cast<dorvik::params::FactoryPreset>(current_preset))), 12,
        Palette::text));
    // The mark is a text of its own so that it can take the accent colour while the name keeps the
    // normal one.
    if (edited) name.push(plain_text<Shell>("*", 12, Palette::accent));
    toolkit::widgets::Row<Shell> body;
    body.spacing(scaled_4()).align(Alignment::Center).width(Length::fill());
    // This container takes the width the tag and chevron leave, which both holds those two at the
    // right end and sets the edge where the name is cut.
    body.push(toolkit::widgets::Container<Shell>(std::move(name)).width(Length::fill()).clip(true));
    // Colour and size tell the two kinds of tag apart: a failure is accented, any other status
    // uses the normal text colour, and the preset type is smaller and muted.
    auto tag = status ? plain_text<Shell>(selector_tag(current_preset, status), 11,
                                          status->is_error ? Palette::accent : Palette::text)
                      : plain_text<Shell>(selector_tag(current_preset, status), 10.5f, Palette::text_muted);
    if (!status) tag.font(fonts::mono);
    body.push(std::move(tag));
    // The code point is in Unicode's Private Use Area and has no standard shape, so the icon face
    // set below is required for the chevron to appear.
    auto chevron = plain_text<Shell>("\uE800", 11, Palette::text_muted);
    chevron.font(toolkit::text::icon_face);
    body.push(std::move(chevron));

    toolkit::widgets::Button<Shell> toggle(std::move(body));
    // With preset 12 unedited the press sends Toggle{12}; once edited it sends Toggle{255}.
    toggle.width(Length::fill())
        .padding({4, 6})
        .style(icon_style())
        .on_press(browser(browse::Toggle{toggle_value(current_preset, edited)}));

    toolkit::widgets::Row<Shell> row;
    row.spacing(2).align(Alignment::Center).width(Length::fill());
    row.push(step_button("‹", false));
    row.push(std::move(toggle));
    row.push(step_button("›", true));
    return row;
}

El<EditorMessage> preset_bar_view(const velmar::shell::ShellState& shell, const PresetBarConfig& config,
                                  std::uint8_t current_preset, bool edited) {
    toolkit::widgets::Row<EditorMessage> brand;
    brand.width(px(config.brand_width)).spacing(scaled_8()).align(Alignment::Center);
    auto title = plain_text<EditorMessage>(config.title, 16, Palette::text);
    title.font(fonts::semibold);
    brand.push(std::move(title));

    // The status borrows the shell's text for the length of this call. selector_tag copies it into
    // the element, so the view is not needed after the return.
    std::optional<SelectorStatus> status;
    if (shell.status) status = SelectorStatus{shell.status->text, shell.status->is_error};
    toolkit::widgets::Row<EditorMessage> group;
    group.spacing(2).align(Alignment::Center).width(Length::fill());
    toolkit::widgets::Container<EditorMessage> selector(
        preset_selector_view(current_preset, edited, status).map(editor_shell_message));
    selector.width(Length::fill());
    group.push(std::move(selector));
    group.push(velmar::builders::vertical_rule<EditorMessage>(px(18)));
    group.push(velmar::builders::icon_button<EditorMessage>(34, "Copy preset", editor_message::CopyPreset{}));
    group.push(velmar::builders::icon_button<EditorMessage>(33, "Paste preset", editor_message::PastePreset{}));

    toolkit::widgets::Row<EditorMessage> tabs;
    tabs.spacing(2).width(Length::fill());
    // Indexed by the numeric value of EditorTab, so the order here must follow the enumerators:
    // Main 0, Mod 1, Fx 2. A new tab needs an entry both here and in the loop's list.
    static constexpr const char* labels[] = {"Main", "Mod", "FX"};
    for (const EditorTab i : {EditorTab::Main, EditorTab::Mod, EditorTab::Fx}) {
        const bool current = is_tab_marked(i, config.current_tab);
        auto label = plain_text<EditorMessage>(labels[static_cast<std::size_t>(i)], 12);
        label.font(current ? fonts::medium : fonts::regular)
            .width(Length::fill())
            .align_x(toolkit::core::Horizontal::Center);
        toolkit::widgets::Button<EditorMessage> tab(std::move(label));
        tab.width(Length::fill()).height(px(24)).padding({5, 8}).on_press(editor_tab_message(i));
        // `current` is captured by value because the style function runs after this loop pass has
        // ended.
        tab.style([current](const toolkit::theme::Theme&, ButtonStatus s) {
            return velmar::widgets::toggle_button_style(current, s);
        });
        tabs.push(std::move(tab));
    }
    toolkit::widgets::Container<EditorMessage> strip(std::move(tabs));
    strip.padding(2).width(px(config.tab_strip_width)).style(velmar::widgets::well_style());

    toolkit::widgets::Row<EditorMessage> bar;
    const float side = scaled_12() - 3;
    bar.height(px(header_height))
        .width(Length::fill())
        .spacing(scaled_12())
        .padding({0, side, 0, side})
        .align(Alignment::Center);
    bar.push(std::move(brand));
    bar.push(fixed_size_container<EditorMessage>(std::move(group), config.selector_width));
    // The filling space absorbs the slack between the fixed-width parts, which keeps the tabs and
    // scope at the right end when the window widens.
    bar.push(toolkit::widgets::Space<EditorMessage>(Length::fill(), Length::shrink()));
    bar.push(std::move(strip));
    velmar::widgets::ScopeDisplay scope(config.scope);
    scope.color(Palette::accent);
    bar.push(El<velmar::widgets::ParamMessage>(std::move(scope)).map(editor_param_message));
    return bar;
}

}  // namespace kavri::editor::pages
