// The 44-px header: the title, the preset selector in its fixed well with the copy and paste
// buttons, the page tabs and the output's oscilloscope. Built on every pass; it keeps no state.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "dorvik/src/osc_buffer/osc_buffer.h"
#include "kavri/src/editor/editor_message.h"
#include "toolkit/src/widget/element.h"
#include "velmar/src/shell/shell_state.h"

namespace kavri::editor::pages {

inline constexpr float header_height = 44.0f;
inline constexpr float selector_well_width = 320.0f;

struct PresetBarConfig {
    std::string title = "Kavri";
    float brand_width = 110;
    float selector_width = selector_well_width;
    float tab_strip_width = 160;
    EditorTab current_tab = EditorTab::Main;
    std::shared_ptr<const dorvik::osc_buffer::OscBuffer> scope;
};

// The selector's status: a copy's or paste's text, and whether it is a failure.
struct SelectorStatus {
    std::string_view text;
    bool is_error = false;
};

// What the selector body's press toggles with: the current preset, or 255 while edited.
[[nodiscard]] constexpr std::uint8_t toggle_value(std::uint8_t current_preset, bool edited) noexcept {
    return edited ? std::uint8_t{255} : current_preset;
}
// The tag at the selector's right end: the status text, else the preset's type upper-cased.
[[nodiscard]] std::string selector_tag(std::uint8_t current_preset, std::optional<SelectorStatus> status);

// GUI thread, as both views below.
[[nodiscard]] toolkit::widget::Element<velmar::shell::ShellMessage> preset_selector_view(
    std::uint8_t current_preset, bool edited, std::optional<SelectorStatus> status);
// A well 32 high, padded 2 and 4, clipping what does not fit.
template <class M>
[[nodiscard]] toolkit::widget::Element<M> fixed_size_container(toolkit::widget::Element<M> content, float width);
[[nodiscard]] toolkit::widget::Element<EditorMessage> preset_bar_view(const velmar::shell::ShellState& shell,
                                                                      const PresetBarConfig& config,
                                                                      std::uint8_t current_preset, bool edited);

}  // namespace kavri::editor::pages

#include "toolkit/src/widgets/container.h"
#include "velmar/src/widgets/styles.h"

namespace kavri::editor::pages {

template <class M>
toolkit::widget::Element<M> fixed_size_container(toolkit::widget::Element<M> content, float width) {
    toolkit::widgets::Container<M> well(std::move(content));
    well.height(toolkit::layout::px(32))
        .width(toolkit::layout::px(width))
        .padding({2, 4})
        .clip(true)
        .align_y(toolkit::core::Alignment::Center)
        .style(velmar::widgets::panel_style());
    return well;
}

}  // namespace kavri::editor::pages
