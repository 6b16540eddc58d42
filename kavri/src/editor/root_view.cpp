/*
 * Builds the editor's window as nested elements and turns window events into editor messages.
 * KavriGui::view notes the parameter values, then tab_view folds the current tab to a page and
 * sets it between the header and the bottom panel, under a drag overlay. Parts that speak
 * modulation or rack messages are mapped to EditorMessage on the way out. KavriGui::subscription
 * gathers the tick, resize and event listeners, and each passes its event through a small function
 * that may answer with nothing.
 */
#include "kavri/src/editor/root_view.h"

#include <string>

#include "kavri/src/editor/kavri_gui.h"
#include "kavri/src/editor/pages/bottom_panel_view.h"
#include "kavri/src/editor/pages/main_page_view.h"
#include "kavri/src/editor/pages/preset_bar_view.h"
#include "toolkit/src/app/subscription.h"
#include "toolkit/src/text/embedded_fonts.h"
#include "toolkit/src/widgets/column.h"
#include "toolkit/src/widgets/responsive.h"
#include "velmar/src/fx_rack/fx_page.h"
#include "velmar/src/modulation/modulation_event_filter.h"
#include "velmar/src/modulation/source_views.h"
#include "velmar/src/panels/lfo_env_panels.h"
#include "velmar/src/widgets/menu_floor.h"
#include "velmar/src/widgets/ui_scale.h"

namespace kavri::editor {

namespace {

using El = toolkit::widget::Element<EditorMessage>;
using toolkit::layout::Length;
namespace msg = dorvik::presets::browser_message;

// The panels are built first and moved into the modulation view, so the single map at the end
// turns what the whole page sends into editor messages.
El mod_page_view(const KavriGui& gui) {
    params::KavriParams& p = *gui.handles.params;
    const velmar::widgets::Color accent = gui.mod_ui.accent;
    velmar::modulation::ModPagePanels panels{
        velmar::panels::mod_env_panel_view(p.env1, accent), velmar::panels::mod_env_panel_view(p.env2, accent),
        velmar::panels::lfo_panel_view(p.lfo1, accent), velmar::panels::lfo_panel_view(p.lfo2, accent)};
    return gui.mod_ui.view(std::move(panels), p.mod, pages::play_strip_view(p.bend, p.vel))
        .map(editor_modulation_message);
}

El page_view(const KavriGui& gui, EditorTab page) {
    params::KavriParams& p = *gui.handles.params;
    switch (page) {
    case EditorTab::Main: return pages::main_page_view(gui);
    case EditorTab::Mod: return mod_page_view(gui);
    default: break;
    }
    // Fx leaves the switch to here, as would any value other than Main and Mod, so every path
    // returns a page. The rack builds editor messages itself through the three mappers, which is
    // why no map follows.
    return gui.fx_rack.view<EditorMessage>(gui.mod_ui, p.fx, p.mod, editor_fx_rack_message, editor_modulation_mapper,
                                           editor_param_mapper);
}

}  // namespace

framework::gui::WindowSettings editor_settings(framework::gui::WindowSettings window) {
    // Only the font and text settings are replaced; the rest of the window settings go back as
    // they came.
    window.app.fonts = toolkit::text::embedded_fonts().all();
    // The family name has to match one of the embedded fonts loaded by the line above.
    window.app.default_font = toolkit::text::Font{"Geist", toolkit::text::Weight::Normal};
    window.app.default_text_size = 16.0f;
    window.app.antialiasing = true;
    return window;
}

El tab_view(const KavriGui& gui) {
    // The page is folded to Main, Mod or Fx, while the bar gets gui.tab as it stands: a tab beyond
    // Fx shows the Fx page, yet is_tab_marked holds for no tab.
    const EditorTab page = page_of(gui.tab);
    const std::uint8_t preset = current_preset(*gui.handles.params);
    pages::PresetBarConfig bar;
    bar.current_tab = gui.tab;
    bar.scope = gui.handles.osc_buffer;
    // Keyed by page, so that a page's widget states go with it when another is shown.
    toolkit::widgets::Column<EditorMessage> keyed;
    keyed.width(Length::fill()).height(Length::fill());
    // The key comes from the folded page and not from the tab, so two tabs that both show Fx share
    // one key and the page's widget states survive a move between them.
    keyed.push("page " + std::to_string(static_cast<int>(page)), page_view(gui, page));
    // A page's menus may cover the page but not the tab strip above it.
    El window = pages::keyboard_strip_view(
        gui.shell, pages::preset_bar_view(gui.shell, bar, preset, gui.edited),
        velmar::widgets::MenuFloor<EditorMessage>(std::move(keyed)),
        pages::bottom_panel_view(gui.mod_ui, gui.shell.now()).map(editor_modulation_message), preset);
    // The overlay goes on last, so it spans the header, the page and the bottom panel alike.
    return velmar::modulation::drag_source_overlay<EditorMessage>(gui.mod_ui, std::move(window),
                                                                  editor_modulation_mapper);
}

toolkit::widget::Element<EditorMessage> KavriGui::view() {
    // The parameters the view is built from, taken before the builder reads them: a change
    // meanwhile shows at the next tick.
    shown_params_.take();
    // The closure gets its size at layout and may run after view() has returned. It holds `this`,
    // so the KavriGui must outlive the element.
    return toolkit::widgets::Responsive<EditorMessage>([this](toolkit::core::Size available) {
        mod_ui.shown_destinations = 0;  // noted afresh as the view reads them
        return velmar::widgets::ui_scale_closure(available, [&] { return tab_view(*this); });
    });
}

// The listeners capture nothing and look only at their event; editor state decides just one thing
// here, whether the browser's listener is in the list.
toolkit::app::Subscription<EditorMessage> KavriGui::subscription() {
    using Sub = toolkit::app::Subscription<EditorMessage>;
    std::vector<Sub> all;
    all.push_back(toolkit::app::on_tick<EditorMessage>(
        [](toolkit::core::Tick::Clock::time_point now) -> std::optional<EditorMessage> {
            if (auto m = tick_message_mapper(toolkit::core::Tick{now})) return editor_shell_message(*m);
            return std::nullopt;
        }));
    all.push_back(
        toolkit::app::on_window_resized<EditorMessage>([](toolkit::core::Size s) -> std::optional<EditorMessage> {
            if (auto m = resize_message_mapper(s)) return editor_shell_message(*m);
            return std::nullopt;
        }));
    // With the browser closed, the arrows, Enter and Escape make no browser messages.
    if (shell.browser.open) {
        all.push_back(Sub::listen_with([](const toolkit::core::Event& e, toolkit::core::Status s,
                                          toolkit::core::WindowId w) -> std::optional<EditorMessage> {
            std::optional<EditorMessage> out;
            // Browser{...}, not in place: clang++ 14 has no parenthesised aggregate initialisation.
            if (auto m = browser_key_filter(e, s, w))
                out.emplace(std::in_place_type<editor_message::Shell>,
                            editor_message::Shell{
                                velmar::shell::ShellMessage(velmar::shell::shell_message::Browser{std::move(*m)})});
            return out;
        }));
    }
    // This listener and the next are added whatever tab is shown, and with the browser open too.
    all.push_back(Sub::listen_with([](const toolkit::core::Event& e, toolkit::core::Status s,
                                      toolkit::core::WindowId) -> std::optional<EditorMessage> {
        if (auto m = velmar::modulation::modulation_event_filter(e, s)) return editor_modulation_message(std::move(*m));
        return std::nullopt;
    }));
    // The rack's filter is not given the status, so it cannot tell an event that a widget has
    // already taken from one that is still free.
    all.push_back(Sub::listen_with([](const toolkit::core::Event& e, toolkit::core::Status,
                                      toolkit::core::WindowId) -> std::optional<EditorMessage> {
        if (auto m = velmar::fx_rack::fx_rack_event_filter(e)) return editor_fx_rack_message(std::move(*m));
        return std::nullopt;
    }));
    return Sub::batch(std::move(all));
}

// The time is dropped: the shell's Tick is sent without it.
std::optional<velmar::shell::ShellMessage> tick_message_mapper(toolkit::core::Tick) {
    return velmar::shell::shell_message::Tick{};
}

// The new size is dropped here; view() gets the available space from Responsive instead.
std::optional<velmar::shell::ShellMessage> resize_message_mapper(toolkit::core::Size) {
    return velmar::shell::shell_message::WindowResized{};
}

std::optional<dorvik::presets::PresetBrowserMessage> browser_key_filter(const toolkit::core::Event& event,
                                                                        toolkit::core::Status status,
                                                                        toolkit::core::WindowId) {
    // Anything but a key press ends here, and a press of a character key ends at the next check,
    // so typing in the search field neither steps nor closes the browser.
    const auto* press = std::get_if<toolkit::core::KeyPressed>(&event);
    if (press == nullptr) return std::nullopt;
    const toolkit::core::NamedKey* key = press->key.as_named();
    if (key == nullptr) return std::nullopt;
    switch (*key) {
    // The focused search field keeps on its own Enter.
    case toolkit::core::NamedKey::Enter:
        if (status == toolkit::core::Status::Captured) return std::nullopt;
        return msg::Keep{};
    // Unlike Enter and Escape, the arrows ignore the status: a captured ArrowDown still gives
    // Step{true}, so the list can be walked while the search field has the focus.
    case toolkit::core::NamedKey::ArrowDown: return msg::Step{true};
    case toolkit::core::NamedKey::ArrowUp: return msg::Step{false};
    // An Escape that a widget took closed an open menu, and no more.
    case toolkit::core::NamedKey::Escape:
        if (status == toolkit::core::Status::Captured) return std::nullopt;
        return msg::GoBack{};
    default: return std::nullopt;
    }
}

}  // namespace kavri::editor
